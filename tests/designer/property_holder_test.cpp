/*
 * Checks how an element leads to its property page and how the document controller reports and
 * records edits. PanelKindFor turns an element into a page kind, and TPropertyHolder shows the
 * page of a given kind under a caption. The controller tests change the document through Replace,
 * Edit, Undo and Redo and count the signals with spies, which are connected before the first
 * change so that no emission is missed.
 */
#include "designer/document_controller.h"
#include "designer/property_holder.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_bar2d.h"
#include "label/elements/label_convert.h"
#include "label/elements/label_grid.h"
#include "label/elements/label_line.h"
#include "label/elements/label_pic.h"
#include "label/elements/label_rect.h"
#include "label/elements/label_text.h"

#include <QLayout>
#include <QScrollArea>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace zentrik;

TEST(PropertyHolderTest, EachElementClassChoosesItsPageAndNoElementThePaper) {
    TLabelPrint doc;
    // The elements are held as TLabelItem, so the kind has to follow from the actual class of the
    // object and not from the pointer's type.
    const std::pair<std::unique_ptr<TLabelItem>, TPanelKind> cases[] = {
        {std::make_unique<TLabelLine>(&doc), TPanelKind::Line},
        {std::make_unique<TLabelRect>(&doc), TPanelKind::Rect},
        {std::make_unique<TLabelText>(&doc), TPanelKind::Text},
        {std::make_unique<TLabelBar1D>(&doc), TPanelKind::Bar1D},
        {std::make_unique<TLabelBar2D>(&doc), TPanelKind::Bar2D},
        {std::make_unique<TLabelPic>(&doc), TPanelKind::Pic},
        {std::make_unique<TLabelConvert>(&doc), TPanelKind::Convert},
        {std::make_unique<TLabelGrid>(&doc), TPanelKind::Grid},
    };
    for (const auto& [item, kind] : cases)
        EXPECT_EQ(PanelKindFor(item.get()), kind) << item->ClassName().toStdString();
    EXPECT_EQ(PanelKindFor(nullptr), TPanelKind::Paper);
}

TEST(PropertyHolderTest, NinePagesScrollAndTheShownOneNamesTheCaption) {
    TPropertyHolder holder;
    // Count closes the enumeration, so a newly added kind is tested here without a change and
    // needs a page with a layout.
    for (int i = 0; i < int(TPanelKind::Count); ++i) {
        const auto kind = TPanelKind(i);
        ASSERT_TRUE(holder.Page(kind)->layout());
        EXPECT_EQ(holder.PageScroll(kind)->widget(), holder.Page(kind));
        holder.ShowPage(kind, QString::number(i));
        EXPECT_EQ(holder.CurrentKind(), kind);
        EXPECT_EQ(holder.windowTitle(), QString::number(i));
    }
}

TEST(DocumentControllerTest, ReplacingAndEditingTellTheListenersAndTheModifiedFlagOnlyWhenItTurns) {
    TDocumentController controller;
    QSignalSpy changed(&controller, &TDocumentController::changed);
    QSignalSpy selection(&controller, &TDocumentController::selectionChanged);
    QSignalSpy modified(&controller, &TDocumentController::modifiedChanged);
    controller.Replace(std::make_unique<TLabelPrint>());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(modified.count(), 0);
    controller.Edit([](TLabelPrint& doc) { doc.IsModified = true; });
    controller.Edit([](TLabelPrint& doc) { doc.PrinterName = QStringLiteral("Other"); });
    // One Replace and two edits make three. The second edit finds the flag already set, so
    // modifiedChanged stays at one emission.
    EXPECT_EQ(changed.count(), 3);
    ASSERT_EQ(modified.count(), 1);
    EXPECT_TRUE(modified.at(0).at(0).toBool());
    // Removing a modified document turns the flag back to false, which is the second emission.
    controller.Replace(nullptr);
    EXPECT_EQ(controller.Document(), nullptr);
    ASSERT_EQ(modified.count(), 2);
    EXPECT_FALSE(modified.at(1).at(0).toBool());
}

// Steps are compared by the layout the snapshots record: a move is one step, a change that moved
// nothing is none, and undoing an element's creation leaves no current element behind.
TEST(DocumentControllerTest, EveryCompletedEditThatMovesSomethingIsOneUndoStep) {
    TDocumentController controller(std::make_unique<TLabelPrint>());
    TLabelPrint& doc = *controller.Document();
    QSignalSpy undoState(&controller, &TDocumentController::undoStateChanged);
    // The pointer is still read after undo has taken the rectangle out of Items, so the test
    // relies on a removed element staying alive.
    TLabelItem* rect = nullptr;
    controller.Edit(
        [&rect](TLabelPrint& label) { rect = label.AddItem(std::make_unique<TLabelRect>(&label)); });
    const Length left = rect->Left;
    controller.Edit([rect](TLabelPrint&) { rect->Offset(Length::FromMm(5), Length()); });
    controller.Edit([](TLabelPrint& label) { label.PrinterName = QStringLiteral("Other"); });
    EXPECT_EQ(doc.listContent.size(), 3) << "the empty label, the added and the moved rectangle";
    ASSERT_GE(undoState.count(), 3);
    // The two values tell whether undo and redo are possible; after a fresh edit there is nothing
    // to redo.
    EXPECT_EQ(undoState.last(), (QList<QVariant>{true, false}));

    controller.Undo();
    EXPECT_EQ(rect->Left, left);
    EXPECT_EQ(undoState.last(), (QList<QVariant>{true, true}));
    controller.Redo();
    EXPECT_EQ(rect->Left, left + Length::FromMm(5));
    // The first undo takes back the move again and the second the creation, which leads to the
    // empty label recorded first.
    controller.Undo();
    controller.Undo();
    EXPECT_TRUE(doc.Items.empty());
    EXPECT_EQ(doc.CurPrintItem, nullptr);
    EXPECT_FALSE(rect->Selected);
    controller.Redo();
    EXPECT_EQ(doc.Items.size(), 1u);
    EXPECT_EQ(rect->Left, left);
}
