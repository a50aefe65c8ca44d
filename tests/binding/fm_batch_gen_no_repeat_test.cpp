/*
 * Drives the batch generator window with simulated typing, choosing and clicking, then compares
 * the rows written to the label's data table, the settings stored in the label and the messages
 * shown. The fixture ties one window to the settings and table of one label, and a test fills
 * fields before it presses OK, Return or Cancel. Rows, settings and field texts survive from one
 * press to the next, so the looping tests reset what the previous round left behind.
 */
#include "binding/data_table/fm_batch_gen_no_repeat.h"
#include "common/combo_popup.h"
#include "common/test_support.h"
#include "common/user_input.h"
#include "label/document/label_data_table.h"
#include "label/document/label_print.h"
#include "label/settings/label_batch_gen_no_repeat.h"
#include "platform/mem_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// One round of input with its expected outcome. An empty message marks a case that must succeed,
// and only then is `next` compared. The codes are compared either way, so a refused case with an
// empty list also proves that no row was written.
struct GenCase {
    const char* name;
    int style;
    QString chars;
    QString start;
    int step;
    QString length;
    int count;
    QStringList codes;
    QString next;
    QString message;
};

class BatchGenTest : public testing::Test {
protected:
    BatchGenTest() : doc(NewLabelDataTable()) {
        window.SetData(doc.LabelBatchGenNoRepeat.get(), &doc);
        window.show();
    }

    // Types the counter's start, length and count as a person fills the fields.
    void TypeCounter(const QString& start, const QString& length, int count) {
        test::TypeOver(window.txtStart, start);
        test::TypeOver(window.txtLen, length);
        test::TypeOver(window.txtCnt, QString::number(count));
    }

    // Gives one string per row in row order, with "" for a blank cell, so comparing the list
    // checks the number of rows as well.
    QStringList Column(const QString& field) const {
        QStringList values;
        for (int r = 0; r < doc.DataTable().RecordCount(); ++r)
            values << doc.DataTable().Value(r, doc.DataTable().FieldIndex(field)).toString();
        return values;
    }

    // The order of these members matters: the window works on settings owned by the label, so the
    // label is built before it and destroyed after it.
    test::RecordedMessages messages;
    TLabelPrint doc;
    TFmBatchGenNoRepeat window;
};

TEST_F(BatchGenTest, GeneratesOrRefusesAsTheInputDemands) {
    // In the custom alphabet CBA is sorted to ABC, so A acts as zero. Start B gives B and C,
    // filled to three places as AAB and AAC, and the value after C carries to BA. The next value
    // is kept without filling. Length is tested against the start alone: 123 with length 2 is
    // refused, while 9 with length 1 may grow to 10.
    const GenCase cases[] = {
        {"padded decimal", 0, "", "8", 1, "2", 3, {"08", "09", "10"}, "11", ""},
        {"longer values are not cut", 0, "", "9", 1, "1", 2, {"9", "10"}, "11", ""},
        {"custom alphabet sorted, filled with its first", 4, "CBA", "B", 1, "3", 2, {"AAB", "AAC"}, "BA", ""},
        {"blanks around the start are dropped", 0, "", " 8 ", 1, "2", 1, {"08"}, "9", ""},
        {"a negative step counts down", 0, "", "10", -3, "2", 3, {"10", "07", "04"}, "1", ""},
        {"hexadecimal", 1, "", "E", 1, "2", 3, {"0E", "0F", "10"}, "11", ""},
        {"a blank inside the start", 0, "", "1 2", 1, "5", 1, {}, "", "当前值存在不合法字符"},
        {"an empty start", 0, "", "  ", 1, "5", 1, {}, "", "当前值不能为空"},
        {"step 0", 0, "", "1", 0, "5", 1, {}, "", "变化增量不能为0"},
        {"length below the start", 0, "", "123", 1, "2", 1, {}, "", "当前值长度不能<序列号长度"},
        {"the longest length", 0, "", "1", 1, "255", 1, {QString(254, '0') + "1"}, "2", ""},
        {"a length beyond the bound", 0, "", "1", 1, "256", 1, {}, "", "序列号长度超出上限 (255)"},
        {"a length that would pad to gigabytes",
         0,
         "",
         "1",
         1,
         "2000000000",
         1,
         {},
         "",
         "序列号长度超出上限 (255)"},
        {"no alphabet", 4, " ", "1", 1, "2", 1, {}, "", "字符序列不能为空"},
        {"one distinct character", 4, "AA", "A", 1, "2", 1, {}, "", "字符序列字符数量不能小于2"},
    };
    for (const GenCase& c : cases) {
        doc.DataTable().EmptyTable();
        messages.shown.clear();
        // An accepted dialog hides itself, so it is shown again before the next case is typed.
        window.show();
        test::ChooseByMouse(window.cmbStyle, c.style);
        test::TypeOver(window.txtCharsUsed, c.chars);
        test::TypeOver(window.txtStep, QString::number(c.step));
        TypeCounter(c.start, c.length, c.count);
        // Clears an Accepted left by the previous case, which could otherwise pass for the outcome
        // of this click.
        window.setResult(QDialog::Rejected);
        test::Click(window.btOK);
        EXPECT_EQ(Column("field1"), c.codes) << c.name;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.shown.empty()) << c.name;
            EXPECT_EQ(window.result(), QDialog::Accepted) << c.name;
            // The value after the last code goes to both the settings and the field, so a further
            // run continues without repeating. Start 8 with three codes leaves 11.
            EXPECT_EQ(doc.LabelBatchGenNoRepeat->ValueFirst, c.next) << c.name;
            EXPECT_EQ(window.txtStart->text(), c.next) << c.name;
        } else {
            // Guards the index below. A failure here ends the whole test, so the remaining cases
            // are not run.
            ASSERT_EQ(messages.shown.size(), 1u) << c.name;
            EXPECT_EQ(messages.shown[0].text, c.message) << c.name;
            EXPECT_EQ(window.result(), QDialog::Rejected) << c.name;
        }
    }
}

// A count of 0 is accepted and writes no rows, which leaves the tidied alphabet as the visible
// effect: blanks around it dropped, letters sorted, and the result both shown and stored.
TEST_F(BatchGenTest, CustomAlphabetIsWrittenBackSorted) {
    test::ChooseByKeys(window.cmbStyle, 4);
    test::TypeOver(window.txtCharsUsed, " CBA ");
    TypeCounter("A", "1", 0);
    test::Click(window.btOK);
    EXPECT_EQ(window.txtCharsUsed->text(), "ABC");
    EXPECT_EQ(doc.LabelBatchGenNoRepeat->CharsUsed, "ABC");
    EXPECT_EQ(doc.DataTable().RecordCount(), 0);
}

// Prefixes are joined in index order before the number and suffixes after it, with outer blanks
// removed: P, Q, 001 and S make PQ001S. The length 3 covers the number alone. The other field of
// the new rows stays blank.
TEST_F(BatchGenTest, CodesGoToTheChosenFieldWithPrefixesAndSuffixes) {
    test::ChooseByMouse(window.cmbFieldName, 2);
    test::TypeOver(window.txtPrefix[0], " P ");
    test::TypeOver(window.txtPrefix[2], "Q");
    test::TypeOver(window.txtSuffix[1], "S");
    TypeCounter("1", "3", 2);
    test::Click(window.btOK);
    EXPECT_EQ(Column("field3"), (QStringList{"PQ001S", "PQ002S"}));
    EXPECT_EQ(Column("field1"), (QStringList{"", ""}));
}

TEST_F(BatchGenTest, DateButtonsFillOnlyWhenTicked) {
    // Replaces the window's clock with a fixed moment, so the expected texts do not depend on the
    // day of the run.
    window.now = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); };
    test::TypeOver(window.txtPrefix[0], "kept");
    test::TypeOver(window.txtPrefix[1], "old");
    test::Click(window.btGetDate1);
    EXPECT_EQ(window.txtPrefix[1]->text(), "old");
    // Even a press that leaves the date field alone stores the other fields in the settings.
    EXPECT_EQ(doc.LabelBatchGenNoRepeat->Prefix1, "kept");
    // Each index is a position in the format list. For 6 May 2024, index 1 puts the month first,
    // and index 8 gives 19, which matches the ISO week.
    const std::pair<int, const char*> formats[] = {
        {0, "20240506"}, {1, "05062024"}, {3, "240506"}, {8, "19"}};
    test::Click(window.ckIsDate1);
    test::Click(window.ckIsDate2);
    ASSERT_TRUE(window.ckIsDate1->isChecked());
    ASSERT_TRUE(window.ckIsDate2->isChecked());
    for (const auto& [index, text] : formats) {
        test::ChooseByMouse(window.cmbDateFmt1, index);
        test::Click(window.btGetDate1);
        EXPECT_EQ(window.txtPrefix[1]->text(), text);
        EXPECT_EQ(doc.LabelBatchGenNoRepeat->Prefix2, text);
    }
    // Early January checks that a one-digit week is filled to 01. The second button writes to a
    // suffix, where the first wrote to a prefix.
    window.now = [] { return QDateTime(QDate(2024, 1, 2), QTime()); };
    test::ChooseByKeys(window.cmbDateFmt2, 8);
    test::Click(window.btGetDate2);
    EXPECT_EQ(window.txtSuffix[1]->text(), "01");
}

TEST_F(BatchGenTest, ReturnInAFieldGeneratesLikeOK) {
    TypeCounter("1", "3", 2);
    const std::pair<const char*, QWidget*> fields[] = {
        {"start", window.txtStart}, {"length", window.txtLen}, {"prefix", window.txtPrefix[1]}};
    for (const auto& [name, field] : fields) {
        doc.DataTable().EmptyTable();
        window.show();
        window.setResult(QDialog::Rejected);
        test::PressReturn(field);
        EXPECT_EQ(Column("field1"), (QStringList{"001", "002"})) << name;
        EXPECT_EQ(window.result(), QDialog::Accepted) << name;
        // Generating 001 and 002 moved the start on to 3. Without typing 1 again the next field
        // would produce 003 and 004.
        test::TypeOver(window.txtStart, "1");
    }
}

TEST_F(BatchGenTest, CancelStoresTheSettingsToo) {
    test::TypeOver(window.txtPrefix[0], "P");
    test::TypeOver(window.txtStart, " 77 ");
    test::TypeOver(window.txtLen, "x");
    test::Click(window.btCancel);
    EXPECT_EQ(doc.LabelBatchGenNoRepeat->Prefix1, "P");
    // Cancel stores the start exactly as typed, blanks included. They are dropped when a window
    // loads the settings, which is why the second window shows 77. The length x is no number, and
    // SNLen reads 5 afterwards.
    EXPECT_EQ(doc.LabelBatchGenNoRepeat->ValueFirst, " 77 ");
    EXPECT_EQ(doc.LabelBatchGenNoRepeat->SNLen, 5);
    EXPECT_EQ(doc.DataTable().RecordCount(), 0);
    TFmBatchGenNoRepeat again;
    again.SetData(doc.LabelBatchGenNoRepeat.get(), &doc);
    EXPECT_EQ(again.txtStart->text(), "77");
    EXPECT_EQ(again.txtPrefix[0]->text(), "P");
}

} // namespace
