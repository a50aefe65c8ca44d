#include "designer/dialog_fixture.h"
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
        test::Click(box->button(QMessageBox::Ok));
    });
    ShowMsgLang("인쇄 완료", "Zentrik", 1042);
    SetMessageBoxRoutine({});
    SetQuestionBoxRoutine({});
    EXPECT_EQ(text, "인쇄 완료");
    EXPECT_EQ(caption, "Zentrik");
    EXPECT_EQ(button, "확인");
}

TEST(WidgetMessageBox, AsksOnTopWithTheLanguagesButtonsAndReturnsTheAnswer) {
    InstallWidgetMessageBox();
    struct Case {
        TMsgButtons buttons;
        uint32_t langID;
        QMessageBox::StandardButton pressed;
        TMsgAnswer expected;
        QStringList captions;
    };
    const Case cases[] = {
        {TMsgButtons::YesNoCancel, 1042, QMessageBox::Cancel, TMsgAnswer::Cancel, {"예", "아니요", "취소"}},
        {TMsgButtons::YesNoCancel, 2052, QMessageBox::Yes, TMsgAnswer::Yes, {"是", "否", "取消"}},
        {TMsgButtons::YesNo, 2070, QMessageBox::No, TMsgAnswer::No, {"Sim", "Não"}},
    };
    for (const Case& c : cases) {
        QStringList captions;
        bool onTop = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                if (QAbstractButton* b = box->button(button))
                    captions.append(b->text());
            test::Click(box->button(c.pressed));
        });
        EXPECT_EQ(AskQuestion("Save?", "Zentrik", c.buttons, c.langID), c.expected);
        EXPECT_EQ(captions, c.captions);
        EXPECT_TRUE(onTop);
    }
    SetMessageBoxRoutine({});
    SetQuestionBoxRoutine({});
}
