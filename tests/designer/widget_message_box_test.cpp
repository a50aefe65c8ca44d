/*
 * Checks the boxes that InstallWidgetMessageBox puts behind ShowMsgLang and AskQuestion. A modal
 * box blocks its caller, so a zero timer is queued before the call; it fires in the box's own
 * event loop, reads the box and clicks a button. Messages beside a scanner's input take another
 * path, a box without modality that is looked up among the top-level windows after the call has
 * returned. The routines are shared by the whole process, so each test clears them at its end.
 */
#include "binding/scan/fm_scan_work.h"
#include "designer/dialog_fixture.h"
#include "designer/widget_message_box.h"
#include "label/print_fixture.h"
#include "label/settings/label_scan_set.h"
#include "platform/message_box.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zentrik;

TEST(WidgetMessageBox, ShowsTextCaptionAndTheLanguagesOkButton) {
    InstallWidgetMessageBox();
    // Filled while the box is open and checked after the call, when the box is no longer there to
    // ask.
    QString text, caption, button;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Inside the lambda a failed ASSERT leaves only the lambda, not the test.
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
    // The captions are listed in the order Yes, No, Cancel, the order in which the timer below
    // collects them.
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
            // button returns null for a button the box does not have, so a YesNo box yields two
            // captions and a YesNoCancel box three.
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
    // Becomes null when the box is deleted, which is how the test later learns that the click has
    // closed it for good.
    QPointer<QMessageBox> box;
    bool waited = false;
    // A safeguard: if the message does block, this closes it and the test fails instead of
    // hanging. When nothing is modal it does nothing.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            waited = true;
            modal->close();
        }
    });
    {
        // The messages must fall within this object's lifetime to count as standing beside the
        // field. The box they open outlives it, as the checks after the block show.
        const TMessagesBesideInput besideInput(field);
        ShowMsgLang("参数 [X] 不存在!", QString(), 2052);
        ShowMsgLang("123 已打印", QString(), 2052);
    }
    EXPECT_FALSE(waited) << "the message waited for its OK";
    // Counts the visible boxes instead of taking the first, since a second one would mean the
    // messages were not joined.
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
    // Without focus and without being the default button, OK can be reached by neither Space nor
    // Enter typed into the window.
    EXPECT_EQ(ok->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(ok->isDefault());
    // The keys arrive while the box is still up; all three characters and nothing else must be in
    // the field afterwards.
    QTest::keyClicks(field, "124");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), "124");
    EXPECT_TRUE(box->isVisible()) << "the scanner's Enter did not close it";
    test::Click(ok);
    // The box is deleted through the event loop, so the test keeps processing events until the
    // pointer is null.
    QTRY_VERIFY_WITH_TIMEOUT(box.isNull(), 120000);
    SetMessageBoxRoutine({});
    SetQuestionBoxRoutine({});
}

namespace {

// A working scan window whose every scan fails: the label has no parameter of the scans' name.
struct FailingScanWindow {
    // Brings the window to where a user would scan: data set, placed, active, work started and the
    // cursor in the code field. The members below are already built when this body runs.
    explicit FailingScanWindow(const QRect& geometry) {
        set.ParaName = QStringLiteral("X");
        window.SetData(&set, &fx.doc);
        window.move(geometry.topLeft());
        window.resize(geometry.size());
        window.show();
        QApplication::setActiveWindow(&window);
        test::ClickAction(window.ActionStart);
        QTest::mouseClick(window.txtBar, Qt::LeftButton);
    }

    // Types a code and ends it with Enter, as a scanner does.
    void Scan(const QString& code) {
        QTest::keyClicks(window.txtBar, code);
        QTest::keyClick(window.txtBar, Qt::Key_Return);
    }

    // In screen coordinates, so that it can be compared with a box's frameGeometry.
    QRect FieldRect() const { return {window.txtBar->mapToGlobal(QPoint(0, 0)), window.txtBar->size()}; }

    // The window was given pointers to set and to the fixture's document, so it is declared last
    // and destroyed first.
    test::PrintFixture fx;
    TLabelScanSet set;
    TFmScanWork window{TWorkHooks{}};
};

// Returns the first visible message box, or null when there is none.
QMessageBox* ShownMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

// Wherever the scan window stands, its scans' messages stand beside it, never over its code field,
// also once a second message has made the box grow; the box bears the window's caption and is
// announced as an alert, and Escape in the field closes it and nothing else.
TEST(WidgetMessageBox, AScansMessagesStandBesideItsWindowAndEscapeInTheFieldClosesThem) {
    InstallWidgetMessageBox();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize half(screen.width() / 2, 272);
    struct Case {
        std::string name;
        QRect window;
        // Room beside the window on the screen.
        bool beside;
    };
    // The bottom window starts 299 above the last row and is 300 high, so it ends exactly on that
    // row and leaves room only above it. The last case leaves no room at all.
    const Case cases[] = {
        {"on the left of the screen", QRect(screen.topLeft(), half), true},
        {"on the right of the screen", QRect(QPoint(screen.center().x(), screen.top()), half), true},
        {"along the bottom of the screen",
         QRect(QPoint(screen.left(), screen.bottom() - 299), QSize(screen.width(), 300)), true},
        {"filling the screen", screen, false},
    };
    for (const Case& c : cases) {
        FailingScanWindow scan(c.window);
        scan.Scan(QStringLiteral("123"));
        // The second failure adds a line to the open box, so the position checks below see it
        // after it has grown.
        scan.Scan(QStringLiteral("124"));
        QPointer<QMessageBox> box = ShownMessageBox();
        ASSERT_TRUE(box) << c.name;
        EXPECT_EQ(box->text(), "参数 [X] 不存在!\n参数 [X] 不存在!") << c.name;
        EXPECT_FALSE(box->frameGeometry().intersects(scan.FieldRect())) << c.name;
        // With the screen filled, the box has to overlap the window, and only the code field must
        // stay free.
        if (c.beside) {
            EXPECT_FALSE(box->frameGeometry().intersects(scan.window.frameGeometry())) << c.name;
        }
        EXPECT_EQ(box->windowTitle(), "扫描打印") << c.name;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(accessible, nullptr) << c.name;
        EXPECT_EQ(accessible->role(), QAccessible::AlertMessage) << c.name;
        // Should Escape reach the window and open a question, that would block the key click. The
        // timer then reports it by class name and closes it, so the run goes on.
        QTimer::singleShot(0, [name = c.name] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << name << ": Escape opened " << modal->metaObject()->className();
                modal->close();
            }
        });
        QTest::keyClick(scan.window.txtBar, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(box.isNull(), 120000);
        EXPECT_TRUE(scan.window.isVisible()) << c.name;
        // Escape must neither stop the work nor empty the field, which still holds the last code.
        EXPECT_TRUE(scan.window.IsWorking) << c.name;
        EXPECT_EQ(scan.window.txtBar->text(), "124") << c.name;
    }
    SetMessageBoxRoutine({});
    SetQuestionBoxRoutine({});
}
