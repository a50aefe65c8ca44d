#pragma once

#include "label/document/abort_wait.h"

#include <QString>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <poll.h>
#include <vector>

namespace zentrik {

// Locks a label file from loading its serial numbers and record positions to saving them, so that
// every user of the label (a print-service request, the designer, a second program on this machine
// or on another one sharing the folder) starts where the one before it stopped.
//
// Within the process the users of a file take their turns in the order they came. The one whose
// turn it is then takes an advisory lock on a lock file beside the label ("." + its name +
// ".lock"), which holds across processes and which the system drops when a process dies. The
// label file itself is not locked: a save replaces it with a new file, so a lock on it would stay
// behind on the old one. The lock file is made only by a user who may write the label, with the
// label's permissions, so whoever may write the label may lock it; one removed or replaced while a
// user waited for it is taken again. Without that lock the label is neither printed nor saved: a
// lock file that cannot be made, opened or locked, or that is no empty regular file of one name (a
// folder, a link, a file with content or with other names), and a label file of several names
// (hard links) make Acquire throw Exception with the reason. The one exception is a user who may
// not write the label (a folder this user may only read, a write-protected label file) and finds
// no lock file it may use: the hold is then not Locked, and only a print that keeps nothing in the
// file goes ahead.
class TLabelFileLocks {
public:
    using Clock = std::chrono::steady_clock;

    // Releases its file when it goes; empty when the wait gave up.
    class THold {
    public:
        THold() = default;
        THold(THold&& other) noexcept;
        THold& operator=(THold&& other) noexcept;
        ~THold();
        explicit operator bool() const { return owner_ != nullptr; }
        // False for a label this user may not write and has no lock file of: it has its turn in
        // this process but no lock file, so nothing may be saved to it.
        bool Locked() const { return fd_ >= 0; }
        // True while the lock file at the lock path is still the one locked here. One removed or
        // replaced meanwhile may be locked by another user, who then reads what this user has
        // not yet saved: a save under it would undo that user's progress.
        bool StillLocked() const;
        // Throws Exception naming the lock file when it is not StillLocked.
        void CheckStillLocked() const;
        void Release();

    private:
        friend class TLabelFileLocks;
        THold(TLabelFileLocks* owner, QString key, QString lockPath, int fd)
            : owner_(owner), key_(std::move(key)), lockPath_(std::move(lockPath)), fd_(fd) {}

        TLabelFileLocks* owner_ = nullptr;
        QString key_;
        QString lockPath_;
        int fd_ = -1;
    };

    // Waits for the file until the deadline or an abort descriptor; result tells which ended it.
    THold Acquire(const QString& path, Clock::time_point deadline, const TAbortFds& abort, TLockWait& result);
    // Waits for as long as it takes.
    THold Acquire(const QString& path);
    // Every write of a label file passes here: when a user in this process holds the file, it
    // throws Exception naming the lock file if that is no longer the one at the lock path (see
    // THold::StillLocked). A writer holding a stale lock would undo the progress of whoever locked
    // the new one.
    void CheckHeldLock(const QString& path);

private:
    struct TWaiter {
        int eventFd = -1;
        bool granted = false;
    };
    struct TEntry {
        bool held = false;
        std::deque<TWaiter*> waiters;
        // The lock file the holder has locked; -1 while it has none.
        int fd = -1;
        QString lockPath;
    };

    static QString KeyOf(const QString& path);
    TLockWait TakeTurn(const QString& key, Clock::time_point deadline, const TAbortFds& abort);
    // Closes the holder's lock file (fd, -1 for none) and hands the turn on.
    void PassTurn(const QString& key, int fd = -1);

    std::mutex mutex_;
    // Only files in use have an entry: the map does not grow with every file ever printed.
    std::map<QString, TEntry> entries_;
};

// The process's label file locks, shared by the print service, the designer and the work modes.
TLabelFileLocks& LabelFileLocks();

} // namespace zentrik
