/*
 * Runs the designer's main window and checks how an inserted element, its property panel, the undo
 * list, the parameter picker and the language switch act together. Elements go in through the
 * document controller, and the matching panel is then fetched by kind from the property holder.
 * The fixture builds the window only when a test calls Start, so files the program should find at
 * launch have to be laid out before that call. Input goes through simulated clicks and typing, and
 * the results are read from the element, the panel and the label.
 */
#include "binding/pickers/list_pickers.h"
#include "common/modal_answer.h"
#include "common/test_support.h"
#include "designer/dialog_fixture.h"
#include "designer/document_controller.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "designer/panels/fm_bar1d_prop.h"
#include "designer/panels/fm_bar2d_prop.h"
#include "designer/panels/fm_convert_prop.h"
#include "designer/panels/fm_grid_prop.h"
#include "designer/panels/fm_line_prop.h"
#include "designer/panels/fm_pic_prop.h"
#include "designer/panels/fm_rect_prop.h"
#include "designer/panels/fm_text_prop.h"
#include "designer/start_up.h"
#include "label/document/label_print.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

using namespace zentrik;

namespace {

class ElementPanelsMainWindowTest : public ::testing::Test {
protected:
    // Call it once per test: a second emplace would destroy the first program together with its
    // window. The reference it returns holds until TearDown resets startUp.
    TFmMainDesign& Start() {
        startUp.emplace();
        startUp->CreateWindows({});
        return *startUp->MainWindow();
    }

    void TearDown() override { startUp.reset(); }

    // Adds an element through the controller, which brings its panel to the front.
    template <class T> T* Select(TFmMainDesign& main) {
        // The document owns the element and the caller gets a plain pointer. The cast relies on
        // AddItem returning the very element it was given, and item is filled only because Edit
        // runs the callback before it returns.
        T* item = nullptr;
        main.Document()->Edit(
            [&item](TLabelPrint& doc) { item = static_cast<T*>(doc.AddItem(std::make_unique<T>(&doc))); });
        return item;
    }

    template <class TPanel> TPanel* PanelOn(TFmMainDesign& main, TPanelKind kind) {
        // findChild gives null when the page holds no panel of that type, and the callers use the
        // result without a check, so kind and TPanel have to match.
        return main.PropertyHolder()->Page(kind)->findChild<TPanel*>();
    }

    test::TempProgramFolder folder;
    test::RecordedMessages messages;
    std::optional<TStartUp> startUp;
};

template <class T, class TPanel> void ExpectInFront(TFmMainDesign& main, TPanelKind kind, T* item) {
    auto* panel = main.PropertyHolder()->Page(kind)->findChild<TPanel*>();
    // A failed ASSERT leaves this helper only; the calling test goes on with its next element.
    ASSERT_TRUE(panel);
    EXPECT_EQ(main.PropertyHolder()->CurrentKind(), kind);
    EXPECT_EQ(panel->OwnerObj(), item);
    EXPECT_EQ(panel->txtWidth->text(), LengthToText(item->Width()));
}

TEST_F(ElementPanelsMainWindowTest, EachElementBringsItsPanelToTheFront) {
    TFmMainDesign& main = Start();
    ExpectInFront<TLabelBar1D, TFmBar1DProp>(main, TPanelKind::Bar1D, Select<TLabelBar1D>(main));
    ExpectInFront<TLabelBar2D, TFmBar2DProp>(main, TPanelKind::Bar2D, Select<TLabelBar2D>(main));
    ExpectInFront<TLabelText, TFmTextProp>(main, TPanelKind::Text, Select<TLabelText>(main));
    ExpectInFront<TLabelLine, TFmLineProp>(main, TPanelKind::Line, Select<TLabelLine>(main));
    ExpectInFront<TLabelRect, TFmRectProp>(main, TPanelKind::Rect, Select<TLabelRect>(main));
    ExpectInFront<TLabelConvert, TFmConvertProp>(main, TPanelKind::Convert, Select<TLabelConvert>(main));
    ExpectInFront<TLabelPic, TFmPicProp>(main, TPanelKind::Pic, Select<TLabelPic>(main));
    ExpectInFront<TLabelGrid, TFmGridProp>(main, TPanelKind::Grid, Select<TLabelGrid>(main));
}

TEST_F(ElementPanelsMainWindowTest, ChangesMarkTheLabelModifiedAreOneUndoStepAndStopWithTheElement) {
    TFmMainDesign& main = Start();
    auto* grid = Select<TLabelGrid>(main);
    // The label as just opened: unmodified.
    std::unique_ptr<TLabelPrint> label = main.Document()->Replace(nullptr);
    // The flag is cleared while the controller holds no label. Only ownership moves out and back,
    // so the grid pointer taken earlier still points into the same label.
    label->IsModified = false;
    main.Document()->Replace(std::move(label));
    // Counted after the creation and the replacement, so the click below has to account for
    // exactly one more entry.
    const qsizetype snapshots = main.LabelPrint()->listContent.size();
    QSignalSpy modified(main.Document(), &TDocumentController::modifiedChanged);
    auto* panel = PanelOn<TFmGridProp>(main, TPanelKind::Grid);
    QTest::mouseClick(panel->btColInc, Qt::LeftButton);
    EXPECT_EQ(grid->ColumnCnt(), 4);
    EXPECT_TRUE(main.LabelPrint()->IsModified);
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(main.LabelPrint()->listContent.size(), snapshots + 1) << "the wider grid is one step";

    // Undoing the column and then the creation takes the element away; the hidden panel then
    // leaves everything alone.
    test::ClickCommand(main.Action("ActionUndo"));
    EXPECT_TRUE(panel->HasOwner());
    test::ClickCommand(main.Action("ActionUndo"));
    EXPECT_FALSE(panel->HasOwner());
    // Cleared once more after the undo steps, so the last check sees only what the ownerless panel
    // does.
    main.LabelPrint()->IsModified = false;
    QTest::mouseClick(panel->btColInc, Qt::LeftButton);
    test::Type(panel->txtLeft, "30");
    EXPECT_FALSE(main.LabelPrint()->IsModified);
}

TEST_F(ElementPanelsMainWindowTest, PictureParameterComesFromTheParameterPicker) {
    TFmMainDesign& main = Start();
    // The picker needs this parameter, since its row 0 is the one clicked below.
    main.LabelPrint()->AddPara(std::make_unique<TLabelPara>("PicPath", "/tmp/a.png", 0));
    auto* pic = Select<TLabelPic>(main);
    auto* panel = PanelOn<TFmPicProp>(main, TPanelKind::Pic);
    // The answer has to be set up before the click, because the click does not return until the
    // modal picker has closed.
    test::AnswerModal<TFmParaSelect>([](TFmParaSelect& w) {
        test::ClickRow(w.gridS, 0);
        test::Click(w.btOK);
    });
    QTest::mouseClick(panel->ButtonSelectPara, Qt::LeftButton);
    EXPECT_EQ(pic->PathPara(), "PicPath");
    EXPECT_EQ(panel->txtPathPara->text(), "PicPath");

    test::AnswerModal<TFmParaSelect>([](TFmParaSelect& w) { test::Click(w.btCancel); });
    QTest::mouseClick(panel->ButtonSelectPara, Qt::LeftButton);
    EXPECT_EQ(pic->PathPara(), "PicPath");
}

TEST_F(ElementPanelsMainWindowTest, LanguageSwitchRewritesTheItemsAndKeepsTheChoice) {
    // QFile::copy creates no folders, so the folder has to exist first.
    QDir().mkpath(folder.FilePath("Language"));
    QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/english.txt",
                folder.FilePath("Language/english.txt"));
    TFmMainDesign& main = Start();
    auto* line = Select<TLabelLine>(main);
    main.Document()->Edit([line](TLabelPrint&) { line->CapEnd = 3; });
    auto* panel = PanelOn<TFmLineProp>(main, TPanelKind::Line);
    test::ClickCommand(main.Action("ActionEnglish"));
    EXPECT_EQ(panel->cmbCapEnd->currentText(), "triangle ");
    // No 2D barcode was ever selected here, so this shows that a panel without an element gets the
    // new texts as well.
    auto* bar2d = PanelOn<TFmBar2DProp>(main, TPanelKind::Bar2D);
    EXPECT_EQ(bar2d->cmbQREncoding->itemText(0), "Auto");
}

// Not a pixel comparison: the main window with each element kind selected and its panel in front,
// for a person to look at.
TEST_F(ElementPanelsMainWindowTest, ElementPanelScreenshotsShowEachPanel) {
    TFmMainDesign& main = Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QString dir = QStringLiteral(ZENTRIK_ARTIFACT_DIR);
    QDir().mkpath(dir);
    // The platform name is part of the file name, so runs on different platforms keep separate
    // pictures. A failed save ends only this one call.
    const auto shoot = [&](const char* name) {
        const QString file = dir + "/" + name + "_panel-" + QGuiApplication::platformName() + ".png";
        ASSERT_TRUE(main.grab().toImage().save(file));
        std::cout << "Screenshot: " << file.toStdString() << std::endl;
    };
    Select<TLabelBar1D>(main)->SetText(QStringLiteral("ZENTRIK-1D"));
    shoot("bar1d");
    Select<TLabelBar2D>(main)->SetText(QStringLiteral("ZENTRIK-2D"));
    shoot("bar2d");
    Select<TLabelText>(main)->SetText(QStringLiteral("Zentrik"));
    shoot("text");
    Select<TLabelLine>(main);
    shoot("line");
    Select<TLabelRect>(main);
    shoot("shape");
    Select<TLabelConvert>(main);
    shoot("inverted_block");
    Select<TLabelPic>(main);
    shoot("picture");
    Select<TLabelGrid>(main);
    shoot("grid");
}

} // namespace
