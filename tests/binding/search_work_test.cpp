/*
 * Drives the search-and-print window, its settings dialogs and the field chooser as a user or a
 * serial scanner would, and checks what was printed, shown and saved. The fixture hands the window
 * pointers to one settings object and one label document, so a test may change either after the
 * window exists and the next search sees it. Counting hooks stand in for the saves to disk. A
 * modal dialog blocks the call that opens it, so its answers are queued on a zero-delay timer
 * before that call. Tests that swap the global language put the old one back themselves.
 */
#include "binding/scan/fm_field_select.h"
#include "binding/scan/fm_scan_set.h"
#include "binding/scan/fm_search_set.h"
#include "binding/scan/fm_search_work.h"
#include "common/combo_popup.h"
#include "common/test_database_servers.h"
#include "label/foundation/glang.h"
#include "label/foundation/sql_source.h"
#include "label/print_fixture.h"
#include "platform/database.h"
#include "platform/exception.h"
#include "pty_scanner.h"
#include "user_gestures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace zentrik::test {

namespace {

// A label whose Code 128 shows the data table's field1, with the default start settings (the
// first record) that a search must not follow.
class SearchWorkTest : public ::testing::Test {
protected:
    // The rows become records 1 to 4 with field1 holding "x", "abcd", "ABC" and "abc"; the tests
    // count on this order, above all on "ABC" coming before "abc". The field name is stored in its
    // localised form, so each search also passes through the mapping to field1.
    SearchWorkTest() {
        fx.AddRows({"x", "abcd", "ABC", "abc"});
        fx.AddCode128(QStringLiteral("[#(field1)#]"));
        set.FieldName = QStringLiteral("字段1");
        TWorkHooks hooks;
        hooks.saveAfterPrint = [this] { ++printSaves; };
        hooks.saveAfterSettings = [this] { ++settingsSaves; };
        // Answers the choice of a database field without a server or a dialog. The fixed name lets
        // the settings test tell this route from the data table's chooser.
        hooks.selectSqlFieldName = [](TLabelPrint&, QString& name) {
            name = QStringLiteral("ITEM_CODE");
            return true;
        };
        window = std::make_unique<TFmSearchWork>(hooks);
        window->SetData(&set, &fx.doc);
        window->show();
    }

    // Return is what starts the search; typing alone does not. Typing replaces what the field
    // holds, so a code left by a refused search does not mix with the new one.
    void Scan(const QString& text) {
        TypeOverField(window->txtBar, text);
        QTest::keyClick(window->txtBar, Qt::Key_Return);
    }

    // Record numbers start at 1. The call moves the table's current record, so it belongs after
    // the search under test, not before it.
    int PrintCount(int recNo) {
        fx.doc.DataTable().SetRecNo(recNo);
        return fx.doc.DataTable().FieldValue(QStringLiteral("print_cnt")).toInt();
    }

    // Members are destroyed in reverse order, so the window goes first, while the settings and the
    // document it points to, and the counters its hooks write, still exist. Keep it declared last.
    PrintFixture fx;
    RecordedMessages messages;
    TLabelSearchSet set;
    int printSaves = 0;
    int settingsSaves = 0;
    std::unique_ptr<TFmSearchWork> window;
};

} // namespace

// Also while not working: the keyboard always searches.
TEST_F(SearchWorkTest, PrintsTheFirstRecordWhoseFieldEqualsTheCodeIgnoringCase) {
    // The spaces are trimmed from a typed code. "abc" then equals record 3 ("ABC") when case is
    // ignored, and the search stops there, although record 4 matches exactly.
    Scan(QStringLiteral(" abc "));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(fx.DecodeCells(), QStringList{"ABC"});
    EXPECT_EQ(PrintCount(3), 1);
    EXPECT_EQ(PrintCount(4), 0);
    EXPECT_EQ(PrintCount(1), 0);
    EXPECT_EQ(printSaves, 1);
    EXPECT_TRUE(window->txtBar->text().isEmpty());
}

TEST_F(SearchWorkTest, NoMatchShowsTheMessageAndPrintsNothing) {
    // "ab" begins both "abcd" and "abc", so this fails if the search ever accepts a prefix instead
    // of the whole field.
    Scan(QStringLiteral("ab"));
    ASSERT_EQ(messages.Texts(), QStringList{"没有符合的记录"});
    EXPECT_EQ(messages.shown.front().caption, "查询打印");
    EXPECT_EQ(fx.capture->PageCount(), 0);
}

TEST_F(SearchWorkTest, CopiesPrintTheOneRecordThatManyTimes) {
    set.RepeatCnt = 3;
    Scan(QStringLiteral("abcd"));
    // The repeat count travels as the copies of a single page, not as three pages, and the
    // record's print count rises by 1, not by 3.
    EXPECT_EQ(fx.capture->PageCount(), 1);
    EXPECT_EQ(fx.capture->Copies(), 3);
    EXPECT_EQ(fx.DecodeCells(), QStringList{"abcd"});
    EXPECT_EQ(PrintCount(2), 1);
}

// A search refused because its record printed already leaves its code in sight but selected, so
// the scanner's next code, typed straight after the refusal, replaces it and finds its own record.
TEST_F(SearchWorkTest, TheCodeAfterARefusedRecordReplacesTheRefusedOne) {
    // With this set, a record that has printed is refused the next time. The second "abc" finds
    // record 3 again and is refused; the search does not go on to the unprinted record 4.
    fx.doc.dataPrintOnce1 = 1;
    // One click gives the field focus for the whole run. Clicking again between codes would clear
    // the selection that the window leaves. In the expected texts, brackets mark the selected part
    // and an empty string is a field cleared after a print.
    QTest::mouseClick(window->txtBar, Qt::LeftButton);
    EXPECT_EQ(ScanByKeyboard(window->txtBar, {"abcd", "abcd", "abc", "abc", "x"}),
              QStringList({"", "[abcd]", "", "[abc]", ""}));
    EXPECT_EQ(fx.DecodeCells(), QStringList({"abcd", "ABC", "x"}));
    EXPECT_EQ(messages.Texts(), QStringList(2, "该笔记录已打印"));
}

TEST(SearchDataFieldName, EveryLanguagesFormNamesTheSameField) {
    TGLang korean;
    korean.LoadFile(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/Korean.txt"));
    TGLang* previous = gLang;
    // The global points at a local object here, so it must be restored before the test returns.
    // The checks in between are EXPECTs, which do not leave the function early.
    gLang = &korean;
    const QString koreanField = korean.Text("FmFieldSelect", "Field", "") + "7";
    const std::vector<std::pair<QString, QString>> cases = {
        {"字段1", "field1"},     {"Field12", "field12"}, {"field20", "field20"},
        {koreanField, "field7"}, {"id", "id"},           {"字段X", "FieldX"},
    };
    for (const auto& [stored, field] : cases)
        EXPECT_EQ(SearchDataFieldName(stored), field) << stored.toStdString();
    gLang = previous;
    // Shows that the Korean file has a word of its own; otherwise the fourth case would only
    // repeat the Chinese form.
    EXPECT_NE(koreanField, "字段7");
}

TEST(WorkSettingsTexts, TheExplanationAndTableListAreTheSectionsOwnEntries) {
    TGLang english;
    english.LoadFile(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/english.txt"));
    TGLang* previous = gLang;
    gLang = &english;
    TFmScanSet scanSet(TWorkHooks{});
    TFmSearchSet searchSet(TWorkHooks{});
    // The two windows took their texts while being constructed, so they stay English after the
    // switch back, while the one built further down shows the built-in Chinese.
    gLang = previous;
    EXPECT_EQ(scanSet.windowTitle(), "Scan-and-print settings");
    EXPECT_TRUE(scanSet.cxMemo1->toPlainText().startsWith("How scan-and-print works:\n1. "));
    EXPECT_EQ(scanSet.ActionSave->text(), "Save");
    EXPECT_TRUE(searchSet.cxMemo1->toPlainText().startsWith("How search-and-print works:\n1. "));
    EXPECT_EQ(searchSet.cbTableIndex->itemText(1), "Database table");
    EXPECT_EQ(searchSet.cbTableIndex->count(), 2);
    TFmSearchSet builtIn(TWorkHooks{});
    EXPECT_TRUE(builtIn.cxMemo1->toPlainText().startsWith(QStringLiteral("查询打印工作机制：")));
    EXPECT_EQ(builtIn.cbTableIndex->itemText(1), QStringLiteral("数据库表"));
}

TEST(FieldSelect, OffersTheLocalisedNamesAndReturnsTheLanguageFreeOne) {
    QString chosen;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFmFieldSelect*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Rows count from 0 and fields from 1, so row 2 is field 3. The list shows the localised
        // name, but the caller gets "Field3", which does not depend on the language.
        shown = dialog->viewS->item(2, 0)->text();
        ClickRow(dialog->viewS, 2);
        ClickAction(dialog->ActionOK);
    });
    EXPECT_TRUE(SelectDataField(chosen));
    EXPECT_EQ(shown, "字段3");
    EXPECT_EQ(chosen, "Field3");
    QTimer::singleShot(
        0, [] { ClickAction(QApplication::activeModalWidget()->findChild<QAction*>("ActionCancel")); });
    EXPECT_FALSE(SelectDataField(chosen));
}

TEST_F(SearchWorkTest, SettingsDialogReadsAndWritesTheSearchSettings) {
    set.RepeatCnt = 4;
    // The port is stored as an index from 0, so 2 appears as COM3.
    set.ComPort = 2;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFmSearchSet*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->txtFieldName->text(), "字段1");
        EXPECT_EQ(dialog->txtCnt->value(), 4);
        EXPECT_EQ(dialog->cmbCom->currentText(), "COM3");
        EXPECT_EQ(dialog->cbTableIndex->currentText(), "数据表");
        // The table must be chosen before the field button is clicked: with index 1 the button
        // asks the hook, which yields ITEM_CODE, while with index 0 it would open the data table's
        // chooser.
        ChooseByKeys(dialog->cbTableIndex, 1);
        ClickAction(dialog->ActionSelectField);
        TypeOverAndLeave(dialog->txtCnt, "2");
        Tick(dialog->ckEnableCom, true);
        ChooseByMouse(dialog->cmbBaud, 0);
        ClickAction(dialog->ActionSave);
    });
    ClickAction(window->ActionSetting);
    EXPECT_EQ(settingsSaves, 1);
    EXPECT_EQ(set.TableIndex, 1);
    EXPECT_EQ(set.FieldName, "ITEM_CODE");
    EXPECT_EQ(set.RepeatCnt, 2);
    EXPECT_EQ(set.EnableCom, 1);
    // The port was not touched in the dialog, so saving must write back the value it was loaded
    // with.
    EXPECT_EQ(set.ComPort, 2);
    EXPECT_EQ(set.ComBaud, 0);
}

TEST_F(SearchWorkTest, SettingsFieldButtonOpensTheFieldChooserForTheDataTable) {
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFmSearchSet*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The chooser opens inside the click below, so its answer is queued from within the first
        // dialog's answer. Row 4 is Field5.
        QTimer::singleShot(0, [] {
            auto* chooser = qobject_cast<TFmFieldSelect*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            DoubleClickRow(chooser->viewS, 4);
        });
        ClickAction(dialog->ActionSelectField);
        EXPECT_EQ(dialog->txtFieldName->text(), "Field5");
        ClickAction(dialog->ActionCancel);
    });
    ClickAction(window->ActionSetting);
    EXPECT_EQ(settingsSaves, 0);
    // The chosen field reached only the dialog's text box; cancelling leaves the settings as they
    // were.
    EXPECT_EQ(set.FieldName, "字段1");
}

// The serial scanner searches once per chunk, without trimming, while the window works.
TEST_F(SearchWorkTest, SerialChunksSearchOncePerChunkWhileWorking) {
    // The simulated port has to exist before the window starts working. COM2 matches the port
    // index 1 set below.
    PtyScanner scanner(QStringLiteral("COM2"));
    set.EnableCom = 1;
    set.ComPort = 1;
    set.ComBaud = 4;
    ClickAction(window->ActionStart);
    ASSERT_TRUE(window->IsWorking);
    scanner.Send(window->CommScan(), "abcd");
    // The leading space is kept, so this chunk equals no record. Typed into the field, the same
    // text would be trimmed and find "ABC".
    scanner.Send(window->CommScan(), " abc");
    ClickAction(window->ActionStop);
    EXPECT_EQ(fx.DecodeCells(), QStringList{"abcd"});
    ASSERT_EQ(messages.Texts(), QStringList{"没有符合的记录"});
    EXPECT_EQ(messages.shown.front().caption, "错误");
    // The memo logs each chunk as hex bytes on its own line; the 20 that opens the second line is
    // the untrimmed space.
    EXPECT_EQ(window->cxMemo1->toPlainText(), "61 62 63 64 \n20 61 62 63 ");
    EXPECT_FALSE(window->CommScan().IsOpen());
}

// The database read query that the MariaDB server of the test command holds: its first record
// whose CODE equals the scan ignoring case prints, although the label starts at the first record.
TEST_F(SearchWorkTest, SearchesTheDatabaseReadQuery) {
    const std::optional<TLabelSql> server = test::MariaDbServerSql();
    if (!server)
        GTEST_SKIP() << "ZENTRIK_TEST_MARIADB is not set (the test command starts the server)";
    TLabelSql& sql = *fx.doc.LabelSql;
    sql = *server;
    TDbConnection conn;
    conn.SetParams(SqlConnectionParams(sql));
    // Dropping the table first lets the test run again on a server that still holds it from an
    // earlier run.
    for (const char* statement :
         {"DROP TABLE IF EXISTS SEARCH_CODES",
          "CREATE TABLE SEARCH_CODES (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(20))",
          "INSERT INTO SEARCH_CODES VALUES (1, 'x'), (2, 'abcd'), (3, 'ABC'), (4, 'abc')"}) {
        TDbQuery query(conn);
        query.SetSQL(QString::fromUtf8(statement));
        query.ExecSQL();
    }
    sql.SqlRead = QStringList{"SELECT ID, CODE FROM SEARCH_CODES ORDER BY ID"};
    // The fixture's barcode shows field1 of the data table, so it is replaced by one that shows
    // the query's CODE column.
    fx.doc.Items.clear();
    fx.AddCode128(QStringLiteral("[#$CODE$#]"));
    set.TableIndex = 1;
    set.FieldName = "CODE";
    // The query is opened by hand after its text and the connection settings are in place, so the
    // scan searches an open query.
    fx.doc.DataContext().sqlSource->OpenFor(sql);
    Scan(QStringLiteral("abc"));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(fx.DecodeCells(), QStringList{"ABC"});
    Scan(QStringLiteral("abcde"));
    EXPECT_EQ(messages.Texts(), QStringList{"没有符合的记录"});
    // Still the one page of the first scan: the failed search added none.
    EXPECT_EQ(fx.capture->PageCount(), 1);
}

} // namespace zentrik::test
