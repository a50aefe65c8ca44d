/*
 * Checks a label grid from its size lists to its printed lines. The row and column lists hold the
 * sizes in millimetres, and the first tests show counts, lists and the outer box following each
 * other when one of them is set. Later tests draw the grid into a bitmap and count dark pixels,
 * send it through the label file format and copy it. The last two print it at the four
 * quarter-turn codes and compare the ink with an expected box. Most grids are built on a document
 * but never added to its items; the round trip is the one that hands its grid over.
 */
#include "label/elements/label_grid.h"

#include "label/document/label_print.h"
#include "label/elements/rotate_in_box.h"
#include "label/foundation/picture.h"
#include "label/foundation/printer.h"
#include "platform/exception.h"
#include "platform/round.h"
#include "text_test_support.h"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

using test::InkBounds;

Length Mm(double mm) {
    return Length::FromMm(mm);
}

// Dark pixels along a row or a column of the image.
int DarkInRow(const QImage& image, int y) {
    // Each comparison adds 0 or 1. Pixels lighter than mid-grey are not counted, so a faint
    // smoothed edge does not widen a line.
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += qGray(image.pixel(x, y)) < 128;
    return n;
}

int DarkInColumn(const QImage& image, int x) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += qGray(image.pixel(x, y)) < 128;
    return n;
}

TEST(LabelGrid, NewGridIsThreeByThreeOfTenMillimetres) {
    TLabelPrint doc;
    TLabelGrid grid(&doc);
    // The rectangle is left, top, width and height in millimetres, so 30 is the sum of three tens
    // and not the right edge.
    EXPECT_EQ(grid.ItemRect(), QRectF(10, 10, 30, 30));
    EXPECT_EQ(grid.RowCnt(), 3);
    EXPECT_EQ(grid.ColumnCnt(), 3);
    EXPECT_EQ(grid.RowHeights(), "10,10,10");
    EXPECT_EQ(grid.ColumnWidths(), "10,10,10");
    EXPECT_EQ(grid.LineWidthBorder, Mm(0.5));
    EXPECT_EQ(grid.LineWidthInner, Mm(0.2));
    EXPECT_TRUE(grid.HasTopLine && grid.HasBottomLine && grid.HasLeftLine && grid.HasRightLine);
}

TEST(LabelGrid, CountsExtendOrCutTheLists) {
    TLabelPrint doc;
    TLabelGrid grid(&doc);
    grid.SetRowHeights(QStringLiteral("10,8,8"));
    // Growing repeats the last entry: 10 + 4 * 8 = 42 mm. Shrinking drops entries from the end,
    // which leaves 10 + 8 = 18 mm. The height follows the list both times.
    grid.SetRowCnt(5);
    EXPECT_EQ(grid.RowHeights(), "10,8,8,8,8");
    EXPECT_EQ(grid.Height(), Mm(42));
    grid.SetRowCnt(2);
    EXPECT_EQ(grid.RowHeights(), "10,8");
    EXPECT_EQ(grid.RowCnt(), 2);
    EXPECT_EQ(grid.Height(), Mm(18));

    grid.SetColumnWidths(QStringLiteral("12.5,7.25,"));
    EXPECT_EQ(grid.ColumnCnt(), 2) << "a trailing comma adds no entry";
    EXPECT_EQ(grid.Width(), Mm(19.75));
    grid.SetColumnCnt(3);
    EXPECT_EQ(grid.ColumnWidths(), "12.5,7.25,7.25");
}

TEST(LabelGrid, BadSizesAreRefusedAndChangeNothing) {
    TLabelPrint doc;
    TLabelGrid grid(&doc);
    grid.SetRowHeights(QStringLiteral("10,8,8"));
    // Run after each refusal, so a setter that stored part of its input before throwing is caught
    // at the input that caused it. The height is 10 + 8 + 8 = 26 mm.
    const auto unchanged = [&] {
        EXPECT_EQ(grid.RowHeights(), "10,8,8");
        EXPECT_EQ(grid.RowCnt(), 3);
        EXPECT_EQ(grid.Height(), Mm(26));
    };
    // A list with no entries, an empty entry between two others and a non-number are all refused.
    // Only an empty entry after the last comma is let through, as the test above shows.
    for (const QString& text :
         {QString(), QStringLiteral(","), QStringLiteral("10,,8"), QStringLiteral("10,x")}) {
        EXPECT_THROW(grid.SetRowHeights(text), EConvertError) << text.toStdString();
        unchanged();
    }
    for (int n : {0, -1}) {
        EXPECT_THROW(grid.SetRowCnt(n), EConvertError);
        EXPECT_THROW(grid.SetColumnCnt(n), EConvertError);
        unchanged();
    }
    EXPECT_EQ(grid.ColumnWidths(), "10,10,10");
}

TEST(LabelGrid, ResizingScalesTheSizes) {
    TLabelPrint doc;
    TLabelGrid grid(&doc);
    // SetHeight changes the outer size and HeightChange then brings the list into line with it: 45
    // / 30 = 1.5, so each 10 becomes 15.
    grid.SetHeight(Mm(45));
    grid.HeightChange();
    EXPECT_EQ(grid.RowHeights(), "15,15,15");

    grid.SetColumnWidths(QStringLiteral("4,3,3"));
    // 10 mm over three columns gives 3.3333 in the text, which sums to 9.9999. The width must
    // still be 10 mm and not the sum of the rounded texts.
    grid.EqualCols();
    EXPECT_EQ(grid.ColumnWidths(), "3.3333,3.3333,3.3333");
    EXPECT_EQ(grid.Width(), Mm(10));

    // Sizes that sum to 0 cannot be scaled: the new size is shared out equally.
    grid.SetRowHeights(QStringLiteral("0,0"));
    // Scaling would divide by the old sum, here 0. The two rows get 9 / 2 = 4.5 mm each instead.
    grid.SetHeight(Mm(9));
    EXPECT_NO_THROW(grid.HeightChange());
    EXPECT_EQ(grid.RowHeights(), "4.5,4.5");
    grid.EqualRows();
    EXPECT_EQ(grid.RowHeights(), "4.5,4.5");
}

// The grid drawn in the design view at 10 pixels per millimetre.
QImage Drawn(TLabelGrid& grid) {
    // The scale comes from the document's DPI, so the caller sets 254 beforehand: 254 / 25.4 = 10.
    // The image then covers 50 mm each way.
    QImage image = MakeBitmap(500, 500);
    TCanvas canvas(image);
    grid.DrawSelf(canvas, Mm(0), Mm(0), 1, false);
    return image;
}

TEST(LabelGrid, LinesAtTheListPositionsWithTheirWidths) {
    TLabelPrint doc;
    doc.DPI = 254;
    TLabelGrid grid(&doc);
    grid.SetRowHeights(QStringLiteral("10,5"));
    grid.SetColumnWidths(QStringLiteral("20"));
    grid.LineWidthInner = Mm(0.01);
    const QImage image = Drawn(grid);
    // Rows at y = 100, 200 and 250; the inner line is below half a pixel and still drawn.
    EXPECT_GE(DarkInRow(image, 100), 200);
    EXPECT_GE(DarkInRow(image, 200), 200);
    EXPECT_GE(DarkInRow(image, 250), 200);
    // Halfway down the first row no horizontal line is near, so only the left and right borders
    // count, each 0.5 mm * 10 = 5 pixels thick.
    EXPECT_EQ(DarkInRow(image, 150), 2 * 5) << "two border lines of 0.5 mm cross the row";
    // Counts the image rows that are dark over the full 20 mm. Exactly one means the 0.01 mm line
    // came out one pixel thick. The window from 190 to 209 stays clear of the borders at 100 and
    // 250.
    int inner = 0;
    for (int y = 190; y < 210; ++y)
        inner += DarkInRow(image, y) >= 200;
    EXPECT_EQ(inner, 1);
    // The left edge is at 10 mm and the right one at 10 + 20 = 30 mm. Both run over 15 mm, which
    // is 150 pixels.
    EXPECT_GE(DarkInColumn(image, 100), 150);
    EXPECT_GE(DarkInColumn(image, 300), 150);

    // The four switches govern the outer lines alone; the row line at y = 200 must survive them.
    grid.HasTopLine = grid.HasBottomLine = grid.HasLeftLine = grid.HasRightLine = false;
    const QImage inside = Drawn(grid);
    EXPECT_EQ(DarkInRow(inside, 100), 0);
    EXPECT_EQ(DarkInColumn(inside, 100), 1) << "only where the inner row line starts";
    EXPECT_GE(DarkInRow(inside, 200), 200);
}

TEST(LabelGrid, LabelFileRoundTripAndReadDefaults) {
    TLabelPrint doc;
    auto grid = std::make_unique<TLabelGrid>(&doc);
    grid->SetRowHeights(QStringLiteral("6.5,7"));
    grid->SetColumnWidths(QStringLiteral("11,12,13,14"));
    grid->LineWidthBorder = Mm(0.8);
    grid->LineWidthInner = Mm(0.3);
    grid->HasLeftLine = false;
    // The document takes ownership here and the local pointer is empty afterwards, so every
    // setting has to be made before this line.
    doc.Items.push_back(std::move(grid));
    TLabelPrint back;
    back.LoadFromString(doc.SaveToString());
    ASSERT_EQ(back.Items.size(), 1u);
    const auto& g = dynamic_cast<const TLabelGrid&>(*back.Items[0]);
    EXPECT_EQ(g.RowHeights(), "6.5,7");
    EXPECT_EQ(g.ColumnWidths(), "11,12,13,14");
    EXPECT_EQ(g.RowCnt(), 2);
    EXPECT_EQ(g.ColumnCnt(), 4);
    // The box is rebuilt from the lists: 11 + 12 + 13 + 14 = 50 mm wide and 6.5 + 7 = 13.5 mm
    // high.
    EXPECT_EQ(g.ItemRect(), QRectF(10, 10, 50, 13.5));
    EXPECT_EQ(g.LineWidthBorder, Mm(0.8));
    EXPECT_EQ(g.LineWidthInner, Mm(0.3));
    EXPECT_FALSE(g.HasLeftLine);
    EXPECT_TRUE(g.HasTopLine && g.HasRightLine && g.HasBottomLine);

    TLabelPrint old;
    old.LoadFromString(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><LablePrint><Items>"
                                      "<TLabelGrid><Name>G</Name><Left>1</Left><Top>1</Top><Width>5</Width>"
                                      "<Height>5</Height></TLabelGrid></Items></LablePrint>"));
    ASSERT_EQ(old.Items.size(), 1u);
    const auto& o = dynamic_cast<const TLabelGrid&>(*old.Items[0]);
    EXPECT_EQ(o.RowHeights(), "10,8,8");
    EXPECT_EQ(o.Height(), Mm(26));
    EXPECT_EQ(o.LineWidthInner, Mm(0.5));
    EXPECT_FALSE(o.HasTopLine || o.HasBottomLine || o.HasLeftLine || o.HasRightLine);

    TLabelPrint bad;
    bad.LoadFromString(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><LablePrint><Items>"
                                      "<TLabelGrid><RowHeights>4,x</RowHeights><ColumnWidths>,</ColumnWidths>"
                                      "</TLabelGrid><TLabelLine/></Items></LablePrint>"));
    ASSERT_EQ(bad.Items.size(), 2u) << "the rest of the label still loads";
    const auto& b = dynamic_cast<const TLabelGrid&>(*bad.Items[0]);
    // Unreadable lists leave the sizes of a new grid in place, unlike absent ones, which read as
    // 10,8,8.
    EXPECT_EQ(b.RowHeights(), "10,10,10");
    EXPECT_EQ(b.ColumnWidths(), "10,10,10");
    EXPECT_EQ(b.Height(), Mm(30));
}

TEST(LabelGrid, CopyTakesListsAndSwitches) {
    TLabelPrint doc;
    TLabelGrid grid(&doc);
    grid.SetRowHeights(QStringLiteral("5,6"));
    grid.HasRightLine = false;
    const auto copy = grid.Copy();
    const auto& g = dynamic_cast<const TLabelGrid&>(*copy);
    // The copy lies 5 mm further right and down than its source; its height is 5 + 6 = 11 mm.
    EXPECT_EQ(g.ItemRect(), QRectF(15, 15, 30, 11));
    EXPECT_EQ(g.RowHeights(), "5,6");
    EXPECT_FALSE(g.HasRightLine);
}

// The grid printed alone on a 300-dpi page capture lies where the design view draws it, turned
// with the label.
class PrintedGrid : public ::testing::TestWithParam<int> {};

TEST_P(PrintedGrid, PrintsInItsTurnedBox) {
    const int angle = GetParam();
    auto capture = std::make_shared<TPageCapture>(QStringLiteral("grid capture"), 300, 300);
    Printer().InstallCapture(capture);
    SetPrinterPaper(800, 800, 1);
    TLabelPrint doc;
    // The design drawing gets the resolution of the page capture, so both bitmaps have 300 / 25.4
    // = 11.81 pixels per millimetre and can be compared directly.
    doc.DPI = 300;
    doc.PaperWidth = Mm(60);
    doc.PaperHeight = Mm(40);
    TLabelGrid grid(&doc);
    grid.SetColumnWidths(QStringLiteral("15,20"));
    grid.SetRowHeights(QStringLiteral("8,12"));

    Printer().BeginDoc();
    const double d = MmToPrinterX(1);
    using PrintFn = void (TLabelGrid::*)(TCanvas&, Length, Length, double, double);
    // Indexed by the angle code, so the order must match the codes that RotateBitmap takes below.
    const PrintFn fns[] = {&TLabelGrid::PrintSelf, &TLabelGrid::PrintSelf90, &TLabelGrid::PrintSelf180,
                           &TLabelGrid::PrintSelf270};
    (grid.*fns[angle])(Printer().Canvas(), Mm(2), Mm(3), d, d);
    Printer().EndDoc();
    Printer().RemoveCapture(capture);

    // The bitmap has the size of the whole label, 709 x 472 pixels. Turning it moves the grid
    // about the label and not about its own corner.
    QImage design = MakeBitmap(int(Round(d * 60)), int(Round(d * 40)));
    {
        TCanvas canvas(design);
        grid.DrawSelf(canvas, Mm(2), Mm(3), 1, false);
    }
    RotateBitmap(design, angle);
    const TRect expected = InkBounds(design);
    const TRect printed = InkBounds(capture->Pages().back());
    // Two pixels of leeway cover rounding. The box is 35 x 20 mm, so a missed quarter turn would
    // exchange its sides and fail clearly.
    EXPECT_NEAR(printed.Left, expected.Left, 2);
    EXPECT_NEAR(printed.Top, expected.Top, 2);
    EXPECT_NEAR(printed.Right, expected.Right, 2);
    EXPECT_NEAR(printed.Bottom, expected.Bottom, 2);
}

// With unequal resolutions across and down, a grid turns in the same sheet box as the other
// elements: the paper's width at dx and its height at dy dots per millimetre.
TEST(LabelGrid, TurnsInTheSheetBoxOfTheOtherElements) {
    TLabelPrint doc;
    doc.PaperWidth = Mm(60);
    doc.PaperHeight = Mm(40);
    TLabelGrid grid(&doc);
    const double dx = 8, dy = 12;
    for (int angle = 0; angle < 4; ++angle) {
        QImage page = MakeBitmap(800, 800);
        {
            TCanvas canvas(page);
            grid.Print_com(canvas, Mm(0), Mm(0), dx, dy, angle);
        }
        // All four edges use dx, because dy enters only through the sheet's height: 40 * 12 = 480
        // dots, where dx would give 320.
        TRect box{ToPixel(dx, grid.Left, Mm(0)), ToPixel(dx, grid.Top, Mm(0)), ToPixel(dx, grid.Right, Mm(0)),
                  ToPixel(dx, grid.Bottom, Mm(0))};
        RotateRectInBox(box, int(Round(dx * 60)), int(Round(dy * 40)), angle);
        const TRect ink = InkBounds(page);
        EXPECT_NEAR(ink.Left, box.Left, 3) << angle;
        EXPECT_NEAR(ink.Top, box.Top, 3) << angle;
        EXPECT_NEAR(ink.Right, box.Right, 3) << angle;
        EXPECT_NEAR(ink.Bottom, box.Bottom, 3) << angle;
    }
}

// The codes index a table of four print methods, so a value outside 0 to 3 would read past its
// end.
INSTANTIATE_TEST_SUITE_P(LabelRotations, PrintedGrid, ::testing::Values(0, 1, 2, 3));

} // namespace
} // namespace zentrik
