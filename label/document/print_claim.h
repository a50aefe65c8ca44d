#pragma once

#include "label/document/label_file_locks.h"

#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace zentrik {

class TLabelPrint;

// What a print from a window needs before it starts: its label file's lock (see TLabelFileLocks)
// and the process's printer, which print-service jobs hold while they print. Whatever cannot be
// had at once is waited for on a thread of the claim's own, so the window's thread never waits
// on another job; that thread keeps the printer until the claim releases it.
class TPrintClaim {
public:
    // labelPath empty: no label file to lock; printer null: no printer to take.
    TPrintClaim(QString labelPath, std::mutex* printer);
    // Ends a wait and releases what is held.
    ~TPrintClaim();
    TPrintClaim(const TPrintClaim&) = delete;
    TPrintClaim& operator=(const TPrintClaim&) = delete;

    // Takes what is free now, without waiting; true when the claim then holds everything. Throws
    // Exception when the label file cannot be locked at all (see TLabelFileLocks).
    bool TryNow();
    // Waits on the claim's thread for the rest; settled runs on that thread once all is held, or
    // once the wait failed (Held stays false then), but not after a release ended the wait.
    void Wait(std::function<void()> settled);
    // After a wait that failed and a release: throws what made it fail, when it was an error.
    void ThrowFailure() const;
    // True once everything is held.
    bool Held() const { return held_; }
    // Gives the printer back (the label file stays locked until the claim goes).
    void ReleasePrinter();
    // The label file the claim locks; empty for none.
    const QString& LabelPath() const { return labelPath_; }
    // Its hold, once the claim is held.
    const TLabelFileLocks::THold& File() const { return file_; }

private:
    void Signal();
    bool TakePrinterOnThread();

    const QString labelPath_;
    std::mutex* const printer_;
    TLabelFileLocks::THold file_;
    // The printer taken at once, by the caller's thread, which must give it back.
    std::unique_lock<std::mutex> printerNow_;
    // Ends the thread's wait, or tells it to give the printer back.
    int stopFd_ = -1;
    std::thread thread_;
    std::atomic<bool> held_ = false;
    // What ended the thread's wait unheld, read once the thread is joined.
    std::exception_ptr failure_;
};

// A print from a window once its claim is held: the label first takes the print state stored in
// the claimed file, save keeps the job's claim in it before the first label prints, the printer
// goes back as soon as print returns, and save keeps what the print moved on, also after a failed
// print, before the claim lets the file go. The job's claim tells whether save runs at all (see
// TPrintKeeper); for a label without a file it runs after the print.
void PrintClaimed(TPrintClaim& claim, TLabelPrint& label, const std::function<void()>& print,
                  const std::function<void()>& save);

} // namespace zentrik
