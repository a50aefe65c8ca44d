/*
 * Runs the main window's scan, search and strategy commands through their real windows, then
 * checks the pages captured, the files saved, the messages shown and the file dialogs asked for.
 * The click that opens a modal window returns only after that window has closed, so each test
 * queues its answer with AnswerNextModal before clicking. A window opened from inside another gets
 * its answer queued inside the outer answer. RunScans carries the common path, and its optional
 * callback works on the scan window between Stop and Exit.
 */
#include "binding/pickers/list_pickers.h"
#include "binding/scan/fm_scan_set.h"
#include "binding/scan/fm_scan_strategy.h"
#include "binding/scan/fm_scan_work.h"
#include "binding/scan/fm_search_set.h"
#include "binding/scan/fm_search_work.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "dialog_fixture.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "label/foundation/printer.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// The main window on a label whose text shows the parameter Code and the serial number SN1,
// printing onto a page capture.
class WorkCommandsTest : public ::testing::Test, public test::DialogFixture {
protected:
    // The capture is installed before the windows are created and the label is then pointed at it
    // by name, so pages are counted instead of reaching a real printer.
    void SetUp() override {
        // Counts the request and answers with no file name, so a test neither blocks on a file
        // dialog nor gets a path from one.
        previous_ = SetFileDialogRoutine([this](TFileDialogKind, QWidget*, const QString&, const QString&) {
            ++fileDialogs;
            return QString();
        });
        Printer().InstallCapture(capture);
        startUp.emplace();
        startUp->CreateWindows({});
        main = startUp->MainWindow();
        TLabelPrint& doc = *main->LabelPrint();
        doc.IsDefPrinter = false;
        doc.PrinterName = capture->Name();
        doc.Paras.push_back(std::make_unique<TLabelPara>("Code", "", 0));
        auto sn = std::make_unique<TLabelSN>("SN1");
        // Counting starts at 1, so after n printed labels the next number is n + 1; the tests read
        // the stored value on that basis.
        sn->ValueFirst = sn->ValueCur = "1";
        sn->ValueLast = "99999";
        doc.SNs.push_back(std::move(sn));
        auto text = std::make_unique<TLabelText>(&doc);
        text->SetText("[#%Code%#] [#&SN1&#]");
        doc.AddItem(std::move(text));
        doc.LabelScanSet->ParaName = "Code";
    }
    // The windows go first, while the capture and the file dialog routine they may still use are
    // in place. The routine holds this fixture's pointer, so the previous one must be back before
    // the fixture is destroyed.
    void TearDown() override {
        startUp.reset();
        Printer().RemoveCapture(capture);
        SetFileDialogRoutine(previous_);
    }

    // Runs scan-and-print from the main window: Start, the codes, Stop, then whatever the window
    // still has to do.
    void RunScans(const QStringList& codes, const std::function<void(TFmScanWork&)>& then = {}) {
        // The answer runs during the click on ActionScanWork below, so capturing the arguments by
        // reference is enough. A failed ASSERT_NE leaves just this lambda, not the calling test.
        test::AnswerNextModal([&](QWidget* modal) {
            auto* work = qobject_cast<TFmScanWork*>(modal);
            ASSERT_NE(work, nullptr);
            test::ClickCommand(work->ActionStart);
            for (const QString& code : codes) {
                test::Type(work->txtBar, code);
            }
            test::ClickCommand(work->ActionStop);
            if (then)
                then(*work);
            test::ClickCommand(work->ActionExit);
        });
        test::ClickCommand(main->Action("ActionScanWork"));
    }

    // Loads the file into a separate label, so the result is what reached the disk and not the
    // number the window holds in memory. The saved label must have at least one serial number.
    int StoredSN(const QString& path) const {
        TLabelPrint saved;
        saved.LoadFromFile(path);
        return saved.SNs.front()->ValueCur.toInt();
    }

    std::shared_ptr<TPageCapture> capture = std::make_shared<TPageCapture>("WorkCapture", 100, 100);
    TFmMainDesign* main = nullptr;
    int fileDialogs = 0;

private:
    TFileDialogRoutine previous_;
};

} // namespace

// Starting from 1, the scans a and b print numbers 1 and 2, so the file must hold 3 as the next
// one.
TEST_F(WorkCommandsTest, EveryScanSavesANamedLabelWithoutAMessage) {
    main->FileName = folder.FilePath("scan.zlt");
    RunScans({"a", "b"});
    EXPECT_EQ(capture->PageCount(), 2);
    EXPECT_EQ(StoredSN(main->FileName), 3);
    EXPECT_TRUE(messages.shown.empty());
}

// FileName is left unset here; the label still prints, and the counting routine shows that no file
// dialog was asked for.
TEST_F(WorkCommandsTest, AnUnnamedLabelIsNotAskedForANameWhileScanning) {
    RunScans({"a"});
    EXPECT_EQ(capture->PageCount(), 1);
    EXPECT_EQ(fileDialogs, 0);
}

TEST_F(WorkCommandsTest, ScanSettingsOkSavesWithTheSavedMessageAndSearchSettingsWithout) {
    main->FileName = folder.FilePath("settings.zlt");
    RunScans({}, [](TFmScanWork& work) {
        test::AnswerNextModal(
            [](QWidget* modal) { test::ClickCommand(qobject_cast<TFmScanSet*>(modal)->ActionSave); });
        test::ClickCommand(work.ActionSetting);
    });
    // This one message comes from the scan settings; the count is compared again after the search
    // settings to show that they add none.
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(QFile::exists(main->FileName));
    // Without removing the file, the last check would pass on the copy that the scan settings
    // saved.
    QFile::remove(main->FileName);
    test::AnswerNextModal([](QWidget* modal) {
        auto* work = qobject_cast<TFmSearchWork*>(modal);
        ASSERT_NE(work, nullptr);
        test::AnswerNextModal(
            [](QWidget* dialog) { test::ClickCommand(qobject_cast<TFmSearchSet*>(dialog)->ActionSave); });
        test::ClickCommand(work->ActionSetting);
        work->close();
    });
    test::ClickCommand(main->Action("ActionSearchWork"));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(QFile::exists(main->FileName));
}

TEST_F(WorkCommandsTest, TheScanSettingsChooseTheParameterWithTheParameterPicker) {
    // SetUp has already chosen Code, so it is cleared to prove that the name comes from the
    // picker.
    main->LabelPrint()->LabelScanSet->ParaName.clear();
    QString chosen;
    RunScans({}, [&chosen](TFmScanWork& work) {
        test::AnswerNextModal([&chosen](QWidget* modal) {
            auto* settings = qobject_cast<TFmScanSet*>(modal);
            ASSERT_NE(settings, nullptr);
            // Third level of nesting: scan window, settings, picker. This answer must be queued
            // before btSelectPara is clicked.
            test::AnswerNextModal([](QWidget* picker) {
                auto* paras = qobject_cast<TFmParaSelect*>(picker);
                ASSERT_NE(paras, nullptr);
                // Row 0 is Code, the one parameter SetUp adds.
                test::ClickRow(paras->gridS, 0);
                test::Click(paras->btOK);
            });
            test::Click(settings->btSelectPara);
            // Read while the settings are still open; Cancel then closes them without saving the
            // choice.
            chosen = settings->txtParaName->text();
            test::ClickCommand(settings->ActionCancel);
        });
        test::ClickCommand(work.ActionSetting);
    });
    EXPECT_EQ(chosen, "Code");
}

TEST_F(WorkCommandsTest, AChangedScanStrategyMarksTheLabelModified) {
    // Cleared because filling the label in SetUp may have set it; a true value afterwards then
    // comes from the strategy dialog.
    main->LabelPrint()->IsModified = false;
    test::AnswerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TFmScanStrategy*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ParaNames(), QStringList{"Code"});
        test::ClickCommand(dialog->ActionAdd);
        test::ClickCommand(dialog->ActionSave);
    });
    test::ClickCommand(main->Action("ActionScanStrategy"));
    EXPECT_TRUE(main->LabelPrint()->IsModified);
    EXPECT_EQ(main->LabelPrint()->LabelScanStrategy->StrategyItems.size(), 1u);
}

// Run under Xvfb as well (the screenshot test of the test list): the window as a new user sees it
// after three keyboard scans.
TEST_F(WorkCommandsTest, ScanWorkScreenshotAfterThreeScans) {
    main->LabelPrint()->LabelScanSet->Prefix = "A";
    RunScans({"1001", "1002", "1003"}, [](TFmScanWork& work) {
        // RunScans has already pressed Stop, so scanning is started again to show the running
        // state in the picture.
        test::ClickCommand(work.ActionStart);
        // Saving an image does not create missing folders.
        QDir().mkpath(ZENTRIK_ARTIFACT_DIR);
        // The platform name in the file name keeps a run under another platform from overwriting
        // this picture.
        const QString name =
            QStringLiteral(ZENTRIK_ARTIFACT_DIR "/scan_work-%1.png").arg(QGuiApplication::platformName());
        EXPECT_TRUE(work.grab().save(name));
        // One entry for each of the three scans; stopping and starting again must neither clear
        // nor repeat them.
        EXPECT_EQ(work.cxMemo1->toPlainText().count("扫描内容:"), 3);
        test::ClickCommand(work.ActionStop);
    });
    EXPECT_EQ(capture->PageCount(), 3);
}
