#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

namespace zentrik {

// Plain-text log files, one per hour ("yyyy-mm-dd-hh.txt", UTF-8 with a byte-order mark), in one
// folder. Writes from any thread are serialised and never throw: a log failure must not hide the
// error that was being logged.
class TLog : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // Logs into ProgramPath("Log").
    TLog();
    // Logs into the given folder; the clock gives the local time of each write.
    explicit TLog(const QString& path, Clock clock = {});

    // "hh:mm:ss", TAB, text, CR LF; an empty text writes nothing.
    void WriteString(const QString& sTxt);
    // "hh:mm:ss", TAB, text 1, TAB, text 2, CR LF; also when the texts are empty.
    void WriteString(const QString& sTxt1, const QString& sTxt2);
    // The text and CR LF.
    void WriteStringNoTime(const QString& sTxt);

    // The current hour's log file.
    QString GetFileName() const;
    // A bitmap file path in the log folder for the current moment ("BMP-yyyy-mm-dd-hhnnsszzz.bmp").
    QString GetBmpFileName() const;
    // Callers that draw 2D codes touch the log's clock between steps; it has no effect.
    void Idle() const;

    // With milliseconds every time reads "hh:mm:ss zzz".
    bool HasMSec() const { return hasMSec_; }
    void SetHasMSec(bool value) { hasMSec_ = value; }

    QString LogPath() const { return logPath_; }

signals:
    // Every logged text (the two-text form as text 1, TAB, text 2), emitted on the writing thread;
    // a log window connects to it so that its text changes on its own thread only.
    void Logged(const QString& text);

private:
    void Append(const QDateTime& now, const QString& line, const QString& shown);
    QString FileNameAt(const QDateTime& now) const;
    QString TimeText(const QDateTime& now) const;

    QString logPath_;
    Clock clock_;
    std::atomic<bool> hasMSec_ = false;
};

// The one log of the process (created first at start-up; tests create their own).
extern TLog* gLog;

} // namespace zentrik
