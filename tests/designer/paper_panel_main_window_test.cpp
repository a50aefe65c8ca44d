#include "binding/number_edit.h"
#include "common/test_support.h"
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
    QTimer::singleShot(0, [width] {
        ASSERT_TRUE(FmPaperProperty);
        ASSERT_EQ(QApplication::activeModalWidget(), FmPaperProperty);
        FmPaperProperty->Edit_Width->setText(width);
        FmPaperProperty->ActionOK->click();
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
    EXPECT_EQ(panel->parentWidget(), main.PropertyHolder()->Page(TPanelKind::Paper));
    EXPECT_EQ(main.PropertyHolder()->CurrentKind(), TPanelKind::Paper);
    EXPECT_EQ(panel->OwnerObj(), main.LabelPrint());
    EXPECT_EQ(panel->txtWidth->text(), LengthToText(main.LabelPrint()->Width));

    // A new document replaces the old one in the panel.
    main.ActionNewExecute();
    EXPECT_EQ(panel->OwnerObj(), main.LabelPrint());
}

TEST_F(PaperPanelMainWindowTest, PanelChangesResizeTheCanvasAndLeaveTheLabelModified) {
    TFmMainDesign& main = Start();
    const int before = main.aDesigner->width();
    const qsizetype snapshots = main.LabelPrint()->listContent.size();
    QSignalSpy modified(main.Document(), &TDocumentController::modifiedChanged);
    main.FmPaperProp->txtWidth->setText("400");
    QTest::keyClick(main.FmPaperProp->txtWidth, Qt::Key_Return);
    EXPECT_EQ(main.LabelPrint()->Width, Length::FromMm(400));
    EXPECT_GT(main.aDesigner->width(), before);
    EXPECT_TRUE(main.LabelPrint()->IsModified);
    EXPECT_EQ(modified.count(), 1) << "the window learns that the label is modified";
    EXPECT_EQ(main.LabelPrint()->listContent.size(), snapshots) << "panel changes take no undo snapshot";
}

TEST_F(PaperPanelMainWindowTest, SetupButtonAndCanvasOpenerRunTheLabelSetupDialog) {
    TFmMainDesign& main = Start();
    const int before = main.aDesigner->width();
    ConfirmLabelWidth("420");
    main.FmPaperProp->bt1->click();
    EXPECT_EQ(FmPaperProperty, nullptr);
    EXPECT_EQ(main.LabelPrint()->Width, Length::FromMm(420));
    EXPECT_EQ(main.FmPaperProp->txtWidth->text(), "420");
    EXPECT_GT(main.aDesigner->width(), before);
    EXPECT_TRUE(main.LabelPrint()->IsModified);

    ASSERT_TRUE(main.aDesigner->Openers.LabelSetup);
    ConfirmLabelWidth("30");
    EXPECT_TRUE(main.aDesigner->Openers.LabelSetup(*main.LabelPrint()));
    EXPECT_EQ(main.LabelPrint()->Width, Length::FromMm(30));
}

TEST_F(PaperPanelMainWindowTest, PanelAndDialogTextsFollowTheLanguage) {
    QDir().mkpath(folder.FilePath("Language"));
    QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/english.txt",
                folder.FilePath("Language/english.txt"));
    QFile settings(folder.FilePath("Setting.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<Zentrik><FirstRun>0</FirstRun><Language>CHINESE</Language></Zentrik>");
    settings.close();
    TFmMainDesign& main = Start();
    const auto titles = [&main] {
        QStringList texts;
        for (const QGroupBox* group : main.FmPaperProp->findChildren<QGroupBox*>())
            texts << group->title();
        return texts;
    };
    EXPECT_EQ(titles(), (QStringList{"纸张大小", "标签大小和位置", "标签布局", "打印机"}));
    main.SwitchLanguage("ENGLISH");
    EXPECT_EQ(titles(), (QStringList{"Paper size", "Label size and position", "Label layout", "Printer"}));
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
    const QString file = dir + "/paper_panel-" + QGuiApplication::platformName() + ".png";
    ASSERT_TRUE(shot.save(file));
    std::cout << "Screenshot: " << file.toStdString() << std::endl;
}

} // namespace
