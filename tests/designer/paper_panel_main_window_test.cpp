/*
 * Checks how the paper panel, the label setup dialog, the canvas and the document stay in step in
 * the main window. Edits go in through the panel or through the dialog, and the tests then look at
 * the label's width, the canvas size, the modified flag and the undo snapshots. The dialog is
 * modal, so its answer has to be scheduled before the click that opens it. Further tests cover the
 * texts after a language change and save a picture.
 */
#include "binding/number_edit.h"
#include "common/test_support.h"
#include "designer/dialog_fixture.h"
#include "designer/document_controller.h"
#include "designer/fm_main_design.h"
#include "designer/fm_paper_property.h"
#include "designer/label_design.h"
#include "designer/panels/fm_paper_prop.h"
#include "designer/start_up.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

using namespace zentrik;

namespace {

// Answers the label setup dialog that opens next: sets the label width and confirms.
void ConfirmLabelWidth(const QString& width) {
    // The timer fires inside the dialog's own event loop, so this must be called before the dialog
    // is opened. The width is captured by value because the caller's string may be gone by then.
    QTimer::singleShot(0, [width] {
        ASSERT_TRUE(FmPaperProperty);
        ASSERT_EQ(QApplication::activeModalWidget(), FmPaperProperty);
        // Tab leaves the field after typing, so the width is entered before OK is clicked.
        test::Type(FmPaperProperty->Edit_Width, width, Qt::Key_Tab);
        test::Click(FmPaperProperty->ActionOK);
    });
}

class PaperPanelMainWindowTest : public ::testing::Test {
protected:
    TFmMainDesign& Start() {
        startUp.emplace();
        startUp->CreateWindows({});
        return *startUp->MainWindow();
    }

    void TearDown() override { startUp.reset(); }

    test::TempProgramFolder folder;
    test::RecordedMessages messages;
    std::optional<TStartUp> startUp;
};

TEST_F(PaperPanelMainWindowTest, PaperPanelShowsTheDocumentOnItsPage) {
    TFmMainDesign& main = Start();
    TFmPaperProp* panel = main.FmPaperProp;
    ASSERT_TRUE(panel);
    // The panel has to sit on the holder's paper page, not just exist somewhere in the window.
    EXPECT_EQ(panel->parentWidget(), main.PropertyHolder()->Page(TPanelKind::Paper));
    EXPECT_EQ(main.PropertyHolder()->CurrentKind(), TPanelKind::Paper);
    EXPECT_EQ(panel->OwnerObj(), main.LabelPrint());
    EXPECT_EQ(panel->txtWidth->text(), LengthToText(main.LabelPrint()->Width));

    // A new document replaces the old one in the panel.
    test::ClickCommand(main.Action("ActionNew"));
    EXPECT_EQ(panel->OwnerObj(), main.LabelPrint());
}

TEST_F(PaperPanelMainWindowTest, PanelChangesResizeTheCanvasAndLeaveTheLabelModified) {
    TFmMainDesign& main = Start();
    const int before = main.aDesigner->width();
    // The number of undo snapshots is noted before the edit to show that it does not grow.
    const qsizetype snapshots = main.LabelPrint()->listContent.size();
    QSignalSpy modified(main.Document(), &TDocumentController::modifiedChanged);
    // 400 mm must be wider than the starting label, or the canvas would have no reason to grow.
    test::Type(main.FmPaperProp->txtWidth, "400");
    EXPECT_EQ(main.LabelPrint()->Width, Length::FromMm(400));
    EXPECT_GT(main.aDesigner->width(), before);
    EXPECT_TRUE(main.LabelPrint()->IsModified);
    // Exactly one signal is expected: none would leave the window unaware, and more would mean
    // repeated notices for one edit.
    EXPECT_EQ(modified.count(), 1) << "the window learns that the label is modified";
    EXPECT_EQ(main.LabelPrint()->listContent.size(), snapshots) << "panel changes take no undo snapshot";
}

TEST_F(PaperPanelMainWindowTest, SetupButtonAndCanvasOpenerRunTheLabelSetupDialog) {
    TFmMainDesign& main = Start();
    const int before = main.aDesigner->width();
    ConfirmLabelWidth("420");
    test::Click(main.FmPaperProp->bt1);
    // The global pointer is set only while the dialog is open, so null shows that the click came
    // back after it had closed.
    EXPECT_EQ(FmPaperProperty, nullptr);
    EXPECT_EQ(main.LabelPrint()->Width, Length::FromMm(420));
    // The dialog changed the document, and the panel must show that width without being touched
    // itself.
    EXPECT_EQ(main.FmPaperProp->txtWidth->text(), "420");
    EXPECT_GT(main.aDesigner->width(), before);
    EXPECT_TRUE(main.LabelPrint()->IsModified);

    // A double click on the canvas with no element under it opens the dialog too.
    ASSERT_EQ(main.LabelPrint()->CurPrintItem, nullptr);
    // The canvas ignores clicks for a second after the new width sized it; that second has passed.
    if (main.aDesigner->IsSizing) {
        // Delivers the timer's event by hand so that the double click below is not ignored.
        QTimerEvent timeout(main.aDesigner->SizingTimer()->timerId());
        QApplication::sendEvent(main.aDesigner->SizingTimer(), &timeout);
    }
    ConfirmLabelWidth("30");
    // The call returns only after the scheduled answer has closed the dialog, so the new width can
    // be read right away.
    QTest::mouseDClick(main.aDesigner, Qt::LeftButton, {}, main.aDesigner->rect().center());
    EXPECT_EQ(FmPaperProperty, nullptr);
    EXPECT_EQ(main.LabelPrint()->Width, Length::FromMm(30));
}

TEST_F(PaperPanelMainWindowTest, PanelAndDialogTextsFollowTheLanguage) {
    QDir().mkpath(folder.FilePath("Language"));
    // Only the English file is copied here, although the program starts in Chinese. The Chinese
    // titles are expected without a copied file of their own.
    QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/english.txt",
                folder.FilePath("Language/english.txt"));
    QFile settings(folder.FilePath("Setting.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<Zentrik><FirstRun>0</FirstRun><Language>CHINESE</Language></Zentrik>");
    settings.close();
    TFmMainDesign& main = Start();
    const auto titles = [&main] {
        QStringList texts;
        // The titles come in the order in which findChildren visits the groups, and the expected
        // lists depend on that order.
        for (const QGroupBox* group : main.FmPaperProp->findChildren<QGroupBox*>())
            texts << group->title();
        return texts;
    };
    EXPECT_EQ(titles(), (QStringList{"纸张大小", "标签大小和位置", "标签布局", "打印机"}));
    test::ClickCommand(main.Action("ActionEnglish"));
    EXPECT_EQ(titles(), (QStringList{"Paper size", "Label size and position", "Label layout", "Printer"}));
    // Built after the switch, so it shows that new dialogs take the current language, while the
    // panel above had to be changed in place.
    TFmPaperProperty dialog;
    EXPECT_EQ(dialog.windowTitle(), "Label setup");
    EXPECT_EQ(dialog.Check_AutoWidth->text(), "Adjust the width automatically");
}

// Not a pixel comparison: the main window with the paper panel in front, for a person to look at.
TEST_F(PaperPanelMainWindowTest, PaperPanelScreenshotShowsTheMainWindow) {
    TFmMainDesign& main = Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QImage shot = main.grab().toImage();
    const QString dir = QStringLiteral(ZENTRIK_ARTIFACT_DIR);
    QDir().mkpath(dir);
    // The platform name keeps pictures from different Qt platforms apart.
    const QString file = dir + "/paper_panel-" + QGuiApplication::platformName() + ".png";
    ASSERT_TRUE(shot.save(file));
    std::cout << "Screenshot: " << file.toStdString() << std::endl;
}

} // namespace
