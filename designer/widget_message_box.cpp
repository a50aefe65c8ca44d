#include "designer/widget_message_box.h"

#include "binding/lang_section.h"
#include "binding/place_beside.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

namespace zentrik {

namespace {

// The lines a box beside the input keeps: the newest, each a message.
constexpr qsizetype kBesideInputLines = 20;
// Escape in the field closes the box that stands beside it and goes no further: the window would
// take it for a close.
class TEscapeClosesBox : public QObject {
public:
    TEscapeClosesBox(QMessageBox* box, QWidget* field) : QObject(box), box_(box) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape ||
            !box_->isVisible())
            return false;
        box_->close();
        return true;
    }

private:
    QMessageBox* box_;
};

// Beside a scanner's input the box stands next to the field's window and stays until its OK is
// clicked or Escape is pressed in the field; it takes no key and keeps the keyboard with the
// window. Messages that come while it stands join it as lines, so a run of failed scans leaves one
// box to close.
void ShowBesideInput(QWidget* field, const QString& text, const QString& caption, uint32_t langID) {
    static QPointer<QMessageBox> shown;
    if (shown && shown->isVisible()) {
        QStringList lines = shown->text().split(QLatin1Char('\n'));
        lines.append(text);
        shown->setText(
            lines.mid(std::max<qsizetype>(lines.size() - kBesideInputLines, 0)).join(QLatin1Char('\n')));
        // A box grown by its lines must still not reach over the window.
        PlaceBesideWindow(shown, field);
        return;
    }
    QWidget* window = field->window();
    auto* box = new QMessageBox(QMessageBox::NoIcon, caption.isEmpty() ? window->windowTitle() : caption,
                                text, QMessageBox::Ok, window);
    shown = box;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    auto* ok = qobject_cast<QPushButton*>(box->button(QMessageBox::Ok));
    ok->setText(OkButtonCaption(langID));
    ok->setFocusPolicy(Qt::NoFocus);
    ok->setAutoDefault(false);
    new TEscapeClosesBox(box, field);
    QWidget* input = QApplication::focusWidget();
    box->show();
    PlaceBesideWindow(box, field);
    // Showing makes the OK button the default, which no key may press here.
    ok->setDefault(false);
    // Some window systems activate every new window whatever it asks.
    if (input) {
        input->window()->activateWindow();
        input->setFocus();
    }
}

void ShowWidgetMessage(const QString& text, const QString& caption, uint32_t langID) {
    if (auto* field = qobject_cast<QWidget*>(BesideInputField())) {
        ShowBesideInput(field, text, caption, langID);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(OkButtonCaption(langID));
    box.exec();
}

uint32_t EffectiveLangID(uint32_t langID) {
    if (langID != 0)
        return langID;
    return CurrentLangId();
}

// Captions by language id: Chinese, Korean, Portuguese, and English for every other id.
QString Caption(uint32_t langID, const char* chinese, const char* korean, const char* portuguese,
                const char* english) {
    switch (EffectiveLangID(langID)) {
    case 2052:
        return QString::fromUtf8(chinese);
    case 1042:
        return QString::fromUtf8(korean);
    case 2070:
        return QString::fromUtf8(portuguese);
    default:
        return QString::fromUtf8(english);
    }
}

TMsgAnswer AskWidgetQuestion(const QString& text, const QString& caption, TMsgButtons buttons,
                             uint32_t langID) {
    QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
    if (buttons == TMsgButtons::YesNoCancel)
        shown |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::NoIcon, caption, text, shown, QApplication::activeWindow());
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.button(QMessageBox::Yes)->setText(YesButtonCaption(langID));
    box.button(QMessageBox::No)->setText(NoButtonCaption(langID));
    if (buttons == TMsgButtons::YesNoCancel) {
        box.button(QMessageBox::Cancel)->setText(CancelButtonCaption(langID));
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setEscapeButton(QMessageBox::No);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TMsgAnswer::Yes;
    case QMessageBox::No:
        return TMsgAnswer::No;
    default:
        return buttons == TMsgButtons::YesNoCancel ? TMsgAnswer::Cancel : TMsgAnswer::No;
    }
}

} // namespace

QString YesButtonCaption(uint32_t langID) {
    return Caption(langID, "是", "예", "Sim", "Yes");
}

QString NoButtonCaption(uint32_t langID) {
    return Caption(langID, "否", "아니요", "Não", "No");
}

QString CancelButtonCaption(uint32_t langID) {
    return Caption(langID, "取消", "취소", "Cancelar", "Cancel");
}

QString OkButtonCaption(uint32_t langID) {
    switch (EffectiveLangID(langID)) {
    case 2052:
        return QStringLiteral("确定");
    case 1042:
        return QStringLiteral("확인");
    default:
        return QStringLiteral("OK");
    }
}

void InstallWidgetMessageBox() {
    SetMessageBoxRoutine(ShowWidgetMessage);
    SetQuestionBoxRoutine(AskWidgetQuestion);
}

} // namespace zentrik
