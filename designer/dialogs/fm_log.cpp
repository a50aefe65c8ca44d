/*
 * Collects time-stamped lines in a text box and exports the whole text to a file named after the
 * date and minute. One clock, which a caller may replace, supplies both the stamps and the file
 * name. A failed export throws to a direct caller, while the button runs it under a guard.
 */
#include "designer/dialogs/fm_log.h"

#include "label/foundation/error_handler.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"
#include "platform/locale_info.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStringEncoder>
#include <QVBoxLayout>

namespace zentrik {

namespace {

constexpr int kButtonWidth = 100;

bool SameHour(const QDateTime& a, const QDateTime& b) {
    // 10:05 and 10:59 of one day match; 10:59 and 11:00 do not, nor does 10:05 of the next day.
    return a.date() == b.date() && a.time().hour() == b.time().hour();
}

} // namespace

TFmLog::TFmLog(QWidget* parent, Clock clock)
    : QWidget(parent, Qt::Window), btClear(new QPushButton(QStringLiteral("清空"), this)),
      btExport(new QPushButton(QStringLiteral("导出"), this)), Memo1(new QPlainTextEdit(this)),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })) {
    setObjectName(QStringLiteral("FmLog"));
    setWindowTitle(QStringLiteral("日志"));
    resize(533, 406);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* top = new QHBoxLayout;
    for (QPushButton* button : {btClear, btExport}) {
        button->setFixedWidth(kButtonWidth);
        top->addWidget(button);
    }
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Memo1);
    connect(btClear, &QPushButton::clicked, this, &TFmLog::ActionClear);
    // ActionExport can throw, and Qt does not support exceptions leaving a slot.
    connect(btExport, &QPushButton::clicked, this, [this] { RunGuarded([this] { ActionExport(); }); });
}

void TFmLog::AddMsg(const QString& sMsg) {
    // A message at 14:05:09.042 is stamped "05:09 042 "; the hour is left out.
    Memo1->appendPlainText(clock_().toString(QStringLiteral("mm:ss zzz ")) + sMsg);
}

void TFmLog::ActionClear() {
    Memo1->clear();
}

// The name carries the minutes but not the hour: an export of another hour with the same name
// is kept, and this one gets a numbered name beside it.
QString TFmLog::ExportFileName(const QDateTime& now) const {
    const QString base = ProgramPath(QStringLiteral("LogEx")) + QLatin1Char('/') +
                         now.toString(QStringLiteral("yyyy-MM-dd-mm"));
    QString name = base + QStringLiteral(".txt");
    // Tries the plain name, then -2, -3 and so on, until one is free or was written in this same
    // hour. After an export at 10:05, one at 11:05 gets "-2", and a second one at 11:05 replaces
    // that "-2" file.
    for (int n = 2;; ++n) {
        const QFileInfo existing(name);
        if (!existing.exists() || SameHour(existing.lastModified(), now))
            return name;
        name = base + QStringLiteral("-%1.txt").arg(n);
    }
}

QString TFmLog::ActionExport() {
    const QString fileName = ExportFileName(clock_());
    // QSaveFile does not create folders, so the folder has to exist before the file is opened.
    QDir().mkpath(QFileInfo(fileName).path());
    QString text = Memo1->toPlainText();
    // The box joins its lines with a bare line feed and ends without one: "a", "b" become
    // "a\r\nb\r\n". An empty log stays an empty file.
    if (!text.isEmpty())
        text = text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // If Qt has no encoder for the system code page, the text is written as UTF-8.
    QStringEncoder encoder(SystemCodePage().toLatin1().constData());
    QSaveFile file(fileName);
    // QSaveFile puts the data under the final name only at commit, so a failure in any of the
    // three steps leaves an earlier export untouched.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(encoder.isValid() ? QByteArray(encoder(text)) : text.toUtf8()) < 0 || !file.commit())
        throw EFileError(GLangMsg(&TGLang::sMsgCannotWriteFile).arg(fileName));
    return fileName;
}

} // namespace zentrik
