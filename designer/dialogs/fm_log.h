#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace zentrik {

// A window of developer messages: each line stamped with the time, cleared or exported to the
// "LogEx" folder on demand. Closing only hides it.
class TFmLog : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    explicit TFmLog(QWidget* parent = nullptr, Clock clock = {});

    QPushButton* btClear;
    QPushButton* btExport;
    QPlainTextEdit* Memo1;

    void ActionClear();
    // Writes the lines in the system code page and returns the file written.
    QString ActionExport();

public slots:
    void AddMsg(const QString& sMsg);

private:
    QString ExportFileName(const QDateTime& now) const;

    Clock clock_;
};

} // namespace zentrik
