/*
 * Drives the document's undo list and checks which elements return, where, and in what state.
 * Adding, deleting, copying and dragging store a snapshot of the layout in listContent, and
 * listPos marks the present one; UnDo and ReDo move that mark and restore the snapshot there.
 * Elements that a snapshot lacks move from Items to ItemsRemoved and stay alive, so the pointers
 * held by the tests remain usable. Snapshots hold names, places and sizes, not content.
 */
#include "label/document/label_print.h"
#include "label/elements/label_line.h"
#include "label/elements/label_rect.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace zentrik;

namespace {

Length Mm(double mm) {
    return Length::FromMm(mm);
}

TLabelItem* AddShape(TLabelPrint& doc) {
    // The document takes ownership and stores a snapshot, so each call is one undo step.
    return doc.AddItem(std::make_unique<TLabelRect>(&doc));
}

// One whole drag is one undo step. Both later points are measured from the press at 0,0, so
// releasing at the same point adds no further movement.
void Drag(TLabelPrint& doc, double dx, double dy) {
    doc.StartMoving(Mm(0), Mm(0));
    doc.DoingMoving(Mm(dx), Mm(dy));
    doc.StopMoving(Mm(dx), Mm(dy));
}

// Compares addresses, not names, because a copy shares its name with the original.
bool Contains(const TItemList& items, const TLabelItem* item) {
    return std::any_of(items.begin(), items.end(), [item](const auto& p) { return p.get() == item; });
}

} // namespace

TEST(Undo, ANewDocumentHoldsTheEmptyLabelAsItsOnlySnapshot) {
    TLabelPrint doc;
    EXPECT_EQ(doc.listContent.size(), 1);
    EXPECT_EQ(doc.listPos, 0);
    EXPECT_FALSE(doc.CanUnDo()) << "there is nothing before the label as it started";
    EXPECT_FALSE(doc.CanReDo());
    EXPECT_FALSE(doc.IsModified);
}

TEST(Undo, AddMoveThenUndoAndRedoTwice) {
    TLabelPrint doc;
    TLabelItem* item = AddShape(doc);
    Drag(doc, 7, 3);
    // The three snapshots are the empty label, the shape at 10,10 and the shape at 17,13.
    ASSERT_EQ(doc.listContent.size(), 3);

    doc.UnDo();
    EXPECT_EQ(item->Left, Mm(10));
    EXPECT_EQ(item->Top, Mm(10));
    doc.UnDo();
    EXPECT_TRUE(doc.Items.empty());
    EXPECT_TRUE(Contains(doc.ItemsRemoved, item));
    EXPECT_EQ(doc.listPos, 0);

    doc.ReDo();
    doc.ReDo();
    ASSERT_EQ(doc.Items.size(), 1u);
    EXPECT_EQ(doc.Items.front().get(), item);
    EXPECT_EQ(item->Left, Mm(17));
    EXPECT_EQ(item->Bottom, Mm(23));
    EXPECT_TRUE(doc.ItemsRemoved.empty());
    EXPECT_FALSE(doc.CanReDo());
}

TEST(Undo, ADeletedElementReturnsOnTopWithItsSettings) {
    TLabelPrint doc;
    auto* first = static_cast<TLabelRect*>(AddShape(doc));
    first->IsFill = true;
    first->Radius = Mm(3.5);
    TLabelItem* second = AddShape(doc);
    doc.DelItem(first);
    doc.UnDo();
    ASSERT_EQ(doc.Items.size(), 2u);
    EXPECT_EQ(doc.Items[0].get(), second);
    EXPECT_EQ(doc.Items[1].get(), first);
    // The returned element goes to the end of Items and Order is numbered from that place, so it
    // comes back as 2 although it was first.
    EXPECT_EQ(first->Order, 2);
    EXPECT_EQ(second->Order, 1);
    // Fill and radius are not in the snapshot; they survive because the same object comes back.
    EXPECT_TRUE(first->IsFill);
    EXPECT_EQ(first->Radius, Mm(3.5));
    EXPECT_TRUE(doc.ItemsRemoved.empty());
}

// Undo stops at the label as it started: a press there would change nothing.
TEST(Undo, UndoStopsAtTheFirstSnapshotAndRedoWalksForward) {
    TLabelPrint doc;
    TLabelItem* item = AddShape(doc);
    doc.UnDo();
    EXPECT_EQ(doc.listPos, 0);
    EXPECT_TRUE(doc.Items.empty());
    EXPECT_FALSE(doc.CanUnDo());
    EXPECT_TRUE(doc.CanReDo());
    // Cleared by hand so that an undo with nowhere to go can be seen to leave it alone.
    doc.IsModified = false;
    doc.UnDo();
    EXPECT_EQ(doc.listPos, 0);
    EXPECT_FALSE(doc.IsModified);

    doc.ReDo();
    EXPECT_EQ(doc.listPos, 1);
    ASSERT_EQ(doc.Items.size(), 1u);
    EXPECT_EQ(doc.Items.front().get(), item);
    EXPECT_FALSE(doc.CanReDo());

    doc.UnDo();
    AddShape(doc);
    EXPECT_EQ(doc.listContent.size(), 2) << "a push at the first snapshot drops the redo step";
    EXPECT_EQ(doc.listPos, 1);
}

// A snapshot of the layout the present one holds (a press that moved nothing) is no undo step.
TEST(Undo, ASnapshotOfAnUnchangedLayoutIsNoStep) {
    TLabelPrint doc;
    TLabelItem* item = AddShape(doc);
    Drag(doc, 4, 0);
    doc.UnDo();
    ASSERT_TRUE(doc.CanReDo());
    Drag(doc, 0, 0);
    doc.SaveCurState();
    EXPECT_EQ(doc.listContent.size(), 3);
    EXPECT_TRUE(doc.CanReDo()) << "nothing changed, so the redo step stays";
    doc.ReDo();
    EXPECT_EQ(item->Left, Mm(14));
}

TEST(Undo, TheListKeepsTheFiftyNewestSnapshots) {
    TLabelPrint doc;
    TLabelItem* item = AddShape(doc);
    doc.SelectAll();
    // With the empty label and the added shape this makes 62 snapshots. The twelve oldest are
    // dropped: those two and the first ten offsets.
    for (int i = 0; i < 60; ++i) {
        doc.Offset(Mm(1), Mm(0));
        doc.SaveCurState();
    }
    EXPECT_EQ(doc.listContent.size(), 50);
    EXPECT_EQ(doc.listPos, 49);
    for (int i = 0; i < 60; ++i)
        doc.UnDo();
    EXPECT_EQ(doc.listPos, 0);
    EXPECT_EQ(item->Left, Mm(10 + 11)) << "the oldest kept snapshot is the 11th offset";
}

TEST(Undo, ANewSnapshotDropsTheRedoSteps) {
    TLabelPrint doc;
    TLabelItem* item = AddShape(doc);
    Drag(doc, 1, 0);
    Drag(doc, 1, 0);
    doc.UnDo();
    doc.UnDo();
    EXPECT_TRUE(doc.CanReDo());
    Drag(doc, 0, 5);
    EXPECT_FALSE(doc.CanReDo());
    // The two undos return to the snapshot after the add. The new drag cuts off both moves behind
    // it and adds its own: empty label, added shape, new place.
    EXPECT_EQ(doc.listContent.size(), 3);
    doc.UnDo();
    EXPECT_EQ(item->Left, Mm(10));
    EXPECT_EQ(item->Top, Mm(10));
}

TEST(Undo, ARestoreGivesBackPlaceAndSizeButNotContent) {
    TLabelPrint doc;
    auto* line = static_cast<TLabelLine*>(doc.AddItem(std::make_unique<TLabelLine>(&doc)));
    line->LineWidth = Mm(1.25);
    doc.SaveCurState();
    line->Left = Mm(40);
    line->SetWidth(Mm(-30)); // drawn from right to left
    // A change of line width is no layout change, so neither undo nor redo touches it. The
    // negative width has to survive the redo with its sign, or the line would change direction.
    line->LineWidth = Mm(2);
    doc.SaveCurState();
    doc.UnDo();
    EXPECT_EQ(line->Left, Mm(10));
    EXPECT_EQ(line->Right, Mm(20));
    EXPECT_EQ(line->LineWidth, Mm(2));
    doc.ReDo();
    EXPECT_EQ(line->Left, Mm(40));
    EXPECT_EQ(line->Width(), Mm(-30));
}

TEST(Undo, UndoingACopyRemovesTheCopyNotTheOriginal) {
    TLabelPrint doc;
    TLabelItem* original = AddShape(doc);
    TLabelItem* copy = doc.CopyItem(original);
    ASSERT_EQ(copy->Name, original->Name);
    doc.UnDo();
    ASSERT_EQ(doc.Items.size(), 1u);
    EXPECT_EQ(doc.Items.front().get(), original);
    EXPECT_TRUE(Contains(doc.ItemsRemoved, copy));
    doc.ReDo();
    EXPECT_EQ(doc.Items.back().get(), copy);
    EXPECT_EQ(copy->Left, Mm(15));
}

TEST(Undo, AReusedNameNeverBringsBackTheWrongElement) {
    TLabelPrint doc;
    AddShape(doc);
    TLabelItem* gone = AddShape(doc);
    // Deleting frees the name, and the next shape takes it. Finding elements by name alone would
    // then confuse the two, so the restore has to tell them apart by identity.
    doc.DelItem(gone);
    TLabelItem* successor = AddShape(doc);
    ASSERT_EQ(successor->Name, gone->Name);
    doc.UnDo();
    EXPECT_FALSE(Contains(doc.Items, successor));
    doc.ReDo();
    EXPECT_TRUE(Contains(doc.Items, successor));
    EXPECT_FALSE(Contains(doc.Items, gone));
    doc.UnDo();
    doc.UnDo();
    EXPECT_TRUE(Contains(doc.Items, gone));
    EXPECT_FALSE(Contains(doc.Items, successor));
}

TEST(Undo, ARestoreDeselectsWhatItRemovesAndClearsTheCurrentElement) {
    TLabelPrint doc;
    TLabelItem* kept = AddShape(doc);
    TLabelItem* added = AddShape(doc);
    kept->Selected = true;
    ASSERT_EQ(doc.CurPrintItem, added);
    // Here and below, the undo takes out the current element, so the pointer must become null
    // instead of naming something no longer on the label.
    doc.UnDo();
    EXPECT_FALSE(added->Selected);
    EXPECT_EQ(doc.CurPrintItem, nullptr);
    EXPECT_TRUE(kept->Selected) << "elements that stay keep their selection";

    doc.CurPrintItem = kept;
    doc.UnDo();
    EXPECT_EQ(doc.CurPrintItem, nullptr);
    EXPECT_FALSE(kept->Selected);
}

TEST(Undo, UndoAndRedoMarkTheLabelModified) {
    TLabelPrint doc;
    AddShape(doc);
    Drag(doc, 3, 3);
    doc.IsModified = false;
    doc.UnDo();
    EXPECT_TRUE(doc.IsModified);
    doc.IsModified = false;
    doc.ReDo();
    EXPECT_TRUE(doc.IsModified);
}

TEST(Undo, ClearingTheListStartsItAfresh) {
    TLabelPrint doc;
    AddShape(doc);
    AddShape(doc);
    doc.ClearUnDoList();
    EXPECT_TRUE(doc.listContent.isEmpty());
    // A cleared list has no present snapshot, unlike a new document, which starts with one. Undo
    // and redo then do nothing, and the next save becomes the first snapshot.
    EXPECT_EQ(doc.listPos, -1);
    EXPECT_FALSE(doc.CanUnDo());
    EXPECT_FALSE(doc.CanReDo());
    doc.UnDo();
    doc.ReDo();
    EXPECT_EQ(doc.Items.size(), 2u);
    doc.SaveCurState();
    EXPECT_EQ(doc.listContent.size(), 1);
    EXPECT_EQ(doc.listPos, 0);
}

TEST(Undo, ALoadedLabelIsTheOnlySnapshot) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.zlt");
    {
        TLabelPrint doc;
        AddShape(doc);
        AddShape(doc);
        doc.SaveToFile(path);
    }
    TLabelPrint doc;
    // Loading replaces the empty snapshot the new document began with; otherwise one undo would
    // empty the loaded label.
    doc.LoadFromFile(path);
    EXPECT_EQ(doc.listContent.size(), 1);
    EXPECT_EQ(doc.listPos, 0);
    doc.UnDo();
    EXPECT_EQ(doc.Items.size(), 2u);
    doc.ReDo();
    EXPECT_EQ(doc.Items.size(), 2u);
}

TEST(UndoSnapshot, TheSnapshotTextNamesEachElementsPlace) {
    TLabelPrint doc;
    TLabelItem* line = doc.AddItem(std::make_unique<TLabelLine>(&doc));
    // Left stays at 10, so the width becomes 2.5 - 10 = -7.5 and is written with its sign.
    line->Right = Mm(2.5);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(doc.SavePosToString().toUtf8().constData()));
    const pugi::xml_node root = xml.document_element();
    EXPECT_STREQ(root.name(), "LablePrint_POS");
    const pugi::xml_node node = root.child("Items").child("TLabelLine");
    ASSERT_TRUE(node);
    EXPECT_STREQ(node.child_value("Name"), "Line1");
    EXPECT_STREQ(node.child_value("Left"), "10");
    EXPECT_STREQ(node.child_value("Top"), "10");
    EXPECT_STREQ(node.child_value("Width"), "-7.5");
    EXPECT_STREQ(node.child_value("Height"), "10");
    EXPECT_STREQ(node.child_value("Order"), "1");
    // Selection is left out, so selecting something does not count as a change of layout.
    EXPECT_FALSE(node.child("Selected"));
}

// A snapshot written elsewhere, without identities: elements are found by name, the first one of
// that name in list order, and elements it does not name are removed.
TEST(UndoSnapshot, AHandWrittenSnapshotMatchesByName) {
    TLabelPrint doc;
    TLabelItem* a = AddShape(doc);
    TLabelItem* copy = doc.CopyItem(a);
    TLabelItem* b = AddShape(doc);
    // The reader finds the list below another node and with a lower-case name, and takes 4,5 as
    // 4.5, so Bottom is 2 + 4.5. The entry that matches no element is passed over, and Order 9 is
    // ignored in favour of the place in the list.
    doc.LoadPosFromString(QStringLiteral("<?xml version=\"1.0\"?><LablePrint_POS><Wrap><items>"
                                         "<TLabelRect><Name>Shape1</Name><Left>1</Left><Top>2</Top>"
                                         "<Width>3</Width><Height>4,5</Height><Order>9</Order></TLabelRect>"
                                         "<TLabelRect><Name>Nobody</Name></TLabelRect>"
                                         "</items></Wrap></LablePrint_POS>"));
    EXPECT_EQ(a->Left, Mm(1));
    EXPECT_EQ(a->Right, Mm(4));
    EXPECT_EQ(a->Bottom, Mm(6.5));
    EXPECT_EQ(copy->Left, Mm(15)) << "only the first element of the name takes the entry";
    EXPECT_TRUE(Contains(doc.Items, copy)) << "its name is in the snapshot, so it stays";
    EXPECT_TRUE(Contains(doc.ItemsRemoved, b));
    EXPECT_EQ(a->Order, 1);
    EXPECT_EQ(copy->Order, 2);
}

TEST(UndoSnapshot, TextsThatAreNotSnapshotsChangeNothing) {
    for (const char* text : {"", "not xml", "<LablePrint><Items/></LablePrint>", "<lableprint_pos/>"}) {
        TLabelPrint doc;
        TLabelItem* a = AddShape(doc);
        // A restore would renumber the element to 1, so a 5 that stays shows that the text was
        // refused. The root name must match in case as well.
        a->Order = 5;
        doc.LoadPosFromString(QString::fromUtf8(text));
        EXPECT_EQ(doc.Items.size(), 1u) << text;
        EXPECT_EQ(a->Order, 5) << text;
    }
    TLabelPrint doc;
    TLabelItem* a = AddShape(doc);
    a->Order = 5;
    doc.LoadPosFromString(QStringLiteral("<LablePrint_POS/>"));
    EXPECT_EQ(doc.Items.size(), 1u) << "without Items nothing is removed";
    EXPECT_EQ(a->Order, 1) << "but the elements are renumbered";
}
