#include "platform/process_temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <limits>
#include <unistd.h>

namespace zentrik {

namespace {

const QString kPrefix = QStringLiteral("zentrik-");
const char* const kVariable = "TMPDIR";

// The process of a folder named "zentrik-<pid>-XXXXXX"; 0 for any other name.
qint64 OwnerOf(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^zentrik-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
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
        if (entry.ownerId() == geteuid() && ProcessIsGone(OwnerOf(entry.fileName())))
            QDir(entry.filePath()).removeRecursively();
}

TProcessTempFolder::TProcessTempFolder(const QString& root)
    : folder_(QDir(root).filePath(kPrefix + QString::number(getpid()) + QStringLiteral("-XXXXXX"))) {
    RemoveLeftovers(root);
    if (!folder_.isValid())
        return;
    if (qEnvironmentVariableIsSet(kVariable))
        previous_ = qgetenv(kVariable);
    qputenv(kVariable, QFile::encodeName(folder_.path()));
}

TProcessTempFolder::~TProcessTempFolder() {
    if (!folder_.isValid())
        return;
    if (previous_)
        qputenv(kVariable, *previous_);
    else
        qunsetenv(kVariable);
}

QString TProcessTempFolder::Path() const {
    return folder_.isValid() ? folder_.path() : QString();
}

} // namespace zentrik
