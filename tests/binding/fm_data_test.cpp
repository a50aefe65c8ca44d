/*
 * Tests the window that fills, clears, searches, imports and exports the label's data table. The
 * fixture ties one shared memory table to a label document and to the window, and replaces the
 * file chooser with a function that notes each request and returns a prepared answer. Commands are
 * started by gestures, or by calling the timer's handler directly, and the outcome is read from
 * the table, the document, the recorded messages or the disk. The table outlives the window, so
 * tests may change it directly and then refresh the grid.
 */
#include "binding/data_table/fm_data.h"
#include "binding/data_table/fm_select_sheet.h"
#include "common/combo_popup.h"
#include "common/test_support.h"
#include "label/document/label_data_table.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar2d.h"
#include "label/foundation/dm_bar.h"
#include "label/foundation/glang.h"
#include "platform/mem_table.h"
#include "user_gestures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

void WriteText(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failure returns from this helper only. The file is flushed and closed when it goes out of
    // scope, so the text is complete once the call ends.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString Fixture(const QString& name) {
    return QStringLiteral(ZENTRIK_SOURCE_DIR "/tests/binding/fixtures/") + name;
}

class FmDataTest : public testing::Test {
protected:
    // The members are initialised in their order of declaration, table first, because both the
    // document and the window are given that same table.
    FmDataTest() : table(NewLabelDataTable()), doc(table), window(new TFmData(table)) {
        window->aLabelPrint = &doc;
        window->chooseFile = [this](bool save, const QString& filter, const QString& suffix) {
            asked.push_back({save, filter, suffix});
            // The answer is read when the chooser is called, so a test can change it between two
            // clicks. An empty answer means cancelled.
            return answer;
        };
        table->AfterScroll = [this](TMemTable&) { ++moves; };
        window->show();
    }
    // Deleted in the destructor's body, while the document and the table that the window uses
    // still exist.
    ~FmDataTest() override { delete window; }

    // Rows with field1 and print_cnt (an empty count stays empty).
    void Fill(const std::vector<std::pair<QString, QVariant>>& rows) {
        for (const auto& [field1, count] : rows) {
            table->Append();
            table->SetFieldValue("field1", field1);
            table->SetFieldValue("print_cnt", count);
            table->Post();
        }
        // The rows went straight into the table, so the window has to be told to show them.
        window->RefreshGrid();
    }

    QStringList Field1() const {
        QStringList values;
        // Reads by row index and does not move the current record, which some tests check
        // afterwards.
        for (int r = 0; r < table->RecordCount(); ++r)
            values << table->Value(r, table->FieldIndex("field1")).toString();
        return values;
    }

    // What the window passed to the file chooser on one request, kept in the order of the
    // requests.
    struct Asked {
        bool save;
        QString filter;
        QString suffix;
    };
    test::TempProgramFolder folder;
    test::RecordedMessages messages;
    std::shared_ptr<TMemTable> table;
    TLabelPrint doc;
    TFmData* window;
    QString answer;
    std::vector<Asked> asked;
    int moves = 0;
};

TEST_F(FmDataTest, BuiltInTextsUntilTheLanguageFileHasTheSection) {
    EXPECT_EQ(window->windowTitle(), "数据");
    EXPECT_EQ(window->cxButton2->text(), "数据生成");
    EXPECT_EQ(window->cxButton3->text(), "快速定位");
    EXPECT_EQ(window->ButtonImport->text(), "导入");
    EXPECT_EQ(window->sMsgExportComplete, "导出完成");
    EXPECT_EQ(window->sMsgSureClear, "确定要清空数据吗?");
    TGLang lang;
    lang.LoadFile(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/english.txt"));
    TdmBar data;
    // The window reads its texts through these two globals. They point to local objects only
    // during UpdateMsg and are put back at once, since they would dangle after the test.
    TGLang* previousLang = std::exchange(gLang, &lang);
    TdmBar* previousData = std::exchange(dmBar, &data);
    window->UpdateMsg();
    gLang = previousLang;
    dmBar = previousData;
    EXPECT_EQ(window->windowTitle(), "Data");
    EXPECT_EQ(window->cxButton2->text(), "Batch generate");
    EXPECT_EQ(window->ActionImportExcel->text(), "Import Excel");
    EXPECT_EQ(window->rgPrintPos1->title(), "Print from");
    EXPECT_EQ(window->sMsgExportComplete, "Export complete");
    // The same call also gives the table's fields their translated labels, not only the window's
    // controls.
    EXPECT_EQ(data.DisplayLabel("field3"), "Field3");
    EXPECT_EQ(data.DisplayLabel("print_cnt"), "Print count");
}

TEST_F(FmDataTest, ClearingAsksAndRemovesTheChosenRows) {
    struct Case {
        QAction* action;
        TMsgAnswer answer;
        QStringList left;
    };
    // An empty count and a count of 0 both mean not printed: clearing the unprinted rows removes a
    // and b, clearing the printed ones removes c and d. Answering No keeps all four.
    const Case cases[] = {
        {window->ActionClearNoPrint, TMsgAnswer::Yes, {"c", "d"}},
        {window->ActionClearPrint, TMsgAnswer::Yes, {"a", "b"}},
        {window->ActionClearAll, TMsgAnswer::Yes, {}},
        {window->ActionClearAll, TMsgAnswer::No, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        // Each case starts from the same four rows, whatever the case before it left.
        table->EmptyTable();
        Fill({{"a", QVariant()}, {"b", 0}, {"c", 1}, {"d", 2}});
        messages.answers = {c.answer};
        ClickCommand(c.action);
        EXPECT_EQ(Field1(), c.left) << c.action->objectName().toStdString();
        EXPECT_EQ(messages.asked.back().text, "确定要清空数据吗?");
        EXPECT_EQ(messages.asked.back().caption, "清空");
        EXPECT_EQ(window->lblRowCount->text(), QString::number(c.left.size()));
    }
}

TEST_F(FmDataTest, LocateStopsOnTheFirstUnprintedRowOrPassesTheLast) {
    Fill({{"a", 1}, {"b", 2}, {"c", QVariant()}, {"d", 0}});
    // Filling the table scrolls too, so the count starts afresh here.
    moves = 0;
    ClickAction(window->ActionFirstNoPrint);
    // Rows a and b have been printed and c has an empty count, so the search stops on the third
    // row and does not go on to d. The three scroll events are one for each row from a to c.
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_FALSE(table->Eof());
    EXPECT_EQ(moves, 3);
    table->EmptyTable();
    Fill({{"a", 1}, {"b", 2}});
    ClickAction(window->ActionFirstNoPrint);
    // With no unprinted row the search runs past the end, and callers can tell this by Eof.
    EXPECT_TRUE(table->Eof());
}

TEST_F(FmDataTest, EachImportHonoursTheSkipBoxAsShown) {
    QTemporaryDir dir;
    WriteText(dir.filePath("a.txt"), "head\tx\r\nr1\ty\r\n");
    WriteText(dir.filePath("a.csv"), "head,x\r\nr1,y\r\n");
    struct Case {
        QAction* action;
        QString file;
        QStringList rows;
    };
    // The table is not emptied between the cases, so the single r1 after the second one also shows
    // that an import replaces the old rows.
    const Case cases[] = {
        {window->ActionImportTxt, dir.filePath("a.txt"), {"r1"}},
        {window->ActionImportCSV, dir.filePath("a.csv"), {"r1"}},
        {window->ActionImportExcel, Fixture("sheets.xlsx"), {"A1", "中文", "Bold tail", "inline"}},
    };
    const std::function<void()> chooseSecondSheet = [] {
        // The sheet chooser is modal, so this runs while the import command is still waiting for
        // it and finds it as the active modal window.
        auto* chooser = qobject_cast<TFmSelectSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        ChooseByMouse(chooser->ComboBox1, 1);
        Click(chooser->btnOK);
    };
    for (const Case& c : cases) {
        Tick(window->Check_IgnoreFirstLine1, true);
        answer = c.file;
        // Only the workbook import opens a second window, so only that case brings gestures for
        // it.
        ClickCommand(c.action, c.action == window->ActionImportExcel ? chooseSecondSheet : nullptr);
        EXPECT_EQ(Field1(), c.rows) << c.file.toStdString();
        EXPECT_EQ(window->Edit_ImportFileName1->text(), c.file);
        // The tick reaches the document through the import itself; WriteSetting is not called
        // here.
        EXPECT_TRUE(doc.dataIgnoreFirsLine1);
    }
    // Each case asks for one file, so the index of a request equals the index of its case.
    EXPECT_EQ(asked[0].filter, "文本文件(*.txt)|*.txt");
    EXPECT_EQ(asked[2].filter, "Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx");
}

TEST_F(FmDataTest, FailedOrCancelledImportsKeepTheRows) {
    Fill({{"keep", 0}});
    const std::function<void()> cancelChooser = [] {
        auto* chooser = qobject_cast<TFmSelectSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        Click(chooser->btnCancel);
    };
    struct Case {
        QAction* action;
        QString file;
        bool chooser;
    };
    // Four ways to end without data: a missing file, a cancelled file chooser, a cancelled sheet
    // chooser and a workbook that cannot be read. The last one fails before any sheet can be
    // offered, so it has no chooser gestures.
    const Case cases[] = {
        {window->ActionImportTxt, "/nonexistent/a.txt", false},
        {window->ActionImportCSV, "", false},
        {window->ActionImportExcel, Fixture("sheets.xlsx"), true},
        {window->ActionImportExcel, Fixture("corrupt.xlsx"), false},
    };
    for (const Case& c : cases) {
        answer = c.file;
        ClickCommand(c.action, c.chooser ? cancelChooser : nullptr);
        EXPECT_EQ(Field1(), QStringList{"keep"}) << c.file.toStdString();
    }
    EXPECT_EQ(messages.shown.back().caption, "导入数据");
}

TEST_F(FmDataTest, AutomaticImportFollowsTheFileTimeAndEnding) {
    QTemporaryDir dir;
    // The ending is in capitals, as with the workbook below, because the kind of import must be
    // found whatever the case.
    const QString csv = dir.filePath("DATA.CSV");
    WriteText(csv, "a,1\r\nb,2\r\n");
    doc.dataImportFile1 = csv;
    // The handler is called directly, so the test does not wait for the 3 second interval.
    window->Timer1Timer();
    EXPECT_TRUE(Field1().isEmpty()) << "automatic import is off";
    doc.dataAutoImport1 = true;
    window->Timer1Timer();
    EXPECT_EQ(Field1(), (QStringList{"a", "b"}));
    // With the table emptied, a repeated import of the unchanged file would be seen.
    table->EmptyTable();
    window->Timer1Timer();
    EXPECT_TRUE(Field1().isEmpty()) << "an unchanged file is not imported again";
    WriteText(csv, "c,3\r\n");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Two writes in quick succession may get the same file time, so it is moved a minute ahead to
    // make the change certain to be noticed.
    file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    file.close();
    window->Timer1Timer();
    EXPECT_EQ(Field1(), QStringList{"c"});
    const QString xlsx = dir.filePath("book.XLSX");
    QFile::copy(Fixture("sheets.xlsx"), xlsx);
    // This file's time lies before the one just set on the text file, yet it is imported: the
    // remembered time does not hold back another file. No sheet is asked for; the first one is
    // used.
    doc.dataImportFile1 = xlsx;
    window->Timer1Timer();
    EXPECT_EQ(Field1(), QStringList{"first sheet"});
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 3000);
}

TEST_F(FmDataTest, SettingsRoundTripThroughTheLabelFile) {
    QTemporaryDir dir;
    // Takes the second button of the group, so that the saved choice differs from the first one.
    Tick(window->rgPrintPos1->findChildren<QAbstractButton*>()[1], true);
    Tick(window->rgMoveStep1->findChildren<QAbstractButton*>()[1], true);
    Tick(window->cbPrintOnce1, true);
    Tick(window->Check_AutoImport1, true);
    Tick(window->Check_IgnoreFirstLine1, true);
    TypeOverAndLeave(window->Edit_ImportFileName1, "  /data/in.csv ");
    // Cleared here so that the flag checked below can come only from WriteSetting.
    doc.IsModified = false;
    window->WriteSetting();
    EXPECT_TRUE(doc.IsModified);
    EXPECT_TRUE(doc.SettingChanged);
    doc.SaveToFile(dir.filePath("a.zlt"));
    TLabelPrint loaded(NewLabelDataTable());
    loaded.LoadFromFile(dir.filePath("a.zlt"));
    // The second window works on the loaded document's own table, as the fixture's window does
    // with its document.
    TFmData other(loaded.SharedDataTable());
    other.aLabelPrint = &loaded;
    other.ReadSetting();
    EXPECT_TRUE(other.rgPrintPos1->findChildren<QAbstractButton*>()[1]->isChecked());
    EXPECT_TRUE(other.rgMoveStep1->findChildren<QAbstractButton*>()[1]->isChecked());
    EXPECT_TRUE(other.cbPrintOnce1->isChecked());
    EXPECT_TRUE(other.Check_AutoImport1->isChecked());
    EXPECT_TRUE(other.Check_IgnoreFirstLine1->isChecked());
    // The blanks typed around the path are gone after the round trip.
    EXPECT_EQ(other.Edit_ImportFileName1->text(), "/data/in.csv");
    loaded.IsModified = false;
    other.WriteSetting();
    // WriteSetting compares before it stores, so writing equal values leaves the document
    // unmodified.
    EXPECT_FALSE(loaded.IsModified) << "unchanged settings are no unsaved work";
}

TEST_F(FmDataTest, ExportsReportCompletionOnlyAfterAWrite) {
    QTemporaryDir dir;
    Fill({{"a", 1}});
    // A plain file stands where the path below needs a folder, so the write fails whatever rights
    // the user running the test has.
    WriteText(dir.filePath("file"), "not a folder");
    for (QAction* action : {window->ActionExportTxt, window->ActionExportExcel}) {
        messages.shown.clear();
        answer = dir.filePath("file/out.xls");
        ClickCommand(action);
        ASSERT_EQ(messages.shown.size(), 1u);
        // The wording of the error is left open; it only must not claim completion.
        EXPECT_NE(messages.shown[0].text, "导出完成");
        answer = dir.filePath(action == window->ActionExportTxt ? "out.txt" : "out.xls");
        ClickCommand(action);
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_EQ(messages.shown[1].text, "导出完成");
        EXPECT_EQ(messages.shown[1].caption, "数据导出");
        EXPECT_TRUE(QFile::exists(answer));
    }
    EXPECT_EQ(asked.back().filter, "Excel文件(*.xls)|*.xls|Excel 2007(*.xlsx)|*.xlsx");
    EXPECT_EQ(asked.back().suffix, "xls");
}

TEST_F(FmDataTest, CtrlF12ShowsTheMetafileExportWithSafeNames) {
    QTemporaryDir dir;
    auto code = std::make_unique<TLabelBar2D>(&doc);
    code->SetText("ABC");
    doc.Items.push_back(std::move(code));
    Fill({{"skipped", 0}, {"../x", 0}, {"", 0}, {"..", 0}, {"ok", 0}});
    // The export starts at the current record: RecNo 2 is the row with "../x", so the first row
    // gets no file.
    table->SetRecNo(2);
    window->show();
    EXPECT_FALSE(window->cxButton8->isVisible());
    // The button is hidden until this key combination is pressed in the window.
    QTest::keyClick(window, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_TRUE(window->cxButton8->isVisible());
    window->chooseFolder = [&] { return dir.path(); };
    ClickAction(window->ActionGenBmp);
    // Hidden files are listed too, because the row with an empty name produces ".emf".
    QStringList written = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    written.sort();
    // The slash in "../x" becomes an underscore, and ".." is turned into "_", so each file stays
    // inside the chosen folder.
    EXPECT_EQ(written, (QStringList{".._x.emf", ".emf", "_.emf", "ok.emf"}));
    for (const QString& name : written) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // An enhanced metafile begins with a header record of type 1, lowest byte first. The
        // length is given because the literal holds zero bytes, where the text would otherwise
        // end.
        EXPECT_EQ(file.read(4), QByteArray("\x01\x00\x00\x00", 4)) << name.toStdString();
    }
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
