#include "designer/dialog_fixture.h"
#include "designer/widget_message_box.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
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

// A message beside a scanner's input returns at once: its box waits for no OK and takes no key, so
// the scanner's next code and Enter go on into the field, and only a click closes it.
TEST(WidgetMessageBox, BesideAScannersInputTheBoxTakesNoKeyAndWaitsForNothing) {
    InstallWidgetMessageBox();
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    field->setFocus();
    QPointer<QMessageBox> box;
    bool waited = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            waited = true;
            modal->close();
        }
    });
    {
        const TMessagesBesideInput besideInput;
        ShowMsgLang("参数 [X] 不存在!", QString(), 2052);
        ShowMsgLang("123 已打印", QString(), 2052);
    }
    EXPECT_FALSE(waited) << "the message waited for its OK";
    int boxes = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible()) {
            box = shown;
            ++boxes;
        }
    ASSERT_TRUE(box);
    EXPECT_EQ(boxes, 1) << "the second message joins the box that stands";
    EXPECT_EQ(box->text(), "参数 [X] 不存在!\n123 已打印");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    auto* ok = qobject_cast<QPushButton*>(box->button(QMessageBox::Ok));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), "确定");
    EXPECT_EQ(ok->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(ok->isDefault());
    QTest::keyClicks(field, "124");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), "124");
    EXPECT_TRUE(box->isVisible()) << "the scanner's Enter did not close it";
    test::Click(ok);
    QTRY_VERIFY_WITH_TIMEOUT(box.isNull(), 120000);
    SetMessageBoxRoutine({});
    SetQuestionBoxRoutine({});
}
