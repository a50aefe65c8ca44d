#pragma once

#include "label/document/label_file_locks.h"
#include "label/document/print_sources.h"

#include <QString>
#include <functional>

namespace zentrik {

// The saves of one print into its label file, held by hold: the job's claim before its first
// label, what a failed job gives back, and the state after the print. The claim tells whether they
// write at all. A job that takes serial numbers, data rows or text-file lines keeps them in the
// file first, so it is refused (Exception, before any label) when the file cannot keep them: no
// lock in a folder this user may only read, a lock file removed or replaced since it was taken, a
// write-protected file. A job that takes nothing has no progress to protect: it prints all the
// same and leaves such a file as it is.
class TPrintKeeper {
public:
    // save writes the label to its file; it is given the job's claim, or null after it.
    using TSave = std::function<void(const TPrintJobClaim* claim)>;

    TPrintKeeper(const TLabelFileLocks::THold& hold, QString path, TSave save);

    // For the label's KeepPrintState.
    void Keep(const TPrintJobClaim* claim);
    // Once the print has ended; nothing when the lock file went meanwhile, since the claim then
    // keeps the job's labels and another user may have moved on past it.
    void SaveAfterPrint();

private:
    bool Keeps(const TPrintJobClaim& claim) const;

    const TLabelFileLocks::THold& hold_;
    const QString path_;
    const TSave save_;
    // Without a claim, as in a print that reports none, a locked file is saved.
    bool keeps_;
};

// Whether the file that hold holds can keep a job's progress: its lock file still the one taken
// (there is none in a folder this user may only read) and the file not write-protected.
bool KeepsPrintState(const TLabelFileLocks::THold& hold, const QString& path);
// The refusal of a job that takes something from the file when it cannot keep it: the folder that
// cannot be written, the lock file that went, the write-protected file.
[[noreturn]] void RefuseUnkeptPrint(const TLabelFileLocks::THold& hold, const QString& path);

} // namespace zentrik
