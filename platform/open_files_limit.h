#pragma once

#include <sys/resource.h>

namespace zentrik {

// Raises the process's soft limit on open files to its hard limit. Most systems start a program
// at 1,024, which a print service of a thousand connections fills before its labels, its record
// database and the print system get a descriptor; the hard limit is what the administrator allows.
// Returns the soft limit in force afterwards.
rlim_t RaiseOpenFilesLimit();
// The soft limit in force.
rlim_t OpenFilesLimit();
// The soft limit the program was given: the one in force when it was loaded.
rlim_t GivenOpenFilesLimit();
// Sets the soft limit back to the one the program was given. The programs this process starts
// need no more than they would have had without it; this runs in such a program between its fork
// and its exec, so it makes system calls only.
void RestoreGivenOpenFilesLimit();

} // namespace zentrik
