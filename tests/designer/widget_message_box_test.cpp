#include "designer/widget_message_box.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zentrik;

TEST(WidgetMessageBox, ShowsTextCaptionAndTheLanguagesOkButton) {
    InstallWidgetMessageBox();
    QString text, caption, button;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        button = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Ok)->click();
    });
    ShowMsgLang("인쇄 완료", "Zentrik", 1042);
    SetMessageBoxRoutine({});
    EXPECT_EQ(text, "인쇄 완료");
    EXPECT_EQ(caption, "Zentrik");
    EXPECT_EQ(button, "확인");
}
