#include "platform/open_files_limit.h"

namespace zentrik {

namespace {

// Read when the program is loaded, before anything of ours raises it.
const rlim_t kGivenLimit = OpenFilesLimit();

} // namespace

rlim_t RaiseOpenFilesLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    // An unlimited hard limit is refused for descriptors; the soft limit then stays as it was.
    setrlimit(RLIMIT_NOFILE, &limit);
    return OpenFilesLimit();
}

rlim_t OpenFilesLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

rlim_t GivenOpenFilesLimit() {
    return kGivenLimit;
}

void RestoreGivenOpenFilesLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = kGivenLimit;
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace zentrik
