/*
 * Drives the data-table window with clicks and key presses beside a real main window and checks
 * when its settings reach the label. A test calls Start for the windows, runs ActionData, which
 * leaves the open window in the global FmData, changes controls there and then prints, closes or
 * switches label. File dialogs are answered from a queue and messages are recorded, so a test must
 * queue its answers before the command that needs them. Closing the window ends in a deferred
 * deletion, so tests deliver those events themselves before they expect FmData to be null. The
 * closing tests also send pages to a capture printer and reload the saved label to compare.
 */
#include "binding/data_table/fm_data.h"
#include "common/test_support.h"
#include "designer/dialogs/fm_print_count_data.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "designer/start_up.h"
#include "dialog_fixture.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "label/foundation/printer.h"
#include "platform/mem_table.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

using namespace zentrik;

namespace {

class DataWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The routine is global and this one captures the fixture, so TearDown has to put the
        // previous one back before the fixture is destroyed.
        previousDialog_ =
            SetFileDialogRoutine([this](TFileDialogKind, QWidget*, const QString&, const QString&) {
                // Answers are used in order, one for each dialog; with none left the dialog
                // returns an empty name.
                return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
            });
    }
    void TearDown() override {
        // The windows go first, while the test's file dialog routine and temporary folder still
        // exist.
        startUp.reset();
        SetFileDialogRoutine(previousDialog_);
    }

    TFmMainDesign& Start() {
        // emplace destroys an earlier TStartUp before it builds the new one, so a test may call
        // Start repeatedly, but references from the previous call are then dangling.
        startUp.emplace();
        startUp->CreateWindows({});
        return *startUp->MainWindow();
    }

    test::TempProgramFolder folder;
    test::RecordedMessages messages;
    QStringList fileAnswers;
    std::optional<TStartUp> startUp;

private:
    TFileDialogRoutine previousDialog_;
};

TEST_F(DataWindowTest, DataCommandBindsTheWindowToEachNewOrOpenedLabel) {
    const QString path = folder.FilePath("skip.zlt");
    {
        TLabelPrint doc;
        doc.dataIgnoreFirsLine1 = true;
        doc.SaveToFile(path);
    }
    TFmMainDesign& main = Start();
    test::ClickCommand(main.Action("ActionData"));
    ASSERT_NE(FmData, nullptr);
    EXPECT_TRUE(FmData->isVisible());
    EXPECT_EQ(FmData->aLabelPrint, main.LabelPrint());
    // Queued before ActionOpen, whose file dialog takes it as the chosen path.
    fileAnswers = {path};
    test::ClickCommand(main.Action("ActionOpen"));
    EXPECT_EQ(FmData->aLabelPrint, main.LabelPrint());
    EXPECT_TRUE(FmData->Check_IgnoreFirstLine1->isChecked());
    test::ClickCommand(main.Action("ActionNew"));
    EXPECT_EQ(FmData->aLabelPrint, main.LabelPrint());
    // The opened label had the box checked, so an unchecked box shows that the window reloaded its
    // controls from the new label.
    EXPECT_FALSE(FmData->Check_IgnoreFirstLine1->isChecked());
    test::Click(FmData->Check_AutoImport1);
    ASSERT_TRUE(FmData->Check_AutoImport1->isChecked());
    main.WriteDataSetting();
    EXPECT_TRUE(main.LabelPrint()->dataAutoImport1);
    // This second click clears the box in the window while the label still holds true from
    // WriteDataSetting; only the close can bring the false across.
    test::Click(FmData->Check_AutoImport1);
    FmData->close();
    // Deferred deletions are not run by ordinary event processing outside the event loop, so they
    // are sent here; otherwise FmData would still be set at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FmData, nullptr);
    EXPECT_FALSE(main.LabelPrint()->dataAutoImport1) << "closing writes the settings";
}

TEST_F(DataWindowTest, PrintingWritesTheWindowsSettingsFirst) {
    TFmMainDesign& main = Start();
    test::ClickCommand(main.Action("ActionData"));
    test::Click(FmData->Check_IgnoreFirstLine1);
    ASSERT_TRUE(FmData->Check_IgnoreFirstLine1->isChecked());
    // Queued before the print command because a modal dialog blocks in its own event loop, where
    // this timer then fires and closes it. The settings must therefore be in the label although no
    // quantity was confirmed.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    test::ClickCommand(main.Action("ActionPrint"));
    EXPECT_TRUE(main.LabelPrint()->dataIgnoreFirsLine1);
    EXPECT_TRUE(main.LabelPrint()->SettingChanged);
}

// A click on the close box reaches a window as the window system's close event.
void ClickCloseBox(QWidget& window) {
    // The event goes to the QWindow rather than the widget. windowHandle is null until the native
    // window exists, so callers wait for exposure first.
    QCloseEvent close;
    QCoreApplication::sendEvent(window.windowHandle(), &close);
}

// The ways a person closes the data-table window: Escape where the focus is, or the close box.
enum class TCloseBy { Escape, CloseBox };

// focus is used only for Escape. FmData must be open on entry, and the deferred deletion is
// delivered before returning, so callers can check at once that it is null.
void CloseDataWindow(TCloseBy way, QWidget* focus) {
    if (way == TCloseBy::Escape)
        QTest::keyClick(focus, Qt::Key_Escape);
    else
        ClickCloseBox(*FmData);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts from 0 in the order findChildren returns the buttons; an index out of range gives null.
QRadioButton* Choice(QWidget* group, int index) {
    return group->findChildren<QRadioButton*>().value(index);
}

// Answers the print quantity dialog with a record count typed in and Enter.
void AnswerRecords(int records) {
    // Must be called before the print command, which blocks while the dialog is open.
    test::AnswerNextModal([records](QWidget* modal) {
        auto* dialog = qobject_cast<TFmPrintCountData*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Selects the number already in the field, so the typed digits replace it instead of being
        // added to it.
        QTest::keyClick(dialog->txtRecordCount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->txtRecordCount, QString::number(records));
        QTest::keyClick(dialog->txtRecordCount, Qt::Key_Return);
    });
}

QList<int> PrintCounts(const TMemTable& table) {
    QList<int> counts;
    for (int row = 0; row < table.RecordCount(); ++row)
        counts << table.Value(row, table.FieldIndex("print_cnt")).toInt();
    return counts;
}

class DataWindowCloseTest : public DataWindowTest {
protected:
    void SetUp() override {
        DataWindowTest::SetUp();
        Printer().InstallCapture(capture);
    }
    void TearDown() override {
        // The base class closes the windows first, so the capture is still installed while they
        // are destroyed.
        DataWindowTest::TearDown();
        Printer().RemoveCapture(capture);
    }
    std::shared_ptr<TPageCapture> capture = std::make_shared<TPageCapture>("DataWindowCapture", 100, 100);
};

// However the window is closed, the settings changed in it reach the label: the next print follows
// them, and the label saved around the print keeps them.
TEST_F(DataWindowCloseTest, EveryWayOfClosingKeepsEachSettingForTheNextPrint) {
    struct Case {
        const char* setting;
        // Gives record A a print count of 1 beforehand, so that a print-once label must refuse it.
        bool firstRowPrinted;
        // The user's input in the open window; returns the widget that has the focus afterwards.
        std::function<QWidget*(TFmData&)> change;
        int records;
        // The expected print_cnt of records A, B and C after the print.
        QList<int> printCounts;
        std::function<bool(const TLabelPrint&)> stored;
    };
    const QString importPath = folder.FilePath("rows.txt");
    const Case cases[] = {
        {"move to the next record",
         false,
         [](TFmData& w) {
             // With 3 records requested and a step after each, A, B and C print once each, giving
             // 1, 1, 1.
             QRadioButton* next = Choice(w.rgMoveStep1, 1);
             QTest::keyClick(next, Qt::Key_Space);
             return next;
         },
         3,
         {1, 1, 1},
         [](const TLabelPrint& l) { return l.dataMoveStep1 == 1; }},
        {"start at the current record",
         false,
         [](TFmData& w) {
             // Makes record B current by clicking its row, index 1. One record printed from there
             // gives 0, 1, 0, where a start at the first record would give 1, 0, 0.
             QTest::mouseClick(w.view1->viewport(), Qt::LeftButton, {},
                               w.view1->visualRect(w.view1->model()->index(1, 3)).center());
             QRadioButton* current = Choice(w.rgPrintPos1, 1);
             QTest::keyClick(current, Qt::Key_Space);
             return current;
         },
         1,
         {0, 1, 0},
         [](const TLabelPrint& l) { return l.dataPrintPos1 == 1; }},
        {"print once",
         true,
         [](TFmData& w) {
             // Record A already has count 1, so nothing prints, the counts stay 1, 0, 0 and the
             // already-printed message is expected.
             QTest::keyClick(w.cbPrintOnce1, Qt::Key_Space);
             return w.cbPrintOnce1;
         },
         1,
         {1, 0, 0},
         [](const TLabelPrint& l) { return l.dataPrintOnce1 == 1; }},
        {"automatic import",
         false,
         [](TFmData& w) {
             QTest::keyClick(w.Check_AutoImport1, Qt::Key_Space);
             return w.Check_AutoImport1;
         },
         1,
         {1, 0, 0},
         [](const TLabelPrint& l) { return l.dataAutoImport1; }},
        {"skip the first line",
         false,
         [](TFmData& w) {
             QTest::keyClick(w.Check_IgnoreFirstLine1, Qt::Key_Space);
             return w.Check_IgnoreFirstLine1;
         },
         1,
         {1, 0, 0},
         [](const TLabelPrint& l) { return l.dataIgnoreFirsLine1; }},
        {"import file",
         false,
         [&](TFmData& w) {
             // No file is created at this path; the case only checks that the typed name is
             // stored.
             QTest::keyClicks(w.Edit_ImportFileName1, importPath);
             return w.Edit_ImportFileName1;
         },
         1,
         {1, 0, 0},
         [&](const TLabelPrint& l) { return l.dataImportFile1 == importPath; }},
    };
    for (const TCloseBy way : {TCloseBy::Escape, TCloseBy::CloseBox}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.setting) + (way == TCloseBy::Escape ? ", Escape" : ", close box"));
            TFmMainDesign& main = Start();
            TLabelPrint& doc = *main.LabelPrint();
            doc.IsDefPrinter = false;
            // Directs the label to the capture, where its pages can be counted.
            doc.PrinterName = capture->Name();
            for (const char* value : {"A", "B", "C"}) {
                doc.DataTable().Append();
                doc.DataTable().SetFieldValue("field1", value);
                doc.DataTable().SetFieldValue("print_cnt",
                                              c.firstRowPrinted && QString(value) == "A" ? 1 : 0);
                doc.DataTable().Post();
            }
            // Puts the cursor back on A after the appends, so only a click in the window can move
            // the start to B.
            doc.DataTable().First();
            auto text = std::make_unique<TLabelText>(&doc);
            text->SetText("[#(field1)#]");
            doc.AddItem(std::move(text));
            main.FileName = folder.FilePath("data.zlt");
            test::ClickCommand(main.Action("ActionData"));
            ASSERT_NE(FmData, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(FmData));
            // The change runs first, as the argument, and its returned widget then receives Escape
            // if that is the way of closing.
            CloseDataWindow(way, c.change(*FmData));
            ASSERT_EQ(FmData, nullptr) << "the window is closed";

            messages.shown.clear();
            // The capture is shared by all cases of this test, so pages are counted as a
            // difference from here.
            const int pages = capture->PageCount();
            AnswerRecords(c.records);
            test::ClickCommand(main.Action("ActionPrint"));
            EXPECT_EQ(PrintCounts(doc.DataTable()), c.printCounts);
            const int printed = c.firstRowPrinted ? 0 : c.records;
            EXPECT_EQ(capture->PageCount() - pages, printed);
            EXPECT_EQ(messages.Texts(), c.firstRowPrinted ? QStringList{"该笔记录已打印"} : QStringList());
            TLabelPrint saved;
            // Read into a separate document, so the check sees what is on disk and not what the
            // open label holds in memory.
            saved.LoadFromFile(main.FileName);
            EXPECT_TRUE(c.stored(saved)) << "the saved label keeps the setting";
        }
    }
}

// Leaving the program with the window open counts its changed settings as changes to the label.
TEST_F(DataWindowTest, ClosingTheProgramAsksToSaveSettingsChangedInTheOpenWindow) {
    TFmMainDesign& main = Start();
    test::ClickCommand(main.Action("ActionData"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FmData));
    // Cleared so that only the setting changed next can cause the save question.
    main.LabelPrint()->IsModified = false;
    QTest::keyClick(Choice(FmData->rgMoveStep1, 1), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ClickCloseBox(main);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].text, "文件已经修改, 是否保存?");
    EXPECT_TRUE(main.isVisible()) << "the question was cancelled";
    // The setting is already in the label although the question was cancelled.
    EXPECT_EQ(main.LabelPrint()->dataMoveStep1, 1);
}

TEST_F(DataWindowTest, ALanguageSwitchRetitlesTheOpenDataWindow) {
    QDir().mkpath(folder.FilePath("Language"));
    QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/english.txt"),
                folder.FilePath("Language/english.txt"));
    // Written and closed before Start, so the program starts in Chinese and the later command is a
    // real switch.
    QFile settings(folder.FilePath("Setting.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<Zentrik><FirstRun>0</FirstRun><Language>CHINESE</Language></Zentrik>");
    settings.close();
    TFmMainDesign& main = Start();
    test::ClickCommand(main.Action("ActionData"));
    EXPECT_EQ(FmData->windowTitle(), "数据");
    test::ClickCommand(main.Action("ActionEnglish"));
    EXPECT_EQ(FmData->windowTitle(), "Data");
    EXPECT_EQ(FmData->sMsgSureClear, "Are you sure you want to clear the data?");
}

TEST_F(DataWindowTest, DataWindowScreenshotWithImportedRowsBesideTheMainWindow) {
    const QString csv = folder.FilePath("goods.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Code,Name,Price\r\nA-1001,苹果,3.50\r\nA-1002,Pear,2.80\r\nA-1003,Cherry,12.00\r\n");
    file.close();
    TFmMainDesign& main = Start();
    test::ClickCommand(main.Action("ActionData"));
    // Checked before the import: the file has 4 lines, and skipping the header leaves the 3
    // records expected below.
    test::Click(FmData->Check_IgnoreFirstLine1);
    ASSERT_TRUE(FmData->Check_IgnoreFirstLine1->isChecked());
    fileAnswers = {csv};
    test::ClickCommand(FmData->ActionImportCSV);
    EXPECT_EQ(main.LabelPrint()->DataTable().RecordCount(), 3);
    EXPECT_EQ(FmData->lblRowCount->text(), "3");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FmData));
    const QImage left = main.grab().toImage();
    const QImage right = FmData->grab().toImage();
    // The widths add up and the taller height wins: 800x600 beside 500x400 gives 1300x600, with
    // the space under the shorter one left dark gray.
    QImage shot(left.width() + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    QPainter painter(&shot);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width(), 0, right);
    // Painting must end before the image is saved.
    painter.end();
    const QString dir = QStringLiteral(ZENTRIK_ARTIFACT_DIR);
    QDir().mkpath(dir);
    // The platform name keeps runs on different Qt platforms from overwriting each other's
    // picture.
    const QString name = dir + "/data_window-" + QGuiApplication::platformName() + ".png";
    ASSERT_TRUE(shot.save(name));
    std::cout << "Screenshot: " << name.toStdString() << std::endl;
}

} // namespace
