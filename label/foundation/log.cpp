/*
 * Writes text lines to hourly files and passes each text on to connected receivers. The write
 * methods take one clock reading, build the line and hand it to Append, which opens the file,
 * appends and closes it again under one process-wide lock, so no file stays open between calls.
 * The receivers get the text even when the file cannot be opened.
 */
#include "label/foundation/log.h"

#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QtDebug>
#include <mutex>

namespace zentrik {

TLog* gLog = nullptr;

namespace {

// One lock for the process: every log object writes the same files. Recursive, so a directly
// connected receiver of Logged may log again.
std::recursive_mutex& LogMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

} // namespace

TLog::TLog() : TLog(ProgramPath(QStringLiteral("Log"))) {}

TLog::TLog(const QString& path, Clock clock)
    : logPath_(QDir(path).absolutePath()),
      clock_(clock ? std::move(clock) : Clock(&QDateTime::currentDateTime)) {
    QDir().mkpath(logPath_);
}

void TLog::WriteString(const QString& sTxt) {
    if (sTxt.isEmpty())
        return;
    const QDateTime now = clock_();
    Append(now, TimeText(now) + u'\t' + sTxt, sTxt);
}

void TLog::WriteString(const QString& sTxt1, const QString& sTxt2) {
    const QDateTime now = clock_();
    const QString shown = sTxt1 + u'\t' + sTxt2;
    Append(now, TimeText(now) + u'\t' + shown, shown);
}

void TLog::WriteStringNoTime(const QString& sTxt) {
    Append(clock_(), sTxt, sTxt);
}

QString TLog::GetFileName() const {
    return FileNameAt(clock_());
}

QString TLog::GetBmpFileName() const {
    const QString stamp = clock_().toString(QStringLiteral("yyyy-MM-dd-HHmmsszzz"));
    // The stamp goes down to milliseconds, so two calls within the same millisecond give the same
    // path.
    return QDir(logPath_).filePath(QStringLiteral("BMP-%1.bmp").arg(stamp));
}

void TLog::Idle() const {
    clock_();
}

void TLog::Append(const QDateTime& now, const QString& line, const QString& shown) {
    try {
        std::lock_guard lock(LogMutex());
        // The name comes from the same time reading as the line, so both agree across an hour.
        QFile file(FileNameAt(now));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            qWarning().noquote() << "Cannot write log file" << file.fileName() << file.errorString();
        } else {
            // A new hour's file is still empty here and gets the mark once; later appends find a
            // size above zero.
            if (file.size() == 0)
                file.write(kUtf8Bom);
            file.write((line + QStringLiteral("\r\n")).toUtf8());
        }
        // Emitted with the lock still held: a directly connected receiver runs here and holds up
        // other writing threads until it returns.
        emit Logged(shown);
    } catch (const std::exception& e) {
        qWarning() << "Log write failed:" << e.what();
    }
}

QString TLog::FileNameAt(const QDateTime& now) const {
    // A line at 14:59:59 goes to the file ending in "-14.txt", one a second later to "-15.txt".
    return QDir(logPath_).filePath(now.toString(QStringLiteral("yyyy-MM-dd-HH")) + QStringLiteral(".txt"));
}

QString TLog::TimeText(const QDateTime& now) const {
    return now.toString(hasMSec_ ? QStringLiteral("HH:mm:ss zzz") : QStringLiteral("HH:mm:ss"));
}

} // namespace zentrik
