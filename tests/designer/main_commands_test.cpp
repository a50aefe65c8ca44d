/*
 * Drives the designer's main window through its named commands and checks what they leave in the
 * label document, the dialogs, the messages and the printer. A test first calls Start to build the
 * window, then queues the answers a command will need, then triggers it; answers have to be queued
 * first because a modal dialog holds the command until it closes. File dialogs go to a scripted
 * routine that takes its answers from fileAnswers and logs its calls in dialogs. The print tests
 * install a page capture under a printer name and count the pages and copies it receives. One test
 * prints to a real CUPS queue instead, and is skipped where there is none.
 */
#include "../label/cups_pdf_queue.h"
#include "binding/print_service/fm_print_server.h"
#include "designer/dialogs/fm_image_store.h"
#include "designer/dialogs/fm_log.h"
#include "designer/dialogs/fm_preview.h"
#include "designer/dialogs/fm_print_count_data.h"
#include "designer/document_controller.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "dialog_fixture.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_bar2d.h"
#include "label/elements/label_convert.h"
#include "label/elements/label_grid.h"
#include "label/elements/label_line.h"
#include "label/elements/label_pic.h"
#include "label/elements/label_rect.h"
#include "label/elements/label_text.h"
#include "label/foundation/dm_bar.h"
#include "label/foundation/gset.h"
#include "label/foundation/printer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// Tests share the inherited helpers messages (shown texts and queued replies), folder (where test
// files go) and startUp (the running application windows).
class MainCommandsTest : public ::testing::Test, public test::DialogFixture {
protected:
    void SetUp() override {
        // The lambda holds this, so the routine must not outlive the fixture; TearDown puts the
        // previous one back. With no answer queued it returns a null string, which the program
        // takes as a cancelled dialog, so a test that expects a cancel queues nothing.
        previous_ = SetFileDialogRoutine(
            [this](TFileDialogKind kind, QWidget*, const QString& filter, const QString&) {
                // The start folder is read during the call, so the log shows what the program had
                // set for this very dialog.
                dialogs.append({kind, filter, FileDialogStartFolder()});
                return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
            });
    }
    void TearDown() override {
        // The windows go first, while the scripted routine is still installed, so a file dialog
        // asked for during shutdown could not open for real.
        startUp.reset();
        SetFileDialogRoutine(previous_);
    }
    // Calling this again within a test replaces the whole startup with a fresh one. References to
    // the earlier window or its label are dead from then on, which is why loops fetch them anew in
    // each round.
    TFmMainDesign& Start(const QStringList& arguments = {}) {
        startUp.emplace();
        startUp->CreateWindows(arguments);
        return *startUp->MainWindow();
    }
    void Trigger(TFmMainDesign& main, const char* name) { test::ClickCommand(main.Action(name)); }
    // A command of the hidden test menu: no click reaches it.
    void RunHiddenCommand(TFmMainDesign& main, const char* name) { main.Action(name)->trigger(); }

    struct Dialog {
        TFileDialogKind kind;
        QString filter;
        QString folder;
    };
    // Taken from the front, one for each file dialog. A null string inside the list cancels that
    // dialog and leaves the later answers for the next ones.
    QStringList fileAnswers;
    // Grows over the whole test and is not cleared by Start, so the size counts all file dialogs
    // so far.
    QList<Dialog> dialogs;

private:
    TFileDialogRoutine previous_;
};

// Answers the print quantity dialog: records and copies, then OK (or Cancel when records is 0).
void AnswerCounts(int records, int copies) {
    // This only registers the handler; it runs once the print command opens its dialog. The
    // numbers are captured by value because the function has returned by then.
    test::AnswerNextModal([records, copies](QWidget* modal) {
        auto* dialog = qobject_cast<TFmPrintCountData*>(modal);
        // The assertion leaves the lambda only, not the test: a wrong dialog is recorded as a
        // failure and nothing is typed into it.
        ASSERT_TRUE(dialog);
        if (records == 0) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        // Tab ends the entry and keeps the dialog open for the second field; the copies are typed
        // last, and their default end key accepts the dialog.
        test::Type(dialog->txtRecordCount, QString::number(records), Qt::Key_Tab);
        test::Type(dialog->txtRepeatCount, QString::number(copies));
    });
}

// Counts the presses of P that reach a widget.
class KeyCounter : public QObject {
public:
    int presses = 0;

protected:
    // Returning false lets the event travel on to the widget, so counting does not change what the
    // canvas does. The type is tested before the cast, since only key events may be read as
    // QKeyEvent.
    bool eventFilter(QObject*, QEvent* event) override {
        presses += event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_P;
        return false;
    }
};

// Tests compare this count before and after a command: a difference of 1 means the command
// recorded one undo step. It is converted to int so that such sums stay signed.
int Snapshots(const TLabelPrint& doc) {
    return int(doc.listContent.size());
}

} // namespace

// The old label gets distinctive values so that a setting lost on the way would show up as a
// difference in the new one.
TEST_F(MainCommandsTest, NewKeepsTheSheetAndPrinterButNothingElse) {
    TFmMainDesign& main = Start();
    TLabelPrint& old = *main.LabelPrint();
    old.PaperIndex = 7;
    old.PaperWidth = Length::FromMm(210);
    old.PaperHeight = Length::FromMm(70);
    old.Width = Length::FromMm(100);
    old.Height = Length::FromMm(60);
    old.Left = Length::FromMm(3);
    old.Top = Length::FromMm(4);
    old.ColumnCount = 2;
    old.RowCount = 1;
    old.ColumnMargin = Length::FromMm(2);
    old.DPI = 300;
    old.IsDefPrinter = false;
    old.PrinterName = "Shelf printer";
    old.AddItem(std::make_unique<TLabelText>(&old));
    // A modified label would make New ask about saving first; clearing the flag lets the command
    // run straight through.
    old.IsModified = false;
    // These records live in dmBar and not in the label, so replacing the label object alone would
    // not empty them; New has to do that as well.
    dmBar->qrData->Append();
    dmBar->qrData->Post();
    main.FileName = folder.FilePath("old.zlt");
    Trigger(main, "ActionNew");
    const TLabelPrint& doc = *main.LabelPrint();
    // New puts another label object in place instead of clearing the current one. The label must
    // be fetched again afterwards, and old serves only for its address.
    EXPECT_NE(&doc, &old);
    EXPECT_EQ(doc.PaperIndex, 7);
    EXPECT_EQ(doc.PaperWidth, Length::FromMm(210));
    EXPECT_EQ(doc.Width, Length::FromMm(100));
    EXPECT_EQ(doc.Height, Length::FromMm(60));
    EXPECT_EQ(doc.Left, Length::FromMm(3));
    EXPECT_EQ(doc.Top, Length::FromMm(4));
    EXPECT_EQ(doc.ColumnCount, 2);
    EXPECT_EQ(doc.ColumnMargin, Length::FromMm(2));
    EXPECT_EQ(doc.DPI, 300);
    EXPECT_FALSE(doc.IsDefPrinter);
    EXPECT_EQ(doc.PrinterName, "Shelf printer");
    EXPECT_TRUE(doc.Items.empty());
    EXPECT_TRUE(main.FileName.isEmpty());
    EXPECT_TRUE(main.StatusText(0)->text().isEmpty());
    EXPECT_TRUE(dmBar->qrData->IsEmpty());
}

TEST_F(MainCommandsTest, NewAndOpenOnAModifiedLabelAskAndCancelKeepsEverything) {
    for (const char* command : {"ActionNew", "ActionOpen"}) {
        TFmMainDesign& main = Start();
        // Adding an element is what marks the label as modified, and so brings up the question.
        main.LabelPrint()->AddItem(std::make_unique<TLabelLine>(main.LabelPrint()));
        const TLabelPrint* before = main.LabelPrint();
        messages.asked.clear();
        messages.answers = {TMsgAnswer::Cancel};
        Trigger(main, command);
        ASSERT_EQ(messages.asked.size(), 1u) << command;
        EXPECT_EQ(messages.asked[0].text, "文件已经修改, 是否保存?");
        EXPECT_EQ(main.LabelPrint(), before) << command;
        EXPECT_EQ(main.LabelPrint()->Items.size(), 1u);
        // For Open this shows the order: the question about saving comes before the file dialog,
        // and Cancel stops the command there.
        EXPECT_TRUE(dialogs.isEmpty()) << command;

        // No discards the change and goes on.
        messages.answers = {TMsgAnswer::No};
        // Cancel left the label modified, so the question comes again. New is used in both rounds
        // because Open would go on to ask for a file.
        Trigger(main, "ActionNew");
        EXPECT_TRUE(main.LabelPrint()->Items.empty());
    }
}

TEST_F(MainCommandsTest, OpenFitsShowsThePathAndABrokenFileLeavesTheLabel) {
    const QString good = folder.FilePath("good.zlt");
    {
        TLabelPrint doc;
        // At 300 by 200 mm the label is too large for the canvas at full size, which is what
        // drives the zoom below 1.0 after opening.
        doc.Width = Length::FromMm(300);
        doc.Height = Length::FromMm(200);
        doc.AddItem(std::make_unique<TLabelRect>(&doc));
        // The check is stored in the file and evaluated on opening: "12a" contains a letter, so
        // the digit check named Digits yields "Digits Fail".
        auto check = std::make_unique<TLabelCheck>();
        check->Name = "Digits";
        check->CheckAction = "Check_IsDigit";
        check->ParaA = "12a";
        doc.CheckItems.push_back(std::move(check));
        doc.SaveToFile(good);
    }
    const QString broken = folder.FilePath("broken.zlt");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Neither element is closed, so the XML ends too early and loading has to fail.
    file.write("<LablePrint><Items>");
    file.close();
    TFmMainDesign& main = Start();
    fileAnswers = {good};
    Trigger(main, "ActionOpen");
    EXPECT_EQ(QtFileFilter(dialogs.last().filter), "Zentrik标签文件 (*.zlt)") << "the patterns show once";
    EXPECT_EQ(main.FileName, good);
    EXPECT_EQ(main.StatusText(0)->text(), good);
    EXPECT_EQ(main.LabelPrint()->Items.size(), 1u);
    EXPECT_LT(main.aDesigner->Zoom(), 1.0) << "a large label is fitted";
    EXPECT_EQ(main.CheckResult()->text(), "Digits Fail");
    const TLabelPrint* before = main.LabelPrint();
    fileAnswers = {broken};
    Trigger(main, "ActionOpen");
    EXPECT_EQ(messages.shown.size(), 1u);
    // The pointer is unchanged, so the failed load did not replace the document; the window keeps
    // its label together with its file name.
    EXPECT_EQ(main.LabelPrint(), before);
    EXPECT_EQ(main.FileName, good);
}

TEST_F(MainCommandsTest, SaveSaveAsAndSaveMute) {
    TFmMainDesign& main = Start();
    // Without a name SaveMute asks; a cancelled dialog saves nothing.
    EXPECT_FALSE(main.SaveMute());
    // The first of two dialogs in the part up to SaveAs. ActionSave below opens the second, and
    // the SaveMute after it adds none because the label has a name by then.
    ASSERT_EQ(dialogs.size(), 1);
    const QString first = folder.FilePath("first.zlt");
    fileAnswers = {first};
    Trigger(main, "ActionSave");
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(messages.Texts(), QStringList{"保存完成"});
    EXPECT_EQ(main.StatusText(0)->text(), first);
    // With a name it saves silently.
    main.LabelPrint()->AddItem(std::make_unique<TLabelLine>(main.LabelPrint()));
    EXPECT_TRUE(main.SaveMute());
    EXPECT_EQ(dialogs.size(), 2);
    EXPECT_FALSE(main.LabelPrint()->IsModified);
    // Saving needs an existing folder. A different one from the first file's lets the later checks
    // tell which label's folder a dialog started in.
    QDir().mkpath(folder.FilePath("other"));
    const QString second = folder.FilePath("other/second.zlt");
    fileAnswers = {second};
    Trigger(main, "ActionSaveAs");
    EXPECT_EQ(dialogs.last().folder, folder.Path()) << "save as starts in the label's folder";
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_EQ(main.FileName, second);
    EXPECT_EQ(messages.shown.size(), 1u) << "save as shows no message";
    // No answer is queued, so this Open is cancelled; it is run for its start folder, which must
    // have followed the label to its new place.
    Trigger(main, "ActionOpen");
    EXPECT_EQ(dialogs.last().folder, folder.FilePath("other"));
}

TEST_F(MainCommandsTest, EachAddCommandAddsItsElementSelectedCurrentWithOneSnapshot) {
    // The class names are compared with ClassName(), so the command names need not match them:
    // ActionAddCovert adds a TLabelConvert. Pictures are left out because their command opens a
    // dialog first; they have a test of their own.
    const std::pair<const char*, const char*> cases[] = {
        {"ActionAddBar", "TLabelBar1D"},      {"ActionAdd2D", "TLabelBar2D"},
        {"ActionAddText", "TLabelText"},      {"ActionAddRect", "TLabelRect"},
        {"ActionAddLine", "TLabelLine"},      {"ActionAddGrid", "TLabelGrid"},
        {"ActionAddCovert", "TLabelConvert"},
    };
    TFmMainDesign& main = Start();
    TLabelPrint& doc = *main.LabelPrint();
    for (const auto& [command, className] : cases) {
        const int snapshots = Snapshots(doc);
        Trigger(main, command);
        ASSERT_FALSE(doc.Items.empty());
        EXPECT_EQ(doc.Items.back()->ClassName(), className);
        EXPECT_EQ(doc.CurPrintItem, doc.Items.back().get());
        // The elements added in earlier rounds were selected too, so a count of 1 means that
        // adding clears the old selection.
        EXPECT_EQ(doc.GetSelectCnt(), 1) << command;
        EXPECT_TRUE(doc.Items.back()->Selected);
        EXPECT_EQ(Snapshots(doc), snapshots + 1) << command;
        EXPECT_EQ(main.PropertyHolder()->CurrentKind(), PanelKindFor(doc.CurPrintItem)) << command;
    }
    // The lock stops elements being added. It does not stop the arrow commands, as their test
    // below runs on a locked label.
    doc.IsLock = true;
    const size_t count = doc.Items.size();
    for (const auto& [command, className] : cases)
        Trigger(main, command);
    EXPECT_EQ(doc.Items.size(), count) << "a locked label gets nothing";
}

TEST_F(MainCommandsTest, AddCommandsWithoutADocumentReportTheMissingLabel) {
    TFmMainDesign& main = Start();
    // The window stays open with no label at all. The picture command must notice this before it
    // opens its image dialog, for which no answer is queued here.
    main.Document()->Replace(nullptr);
    Trigger(main, "ActionAddText");
    Trigger(main, "ActionAddPic");
    EXPECT_EQ(messages.Texts(), (QStringList{"标签还未创建", "标签还未创建"}));
}

TEST_F(MainCommandsTest, AddPictureFromTheLibraryOrAFile) {
    TFmMainDesign& main = Start();
    TLabelPrint& doc = *main.LabelPrint();
    // OK is pressed without choosing anything, so the result is the entry the dialog preselects,
    // the first one of SvgList(1).
    test::AnswerNextModal([](QWidget* modal) { test::Click(static_cast<TFmImageStore*>(modal)->btOK); });
    Trigger(main, "ActionAddPic");
    ASSERT_EQ(doc.Items.size(), 1u);
    auto* svg = static_cast<TLabelPic*>(doc.Items.back().get());
    EXPECT_EQ(svg->FileType, "svg");
    EXPECT_EQ(svg->Svg().Source(), TdmBar::SvgList(1).first().SvgText);
    // An SVG picture keeps its source text and also holds a rendered image.
    EXPECT_FALSE(svg->Bits().isNull());

    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString png = folder.FilePath("red.png");
    ASSERT_TRUE(red.save(png));
    fileAnswers = {png};
    // This button leads on to the file dialog, which takes the PNG path queued above.
    test::AnswerNextModal(
        [](QWidget* modal) { test::Click(static_cast<TFmImageStore*>(modal)->btSelectFile); });
    Trigger(main, "ActionAddPic");
    ASSERT_EQ(doc.Items.size(), 2u);
    auto* picture = static_cast<TLabelPic*>(doc.Items.back().get());
    EXPECT_EQ(picture->FileType, "png");
    // Cross multiplication compares the ratio 40:20 exactly in whole units: an element 20 wide and
    // 10 high gives 20 * 20 = 10 * 40. A division could round.
    EXPECT_EQ(picture->Width().Units() * 20, picture->Height().Units() * 40)
        << "the width follows the picture";

    test::AnswerNextModal([](QWidget* modal) { test::Click(static_cast<TFmImageStore*>(modal)->btCancel); });
    Trigger(main, "ActionAddPic");
    EXPECT_EQ(doc.Items.size(), 2u);
}

TEST_F(MainCommandsTest, DeleteMakesTheLastRemainingElementCurrentAndSelected) {
    TFmMainDesign& main = Start();
    TLabelPrint& doc = *main.LabelPrint();
    main.Document()->Edit([](TLabelPrint& label) {
        for (int i = 0; i < 4; ++i)
            label.AddItem(std::make_unique<TLabelRect>(&label));
    });
    // Element 1 of 0 to 3 is made current, so the expected successor, the last element, is neither
    // the deleted one nor its direct neighbour.
    main.Document()->Select([](TLabelPrint& label) { label.CurPrintItem = label.Items[1].get(); });
    Trigger(main, "ActionDelete");
    ASSERT_EQ(doc.Items.size(), 3u);
    EXPECT_EQ(doc.CurPrintItem, doc.Items.back().get());
    EXPECT_EQ(doc.GetSelectCnt(), 1);
    EXPECT_TRUE(doc.Items.back()->Selected);
    // The loop ends only because each deletion makes another element current for the next round;
    // if one left nothing current, the count would stop falling.
    while (!doc.Items.empty())
        Trigger(main, "ActionDelete");
    EXPECT_EQ(doc.CurPrintItem, nullptr);
}

TEST_F(MainCommandsTest, ArrowCommandsMoveTheCurrentElementOnlyAsOneUndoStepEach) {
    TFmMainDesign& main = Start();
    TLabelPrint& doc = *main.LabelPrint();
    TLabelItem* other = nullptr;
    TLabelItem* current = nullptr;
    main.Document()->Edit([&](TLabelPrint& label) {
        other = label.AddItem(std::make_unique<TLabelRect>(&label));
        current = label.AddItem(std::make_unique<TLabelRect>(&label));
        label.IsLock = true;
    });
    // Both elements are selected but one is current, which separates the two notions: the arrow
    // commands act on the current element and not on the selection.
    main.Document()->Select([current](TLabelPrint& label) {
        label.SelectAll();
        label.CurPrintItem = current;
    });
    const Length otherLeft = other->Left;
    struct Case {
        const char* command;
        int dx;
        int dy;
    };
    // Distances are in Length units. Vertical positions grow downwards, so Up is the negative
    // step.
    for (const Case& c : {Case{"ActionUp", 0, -2500}, Case{"ActionDown", 0, 2500},
                          Case{"ActionLeft", -2500, 0}, Case{"ActionRight", 2500, 0}}) {
        // Reset in each round, so that the flag checked below was set by this move and not by an
        // earlier one.
        doc.IsModified = false;
        const Length left = current->Left;
        const Length top = current->Top;
        const int snapshots = Snapshots(doc);
        Trigger(main, c.command);
        EXPECT_EQ((current->Left - left).Units(), c.dx) << c.command;
        EXPECT_EQ((current->Top - top).Units(), c.dy) << c.command;
        EXPECT_EQ(Snapshots(doc), snapshots + 1) << c.command;
        EXPECT_TRUE(doc.IsModified) << c.command;
    }
    EXPECT_EQ(other->Left, otherLeft);
}

TEST_F(MainCommandsTest, SpacingAlignmentLevelsCentringAndUndo) {
    TFmMainDesign& main = Start();
    TLabelPrint& doc = *main.LabelPrint();
    TLabelItem* a = nullptr;
    TLabelItem* b = nullptr;
    // The rectangles span 5 to 15 mm and 30 to 40 mm, so there is a 15 mm gap for the spacing
    // command to close.
    main.Document()->Edit([&](TLabelPrint& label) {
        a = label.AddItem(std::make_unique<TLabelRect>(&label));
        b = label.AddItem(std::make_unique<TLabelRect>(&label));
        a->Left = Length::FromMm(5);
        a->Right = Length::FromMm(15);
        b->Left = Length::FromMm(30);
        b->Right = Length::FromMm(40);
    });
    // Spacing and alignment need both rectangles selected; Ctrl+A goes to the canvas itself.
    QTest::keyClick(main.aDesigner, Qt::Key_A, Qt::ControlModifier);
    test::AnswerNextModal([](QWidget* modal) { test::Type(modal->findChild<QLineEdit*>("txtSpace"), "0"); });
    Trigger(main, "ActionSpaceH");
    EXPECT_EQ(b->Left, a->Right) << "a gap of 0 mm";

    Trigger(main, "ActionAlignLeft");
    EXPECT_EQ(a->Left, b->Left);
    // The selection is narrowed to a, so that centring and the level commands have a single
    // element to work on.
    main.Document()->Select([a](TLabelPrint& label) {
        label.SelectNo();
        a->Selected = true;
        label.CurPrintItem = a;
    });
    Trigger(main, "ActionMiddleH");
    // Centred means equal space on both sides, so left plus right equals the width: a 10 mm
    // element on a 100 mm label spans 45 to 55. The sum avoids halving an odd number of units.
    EXPECT_EQ((a->Left + a->Right).Units(), doc.Width.Units());
    Trigger(main, "ActionTop");
    // Items is ordered from the lowest level to the highest, so Top moves the element to the back
    // of the list and Bottom to its front.
    EXPECT_EQ(doc.Items.back().get(), doc.CurPrintItem);
    Trigger(main, "ActionBottom");
    EXPECT_EQ(doc.Items.front().get(), doc.CurPrintItem);

    // The two rectangles become three elements, undo returns to 2 and redo to 3.
    Trigger(main, "ActionAddLine");
    Trigger(main, "ActionUndo");
    EXPECT_EQ(doc.Items.size(), 2u);
    Trigger(main, "ActionReDo");
    EXPECT_EQ(doc.Items.size(), 3u);
}

TEST_F(MainCommandsTest, HelpLanguageTestAndServiceCommands) {
    TFmMainDesign& main = Start();
    Trigger(main, "ActionManual");
    // The test relies on the manual being absent where it runs; the message must then name the
    // path that was tried.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "文件" + TFmMainDesign::ManualPath() + "不存在");

    RunHiddenCommand(main, "ActionLog");
    ASSERT_TRUE(main.FmLog);
    EXPECT_TRUE(main.FmLog->isVisible());
    // The log window is not modal, so the command returns at once and no dialog answer is queued
    // for it.
    EXPECT_FALSE(main.FmLog->isModal());
    main.FmLog->close();
    EXPECT_FALSE(main.FmLog->isVisible());
    RunHiddenCommand(main, "ActionLog");
    EXPECT_TRUE(main.FmLog->isVisible());

    test::AnswerNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    Trigger(main, "ActionAbout");
    // Looking for the child by name tells a destroyed dialog from one that was merely hidden and
    // would pile up with each call.
    EXPECT_EQ(main.findChildren<QDialog*>("FmAbout").size(), 0) << "the about box is freed";

    QString setup;
    // The name is copied while the dialog is open, as the pointer is not to be relied on after the
    // command returns.
    test::AnswerNextModal([&setup](QWidget* modal) {
        setup = modal->objectName();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    RunHiddenCommand(main, "ActionPaperProperty");
    EXPECT_EQ(setup, "FmPaperProperty");

    Trigger(main, "ActionPrintService");
    EXPECT_TRUE(startUp->PrintServer()->isVisible());

    Trigger(main, "ActionEnglish");
    EXPECT_EQ(gSet->Values().Language, "ENGLISH");
    // The menu is hidden through its menuAction, the entry that stands for it in the menu bar.
    EXPECT_FALSE(main.Menu("dxBarTest")->menuAction()->isVisible());
}

TEST_F(MainCommandsTest, CtrlPPrintsWithAnyExtraModifierAndTheKeyGoesOn) {
    // A print system without a printer refuses the print before the counts are asked.
    const auto capture = std::make_shared<TPageCapture>("CtrlPCapture", 203, 203);
    Printer().InstallCapture(capture);
    // The guard removes the capture even when a failed assertion leaves the test early, so that
    // later tests do not find this printer.
    const auto removeCapture = qScopeGuard([&] { Printer().RemoveCapture(capture); });
    TFmMainDesign& main = Start();
    KeyCounter counter;
    main.aDesigner->installEventFilter(&counter);
    // The first entry is converted explicitly: a bare Qt::ControlModifier is an enum value, while
    // the others combine to KeyboardModifiers, and the list needs one type.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier,
          Qt::ControlModifier | Qt::AltModifier}) {
        // A widget gets the application focus only in the active window, so the window is
        // activated before the canvas is focused; the check below confirms it.
        QApplication::setActiveWindow(&main);
        main.aDesigner->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), main.aDesigner);
        bool asked = false;
        test::AnswerNextModal([&asked](QWidget* modal) {
            // Noting the dialog's type makes sure it was the print counts that opened. Escape then
            // gives up the print, so each round starts alike.
            asked = qobject_cast<TFmPrintCountData*>(modal) != nullptr;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::keyClick(main.aDesigner, Qt::Key_P, modifiers);
        EXPECT_TRUE(asked) << int(modifiers);
    }
    // Three modifier combinations with one press each.
    EXPECT_EQ(counter.presses, 3) << "the canvas still gets every key";
}

// Adds a capture printer for the length of each test, so that printing runs through to pages
// without a device.
class DesignerPrintTest : public MainCommandsTest {
protected:
    // The sheet is exactly as wide as its labels: 50 mm for one column, 100 mm for two. The label
    // must name the capture and give up the default printer, or the job would go elsewhere.
    TFmMainDesign& StartOnCapture(int columns) {
        TFmMainDesign& main = Start();
        TLabelPrint& doc = *main.LabelPrint();
        doc.IsDefPrinter = false;
        doc.PrinterName = capture->Name();
        doc.DPI = 203;
        doc.Width = Length::FromMm(50);
        doc.Height = Length::FromMm(30);
        doc.ColumnCount = columns;
        doc.PaperWidth = Length::FromMm(50 * columns);
        doc.PaperHeight = Length::FromMm(30);
        return main;
    }
    void SetUp() override {
        MainCommandsTest::SetUp();
        Printer().InstallCapture(capture);
    }
    void TearDown() override {
        // The window is destroyed while its printer is still installed; the reverse order would
        // leave the label naming a printer that is gone.
        MainCommandsTest::TearDown();
        Printer().RemoveCapture(capture);
    }
    std::shared_ptr<TPageCapture> capture = std::make_shared<TPageCapture>("DesignerCapture", 203, 203);

    // The serial number SN1 from first to last, and a text element of that template.
    static void AddSerialText(TLabelPrint& doc, const char* first, const char* last, const char* text) {
        auto sn = std::make_unique<TLabelSN>("SN1");
        // The current value starts at the first one, so the first label printed carries it.
        // Printed numbers are padded to the length of the last value, 7 becoming 00007 under
        // 99999.
        sn->ValueFirst = sn->ValueCur = first;
        sn->ValueLast = last;
        doc.SNs.push_back(std::move(sn));
        auto element = std::make_unique<TLabelText>(&doc);
        element->SetText(text);
        doc.AddItem(std::move(element));
    }
};

TEST_F(DesignerPrintTest, OneByOneUsesPrinterCopiesAndTwoByOneDoesNot) {
    // Both rounds ask for 2 records with 3 copies. One label to a page gives 2 pages, each
    // repeated 3 times by the printer. With two columns the copies must be laid out side by side:
    // 6 labels fill 3 pages, sent once.
    for (const auto& [columns, copies, pages] : {std::tuple{1, 3, 2}, std::tuple{2, 1, 3}}) {
        TFmMainDesign& main = StartOnCapture(columns);
        main.FileName = folder.FilePath("label.zlt");
        // The capture lives across both rounds and keeps its pages, so each round counts from
        // where the last one ended.
        const int before = capture->PageCount();
        AnswerCounts(2, 3);
        Trigger(main, "ActionPrint");
        EXPECT_EQ(capture->Copies(), copies) << columns;
        EXPECT_EQ(capture->PageCount() - before, pages) << columns;
        EXPECT_TRUE(QFile::exists(main.FileName)) << "saved after printing";
    }
}

TEST_F(DesignerPrintTest, AnUnnamedModifiedLabelAsksForANameBeforeAndAfterPrinting) {
    TFmMainDesign& main = StartOnCapture(1);
    main.LabelPrint()->AddItem(std::make_unique<TLabelRect>(main.LabelPrint()));
    const QString target = folder.FilePath("named.zlt");
    // The null answer cancels the dialog before printing; the second one names the file in the
    // dialog that follows the print.
    fileAnswers = {QString(), target};
    AnswerCounts(1, 1);
    Trigger(main, "ActionPrint");
    EXPECT_EQ(capture->PageCount(), 1) << "a cancelled first save still prints";
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(main.FileName, target);
    EXPECT_TRUE(QFile::exists(target));

    // Cancelling the counts prints nothing.
    AnswerCounts(0, 0);
    Trigger(main, "ActionPrint");
    // The counts dialog was cancelled, so the total is still the page of the first job.
    EXPECT_EQ(capture->PageCount(), 1);
}

// The print would advance serial numbers that a label which cannot be saved would not keep: it does
// not print, and the one message says why and that nothing printed.
TEST_F(DesignerPrintTest, AModifiedLabelThatCannotBeSavedIsNotPrintedAndTheMessageSaysSo) {
    TFmMainDesign& main = StartOnCapture(1);
    main.LabelPrint()->AddItem(std::make_unique<TLabelRect>(main.LabelPrint()));
    // The folder does not exist, so the save fails. No counts are queued, since the refusal comes
    // before that dialog would open.
    main.FileName = folder.FilePath("no such folder/label.zlt");
    Trigger(main, "ActionPrint");
    EXPECT_EQ(capture->PageCount(), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    const QString text = messages.shown[0].text;
    EXPECT_TRUE(text.contains(main.FileName)) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\n标签未能保存，没有打印")) << text.toStdString();
    EXPECT_TRUE(main.LabelPrint()->IsModified);
}

TEST_F(DesignerPrintTest, AJobStoppedByARepeatedUniqueValueSavesTheSerialNumberItAdvanced) {
    TFmMainDesign& main = StartOnCapture(1);
    TLabelPrint& doc = *main.LabelPrint();
    for (const char* value : {"A", "B", "A"}) {
        doc.DataTable().Append();
        doc.DataTable().SetFieldValue("field1", value);
        doc.DataTable().Post();
    }
    // After the appends the table stands on its last row; going back to the first makes the job
    // read A, B, A.
    doc.DataTable().First();
    doc.dataMoveStep1 = 1;
    AddSerialText(doc, "1", "99999", "[#&SN1&#][#(field1)#]");
    doc.SaveTableName = "LabelRecords";
    // The value recorded for each label comes from field1, so the third label repeats the A of the
    // first. The job prints serial numbers 1 and 2 and stops there, leaving 3 as the next one.
    doc.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "Code", "[#(field1)#]"));
    const QString path = folder.FilePath("serial.zlt");
    main.FileName = path;
    AnswerCounts(3, 1);
    Trigger(main, "ActionPrint");
    EXPECT_EQ(capture->PageCount(), 2);
    ASSERT_FALSE(messages.shown.empty()) << "the repeated value is reported";
    // A fresh label is loaded so that the check sees the file and not the state in memory. The
    // whole job would have stored 4; the 3 shows that the stop was written back.
    TLabelPrint saved;
    saved.LoadFromFile(path);
    ASSERT_EQ(saved.SNs.size(), 1u);
    // Comparing as a number ignores any leading zeros in the stored text.
    EXPECT_EQ(saved.SNs.front()->ValueCur.toInt(), 3);
}

// A print asked for more labels than its serial number has left prints what it can, through the
// last value, and says how many and why; one that prints all it was asked for says nothing, and
// one after the last value prints nothing and says why, before it asks for the counts.
TEST_F(DesignerPrintTest, APrintEndedByItsSerialNumberSaysHowManyPrinted) {
    TFmMainDesign& main = StartOnCapture(1);
    TLabelPrint& doc = *main.LabelPrint();
    AddSerialText(doc, "997", "999", "[#&SN1&#]");
    main.FileName = folder.FilePath("ending.zlt");
    // The three prints share one serial number, so their order matters. The first takes 997, the
    // second wants 5 and gets 998 and 999, and the third finds nothing left. Its 0 records mean
    // that no counts dialog is expected.
    const struct {
        int records;
        int pages;
        QStringList shown;
    } prints[] = {
        {1, 1, {}},
        {5, 2, {"只打印了2张标签(要求5张):序列号已到达终点"}},
        {0, 0, {"序列号已到达终点"}},
    };
    for (const auto& print : prints) {
        messages.shown.clear();
        const int before = capture->PageCount();
        // An answer queued for a dialog that never opens would be left waiting, so none is queued
        // for the last print.
        if (print.records > 0)
            AnswerCounts(print.records, 1);
        Trigger(main, "ActionPrint");
        EXPECT_EQ(capture->PageCount() - before, print.pages) << print.records;
        EXPECT_EQ(messages.Texts(), print.shown) << print.records;
    }
}

// While the designer prints, its label file already holds the whole job's serial numbers, so a
// designer killed then never prints the job's labels again; a job stopped after its first label
// saves where that label left the serial number.
TEST_F(DesignerPrintTest, TheFileHoldsTheWholeJobWhileItPrints) {
    TFmMainDesign& main = StartOnCapture(1);
    TLabelPrint& doc = *main.LabelPrint();
    AddSerialText(doc, "1", "99999", "[#&SN1&#]");
    const QString path = folder.FilePath("claimed.zlt");
    main.FileName = path;
    doc.SaveToFile(path);
    // Reads the file anew at each call, which shows what a restarted designer would find at that
    // moment.
    const auto stored = [&path] {
        TLabelPrint saved;
        saved.LoadFromFile(path);
        return saved.SNs.front()->ValueCur;
    };
    // The job of 3 labels from 1 stores 4 before it prints, and is asked twice, between its
    // labels, whether to stop. The next starts at 4 and stores 7; stopped at the first question it
    // has printed one label, so the file goes back to 5.
    const struct {
        bool stop;
        QStringList during;
        QString after;
    } prints[] = {{false, {"4", "4"}, "4"}, {true, {"7"}, "5"}};
    for (const auto& print : prints) {
        QStringList during;
        // The question between two labels serves as a window into the running job: it reads the
        // file and then answers whether to stop.
        doc.StopRequested = [&] {
            during << stored();
            return print.stop;
        };
        AnswerCounts(3, 1);
        Trigger(main, "ActionPrint");
        EXPECT_EQ(during, print.during) << print.stop;
        EXPECT_EQ(stored(), print.after) << print.stop;
    }
    // The callback refers to variables of the finished loop, so it must not stay on the label.
    doc.StopRequested = nullptr;
}

TEST_F(DesignerPrintTest, PreviewPrintsAndSavesAlsoWhenThePrintFails) {
    for (const bool fails : {false, true}) {
        TFmMainDesign& main = StartOnCapture(1);
        // Each round has its own file, preview0.zlt or preview1.zlt, so the file of the first
        // cannot satisfy the check of the second.
        const QString path = folder.FilePath(QString("preview%1.zlt").arg(fails));
        main.FileName = path;
        main.LabelPrint()->AddItem(std::make_unique<TLabelRect>(main.LabelPrint()));
        // With nothing marked as modified, the file that appears comes from the print and not from
        // a question about unsaved changes.
        main.LabelPrint()->IsModified = false;
        if (fails)
            main.LabelPrint()->PrinterName = "No such printer";
        AnswerCounts(1, 1);
        test::AnswerNextModal([](QWidget* modal) {
            test::ClickCommand(qobject_cast<TFmPreview*>(modal)->Action_Print);
            // The preview may have closed itself after printing. If it is still open it has to be
            // closed here, or the command would not return.
            if (modal->isVisible())
                QTest::keyClick(modal, Qt::Key_Escape);
        });
        Trigger(main, "ActionPreview");
        EXPECT_TRUE(QFile::exists(path)) << fails;
    }
}

TEST_F(MainCommandsTest, PrintReachesTheCupsPdfQueueWithThePagesAndCodesTheCountsAsk) {
    test::CupsPdfQueue queue;
    if (!queue.Available())
        GTEST_SKIP() << "no CUPS PDF queue (scripts/cups_server.sh)";
    TFmMainDesign& main = Start();
    TLabelPrint& doc = *main.LabelPrint();
    doc.IsDefPrinter = false;
    doc.PrinterName = queue.Name();
    doc.Width = Length::FromMm(60);
    doc.Height = Length::FromMm(30);
    doc.ColumnCount = 2;
    doc.PaperWidth = Length::FromMm(120);
    doc.PaperHeight = Length::FromMm(30);
    auto sn = std::make_unique<TLabelSN>("SN1");
    sn->ValueFirst = sn->ValueCur = "7";
    sn->ValueLast = "99999";
    doc.SNs.push_back(std::move(sn));
    auto bar = std::make_unique<TLabelBar1D>(&doc);
    bar->SetBarcodeType(bcCode128);
    // The printed text is switched off, so the values can be recovered only by decoding the bars.
    bar->ShowText = false;
    bar->SetText("[#&SN1&#]");
    // Ownership has passed to the label and bar is empty, so the position is set through the
    // returned pointer. The element leaves 5 mm free on all sides of the 60 by 30 mm label.
    TLabelItem* added = doc.AddItem(std::move(bar));
    added->Left = Length::FromMm(5);
    added->Top = Length::FromMm(5);
    added->Right = Length::FromMm(55);
    added->Bottom = Length::FromMm(25);
    const QDateTime time(QDate(2026, 2, 3), QTime(4, 5, 6, 789));
    // The job name contains the print time, so a fixed clock makes the name known in advance: here
    // it is Zentrik260203040506789.
    doc.Clock = [time] { return time; };
    main.FileName = folder.FilePath("cups.zlt");
    AnswerCounts(3, 1);
    Trigger(main, "ActionPrint");
    const QString pdf = queue.WaitForPdf("Zentrik" + time.toString("yyMMddHHmmsszzz"));
    ASSERT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF";
    QStringList pages;
    for (const QImage& page : test::CupsPdfQueue::Pages(pdf, 300)) {
        QStringList codes = test::ZbarDecode(page);
        // Sorting makes the comparison independent of the order in which the decoder finds the
        // codes on a page.
        codes.sort();
        pages << codes.join('|');
    }
    // Three labels from 7 on a two-column sheet: 7 and 8 share the first page and 9 stands alone
    // on the second.
    EXPECT_EQ(pages, (QStringList{"00007|00008", "00009"}));
}

TEST_F(DesignerPrintTest, QuantityDialogFollowsTheLabelsLockAndTextFileSource) {
    struct Case {
        bool lockCopies;
        const char* text;
        bool printAllShown;
    };
    // The box for printing all records belongs to a text file source, which the second template
    // refers to. In the first case it must stay hidden and unchecked although IsPrintAll is set.
    for (const Case& c : {Case{true, "plain", false}, Case{false, "[#T0T#]", true}}) {
        TFmMainDesign& main = StartOnCapture(1);
        TLabelPrint& doc = *main.LabelPrint();
        doc.IsLockRepeatCnt = c.lockCopies;
        doc.IsPrintAll = true;
        auto text = std::make_unique<TLabelText>(&doc);
        text->SetText(c.text);
        doc.AddItem(std::move(text));
        main.FileName = folder.FilePath("quantity.zlt");
        bool copiesEnabled = true;
        bool printAllShown = false;
        bool printAllChecked = false;
        // The widgets are read while the dialog is open, and the results are checked after the
        // command has returned.
        test::AnswerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFmPrintCountData*>(modal);
            copiesEnabled = dialog->txtRepeatCount->isEnabled();
            printAllShown = dialog->cbPrintAll->isVisible();
            printAllChecked = dialog->cbPrintAll->isChecked();
            // Clicking only a checked box leaves it unchecked in both cases, so accepting the
            // dialog has to turn the label's true into false.
            if (printAllChecked)
                test::Click(dialog->cbPrintAll);
            QTest::keyClick(dialog->txtRecordCount, Qt::Key_Return);
        });
        Trigger(main, "ActionPrint");
        EXPECT_EQ(copiesEnabled, !c.lockCopies) << c.text;
        EXPECT_EQ(printAllShown, c.printAllShown) << c.text;
        EXPECT_EQ(printAllChecked, c.printAllShown) << c.text;
        EXPECT_FALSE(doc.IsPrintAll) << "the box's state is stored";
    }
}
