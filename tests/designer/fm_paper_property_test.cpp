/*
 * Runs the label setup dialog as a user would, choosing printers and presets, typing sizes and
 * ending with OK or Cancel, and checks the edits, the preview picture, the messages and the label.
 * The fixture supplies two printers, a settings object swapped in for the global one, and a dialog
 * on a fresh label. Values enter the dialog through SetLabel and return to the label only with OK,
 * so a second dialog opened on the same label shows what was kept. Parts that need a real print
 * queue run only if an environment variable names one.
 */
#include "binding/number_edit.h"
#include "common/combo_popup.h"
#include "common/test_support.h"
#include "designer/dialog_fixture.h"
#include "designer/fm_paper_property.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "label/foundation/printer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

using namespace zentrik;

namespace {

// An ordinary printer, as opposed to the tape printer, which has its own list of presets.
const QString kPlainPrinter = QStringLiteral("Plain capture");

// Runs answer on the modal window that opens next.
void WhenModal(const std::function<void(QWidget*)>& answer) {
    // Has to be called before the click that opens the window: the click blocks in the modal loop,
    // and the zero timer fires inside that loop. The callback is copied because the reference is
    // gone by then. It receives null if no modal window is open.
    QTimer::singleShot(0, [answer] { answer(QApplication::activeModalWidget()); });
}

// Two printers that exist on every machine (the tape printer's name and an ordinary one), a
// settings object for the language and a dialog on a fresh document.
class PaperPropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A name the machine already offers is left alone. Only printers added here enter
        // captures, so TearDown removes no others.
        for (const QString& name : {kOrvalinkPrinter, kPlainPrinter})
            if (!Printer().Printers().contains(name)) {
                captures.push_back(std::make_shared<TPageCapture>(name, 300, 300));
                Printer().InstallCapture(captures.back());
            }
        // The settings file lies in the temporary folder, which keeps the user's own settings out
        // of the test.
        settings = std::make_unique<TGSET>(folder.FilePath("Setting.ini"), [] { return QString("CHINESE"); });
        // Swapped in before the dialog opens, because the preset names are taken from the language
        // setting at that moment.
        previousSettings = std::exchange(gSet, settings.get());
        Open();
    }

    void TearDown() override {
        // Closed before it is freed, as every way of closing it does.
        if (dialog)
            dialog->close();
        // Freed while the settings and printers it was opened with are still in place; those are
        // taken back afterwards.
        dialog.reset();
        gSet = previousSettings;
        for (const auto& capture : captures)
            Printer().RemoveCapture(capture);
    }

    // A new dialog on the document, showing, as the designer opens it.
    void Open() {
        // Also used to reopen: the assignment frees the previous dialog after the new one is
        // built, while doc keeps the values written by OK.
        dialog = std::make_unique<TFmPaperProperty>();
        dialog->SetLabel(&doc);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    void ChoosePrinter(const QString& name) {
        // The row depends on the machine's printers, so it is looked up by name. A missing name
        // fails here but leaves only this helper.
        const int index = dialog->ComboPrinter->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        test::ChooseByMouse(dialog->ComboPrinter, index);
    }

    // Clicks the page's tab, as a person does to reach the controls on it.
    void ShowPage(int index) {
        QTabBar* tabs = dialog->PageControl->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(dialog->PageControl->currentIndex(), index);
    }

    void ChoosePaper(int index) { test::ChooseByKeys(dialog->ComboPaper, index); }

    void ExpectSheet(double paperW, double paperH, double w, double h, double left, double top, int cols,
                     int rows) {
        // Expected numbers pass through LengthToText, so the check holds whatever decimals and
        // separator the edits use.
        const auto text = [](double mm) { return LengthToText(Length::FromMm(mm)); };
        EXPECT_EQ(dialog->Edit_PaperWidth->text(), text(paperW));
        EXPECT_EQ(dialog->Edit_PaperHeight->text(), text(paperH));
        EXPECT_EQ(dialog->Edit_Width->text(), text(w));
        EXPECT_EQ(dialog->Edit_Height->text(), text(h));
        EXPECT_EQ(dialog->Edit_Left->text(), text(left));
        EXPECT_EQ(dialog->Edit_Top->text(), text(top));
        EXPECT_EQ(dialog->Edit_ColumnCount->value(), cols);
        EXPECT_EQ(dialog->Edit_RowCount->value(), rows);
    }

    // Declared before the settings, whose file is inside it, so it is destroyed after them.
    test::TempProgramFolder folder;
    test::RecordedMessages messages;
    std::vector<std::shared_ptr<TPageCapture>> captures;
    std::unique_ptr<TGSET> settings;
    TGSET* previousSettings = nullptr;
    // Declared before the dialog, which works on its address, and shared by the dialogs a test
    // opens one after another.
    TLabelPrint doc;
    std::unique_ptr<TFmPaperProperty> dialog;
};

TEST_F(PaperPropertyTest, TapePrinterBringsItsOwnPresetsAndOrdinaryPrintersTheGeneralOnes) {
    EXPECT_EQ(dialog->ComboPaper->count(), 27);
    ChoosePrinter(kOrvalinkPrinter);
    EXPECT_EQ(dialog->ComboPaper->count(), 12);
    EXPECT_EQ(dialog->ComboPaper->currentText(), "6 mm");
    // The tape preset fills the sheet completely: a 20 x 6 mm label on a 20 x 6 mm sheet without
    // margins.
    ExpectSheet(20, 6, 20, 6, 0, 0, 1, 1);
    EXPECT_TRUE(dialog->Check_AutoWidth->isChecked());
    EXPECT_FALSE(dialog->Check_AutoHeight->isChecked());

    ChoosePrinter(kPlainPrinter);
    EXPECT_EQ(dialog->ComboPaper->count(), 27);
    EXPECT_EQ(dialog->ComboPaper->currentText(), "选择标签规格");
    // Even the first entry, which only invites a choice, brings sizes: 2 mm left and a 76 mm label
    // leave 2 mm on the right of the 80 mm sheet.
    ExpectSheet(80, 60, 76, 60, 2, 0, 1, 1);
    EXPECT_FALSE(dialog->Check_AutoWidth->isChecked());

    // Between two ordinary printers nothing is refilled or applied.
    test::Type(dialog->Edit_Width, "33");
    ChoosePaper(5);
    // Typed again because the preset chosen just above put its own width over the first 33.
    test::Type(dialog->Edit_Width, "33");
    test::ChooseByMouse(dialog->ComboPrinter, 0);
    EXPECT_EQ(dialog->ComboPaper->currentIndex(), 5);
    EXPECT_EQ(dialog->Edit_Width->text(), "33");
}

// A preset chosen again puts its sizes back over the ones typed since, by mouse and by keys.
TEST_F(PaperPropertyTest, PresetChosenAgainAppliesAgain) {
    // Row 18 is the A4 preset with six labels of 100 x 90 mm.
    for (const test::TChooseBy by : {test::TChooseBy::Mouse, test::TChooseBy::Keys}) {
        test::Choose(dialog->ComboPaper, 18, by);
        test::Type(dialog->Edit_Width, "33");
        // The row is already current, so nothing changes in the list; the choice itself has to
        // apply the sizes and turn 33 back into 100.
        test::Choose(dialog->ComboPaper, 18, by);
        EXPECT_EQ(dialog->Edit_Width->text(), "100") << test::ChooseByName(by);
        ExpectSheet(210, 297, 100, 90, 4, 11.5, 2, 3);
    }
}

// The preview of "A4纸6枚标签 - 100*90" read pixel by pixel: a grey sheet with a black outline and
// six white labels outlined in black, at corners rounded half to even.
TEST_F(PaperPropertyTest, SixLabelA4PresetFillsTheEditsAndDrawsThePreview) {
    ChoosePaper(dialog->ComboPaper->findText("A4纸6枚标签 - 100*90"));
    // The numbers fill the sheet exactly: 4 + 100 + 2 + 100 + 4 = 210 across, and 11.5 + 3 x 90 +
    // 2 x 2 + 11.5 = 297 down.
    ExpectSheet(210, 297, 100, 90, 4, 11.5, 2, 3);
    EXPECT_EQ(dialog->Edit_ColumnMargin->text(), "2");
    EXPECT_EQ(dialog->Edit_RowMargin->text(), "2");
    EXPECT_EQ(dialog->Edit_PaperSize->text(), "210.00 mm x 297.00 mm");
    EXPECT_EQ(dialog->Edit_LabelSize->text(), "100.00 mm x 90.00 mm");

    const QImage image = dialog->PreviewImage();
    // The sheet is fitted into 291 x 281 pixels by the smaller factor. Here the height decides:
    // 281 / 297 is about 0.946, which gives a picture of 199 x 281.
    const double s = std::min(291 / 210.0, 281 / 297.0);
    // nearbyint rounds halves to even in the default rounding mode, as the drawing does; lround
    // would differ by a pixel on exact halves.
    const auto px = [s](double mm) { return int(std::nearbyint(mm * s)); };
    ASSERT_EQ(image.size(), QSize(px(210), px(297)));
    const QColor grey(192, 192, 192), white(Qt::white), black(Qt::black);
    EXPECT_EQ(image.pixelColor(0, 0), black);
    EXPECT_EQ(image.pixelColor(2, 2), grey);
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), grey);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            // Labels repeat every 102 mm across and 92 mm down, size plus gap. For r = 1, c = 1
            // the corner at 106, 103.5 mm falls on pixel 100, 98 and the opposite one at 206,
            // 193.5 mm on 195, 183.
            const int x1 = px(4 + 102 * c), y1 = px(11.5 + 92 * r);
            const int x2 = px(4 + 100 + 102 * c), y2 = px(11.5 + 90 + 92 * r);
            EXPECT_EQ(image.pixelColor(x1, y1), black) << r << "," << c;
            // The far corner is exclusive: the outline ends at x2 - 1 and y2 - 1, and x2 already
            // belongs to the grey sheet.
            EXPECT_EQ(image.pixelColor(x2 - 1, y2 - 1), black) << r << "," << c;
            EXPECT_EQ(image.pixelColor(x1 + 1, y1 + 1), white) << r << "," << c;
            EXPECT_EQ(image.pixelColor(x2 - 2, y2 - 2), white) << r << "," << c;
            EXPECT_EQ(image.pixelColor(x2, (y1 + y2) / 2), grey) << r << "," << c;
        }
    // The first column ends at 104 mm and the second starts at 106, so 105 mm is in the gap.
    EXPECT_EQ(image.pixelColor(px(105), px(50)), grey) << "between the columns";

    const QImage before = dialog->PreviewImage();
    // An emptied width gives no sheet to draw; the last good picture and size text stay.
    test::Type(dialog->Edit_PaperWidth, "");
    EXPECT_EQ(dialog->PreviewImage(), before);
    EXPECT_EQ(dialog->Edit_PaperSize->text(), "210.00 mm x 297.00 mm");
}

TEST_F(PaperPropertyTest, EnterRedrawsThePreviewAndNeverClosesTheDialog) {
    ChoosePaper(18);
    const QImage sixLabels = dialog->PreviewImage();
    dialog->Edit_ColumnCount->setFocus();
    dialog->Edit_ColumnCount->selectAll();
    QTest::keyClicks(dialog->Edit_ColumnCount, "1");
    QTest::keyClick(dialog->Edit_ColumnCount, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->PreviewImage(), sixLabels);
    const double s = std::min(291 / 210.0, 281 / 297.0);
    // With one column the label ends at 104 mm, so 150 mm across is bare sheet. Under the preset
    // that spot was inside the second column.
    EXPECT_EQ(dialog->PreviewImage().pixelColor(int(150 * s), int(50 * s)), QColor(192, 192, 192));

    test::Type(dialog->Edit_Width, "150");
    EXPECT_TRUE(dialog->isVisible());
    // The widened label reaches from 4 to 154 mm and now covers the same spot.
    EXPECT_EQ(dialog->PreviewImage().pixelColor(int(150 * s), int(50 * s)), QColor(Qt::white));
    EXPECT_EQ(dialog->Edit_LabelSize->text(), "150.00 mm x 90.00 mm");
}

TEST_F(PaperPropertyTest, PresetNamesFollowTheLanguageSetting) {
    EXPECT_EQ(dialog->ComboPaper->itemText(18), "A4纸6枚标签 - 100*90");
    settings->Change([](TSettingValues& v) { v.Language = "ENGLISH"; });
    // The names are those of the language at opening, so the change is checked on a new dialog.
    Open();
    EXPECT_EQ(dialog->ComboPaper->itemText(18), "A4 2*3 - 100*90");
    EXPECT_EQ(dialog->ComboPaper->itemText(0), "Select");
}

TEST_F(PaperPropertyTest, WithoutALanguageSectionTheBuiltInCaptionsStay) {
    EXPECT_EQ(dialog->windowTitle(), "标签属性");
    EXPECT_EQ(dialog->Check_AutoWidth->text(), "自动调整标签宽度");
    EXPECT_EQ(dialog->Check_AutoHeight->text(), "自动调整标签高度");
    EXPECT_EQ(dialog->ActionOK->text(), "确定");
}

TEST_F(PaperPropertyTest, CancelWritesNothing) {
    // The whole saved text is compared, so a write to any saved field would show, not just to the
    // ones touched below.
    const QString before = doc.SaveToString();
    ChoosePrinter(kOrvalinkPrinter);
    test::Type(dialog->Edit_DPI, "600");
    ShowPage(1);
    test::Click(dialog->Radio_RotateAngle[2]);
    // The box has to start unticked; otherwise the click would not make the change that Cancel
    // must throw away.
    ASSERT_FALSE(dialog->Check_IsLock->isChecked());
    test::Click(dialog->Check_IsLock);
    ASSERT_TRUE(dialog->Check_IsLock->isChecked());
    test::Click(dialog->ActionCancel);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(doc.SaveToString(), before);
    EXPECT_FALSE(doc.IsModified);
}

TEST_F(PaperPropertyTest, OkWritesTheLabelWithinItsLimitsAndReopensOnThePreset) {
    ChoosePaper(18);
    // An ordinary printer chosen after the preset leaves the preset's sizes in place.
    ChoosePrinter(kPlainPrinter);
    // An empty resolution is accepted by the dialog and turned into 200 when OK writes it.
    test::Type(dialog->Edit_DPI, "");
    ShowPage(1);
    test::Click(dialog->Radio_RotateAngle[3]);
    ASSERT_FALSE(dialog->Check_PrintRect->isChecked());
    test::Click(dialog->Check_PrintRect);
    test::Click(dialog->ActionOK);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(doc.DPI, 200);
    EXPECT_EQ(doc.PaperIndex, 18);
    EXPECT_EQ(doc.Width, Length::FromMm(100));
    EXPECT_EQ(doc.Top, Length::FromMm(11.5));
    EXPECT_EQ(doc.RowCount, 3);
    EXPECT_EQ(doc.RotateAngle, 3);
    EXPECT_TRUE(doc.IsPrintRect);
    EXPECT_FALSE(doc.IsDefPrinter);
    EXPECT_EQ(doc.PrinterName, kPlainPrinter);
    EXPECT_TRUE(doc.IsModified);

    Open();
    // The row is found again through the PaperIndex that OK stored in the label.
    EXPECT_EQ(dialog->ComboPaper->currentIndex(), 18);
    // Values below their limits are raised on OK: 20 becomes 48 and both counts of 0 become 1.
    test::Type(dialog->Edit_DPI, "20");
    test::Type(dialog->Edit_ColumnCount, "0");
    test::Type(dialog->Edit_RowCount, "0");
    test::ChooseByMouse(dialog->ComboPrinter, 0);
    test::Click(dialog->ActionOK);
    EXPECT_EQ(doc.DPI, 48);
    EXPECT_EQ(doc.ColumnCount, 1);
    EXPECT_EQ(doc.RowCount, 1);
    EXPECT_TRUE(doc.IsDefPrinter);
    // For the default printer OK sets the flag and empties the name left from the first session.
    EXPECT_EQ(doc.PrinterName, "");
}

TEST_F(PaperPropertyTest, OkRefusesASheetOrLabelOfNoSizeAndStaysOpen) {
    dialog->show();
    for (TVecCurrenceEdit* edit :
         {dialog->Edit_PaperWidth, dialog->Edit_PaperHeight, dialog->Edit_Width, dialog->Edit_Height}) {
        // Put back after the three bad texts, so the next edit tested is the only one with a bad
        // size.
        const QString kept = edit->text();
        for (const char* text : {"0", "", "-5"}) {
            // Cleared for each text, since exactly one message is expected per OK.
            messages.shown.clear();
            test::Type(edit, text);
            // A valid change beside the bad size: if OK wrote fields before checking, doc.Left
            // would become 9.
            test::Type(dialog->Edit_Left, "9");
            test::Click(dialog->ActionOK);
            ASSERT_EQ(messages.Texts(), QStringList{"纸张和标签的尺寸必须大于0"}) << text;
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(doc.Left, Length()) << "nothing is written";
        }
        test::Type(edit, kept);
    }
}

TEST_F(PaperPropertyTest, UninstalledLabelPrinterIsKeptAcrossOk) {
    doc.IsDefPrinter = false;
    doc.PrinterName = "Printer of another desk";
    Open();
    // The name is in no row of the list, yet the dialog shows it and OK must write it back
    // unchanged.
    EXPECT_EQ(dialog->ComboPrinter->currentText(), "Printer of another desk");
    test::Click(dialog->ActionOK);
    EXPECT_FALSE(doc.IsDefPrinter);
    EXPECT_EQ(doc.PrinterName, "Printer of another desk");
}

TEST_F(PaperPropertyTest, PrinterButtonsRefuseAPrinterThatIsNotInstalled) {
    dialog->ComboPrinter->lineEdit()->selectAll();
    // Typed into the combo box's line edit, the only way to enter a name that the list does not
    // offer.
    QTest::keyClicks(dialog->ComboPrinter->lineEdit(), "No such printer");
    test::Click(dialog->Action_PrinterProperty);
    test::Click(dialog->btSyncDPI);
    // Both buttons refuse with the same text, hence two equal messages.
    EXPECT_EQ(messages.Texts(), QStringList(2, GLangMsg(&TGLang::sMsgPrinterNotExist)));
}

// A print-service job may be printing on another printer meanwhile: the button only asks.
TEST_F(PaperPropertyTest, ResolutionButtonReadsThePrinterWithoutTouchingARunningJob) {
    // The job prints at 600 dpi and the chosen printer has 300, so an answer from the wrong
    // printer would show in the edit.
    const auto job = std::make_shared<TPageCapture>("Job capture", 600, 600);
    Printer().InstallCapture(job);
    Printer().BeginDoc();
    ChoosePrinter(kPlainPrinter);
    test::Click(dialog->btSyncDPI);
    EXPECT_EQ(dialog->Edit_DPI->text(), "300");
    EXPECT_TRUE(Printer().Printing());
    EXPECT_EQ(Printer().DeviceName(), job->Name());
    Printer().EndDoc();
    // The job ends normally with its one page, which shows that asking neither aborted nor
    // restarted it.
    EXPECT_FALSE(job->Aborted());
    EXPECT_EQ(job->PageCount(), 1);
    Printer().RemoveCapture(job);
    const QString queue = qEnvironmentVariable("ZENTRIK_TEST_PDF_QUEUE");
    if (queue.isEmpty())
        return;
    ChoosePrinter(queue);
    test::Click(dialog->btSyncDPI);
    // The resolution the queue's driver renders at, not the 1200 dpi Qt reports for every queue.
    EXPECT_EQ(dialog->Edit_DPI->text(), "300");
    EXPECT_EQ(doc.DPI, 200) << "nothing is written before OK";
}

TEST_F(PaperPropertyTest, PrinterPropertiesOpenThePageSetupOrTheTapePrintersProgram) {
    ChoosePrinter(kOrvalinkPrinter);
    test::Click(dialog->Action_PrinterProperty);
    // The tape printer has a program of its own, looked for under the program folder. The
    // temporary folder lacks it, so the message names the full path.
    const QString program = QDir(folder.Path()).filePath("option/Option Orvalink Printer");
    EXPECT_EQ(messages.Texts(), QStringList{"文件" + program + "不存在"});

    // The page setup dialog works on system printers only: the test command's PDF queue.
    const QString queue = qEnvironmentVariable("ZENTRIK_TEST_PDF_QUEUE");
    if (queue.isEmpty())
        return;
    ChoosePrinter(queue);
    QString opened;
    // Armed before the click, which returns only after the page setup is closed. If another kind
    // of window opens, opened stays empty.
    WhenModal([&opened](QWidget* modal) {
        if (auto* setup = qobject_cast<QPageSetupDialog*>(modal)) {
            opened = setup->printer()->printerName();
            setup->reject();
        }
    });
    test::Click(dialog->Action_PrinterProperty);
    EXPECT_EQ(opened, queue);
}

// Not a pixel comparison: the dialog with the A4 six-label preset, for a person to look at.
TEST_F(PaperPropertyTest, LabelSetupScreenshotShowsTheSixLabelPreset) {
    ChoosePaper(18);
    const QImage shot = dialog->grab().toImage();
    const QString dir = QStringLiteral(ZENTRIK_ARTIFACT_DIR);
    // Saving does not create missing folders, so the folder is made first.
    QDir().mkpath(dir);
    // The platform's name is part of the file name, so runs on different platforms keep separate
    // pictures.
    const QString file = dir + "/label_setup-" + QGuiApplication::platformName() + ".png";
    ASSERT_TRUE(shot.save(file));
    std::cout << "Screenshot: " << file.toStdString() << std::endl;
}

} // namespace
