#include "label/document/label_file_locks.h"

#include "label/foundation/file_routines.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zentrik {

namespace {

using Clock = TLabelFileLocks::Clock;

// How often the process whose turn it is tries a lock file that another process holds.
constexpr auto kRetry = std::chrono::milliseconds(10);
// Longer than kRetry: a process that finds another one waiting for the lock file leaves it a
// round to take it, so two busy processes take turns instead of one starving the other.
constexpr auto kYield = std::chrono::milliseconds(25);

// The byte of the lock file that holds the label, and the one that processes waiting for it
// share, so that the holder's process can see them.
constexpr off_t kHoldByte = 0;
constexpr off_t kWaitByte = 1;

// ".<label file name>.lock"; a name too long for that takes the head of the label's name and a
// hash of the whole name, which keeps it apart from the lock files of other labels. Should two
// labels ever share one, they would only take their turns together.
QString LockFilePath(const QString& key) {
    const QFileInfo info(key);
    const QString name = info.fileName();
    const QString lockName = QLatin1Char('.') + name + QStringLiteral(".lock");
    if (FileNameHead(lockName, 0) == lockName)
        return info.dir().filePath(lockName);
    constexpr int kHashChars = 16;
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(name), QCryptographicHash::Sha256)
                                .toHex()
                                .left(kHashChars);
    // The dot in front, the tilde, the hash and ".lock".
    constexpr int kRoom = 1 + 1 + kHashChars + 5;
    return info.dir().filePath(QLatin1Char('.') + FileNameHead(name, kRoom) + QLatin1Char('~') +
                               QString::fromLatin1(hash) + QStringLiteral(".lock"));
}

[[noreturn]] void ThrowLockFileFailed(const QString& lockPath, int code) {
    throw Exception(
        GLangMsg(&TGLang::sMsgLockFileFailed).arg(lockPath, QString::fromLocal8Bit(std::strerror(code))));
}

[[noreturn]] void ThrowLockFileNotRegular(const QString& lockPath) {
    throw Exception(GLangMsg(&TGLang::sMsgLockFileNotRegular).arg(lockPath));
}

// Whoever may write the label may lock it: the lock file takes the label's read and write bits
// for group and others, whatever the umask of the user who made it, and reading where writing is,
// since locking opens it for both.
mode_t LockFileMode(mode_t labelMode) {
    mode_t mode = S_IRUSR | S_IWUSR | (labelMode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH));
    if (labelMode & S_IWGRP)
        mode |= S_IRGRP;
    if (labelMode & S_IWOTH)
        mode |= S_IROTH;
    return mode;
}

// A user who may not write the label needs no lock file (a folder this user may only read, a
// label file its owner protected): nothing such a user prints is kept in the file. Nor may one be
// made: it would have that user's permissions, and lock out those who may write the label.
bool NeedsNoLock(const QString& lockPath, const QString& key) {
    const QByteArray folder = QFile::encodeName(QFileInfo(lockPath).path());
    return faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) != 0 || IsWriteProtected(key);
}

// Only an empty file of one name is a lock file: whatever else stands at the lock path (a folder,
// a device, another file linked there, a file with content) is no file of a lock's, and is refused
// untouched.
void CheckPlainEmpty(int fd, const QString& lockPath) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_size != 0) {
        close(fd);
        ThrowLockFileNotRegular(lockPath);
    }
}

// The lock file there opened, or made exclusively when there is none; never through a link. Only
// the one made here takes the label's permissions: changing the mode of a file that someone put at
// the lock path would change the mode of whatever it is. -1 for a user who needs no lock file.
int OpenLockFile(const QString& lockPath, const QString& key) {
    const QByteArray path = QFile::encodeName(lockPath);
    for (;;) {
        int fd = open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        bool made = false;
        if (fd < 0 && errno == ENOENT) {
            if (NeedsNoLock(lockPath, key))
                return -1;
            fd = open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                      S_IRUSR | S_IWUSR);
            // One made between the two tries is opened.
            if (fd < 0 && errno == EEXIST)
                continue;
            made = fd >= 0;
        }
        if (fd < 0) {
            const int code = errno;
            if (code == ELOOP || code == EISDIR)
                ThrowLockFileNotRegular(lockPath);
            if ((code == EACCES || code == EPERM || code == EROFS) && NeedsNoLock(lockPath, key))
                return -1;
            ThrowLockFileFailed(lockPath, code);
        }
        CheckPlainEmpty(fd, lockPath);
        struct stat label {};
        if (made && stat(QFile::encodeName(key).constData(), &label) == 0)
            fchmod(fd, LockFileMode(label.st_mode));
        return fd;
    }
}

// True while the lock path names the file that fd has open: a lock file removed or replaced
// meanwhile would let another user lock the new one beside this lock.
bool StillAtPath(int fd, const QString& lockPath) {
    struct stat open {};
    struct stat there {};
    return fstat(fd, &open) == 0 && lstat(QFile::encodeName(lockPath).constData(), &there) == 0 &&
           open.st_dev == there.st_dev && open.st_ino == there.st_ino;
}

// A file of several names (hard links) would have a lock file beside each name, and its users
// would not see each other; a save, which writes a new file, would part the names anyway.
void RefuseSeveralNames(const QString& key) {
    struct stat info {};
    if (stat(QFile::encodeName(key).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1)
        throw Exception(GLangMsg(&TGLang::sMsgLabelHardLinked).arg(key).arg(qulonglong(info.st_nlink)));
}

bool LockByte(int fd, off_t byte, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &range) == 0;
}

bool OtherProcessWaits(int fd) {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = kWaitByte;
    range.l_len = 1;
    return fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

// Takes the lock file's hold byte, retrying while another process holds it. A lock the system
// refuses (a file system without locks) is an error: no print goes ahead without it.
TLockWait TakeHoldByte(int fd, const QString& lockPath, Clock::time_point deadline, const TAbortFds& abort) {
    if (OtherProcessWaits(fd) &&
        WaitAny(-1, abort, std::min(Clock::now() + kYield, deadline)) == TWake::Aborted)
        return TLockWait::Abandoned;
    bool marked = false;
    TLockWait result = TLockWait::Held;
    while (!LockByte(fd, kHoldByte, F_WRLCK)) {
        // Closing the descriptor, as the caller does then, drops the wait mark.
        if (errno != EAGAIN && errno != EACCES)
            ThrowLockFileFailed(lockPath, errno);
        if (!marked)
            marked = LockByte(fd, kWaitByte, F_RDLCK);
        if (Clock::now() >= deadline) {
            result = TLockWait::TimedOut;
            break;
        }
        if (WaitAny(-1, abort, std::min(Clock::now() + kRetry, deadline)) == TWake::Aborted) {
            result = TLockWait::Abandoned;
            break;
        }
    }
    if (marked)
        LockByte(fd, kWaitByte, F_UNLCK);
    return result;
}

// The lock file's descriptor with its hold byte taken, or -1: when the wait ended first (result
// tells), or in a folder this user may only read, where the label is used without the lock.
int LockAcrossProcesses(const QString& key, const QString& lockPath, Clock::time_point deadline,
                        const TAbortFds& abort, TLockWait& result) {
    for (;;) {
        const int fd = OpenLockFile(lockPath, key);
        if (fd < 0)
            return fd;
        try {
            result = TakeHoldByte(fd, lockPath, deadline, abort);
        } catch (...) {
            close(fd);
            throw;
        }
        if (result != TLockWait::Held) {
            close(fd);
            return -1;
        }
        if (StillAtPath(fd, lockPath))
            return fd;
        // The file went while this one waited for it: the one there now is the lock.
        close(fd);
    }
}

} // namespace

TLabelFileLocks::THold::THold(THold&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), key_(std::move(other.key_)),
      lockPath_(std::move(other.lockPath_)), fd_(std::exchange(other.fd_, -1)) {}

TLabelFileLocks::THold& TLabelFileLocks::THold::operator=(THold&& other) noexcept {
    if (this != &other) {
        Release();
        owner_ = std::exchange(other.owner_, nullptr);
        key_ = std::move(other.key_);
        lockPath_ = std::move(other.lockPath_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

TLabelFileLocks::THold::~THold() {
    Release();
}

bool TLabelFileLocks::THold::StillLocked() const {
    return fd_ >= 0 && StillAtPath(fd_, lockPath_);
}

void TLabelFileLocks::THold::CheckStillLocked() const {
    if (!StillLocked())
        throw Exception(GLangMsg(&TGLang::sMsgLockFileReplaced).arg(lockPath_));
}

void TLabelFileLocks::THold::Release() {
    if (owner_)
        std::exchange(owner_, nullptr)->PassTurn(key_, std::exchange(fd_, -1));
}

TLabelFileLocks::THold TLabelFileLocks::Acquire(const QString& path, Clock::time_point deadline,
                                                const TAbortFds& abort, TLockWait& result) {
    const QString key = KeyOf(path);
    result = TakeTurn(key, deadline, abort);
    if (result != TLockWait::Held)
        return {};
    QString lockPath;
    int fd = -1;
    try {
        lockPath = LockFilePath(key);
        fd = LockAcrossProcesses(key, lockPath, deadline, abort, result);
        if (result == TLockWait::Held)
            RefuseSeveralNames(key);
    } catch (...) {
        if (fd >= 0)
            close(fd);
        PassTurn(key);
        throw;
    }
    if (result != TLockWait::Held) {
        PassTurn(key);
        return {};
    }
    const std::lock_guard lock(mutex_);
    TEntry& entry = entries_[key];
    entry.fd = fd;
    entry.lockPath = lockPath;
    return THold(this, key, lockPath, fd);
}

void TLabelFileLocks::CheckHeldLock(const QString& path) {
    const QString key = KeyOf(path);
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it != entries_.end() && it->second.fd >= 0 && !StillAtPath(it->second.fd, it->second.lockPath))
        throw Exception(GLangMsg(&TGLang::sMsgLockFileReplaced).arg(it->second.lockPath));
}

QString TLabelFileLocks::KeyOf(const QString& path) {
    const QFileInfo info(path);
    const QString key = info.canonicalFilePath();
    return key.isEmpty() ? info.absoluteFilePath() : key;
}

TLabelFileLocks::THold TLabelFileLocks::Acquire(const QString& path) {
    TLockWait result = TLockWait::Held;
    return Acquire(path, Clock::time_point::max(), {}, result);
}

TLockWait TLabelFileLocks::TakeTurn(const QString& key, Clock::time_point deadline, const TAbortFds& abort) {
    std::unique_lock lock(mutex_);
    TEntry& entry = entries_[key];
    if (!entry.held) {
        entry.held = true;
        return TLockWait::Held;
    }
    TWaiter waiter;
    waiter.eventFd = eventfd(0, EFD_CLOEXEC);
    if (waiter.eventFd < 0)
        throw Exception(QString::fromLocal8Bit(std::strerror(errno)));
    entry.waiters.push_back(&waiter);
    lock.unlock();
    const TWake wake = WaitAny(waiter.eventFd, abort, deadline);
    lock.lock();
    close(waiter.eventFd);
    if (waiter.granted)
        return TLockWait::Held;
    std::erase(entry.waiters, &waiter);
    return wake == TWake::Aborted ? TLockWait::Abandoned : TLockWait::TimedOut;
}

// Hands the file to the next waiter of this process, who is woken through its event.
void TLabelFileLocks::PassTurn(const QString& key, int fd) {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    TEntry& entry = it->second;
    // Closing the only descriptor of the lock file drops its locks; under the mutex, so that no
    // check of the lock reads a descriptor number given to another file meanwhile.
    if (fd >= 0)
        close(fd);
    entry.fd = -1;
    if (entry.waiters.empty()) {
        entries_.erase(it);
        return;
    }
    TWaiter* next = entry.waiters.front();
    entry.waiters.pop_front();
    next->granted = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(next->eventFd, &one, sizeof one);
}

TLabelFileLocks& LabelFileLocks() {
    static TLabelFileLocks locks;
    return locks;
}

} // namespace zentrik
