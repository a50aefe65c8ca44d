#include "designer/widget_message_box.h"

#include "label/foundation/glang.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace zentrik {

namespace {

void ShowWidgetMessage(const QString& text, const QString& caption, uint32_t langID) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(OkButtonCaption(langID));
    box.exec();
}

} // namespace

QString OkButtonCaption(uint32_t langID) {
    if (langID == 0)
        langID = gLang ? gLang->langID : TGLang::LangIdFor(QStringLiteral("CHINESE"));
    switch (langID) {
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
}

} // namespace zentrik
