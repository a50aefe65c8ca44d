/*
 * Drives the serial number list and its edit window with simulated input and checks messages,
 * table rows and the label. WithEdit answers the modal window that an action opens, and Add builds
 * on it to fill in the whole form from a Row. Changes are first seen in window.memSN; the label's
 * serial numbers are rebuilt when ActionClose runs, so tests of the result close the list before
 * they read label.SNs.
 */
#include "binding/lists/fm_sn_edit.h"
#include "binding/lists/fm_sn_list.h"
#include "common/combo_popup.h"
#include "common/test_support.h"
#include "label/settings/label_sn.h"
#include "user_gestures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

using namespace zentrik;
using namespace zentrik::test;

namespace {

// Holds the form's input as typed text, so that empty and invalid entries can be expressed too. In
// style, 1 picks hexadecimal and 4 the style that counts in the characters given in chars. The
// length is 5 unless a case sets it.
struct Row {
    QString name;
    QString first;
    QString step;
    QString last;
    QString cur;
    int style = 0;
    QString chars;
    QString len = QStringLiteral("5");
};

class FmSNListTest : public testing::Test {
protected:
    FmSNListTest() {
        for (const char* name : {"S1", "S2"})
            label.SNs.push_back(std::make_unique<TLabelSN>(QString::fromLatin1(name)));
        // This text uses S2, which makes S2 the serial number that cannot be deleted and leaves S1
        // free.
        label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "No.", "[#&S2&#]"));
        window.SetList(&label.SNs, &label);
        window.show();
    }

    // Runs an action whose edit window the routine answers while it is shown modally.
    void WithEdit(QAction* action, const std::function<void(TFmSNEdit&)>& answer) {
        bool answered = false;
        // Queued before the action is clicked, because the click does not return until the edit
        // window closes.
        QTimer::singleShot(0, [&] {
            auto* edit = qobject_cast<TFmSNEdit*>(QApplication::activeModalWidget());
            ASSERT_NE(edit, nullptr);
            answer(*edit);
            answered = true;
            // Ends the modal loop when the answer did not, for instance after a refused OK; the
            // row is then not added.
            if (edit->isVisible())
                Click(edit->btCancel);
        });
        ClickAction(action);
        EXPECT_TRUE(answered);
    }

    // Adds a row with the given values and returns the messages its OK showed.
    QStringList Add(const Row& row) {
        RecordedMessages messages;
        WithEdit(window.ActionAdd, [&](TFmSNEdit& edit) {
            TypeOverAndLeave(edit.NAME, row.name);
            TypeOverAndLeave(edit.ValueFirst, row.first);
            TypeOverAndLeave(edit.ValueStep, row.step);
            TypeOverAndLeave(edit.ValueLast, row.last);
            TypeOverAndLeave(edit.ValueCur, row.cur);
            ChooseByMouse(edit.StyleName, row.style);
            TypeOverAndLeave(edit.CharUsed, row.chars);
            TypeOverAndLeave(edit.SNLen, row.len);
            Click(edit.btOK);
        });
        return messages.Texts();
    }

    // Reads from the table's current row, so the result depends on which row was added, edited or
    // clicked last.
    QString Value(const char* field) const {
        return window.memSN.FieldValue(QString::fromLatin1(field)).toString();
    }

    TLabelPrint label;
    TFmSNList window;
};

TEST_F(FmSNListTest, NewRowDefaultsFromBuiltInTexts) {
    WithEdit(window.ActionAdd, [](TFmSNEdit& edit) {
        EXPECT_TRUE(edit.NAME->isEnabled());
        const QStringList shown = {edit.NAME->text(),      edit.SNLen->text(),     edit.ValueFirst->text(),
                                   edit.ValueStep->text(), edit.ValueLast->text(), edit.ValueCur->text()};
        // Two rows are loaded, so the proposed name carries the number 3.
        EXPECT_EQ(shown, QStringList({"序号3", "5", "1", "1", "999", "1"}));
        Click(edit.btOK);
        EXPECT_FALSE(edit.isVisible());
    });
    EXPECT_EQ(window.memSN.RecordCount(), 3);
    EXPECT_EQ(Value("NAME"), "序号3");
}

TEST_F(FmSNListTest, ProposedNameSkipsTakenNames) {
    // With three rows the first candidate is 序号4, which is taken, so 序号5 is proposed. Counting
    // goes on from the number of rows: 序号3 is free but is not offered.
    label.SNs.push_back(std::make_unique<TLabelSN>(QString::fromUtf8("序号4")));
    window.SetList(&label.SNs, &label);
    WithEdit(window.ActionAdd, [](TFmSNEdit& edit) { EXPECT_EQ(edit.NAME->text(), "序号5"); });
    EXPECT_EQ(window.memSN.RecordCount(), 3);
}

TEST_F(FmSNListTest, RowValidation) {
    // An empty message means the row must be accepted. storedChars is compared only where it is
    // not empty.
    struct Case {
        Row row;
        QString message;
        QString storedChars;
    };
    // Values compare as numbers in their style, not as text: 10 to 9 is refused although "10"
    // sorts before "9". In style 4 the characters BA are sorted to AB, with A as 0 and B as 1. AAA
    // is then 0, so B to AAA is refused despite its length, while BB is 3 and A to BB passes. AA
    // counts as a single character. The length check looks at the text, so 000007 is too long for
    // 5 places. Where several values are too long, just the first one is reported.
    const Case cases[] = {
        {{"A", "10", "1", "9", "", 0, ""}, "当每次增加值大于0时, 起始值不能大于结束值", ""},
        {{"A", "999", "-1", "1", "500", 0, ""}, "", ""},
        {{"A", "1", "1", "F", "1g", 1, ""}, "当前值存在不合法字符", ""},
        {{"A", "B", "1", "AAA", "B", 4, "BA"}, "当每次增加值大于0时, 起始值不能大于结束值", ""},
        {{"A", "A", "1", "BB", "B", 4, "BA"}, "", "AB"},
        {{"A", "A", "1", "AA", "A", 4, "AA"}, "字符序列字符数量不能小于2", ""},
        {{"A", "A", "1", "AA", "A", 4, ""}, "字符序列不能为空", ""},
        {{"S1", "1", "1", "9", "1", 0, ""}, "该序列号名称已存在", ""},
        {{"", "1", "1", "9", "1", 0, ""}, "名称不能为空", ""},
        {{"A", "", "1", "9", "1", 0, ""}, "起始值不能为空", ""},
        {{"A", "1", "", "9", "1", 0, ""}, "增量不能为空", ""},
        {{"A", "1", "1", "", "1", 0, ""}, "结束值不能为空", ""},
        {{"A", "1", "0", "9", "1", 0, ""}, "每次增加值不能为0", ""},
        {{"A", "x", "1", "9", "1", 0, ""}, "起始值存在不合法字符", ""},
        {{"A", "1", "1", "x", "1", 0, ""}, "结束值存在不合法字符", ""},
        {{"A", "1", "1", "5", "7", 0, ""}, "当每次增加值大于0时, 当前值不能大于结束值", ""},
        {{"A", "3", "1", "5", "2", 0, ""}, "当每次增加值大于0时, 起始值不能大于当前值", ""},
        {{"A", "5", "-1", "7", "5", 0, ""}, "当每次增加值小于0时, 起始值不能小于结束值", ""},
        {{"A", "7", "-1", "5", "4", 0, ""}, "当每次增加值小于0时, 当前值不能小于结束值", ""},
        {{"A", "6", "-1", "5", "7", 0, ""}, "当每次增加值小于0时, 起始值不能小于当前值", ""},
        {{"A", "123456", "1", "1234567", "123456", 0, ""}, "起始值长度不能大于序列号长度", ""},
        {{"A", "1", "1", "123456", "1", 0, ""}, "结束值长度不能大于序列号长度", ""},
        {{"A", "1", "1", "9", "000007", 0, ""}, "当前值长度不能大于序列号长度", ""},
        {{"A", "1", "1", "9", "1", 0, "", ""}, "长度不能为空", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " / " + c.row.first.toStdString());
        // Reloads the two rows of the label, which stays unchanged because the list is never
        // closed here. Without this an accepted row A would remain, and both the row counts and
        // the use of the name A in the next case would go wrong.
        window.SetList(&label.SNs, &label);
        const QStringList shown = Add(c.row);
        EXPECT_EQ(shown, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(window.memSN.RecordCount(), c.message.isEmpty() ? 3 : 2);
        if (!c.storedChars.isEmpty()) {
            EXPECT_EQ(Value("CharUsed"), c.storedChars);
        }
    }
}

TEST_F(FmSNListTest, EmptyCurrentTakesTheFirstValue) {
    EXPECT_TRUE(Add({"A", "7", "1", "9", "", 0, ""}).isEmpty());
    EXPECT_EQ(Value("ValueCur"), "7");
}

TEST_F(FmSNListTest, EditKeepsTheNameAndAFailedOKStaysOpen) {
    // Rows count from 0, so this selects S2.
    ClickRow(window.viewS, 1);
    RecordedMessages messages;
    WithEdit(window.ActionEdit, [](TFmSNEdit& edit) {
        EXPECT_FALSE(edit.NAME->isEnabled());
        EXPECT_EQ(edit.NAME->text(), "S2");
        TypeOverAndLeave(edit.ValueStep, "0");
        Click(edit.btOK);
        // A refused OK keeps the window and the typed 0, so the value can be corrected in place
        // and OK pressed again. That gives one message in total.
        EXPECT_TRUE(edit.isVisible());
        EXPECT_EQ(edit.ValueStep->text(), "0");
        TypeOverAndLeave(edit.ValueStep, "2");
        Click(edit.btOK);
        EXPECT_FALSE(edit.isVisible());
    });
    EXPECT_EQ(messages.Texts(), QStringList{"每次增加值不能为0"});
    EXPECT_EQ(Value("ValueStep"), "2");
}

TEST_F(FmSNListTest, DeleteRefusesAUsedSerialNumberAndAsksNothingOtherwise) {
    RecordedMessages messages;
    ClickRow(window.viewS, 1);
    ClickAction(window.ActionDel);
    EXPECT_EQ(messages.Texts(), QStringList{"该序号已被使用,无法删除"});
    EXPECT_EQ(window.memSN.RecordCount(), 2);
    ClickRow(window.viewS, 0);
    ClickAction(window.ActionDel);
    // S1 is gone after the first delete, so this one meets S2, which is refused again; one row is
    // left.
    ClickAction(window.ActionDel);
    EXPECT_EQ(window.memSN.RecordCount(), 1);
    // No confirmation was asked for, neither for the refused delete nor for the one that went
    // through.
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_EQ(Value("NAME"), "S2");
}

TEST_F(FmSNListTest, ClosingRebuildsTheListWithStyleAlphabets) {
    // The characters xyz do not count in style 1: closing stores that style's own sixteen digits
    // instead. In style 4 below, CBA is kept but sorted to ABC.
    EXPECT_TRUE(Add({"H", "A", "1", "FF", "A", 1, "xyz"}).isEmpty());
    EXPECT_TRUE(Add({"C", "B", "1", "CC", "B", 4, "CBA"}).isEmpty());
    ClickAction(window.ActionClose);
    ASSERT_EQ(label.SNs.size(), 4u);
    EXPECT_EQ(label.SNs[2]->Name, "H");
    EXPECT_EQ(label.SNs[2]->CharsUsed, "0123456789ABCDEF");
    EXPECT_EQ(label.SNs[3]->CharsUsed, "ABC");
    EXPECT_EQ(label.SNs[3]->ValueLast, "CC");
    EXPECT_EQ(label.SNs[0]->Name, "S1");
    EXPECT_EQ(window.viewS->model()->headerData(0, Qt::Horizontal).toString(), "名称");
    // Row 2 is H, the first row added after S1 and S2; its style is shown as text rather than as
    // the number 1.
    EXPECT_EQ(window.viewS->model()->index(2, 9).data().toString(), "16进制(0-9,A-F)");
}

// A serial number that printed its last value stays used up when the list closes with its value
// as it was; one given another value is to print that value.
TEST_F(FmSNListTest, ClosingKeepsAUsedUpSerialNumberWhoseValueStays) {
    // Set after the fixture loaded the list, so closing has to take the flags from the label's
    // serial numbers, not from what was loaded.
    for (const auto& sn : label.SNs)
        sn->UsedUp = true;
    ClickRow(window.viewS, 1);
    WithEdit(window.ActionEdit, [](TFmSNEdit& edit) {
        TypeOverAndLeave(edit.ValueCur, "5");
        Click(edit.btOK);
    });
    ClickAction(window.ActionClose);
    ASSERT_EQ(label.SNs.size(), 2u);
    EXPECT_TRUE(label.SNs[0]->UsedUp);
    EXPECT_EQ(label.SNs[1]->ValueCur, "5");
    EXPECT_FALSE(label.SNs[1]->UsedUp);
}

// Not a pixel comparison: the list with a row of each kind, for a person to look at.
TEST_F(FmSNListTest, ScreenshotShowsTheSerialNumbers) {
    EXPECT_TRUE(Add({"H", "A", "1", "FF", "A", 1, ""}).isEmpty());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString dir = QStringLiteral(ZENTRIK_ARTIFACT_DIR);
    // Creates missing parent directories too and succeeds if the directory is already there.
    QDir().mkpath(dir);
    // The platform name keeps runs on different Qt platforms from overwriting each other's
    // picture.
    const QString file = dir + "/serial_numbers-" + QGuiApplication::platformName() + ".png";
    ASSERT_TRUE(window.grab().toImage().save(file));
    std::cout << "Screenshot: " << file.toStdString() << std::endl;
}

} // namespace
