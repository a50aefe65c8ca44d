/*
 * Pins down how label items and their rotation helpers behave, partly through plain geometry and
 * partly through painted pixels. The drawing tests set a box in millimetres, paint the item
 * through a canvas onto a bitmap, let the canvas go out of scope, and only then sample or count
 * dark pixels. Items point back to the document they were built with, which supplies the
 * resolution for design drawing and the sheet size for turned printing.
 */
#include "label/document/label_print.h"
#include "label/elements/label_convert.h"
#include "label/elements/label_line.h"
#include "label/elements/label_rect.h"
#include "label/elements/rotate_in_box.h"

#include <gtest/gtest.h>

using namespace zentrik;

namespace {

Length Mm(double mm) {
    return Length::FromMm(mm);
}

// The midpoint threshold gives a yes or no even for a grey pixel, so a partly covered edge counts
// once it is more than about half black.
bool Dark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// Scans the full height, so the result is the line's thickness only while nothing else is painted
// in that column.
int DarkInColumn(const QImage& image, int x) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += Dark(image, x, y);
    return n;
}

int DarkInRow(const QImage& image, int y) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += Dark(image, x, y);
    return n;
}

// A document at 254 dpi, so the design view draws 10 pixels per millimetre.
struct Fixture {
    // Declared inside the fixture so that items created after it are destroyed before the document
    // they point to.
    TLabelPrint doc;
    QImage image = MakeBitmap(400, 300);
    Fixture() { doc.DPI = 254; }
    // Does not clear the image, so successive calls stack items in call order.
    void Draw(TLabelItem& item) {
        TCanvas canvas(image);
        item.DrawSelf(canvas, Length(), Length(), 1.0, true);
    }
};

template <class T> void SetBox(T& item, double l, double t, double r, double b) {
    item.Left = Mm(l);
    item.Top = Mm(t);
    item.Right = Mm(r);
    item.Bottom = Mm(b);
}

} // namespace

TEST(LabelItem, SizingKeepsOneMillimetreUnlessALine) {
    TLabelPrint doc;
    TLabelRect rect(&doc);
    SetBox(rect, 10, 10, 30, 20);
    rect.StartSizing(Mm(10), Mm(15));
    // Dragging the left edge to 40 would pass the right edge at 30, so it stops 1 mm short, at 29.
    rect.SizingLeft(Mm(40), Mm(15));
    EXPECT_EQ(std::tuple(rect.Left, rect.Right), std::tuple(Mm(29), Mm(30)));
    // The limit follows the current left edge, which the previous step moved: 29 + 1 = 30 for the
    // right, 10 + 1 = 11 for the bottom.
    rect.SizingRightBottom(Mm(0), Mm(0));
    EXPECT_EQ(std::tuple(rect.Right, rect.Bottom), std::tuple(Mm(30), Mm(11)));
    rect.SizingBottom_d(Length(), Mm(-50));
    EXPECT_EQ(rect.Bottom, rect.Top + Mm(1));

    TLabelLine line(&doc);
    SetBox(line, 10, 10, 30, 10);
    line.StartSizing(Mm(30), Mm(10));
    // A line has no minimum and may flip: the right end lands at -5 with the left at 10, giving a
    // width of -15, and zero height is kept.
    line.SizingRightBottom(Mm(-5), Mm(10));
    EXPECT_EQ(line.Width(), Mm(-15));
    EXPECT_EQ(line.Height(), Length());
}

TEST(LabelItem, MovingStartsFromTheSnapshot) {
    TLabelPrint doc;
    TLabelConvert block(&doc);
    block.StartMoving(Mm(1), Mm(1));
    block.DoingMoving(Mm(3), Mm(4));
    // Each move is measured from the start point, not from the last move: 2 - 1 = 1 mm takes the
    // default left of 10 to 11. Adding it to the earlier 2 mm shift would give 13.
    block.DoingMoving(Mm(2), Mm(2));
    EXPECT_EQ(block.ItemRect(), QRectF(QPointF(11, 11), QPointF(41, 31)));
    // Offset, by contrast, is relative to the present position.
    block.Offset(Mm(-1), Mm(0.5));
    EXPECT_EQ(block.ItemRect(), QRectF(QPointF(10, 11.5), QPointF(40, 31.5)));
}

TEST(LabelItem, HitTests) {
    TLabelPrint doc;
    TLabelRect rect(&doc);
    SetBox(rect, 10, 10, 30, 20);
    // Edges themselves do not count as hits; a point must lie strictly inside.
    EXPECT_FALSE(rect.IsMatch(Mm(10), Mm(15)));
    EXPECT_TRUE(rect.IsMatch(Mm(10.0001), Mm(15)));
    EXPECT_FALSE(rect.IsMatch(Mm(20), Mm(20)));

    TLabelLine line(&doc);
    SetBox(line, 30, 10, 10, 10);
    // A flat line has no interior, so it is hit within 1 mm around it, exclusive at 11. The box
    // runs right to left here, so the test must order the ends first.
    EXPECT_TRUE(line.IsMatch(Mm(20), Mm(10.9)));
    EXPECT_FALSE(line.IsMatch(Mm(20), Mm(11)));
    EXPECT_TRUE(line.IsMatch(Mm(9.5), Mm(9.5)));
}

TEST(LabelItem, CopiesMoveFiveMillimetresAndKeepTheirSettings) {
    TLabelPrint doc;
    TLabelRect rect(&doc);
    SetBox(rect, 10, 10, 30, 20);
    rect.Name = "Shape1";
    rect.Order = 4;
    rect.Selected = true;
    rect.RectShape = 2;
    rect.IsFill = true;
    // The copy keeps name, order and owner but drops the selection, and it sits 5 mm right and
    // down so it doesn't hide the original.
    auto copy = rect.Copy();
    // Fatal on failure, because the casts to a reference below would throw for another type.
    ASSERT_TRUE(dynamic_cast<TLabelRect*>(copy.get()));
    EXPECT_EQ(copy->ItemRect(), QRectF(QPointF(15, 15), QPointF(35, 25)));
    EXPECT_EQ(std::tuple(copy->Name, copy->Order, copy->Selected, copy->Owner()),
              std::tuple(QString("Shape1"), 4, false, &doc));
    EXPECT_EQ(dynamic_cast<TLabelRect&>(*copy).RectShape, 2);
    EXPECT_TRUE(dynamic_cast<TLabelRect&>(*copy).IsFill);

    TLabelLine line(&doc);
    line.CapEnd = 8;
    line.CapDash = 2;
    auto lineCopy = line.Copy();
    EXPECT_EQ(dynamic_cast<TLabelLine&>(*lineCopy).CapEnd, 8);
    EXPECT_EQ(dynamic_cast<TLabelLine&>(*lineCopy).CapDash, 2);
    EXPECT_TRUE(dynamic_cast<TLabelConvert*>(TLabelConvert(&doc).Copy().get()));
}

TEST(RotateInBox, QuarterTurns) {
    const TIntRect r{10, 20, 30, 60};
    const struct {
        int code;
        // In a box W by H, code 1 maps (x, y) to (y, W - x), code 2 to (W - x, H - y) and code 3
        // to (H - y, x). Corners are then reordered: for code 1, x from 10 to 30 becomes y from 70
        // to 90. Code 7 leaves the rectangle alone.
        TIntRect out;
    } cases[] = {{0, r}, {1, {20, 70, 60, 90}}, {2, {70, 40, 90, 80}}, {3, {40, 10, 80, 30}}, {7, r}};
    for (const auto& c : cases) {
        TIntRect t = r;
        RotateRectInBox(t, 100, 100 + 0 * c.code, c.code);
        TIntRect expected = c.out;
        if (c.code == 2)
            expected = {70, 40, 90, 80};
        EXPECT_EQ(t, expected) << c.code;
    }
    TIntRect back = r;
    RotateRectInBox(back, 100, 120, 1);
    // The way back needs the turned box, with its sides swapped: 100 - 90 restores the left edge
    // to 10, whereas a height of 120 would give 30.
    RotateRectInBox(back, 120, 100, 3);
    EXPECT_EQ(back, r);
    TIntPoint p{5, 7};
    RotatePointInBox(p, 100, 50, 1);
    EXPECT_EQ(p, (TIntPoint{7, 95}));
    // Quarter turns add up modulo 4: 3 + 2 = 5 becomes 1.
    EXPECT_EQ(AddRotation(3, 2), 1);
    EXPECT_EQ(AddRotation(1, 3), 0);
}

TEST(LabelLine, ThinLineDrawsOnePixelWide) {
    TLabelPrint doc;
    QImage image = MakeBitmap(200, 200);
    TLabelLine line(&doc);
    SetBox(line, 5, 10, 20, 10);
    // At 200 dpi this is about 0.4 pixel, which would round to nothing, so the pen is held at one
    // pixel.
    line.LineWidth = Mm(0.05);
    {
        TCanvas canvas(image);
        line.DrawSelf(canvas, Length(), Length(), 1.0, true);
    }
    const int y = int(std::nearbyint(10 * 200 / 25.4));
    EXPECT_EQ(DarkInColumn(image, 100), 1);
    EXPECT_TRUE(Dark(image, 100, y));
}

TEST(LabelLine, RightToLeftLineWithWidth) {
    Fixture f;
    TLabelLine line(&f.doc);
    SetBox(line, 30, 10, 10, 10);
    line.LineWidth = Mm(0.6);
    f.Draw(line);
    // 0.6 mm gives 6 pixels, and the row count of 200 shows that the ends add no length beyond 100
    // to 300.
    EXPECT_EQ(DarkInColumn(f.image, 200), 6);
    EXPECT_EQ(DarkInRow(f.image, 101), 200);
}

TEST(LabelLine, DashPatternInPenWidths) {
    Fixture f;
    TLabelLine line(&f.doc);
    SetBox(line, 1, 10, 31, 10);
    line.LineWidth = Mm(1);
    line.PenStyle = 1;
    f.Draw(line);
    // Dash 3 widths, gap 1 width: 30 px on, 10 px off from x = 10.
    QString runs;
    // Samples every 5 pixels, starting 2 past the dash edge so that none falls right on a
    // boundary: six hit each dash and two each gap.
    for (int x = 12; x < 92; x += 5)
        runs += Dark(f.image, x, 100) ? '#' : '.';
    EXPECT_EQ(runs, "######..######..");
}

TEST(LabelLine, ArrowAnchorSitsAtItsEnd) {
    for (int atEnd : {0, 1}) {
        // A fresh image per pass keeps the first arrow out of the second measurement.
        Fixture f;
        TLabelLine line(&f.doc);
        SetBox(line, 5, 10, 30, 10);
        line.LineWidth = Mm(0.4);
        (atEnd ? line.CapEnd : line.CapStart) = 8;
        f.Draw(line);
        // The arrow is twice the pen wide: 8 px, where the line is 4.
        const int nearEnd = DarkInColumn(f.image, 300 - 7);
        // Seven pixels in from the tip lies within the arrow; the opposite end must stay at plain
        // line width.
        const int nearStart = DarkInColumn(f.image, 50 + 7);
        EXPECT_GT(atEnd ? nearEnd : nearStart, 4) << atEnd;
        EXPECT_EQ(atEnd ? nearStart : nearEnd, 4) << atEnd;
    }
}

TEST(LabelLine, PrintTurnsTheLineInTheSheet) {
    TLabelPrint doc;
    doc.PaperWidth = Mm(40);
    doc.PaperHeight = Mm(30);
    TLabelLine line(&doc);
    SetBox(line, 5, 10, 15, 10);
    line.LineWidth = Mm(0.1);
    QImage image = MakeBitmap(400, 400);
    {
        TCanvas canvas(image);
        // At 10 pixels per millimetre the line from (50, 100) to (150, 100) ends up vertical at x
        // = 100, from y = 350 up to 250. That is why 251 is dark and 240 is not.
        line.PrintSelf90(canvas, Length(), Length(), 10, 10);
    }
    // A quarter turn counter-clockwise: (x, y) goes to (y, W - x) with W = 400 px.
    EXPECT_EQ(DarkInRow(image, 300), 1);
    EXPECT_TRUE(Dark(image, 100, 300));
    EXPECT_TRUE(Dark(image, 100, 251));
    EXPECT_FALSE(Dark(image, 100, 240));
}

TEST(LabelRect, PenWidthShapesAndFill) {
    TLabelPrint doc;
    doc.DPI = 203;
    QImage image = MakeBitmap(200, 200);
    TLabelRect rect(&doc);
    SetBox(rect, 2, 2, 20, 20);
    {
        TCanvas canvas(image);
        rect.DrawSelf(canvas, Length(), Length(), 1.0, true);
    }
    // 0.5 mm at 203 dpi is a 4-pixel pen.
    EXPECT_EQ(DarkInRow(image, 90), 8);

    Fixture f;
    TLabelRect ellipse(&f.doc);
    SetBox(ellipse, 5, 5, 25, 15);
    ellipse.RectShape = 2;
    ellipse.IsFill = true;
    f.Draw(ellipse);
    EXPECT_TRUE(Dark(f.image, 150, 100));
    EXPECT_TRUE(Dark(f.image, 51, 100) && Dark(f.image, 248, 100));
    EXPECT_TRUE(Dark(f.image, 150, 51) && Dark(f.image, 150, 148));
    // Inside the bounding box but outside the curve, which tells an ellipse from a filled
    // rectangle.
    EXPECT_FALSE(Dark(f.image, 55, 55));
    EXPECT_FALSE(Dark(f.image, 150, 160));
}

TEST(LabelRect, RoundedCornersTakeTheCornerSize) {
    for (double radius : {0.0, 4.0}) {
        Fixture f;
        TLabelRect rect(&f.doc);
        SetBox(rect, 5, 5, 25, 15);
        rect.RectShape = 1;
        rect.Radius = Mm(radius);
        rect.IsFill = true;
        f.Draw(rect);
        // Only a square corner reaches this pixel, one in from the box corner at (50, 50); a 4 mm
        // radius cuts it away.
        EXPECT_EQ(Dark(f.image, 51, 51), radius == 0) << radius;
        EXPECT_TRUE(Dark(f.image, 150, 100));
    }
}

TEST(LabelConvert, InvertsWhatLiesBelow) {
    Fixture f;
    TLabelRect bar(&f.doc);
    SetBox(bar, 5, 5, 10, 10);
    bar.IsFill = true;
    TLabelConvert block(&f.doc);
    SetBox(block, 8, 8, 20, 20);
    TLabelConvert second(&f.doc);
    SetBox(second, 15, 15, 25, 25);
    TLabelRect above(&f.doc);
    SetBox(above, 16, 16, 18, 18);
    above.IsFill = true;
    // Draw order matters: a block inverts only what is already on the image, so the last rectangle
    // stays black.
    f.Draw(bar);
    f.Draw(block);
    f.Draw(second);
    f.Draw(above);
    EXPECT_TRUE(Dark(f.image, 70, 70));    // bar outside the block
    EXPECT_FALSE(Dark(f.image, 90, 90));   // bar under the block turns white
    EXPECT_TRUE(Dark(f.image, 120, 120));  // empty area under the block turns black
    EXPECT_FALSE(Dark(f.image, 155, 155)); // the overlap of two blocks is as before
    EXPECT_TRUE(Dark(f.image, 170, 170));  // drawn later, drawn normally
    EXPECT_TRUE(Dark(f.image, 220, 220));
    // The right and bottom edges are exclusive, so a block ending at 25 mm last touches pixel 249.
    EXPECT_FALSE(Dark(f.image, 250, 250));
    // Inversion must change colour only; flipping alpha as well would make the pixel transparent.
    EXPECT_EQ(qAlpha(f.image.pixel(120, 120)), 255);
}

TEST(LabelConvert, PrintsTurnedInTheSheet) {
    TLabelPrint doc;
    doc.PaperWidth = Mm(40);
    doc.PaperHeight = Mm(30);
    TLabelConvert block(&doc);
    SetBox(block, 0, 0, 10, 5);
    QImage image = MakeBitmap(400, 400);
    {
        TCanvas canvas(image);
        // The turn is about the 300-pixel-high sheet, not the 400-pixel bitmap, which would put
        // the block at rows 350 to 399.
        block.PrintSelf180(canvas, Length(), Length(), 10, 10);
    }
    // A half turn in the 400 x 300 sheet box: (0, 0, 100, 50) becomes (300, 250, 400, 300).
    EXPECT_TRUE(Dark(image, 300, 250));
    EXPECT_TRUE(Dark(image, 399, 299));
    EXPECT_FALSE(Dark(image, 299, 250));
    EXPECT_FALSE(Dark(image, 350, 300));
}

TEST(SelectionFrame, HandlesAndCanvasStateKept) {
    QImage image = MakeBitmap(100, 100);
    {
        TCanvas canvas(image);
        canvas.SetPenColor(clRed);
        canvas.SetPenWidth(3);
        canvas.SetPenStyle(psDash);
        canvas.SetBrushColor(clBlue);
        // The frame needs its own pen and brush, so it has to put the caller's settings back.
        DrawSelectionFrame(canvas, QRect(QPoint(20, 20), QPoint(60, 50)), kHandleRadius, 0);
        EXPECT_EQ(std::tuple(canvas.PenColor(), canvas.PenWidth(), canvas.PenStyle()),
                  std::tuple(clRed, 3, int(psDash)));
        EXPECT_EQ(std::tuple(canvas.BrushColor(), canvas.BrushClear()), std::tuple(clBlue, false));
    }
    const auto handles = CalcHandleRects(QRect(QPoint(20, 20), QPoint(60, 50)), 5, 2);
    // Radius 5 gives 10-pixel squares, and the 2 pushes them outward vertically: the top is 20 - 5
    // - 2 = 13, the lower one 50 - 5 + 2 = 47.
    EXPECT_EQ(handles[0], QRect(15, 13, 10, 10));
    EXPECT_EQ(handles[1], QRect(55, 47, 10, 10));
    const QRgb selection = ToQColor(kSelectionColor).rgb();
    EXPECT_EQ(image.pixel(20, 20), selection);
    // The frame between the handles is dotted.
    int dots = 0;
    for (int y = 26; y < 45; ++y)
        dots += image.pixel(59, y) == selection;
    // Of 19 sampled rows, some but not all must be coloured; the loose bounds rule out a blank or
    // solid edge without fixing where the dots start.
    EXPECT_GT(dots, 3);
    EXPECT_LT(dots, 16);
}
