/*
 * Registers the label file type for the current user by writing three files and running the
 * desktop's database tools. Link prepares all three contents in a TFileSet and only then commits
 * them; Unlink rewrites mimeapps.list first and then deletes the other two. Both end in
 * UpdateDatabases, because the tools read the files as they stand at that moment. The MIME type
 * and the entry name are shared constants, since the files refer to each other by them.
 */
#include "designer/dialogs/file_association.h"

#include "platform/exception.h"
#include "platform/open_files_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <memory>
#include <vector>

namespace zentrik {

namespace {

const QString kMimeType = QStringLiteral("application/x-zentrik-label");
const QString kEntryName = QStringLiteral("zentrik-label.desktop");
const QString kDefaultsGroup = QStringLiteral("[Default Applications]");

// An XDG base folder: the variable when it holds an absolute path, else the default below home.
QString BaseFolder(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    // An unset variable reads as an empty text, which is not absolute, so it takes the default
    // just as a relative path does.
    return QDir::isAbsolutePath(value) ? value : QDir::homePath() + QLatin1Char('/') + fallback;
}

QString DataHome() {
    return BaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString ConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QByteArray MimePackage() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>Zentrik label file</comment>\n"
                          "    <glob pattern=\"*.zlt\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(kMimeType)
        .toUtf8();
}

// A quoted Exec argument: inside the quotes ", `, $ and \ take a backslash, and the value's
// own escaping doubles every backslash once more.
QString QuotedExecArgument(const QString& path) {
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Has to follow the loop, so that the backslashes added there are doubled too: a$b becomes
    // a\$b and then a\\$b, and a single backslash in the path ends up as four.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ReadText(const QString& path) {
    QFile file(path);
    // A file that can't be opened reads as empty, so MimeApps starts from nothing when there is no
    // mimeapps.list yet.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// mimeapps.list with our default application set (or removed), every other line kept.
QByteArray MimeApps(bool withOurs) {
    QStringList lines = ReadText(TFileAssociation::MimeAppsPath()).split(QLatin1Char('\n'));
    // Splitting text that ends in a line break leaves an empty last element. It is dropped because
    // the return statement adds the final break again; otherwise the file would grow by a blank
    // line on each run.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    // Drops the lines for this type in whatever group they stand, so linking twice still leaves
    // one entry.
    lines.removeIf([](const QString& line) { return line.startsWith(kMimeType + QLatin1Char('=')); });
    if (withOurs) {
        qsizetype group = lines.indexOf(kDefaultsGroup);
        if (group < 0) {
            lines.append(kDefaultsGroup);
            group = lines.size() - 1;
        }
        // The entry goes directly below its group header, since a line further down could belong
        // to another group. From an empty list, the header lands at index 0 and the entry at 1.
        lines.insert(group + 1, kMimeType + QLatin1Char('=') + kEntryName);
    }
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// Files written in two steps: every new content is complete on disk before the first old file
// is replaced.
class TFileSet {
public:
    // QSaveFile writes to a temporary file and replaces the target on commit. If a later Add
    // throws, the set is destroyed uncommitted and the old files stay as they were.
    void Add(const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).path());
        auto file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly) || file->write(content) != content.size())
            throw EFileError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file->errorString()));
        files_.push_back(std::move(file));
    }
    // Replaces the files in the order they were added and stops at the first failure; those
    // already committed stay replaced.
    void Commit() {
        for (const auto& file : files_)
            if (!file->commit())
                throw EFileError(
                    QStringLiteral("Cannot write \"%1\": %2").arg(file->fileName(), file->errorString()));
    }

private:
    std::vector<std::unique_ptr<QSaveFile>> files_;
};

// A file that is already gone is no error, so Unlink also works when nothing was linked.
void RemoveFile(const QString& path) {
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw EFileError(QStringLiteral("Cannot delete \"%1\"").arg(path));
}

void Run(const QString& program, const QString& folder) {
    QProcess process;
    process.setChildProcessModifier(RestoreGivenOpenFilesLimit);
    process.start(program, {folder});
    // waitForFinished also returns false when the program could not be started or exceeds the
    // default limit of 30 seconds, so both count as failures.
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw EFileError(QStringLiteral("%1 \"%2\" failed: %3")
                             .arg(program, folder, QString::fromLocal8Bit(process.readAllStandardError())));
}

} // namespace

TFileAssociation::TFileAssociation(const QString& programFile) : programFile_(programFile) {}

QString TFileAssociation::MimeType() {
    return kMimeType;
}

QString TFileAssociation::MimePackagePath() {
    return DataHome() + QStringLiteral("/mime/packages/zentrik-label.xml");
}

QString TFileAssociation::DesktopEntryPath() {
    return DataHome() + QStringLiteral("/applications/") + kEntryName;
}

QString TFileAssociation::MimeAppsPath() {
    return ConfigHome() + QStringLiteral("/mimeapps.list");
}

// The two-argument arg fills both places in one pass, so a "%2" inside the program path is left
// alone. %f is no place marker for arg and stays for the desktop, which puts the opened file
// there.
QString TFileAssociation::DesktopEntry() const {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Zentrik\n"
                          "Exec=%1 %f\n"
                          "MimeType=%2;\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n")
        .arg(QuotedExecArgument(programFile_), kMimeType);
}

void TFileAssociation::Link() const {
    TFileSet files;
    files.Add(MimePackagePath(), MimePackage());
    files.Add(DesktopEntryPath(), DesktopEntry().toUtf8());
    files.Add(MimeAppsPath(), MimeApps(true));
    files.Commit();
    UpdateDatabases();
}

void TFileAssociation::Unlink() const {
    TFileSet defaults;
    // The default goes first, so mimeapps.list doesn't name a desktop entry that has been deleted.
    defaults.Add(MimeAppsPath(), MimeApps(false));
    defaults.Commit();
    RemoveFile(DesktopEntryPath());
    RemoveFile(MimePackagePath());
    UpdateDatabases();
}

void TFileAssociation::UpdateDatabases() {
    const QString mime = DataHome() + QStringLiteral("/mime");
    // update-mime-database expects a packages folder, which may not exist when Unlink runs without
    // an earlier Link.
    QDir().mkpath(mime + QStringLiteral("/packages"));
    Run(QStringLiteral("update-mime-database"), mime);
    // This tool is optional and skipped when it isn't installed, whereas a missing
    // update-mime-database makes Run throw.
    const QString desktopDatabase = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (!desktopDatabase.isEmpty())
        Run(desktopDatabase, DataHome() + QStringLiteral("/applications"));
}

} // namespace zentrik
