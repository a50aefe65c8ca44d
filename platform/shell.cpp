#include "platform/shell.h"

#include "platform/exception.h"
#include "platform/open_files_limit.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <optional>

namespace zentrik {

namespace {

const char* const kTmpDir = "TMPDIR";

// Read when the program is loaded, before anything of ours points TMPDIR elsewhere.
const std::optional<QByteArray> kStartingTmpDir =
    qEnvironmentVariableIsSet(kTmpDir) ? std::optional<QByteArray>(qgetenv(kTmpDir)) : std::nullopt;

QString ConfigHome() {
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::home().filePath(QStringLiteral(".config"));
}

// One argument of an Exec line, quoted as the desktop entry format asks.
QString ExecArgument(const QString& argument) {
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

QByteArray AutoRunEntry(const QString& valueName, const QString& value) {
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(valueName, ExecArgument(value));
    return entry.toUtf8();
}

} // namespace

bool ShellOpen(const QString& path) {
    const QUrl url = QFileInfo::exists(path) ? QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())
                                             : QUrl::fromUserInput(path);
    return StartDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

QProcessEnvironment ChildEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString name = QString::fromLatin1(kTmpDir);
    if (kStartingTmpDir)
        environment.insert(name, QFile::decodeName(*kStartingTmpDir));
    else
        environment.remove(name);
    return environment;
}

// A detached start runs no code of ours in the child, so while the open-files limit stands raised
// the program starts through the shell, which sets the given limit back before it becomes the
// program. The shell itself always starts: a program that cannot be found is told here.
bool StartDetached(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(ChildEnvironment());
    if (OpenFilesLimit() == GivenOpenFilesLimit()) {
        process.setProgram(program);
        process.setArguments(arguments);
    } else {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return false;
        process.setProgram(QStringLiteral("/bin/sh"));
        process.setArguments(QStringList{QStringLiteral("-c"),
                                         QStringLiteral("ulimit -S -n \"$0\" && exec \"$@\""),
                                         QString::number(GivenOpenFilesLimit()), program} +
                             arguments);
    }
    return process.startDetached();
}

QString AutoRunEntryPath(const QString& valueName) {
    return QDir(ConfigHome()).filePath(QStringLiteral("autostart/%1.desktop").arg(valueName));
}

void SetAutoRun(const QString& valueName, const QString& value, bool on) {
    const QString path = AutoRunEntryPath(valueName);
    if (!on) {
        if (QFile::exists(path) && !QFile::remove(path))
            throw EFileError(QStringLiteral("Cannot remove the autostart entry \"%1\".").arg(path));
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray bytes = AutoRunEntry(valueName, value);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFileError(
            QStringLiteral("Cannot write the autostart entry \"%1\". %2").arg(path, file.errorString()));
}

} // namespace zentrik
