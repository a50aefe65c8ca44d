/*
 * Opens the pickers that build label placeholders, answers them as a user would and checks the
 * exact text that comes back. AnswerModal is given the steps for a window class before the entry
 * function that shows the window is called; the entry then returns the picked text and whether it
 * was cancelled. The remaining tests read a window's rows or a table directly to fix their order
 * and contents. The table field picker also has a global window pointer, which is null after a
 * successful pick but still set after a failed one, so its tests check it.
 */
#include "binding/pickers/field_pickers.h"
#include "binding/pickers/list_pickers.h"
#include "binding/pickers/picker_tables.h"
#include "binding/pickers/select_entries.h"
#include "common/modal_answer.h"
#include "common/user_input.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "label/foundation/sql_source.h"
#include "platform/exception.h"
#include "platform/mem_table_fields_model.h"

#include "binding/number_edit.h"
#include <QCheckBox>
#include <QComboBox>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace zentrik;
using namespace zentrik::test;

namespace {

// A double click as a person makes it: the item view only acts on a cell it saw pressed.
void DoubleClick(QTableView& view, const QModelIndex& cell) {
    // visualRect is in viewport coordinates, so the clicks go to the viewport and not to the view.
    // The cell must be scrolled into sight first, or the point misses it.
    const QPoint point = view.visualRect(cell).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
}

// A row chosen with OK: clicked, or walked to with the arrow keys from the top and taken with Return.
void ChooseRow(TFmGridPicker& picker, int row, TChooseBy by = TChooseBy::Mouse) {
    if (by == TChooseBy::Mouse) {
        ClickRow(picker.gridS, row);
        Click(picker.btOK);
        return;
    }
    // Starts from the first row wherever the picker opened, so the number of Down presses equals
    // the row index: row 10 takes ten.
    QTest::keyClick(picker.gridS, Qt::Key_Home, Qt::ControlModifier);
    for (int step = 0; step < row; ++step)
        QTest::keyClick(picker.gridS, Qt::Key_Down);
    QTest::keyClick(picker.gridS, Qt::Key_Return);
}

// The row whose field has the value, chosen with OK.
void ChooseValue(TFmGridPicker& picker, const char* field, const QString& value) {
    // The first match is taken and ends the search, so the window is answered once.
    for (int row = 0; row < picker.memData.RecordCount(); ++row)
        if (picker.memData.Value(row, picker.memData.FieldIndex(field)).toString() == value)
            return ChooseRow(picker, row);
    // Records the failure and still closes the window, so that the waiting entry function can
    // return and the test can go on.
    ADD_FAILURE() << "no row " << value.toStdString();
    Click(picker.btCancel);
}

// Offers a filled label and an empty one, built anew for each test, so a pick can't affect a later
// test.
class PlaceholderPickers : public testing::Test {
protected:
    PlaceholderPickers() {
        label.AddPara(std::make_unique<TLabelPara>("p1", "v1", 0));
        // The 300 characters of the name must all come back in the token, so a column that cut it
        // short would show.
        label.AddPara(std::make_unique<TLabelPara>(kLongName, QString(600, u'v'), 1));
        label.AddSN(std::make_unique<TLabelSN>("SN1"));
        // The expression without a name comes first. OK on the untouched list must still give E1,
        // which proves that the nameless one is left out.
        for (const char* name : {"", "E1"}) {
            label.ExpItems.push_back(std::make_unique<TLabelExp>());
            label.ExpItems.back()->Name = name;
        }
    }

    // Members are initialized before the constructor's body runs, so the body can use this
    // although it is declared further down.
    const QString kLongName = QString(300, u'名');
    TLabelPrint label;
    TLabelPrint emptyLabel;
};

TEST_F(PlaceholderPickers, EachEntryReturnsItsPlaceholderOnOK) {
    const struct {
        const char* what;
        std::function<TPickResult()> entry;
        // Prepares the steps for the window that entry will open, so it has to run first; its
        // window class must be the one that entry shows.
        std::function<void()> answer;
        QString text;
    } cases[] = {
        {"parameter of a label without any", [&] { return SelectParaTag(emptyLabel); },
         [] { AnswerModal<TFmParaSelect>([](TFmParaSelect& w) { Click(w.btOK); }); }, "[#%%#]"},
        {"long parameter name held whole", [&] { return SelectParaTag(label); },
         [] { AnswerModal<TFmParaSelect>([](TFmParaSelect& w) { ChooseRow(w, 1, TChooseBy::Keys); }); },
         "[#%" + kLongName + "%#]"},
        {"bare parameter name", [&] { return SelectParaName(label); },
         [] { AnswerModal<TFmParaSelect>([](TFmParaSelect& w) { ChooseRow(w, 0); }); }, "p1"},
        {"serial number", [&] { return SelectSNTag(label); },
         [] { AnswerModal<TFmSNSelect>([](TFmSNSelect& w) { Click(w.btOK); }); }, "[#&SN1&#]"},
        {"CR", [] { return SelectControlCharTag(); },
         [] {
             AnswerModal<TFmControlCharSelect>(
                 [](TFmControlCharSelect& w) { ChooseValue(w, "NAME", "CR  (Enter)"); });
         },
         "[#{13}#]"},
        {"DEL", [] { return SelectControlCharTag(); },
         [] {
             // Found by its hex value, while the token carries the decimal code: 7F is 127.
             AnswerModal<TFmControlCharSelect>(
                 [](TFmControlCharSelect& w) { ChooseValue(w, "VALUE_HEX", "7F"); });
         },
         "[#{127}#]"},
        {"text-file column 5", [] { return SelectTxtFieldTag(); },
         [] {
             AnswerModal<TFmTxtFieldSelect>([](TFmTxtFieldSelect& w) {
                 // The list counts columns from 1 and the token from 0, so the fifth column gives
                 // T4T.
                 ChooseText(w.cbFieldName, QStringLiteral("字段5"));
                 Click(w.btOK);
             });
         },
         "[#T4T#]"},
        {"GS1 AI 10 ends with FUC1", [] { return SelectAITag(); },
         [] { AnswerModal<TFmAddAI>([](TFmAddAI& w) { ChooseValue(w, "AI", "10"); }); },
         "[#A10A#]ABC123[#<FUC1>#]"},
        {"GS1 AI 11 has a fixed length", [] { return SelectAITag(); },
         [] { AnswerModal<TFmAddAI>([](TFmAddAI& w) { ChooseValue(w, "AI", "11"); }); }, "[#A11A#]250207"},
        {"system variable", [] { return SelectSysVarTag(); },
         [] { AnswerModal<TFmAddSysVar>([](TFmAddSysVar& w) { ChooseValue(w, "NAME", "FUC1"); }); },
         "[#<FUC1>#]"},
        {"named expressions only", [&] { return SelectExpTag(label); },
         [] { AnswerModal<TFmLabelExpSelect>([](TFmLabelExpSelect& w) { Click(w.btOK); }); }, "[#?E1?#]"},
        {"date format", [&] { return SelectDateTimeTag(label); },
         [] { AnswerModal<TFmAddDateTime>([](TFmAddDateTime& w) { ChooseRow(w, 10, TChooseBy::Keys); }); },
         "[#@yyyy-mm-dd hh:nn:ss@#]"},
    };
    for (const auto& c : cases) {
        c.answer();
        const TPickResult result = c.entry();
        EXPECT_FALSE(result.Cancelled) << c.what;
        EXPECT_EQ(result.Text, c.text) << c.what;
    }
}

TEST_F(PlaceholderPickers, CancelAndDoubleClick) {
    AnswerModal<TFmSNSelect>([](TFmSNSelect& w) { Click(w.btCancel); });
    const TPickResult cancelled = SelectSNTag(label);
    EXPECT_TRUE(cancelled.Cancelled);
    // Cancelling gives an empty text as well as the flag, so no half-built token gets out.
    EXPECT_EQ(cancelled.Text, "");

    AnswerModal<TFmAddSysVar>([](TFmAddSysVar& w) {
        // Row 1 in the remarks column, not the name column: the double click takes the whole row,
        // so the token still holds the name, DataIdx.
        const QModelIndex cell = w.model->index(1, 1);
        w.gridS->scrollTo(cell);
        DoubleClick(*w.gridS, cell);
    });
    const TPickResult doubleClicked = SelectSysVarTag();
    EXPECT_FALSE(doubleClicked.Cancelled);
    EXPECT_EQ(doubleClicked.Text, "[#<DataIdx>#]");
}

TEST(TableFieldPicker, BuildsTheFieldTokenFromItsFiveForms) {
    const struct {
        // When false, the other inputs must not matter: the first case fills them all and still
        // gets the plain "[#(Field3)#]".
        bool partRead;
        // Zero counts as a given position and is kept, as in "[#(Field3,0)#]".
        QString pos;
        // Empty drops the length together with its comma.
        QString len;
        // Puts a B before the position: 2 and 5 give "B,2,5" when true and "2,5" when false.
        bool fromBack;
        QString token;
    } cases[] = {
        {false, "2", "5", true, "[#(Field3)#]"},   {true, "2", "5", true, "[#(Field3,B,2,5)#]"},
        {true, "2", "", true, "[#(Field3,B,2)#]"}, {true, "2", "5", false, "[#(Field3,2,5)#]"},
        {true, "2", "", false, "[#(Field3,2)#]"},  {true, "0", "", false, "[#(Field3,0)#]"},
    };
    for (const auto& c : cases) {
        // Holding c by reference is fine because the pick below ends within the same pass of the
        // loop.
        AnswerModal<TFmTableFieldSelect>([&c](TFmTableFieldSelect& w) {
            ChooseText(w.cbFieldName, QStringLiteral("字段3"), TChooseBy::Keys);
            Tick(w.ckPartRead, c.partRead);
            TypeOver(w.txtPos1, c.pos);
            TypeOver(w.txtLen1, c.len);
            Tick(w.ckFromBack, c.fromBack);
            Click(w.btOK);
        });
        const TPickResult result = SelectTableFieldTag();
        EXPECT_EQ(result.Text, c.token);
        // A finished pick leaves the pointer null, so the next case can't meet this one's ticks
        // and numbers through it.
        EXPECT_EQ(FmTableFieldSelect, nullptr);
    }
}

TEST(TableFieldPicker, PartReadWithoutPositionFailsAndKeepsTheWindow) {
    AnswerModal<TFmTableFieldSelect>([](TFmTableFieldSelect& w) {
        ChooseByMouse(w.cbFieldName, 6);
        Tick(w.ckPartRead, true);
        // The position box takes no letters, so it stays empty and OK is pressed with part reading
        // on but no position.
        TypeOver(w.txtPos1, "x");
        EXPECT_EQ(w.txtPos1->text(), "");
        Click(w.btOK);
    });
    try {
        // The failure raised on OK comes out of the entry function as an exception, so callers
        // have to expect one besides a cancelled result.
        SelectTableFieldTag();
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("请输入读取位置"));
    }
    // The window survives the failure so that the user can correct the entry; the second pick
    // below depends on it.
    ASSERT_NE(FmTableFieldSelect, nullptr);
    AnswerModal<TFmTableFieldSelect>([](TFmTableFieldSelect& w) {
        // The index counts from 0, so 6 is Field7. The choice made before the failure is still
        // there.
        EXPECT_EQ(w.cbFieldName->currentIndex(), 6);
        TypeOver(w.txtPos1, "4");
        Click(w.btOK);
    });
    // Part reading was not ticked again, yet the token has a position, so the tick was kept too.
    EXPECT_EQ(SelectTableFieldTag().Text, "[#(Field7,4)#]");
    EXPECT_EQ(FmTableFieldSelect, nullptr);
}

TEST(DateTimePicker, ListsTheFormatsInOrderWithTheirValuesNow) {
    TLabelPrint label;
    // Fixes the time the values are made from. Month, day, hour, minute and second all have one
    // digit, so missing padding would show.
    label.Clock = [] { return QDateTime(QDate(2026, 2, 7), QTime(9, 5, 3)); };
    AnswerModal<TFmAddDateTime>([](TFmAddDateTime& w) {
        // The order matters to whoever picks by index: the test of all entries reaches "yyyy-mm-dd
        // hh:nn:ss" as row 10 with ten Down presses.
        const QStringList formats = {"yyyymmdd",
                                     "mmddyyyy",
                                     "ddmmyyyy",
                                     "yymmdd",
                                     "mmddyy",
                                     "ddmmyy",
                                     "mmdd",
                                     "ddmm",
                                     "hhnnss",
                                     "hhnn",
                                     "yyyy-mm-dd hh:nn:ss",
                                     "yyyy-mm-dd",
                                     "hh:nn:ss",
                                     "hh:nn",
                                     "week",
                                     "y",
                                     "ma",
                                     "da",
                                     "dayofweek",
                                     "dayofyear",
                                     "date_cnt_20170101_36",
                                     "yy"};
        const QStringList values = {"20260207", "02072026", "07022026", "260207", "020726",
                                    "070226",   "0207",     "0702",     "090503", "0905"};
        ASSERT_EQ(w.memData.RecordCount(), formats.size());
        for (int row = 0; row < formats.size(); ++row) {
            EXPECT_EQ(w.memData.Value(row, 0).toString(), formats[row]);
            // Values are given for the first ten rows only. Rows 14 to 19 are checked below, and
            // the others by their format alone.
            if (row < values.size()) {
                EXPECT_EQ(w.memData.Value(row, 1).toString(), values[row]) << row;
            }
        }
        // Rows 14 to 19 for 7 February 2026, a Saturday: ISO week 06, last digit of the year 6,
        // month 2 and day 7 without padding, weekday 6 counted from Monday, and day 31 + 7 = 38 of
        // the year, padded to three digits.
        const QStringList tail = {"06", "6", "2", "7", "6", "038"};
        for (int i = 0; i < tail.size(); ++i)
            EXPECT_EQ(w.memData.Value(14 + i, 1).toString(), tail[i]) << formats[14 + i].toStdString();
        Click(w.btCancel);
    });
    EXPECT_TRUE(SelectDateTimeTag(label).Cancelled);
}

TEST(SystemVariablePicker, ListsTheSevenVariablesWithTheirRemarks) {
    // The rows are read without showing the window, so they have to be filled in by its
    // constructor.
    TFmAddSysVar window;
    const QStringList names = {"DataCnt", "DataIdx", "RepeatCnt", "PageCnt", "PageIdx", "GUID", "FUC1"};
    ASSERT_EQ(window.memData.RecordCount(), names.size());
    for (int row = 0; row < names.size(); ++row)
        EXPECT_EQ(window.memData.Value(row, 0).toString(), names[row]);
    // Row 6 is FUC1, the last of the names above.
    EXPECT_EQ(window.memData.Value(6, 1).toString(), QStringLiteral("GS1-128的功能符"));
    EXPECT_EQ(window.model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("变量名称"));
}

TEST(ControlCharPicker, HoldsTheThirtyThreeCodes) {
    const auto& table = ControlCharTable();
    // The codes 0 to 31 and 127 make 33. Stopping here on a wrong size keeps the reads below, up
    // to index 32, inside the table.
    ASSERT_EQ(table.size(), 33u);
    EXPECT_EQ(table[9].Name, "HT  (TAB)");
    // Up to 31 the index is the code itself, and 31 is 1F in hex. DEL breaks that rule: it sits at
    // index 32 with code 127, so a lookup by code must not use 127 as an index.
    EXPECT_EQ(table[31].Hex, "1F");
    EXPECT_EQ(table[32].Dec, "127");
}

} // namespace
