#include "label/document/print_claim.h"

#include "label/document/label_print.h"
#include "label/document/print_keeper.h"
#include "platform/exception.h"

#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace zentrik {

namespace {

// How often the claim's thread tries the printer while a job holds it.
constexpr int kPrinterRetryMs = 10;

// False once the event is set.
bool PauseUnlessSet(int fd, int ms) {
    pollfd wake = {fd, POLLIN, 0};
    return poll(&wake, 1, ms) == 0;
}

} // namespace

TPrintClaim::TPrintClaim(QString labelPath, std::mutex* printer)
    : labelPath_(std::move(labelPath)), printer_(printer) {
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (stopFd_ < 0)
        throw Exception(QString::fromLocal8Bit(std::strerror(errno)));
}

TPrintClaim::~TPrintClaim() {
    ReleasePrinter();
    close(stopFd_);
}

bool TPrintClaim::TryNow() {
    if (!labelPath_.isEmpty() && !file_) {
        TLockWait result = TLockWait::Held;
        file_ = LabelFileLocks().Acquire(labelPath_, TLabelFileLocks::Clock::now(), {}, result);
        if (!file_)
            return false;
    }
    if (printer_ && !printerNow_.owns_lock()) {
        printerNow_ = std::unique_lock(*printer_, std::try_to_lock);
        if (!printerNow_.owns_lock())
            return false;
    }
    held_ = true;
    return true;
}

void TPrintClaim::Wait(std::function<void()> settled) {
    thread_ = std::thread([this, settled = std::move(settled)] {
        bool takesPrinter = false;
        try {
            if (!labelPath_.isEmpty() && !file_) {
                TLockWait result = TLockWait::Held;
                file_ = LabelFileLocks().Acquire(labelPath_, TLabelFileLocks::Clock::time_point::max(),
                                                 {{stopFd_, POLLIN, 0}}, result);
                if (!file_)
                    return;
            }
            takesPrinter = printer_ && !printerNow_.owns_lock();
            if (takesPrinter && !TakePrinterOnThread())
                return;
            held_ = true;
        } catch (const std::exception&) {
            // The label file cannot be locked, or the wait could not even start (no event
            // descriptor left): it ends unheld, and the window tells why.
            failure_ = std::current_exception();
        }
        settled();
        // The thread that took the printer gives it back.
        if (held_ && takesPrinter) {
            PauseUnlessSet(stopFd_, -1);
            printer_->unlock();
        }
    });
}

// The printer is a plain mutex that a print-service job holds while it prints; it is tried in
// short rounds so that a cancel ends the wait within one.
bool TPrintClaim::TakePrinterOnThread() {
    while (!printer_->try_lock())
        if (!PauseUnlessSet(stopFd_, kPrinterRetryMs))
            return false;
    return true;
}

void TPrintClaim::ThrowFailure() const {
    if (failure_)
        std::rethrow_exception(failure_);
}

void TPrintClaim::ReleasePrinter() {
    Signal();
    if (thread_.joinable())
        thread_.join();
    if (printerNow_.owns_lock())
        printerNow_.unlock();
}

void PrintClaimed(TPrintClaim& claim, TLabelPrint& label, const std::function<void()>& print,
                  const std::function<void()>& save) {
    const bool inFile = !claim.LabelPath().isEmpty();
    if (inFile)
        label.MergeStoredState(claim.LabelPath());
    // The file holds the job's claim while it prints, as a service job's file does: a program
    // killed mid-print leaves it past the job, so no label of the job prints a second time.
    TPrintKeeper keeper(claim.File(), claim.LabelPath(), [&save](const TPrintJobClaim*) { save(); });
    std::function<void(const TPrintJobClaim*)> keep;
    if (inFile)
        keep = [&keeper](const TPrintJobClaim* job) { keeper.Keep(job); };
    const auto kept = std::exchange(label.KeepPrintState, keep);
    const auto restore = qScopeGuard([&] { label.KeepPrintState = kept; });
    // A label without a file yet is saved after the print, which asks for its name.
    const std::function<void()> after = inFile ? [&keeper] { keeper.SaveAfterPrint(); } : save;
    try {
        print();
    } catch (...) {
        claim.ReleasePrinter();
        after();
        throw;
    }
    claim.ReleasePrinter();
    after();
}

void TPrintClaim::Signal() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stopFd_, &one, sizeof one);
}

} // namespace zentrik
