#include "platform/process_temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentrik {

namespace {

const QString kPrefix = QStringLiteral("zentrik-");
const char* const kVariable = "TMPDIR";
// A sweep of another start may remove a folder just made before its owner locks it; the owner then
// makes another.
constexpr int kMakeAttempts = 8;

// The process of a folder named "zentrik-<pid>-XXXXXX"; 0 for any other name.
qint64 OwnerOf(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^zentrik-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

int OpenFolder(const QString& path) {
    return open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

enum class TFolderLock { Taken, HeldByOther, Unsupported };

TFolderLock LockFolder(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return TFolderLock::Taken;
    return errno == EWOULDBLOCK ? TFolderLock::HeldByOther : TFolderLock::Unsupported;
}

// Waits for the lock on a folder just made; false when a sweep removed the folder meanwhile. Where
// the file system has no locks the folder stays unlocked.
bool LockNewFolder(int fd) {
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat info {};
    return fstat(fd, &info) == 0 && info.st_nlink > 0;
}

// A folder of this user whose owner holds no lock on it and whose process id is gone; where the
// file system has no locks, the process id alone tells. The lock is kept while the folder goes,
// so its owner, should it be just starting, sees its folder removed and makes another.
void RemoveIfLeft(const QFileInfo& entry) {
    const int fd = OpenFolder(entry.filePath());
    if (fd < 0)
        return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && info.st_uid == geteuid() && LockFolder(fd) != TFolderLock::HeldByOther &&
        ProcessIsGone(OwnerOf(entry.fileName())))
        QDir(entry.filePath()).removeRecursively();
    close(fd);
}

} // namespace

bool ProcessIsGone(qint64 pid) {
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() && pid != getpid() &&
           kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// The temporary folder is shared by every user: only real folders of our own are removed, never
// what a link points to.
void TProcessTempFolder::RemoveLeftovers(const QString& root) {
    const QDir folder(root);
    const QFileInfoList entries =
        folder.entryInfoList({kPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& entry : entries)
        RemoveIfLeft(entry);
}

TProcessTempFolder::TProcessTempFolder(const QString& root, const QString& fallback) {
    if (!MakeIn(root) && (root == fallback || !MakeIn(fallback)))
        return;
    if (qEnvironmentVariableIsSet(kVariable))
        previous_ = qgetenv(kVariable);
    qputenv(kVariable, QFile::encodeName(folder_->path()));
}

// Only an absolute root: a relative one would put the folder wherever the program was started.
bool TProcessTempFolder::MakeIn(const QString& root) {
    if (root.isEmpty() || QDir::isRelativePath(root))
        return false;
    RemoveLeftovers(root);
    return MakeLockedFolder(root);
}

// The folder is locked for the life of the process: the descriptor stays open, and is closed in
// programs that the process starts.
bool TProcessTempFolder::MakeLockedFolder(const QString& root) {
    const QString pattern =
        QDir(root).filePath(kPrefix + QString::number(getpid()) + QStringLiteral("-XXXXXX"));
    for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
        folder_.emplace(pattern);
        if (!folder_->isValid())
            break;
        const int fd = OpenFolder(folder_->path());
        if (fd >= 0 && LockNewFolder(fd)) {
            lockFd_ = fd;
            return true;
        }
        if (fd >= 0)
            close(fd);
    }
    folder_.reset();
    return false;
}

TProcessTempFolder::~TProcessTempFolder() {
    if (!folder_)
        return;
    if (previous_)
        qputenv(kVariable, *previous_);
    else
        qunsetenv(kVariable);
    folder_.reset();
    close(lockFd_);
}

QString TProcessTempFolder::Path() const {
    return folder_ ? folder_->path() : QString();
}

} // namespace zentrik
