/*
 * Checks how label text is measured, wrapped, shrunk, turned and drawn. A font description becomes
 * a logical font, which TTextMeasure turns into pixel sizes; wrapping and CalcTextRect build on
 * those sizes, FitTextRect adjusts the font to a box, and ShowTextRect paints the lines. Most
 * expected sizes are written as multiples of an advance measured at run time, so they don't depend
 * on the exact glyph widths. The drawing tests paint into an image and judge the dark pixels.
 * Directions 0 to 3 are quarter turns counter-clockwise, and for odd ones width and height change
 * roles.
 */
#include "label/elements/text_layout.h"
#include "text_test_support.h"

#include <QFontInfo>
#include <future>
#include <gtest/gtest.h>
#include <tuple>

namespace zentrik {
namespace {

using test::Contains;
using test::InkBounds;

// Uses a fixed-pitch face, so a line of n characters is n times the advance of one, and tests can
// state widths as multiples of it.
TTextFont MonoFont(int height, int direction = 0) {
    TTextFont font;
    font.FaceName = QStringLiteral("Liberation Mono");
    font.Height = height;
    font.Direction = direction;
    return font;
}

// Builds a fresh measure for each call, so no font or character spacing carries over from one
// measurement to the next.
QSize Extent(const TTextFont& font, int charSpace, const QString& text) {
    TTextMeasure measure;
    measure.SelectFont(MakeItemLogFont(font));
    measure.SetTextCharacterExtra(charSpace);
    return measure.TextExtent(text);
}

TEST(MakeItemLogFont, FillsTheWindowsFieldsFromTheDescription) {
    struct Case {
        int direction;
        int weight;
        int escapement;
        int lfWeight;
    };
    // Escapement is in tenths of a degree: direction 1 gives 900, 2 gives 1800 and 3 gives -900,
    // while -1, outside the range, gives 0. Only weight 800 passes through; 0, 700 and even 900
    // come out as 400.
    const Case cases[] = {{0, 400, 0, 400},  {1, 800, 900, 800}, {2, 700, 1800, 400},
                          {3, 0, -900, 400}, {4, 800, 0, 800},   {-1, 900, 0, 400}};
    for (const Case& c : cases) {
        TLogFont lf;
        MakeItemLogFont(lf, QStringLiteral("Arial"), 7, 30, c.weight, c.direction, 1, 0, 0);
        EXPECT_EQ(lf.lfEscapement, c.escapement) << c.direction;
        EXPECT_EQ(lf.lfWeight, c.lfWeight) << c.weight;
        EXPECT_EQ(lf.lfHeight, 30);
        EXPECT_EQ(lf.lfWidth, 7);
        EXPECT_EQ(lf.lfItalic, 1);
        // The turn is carried by lfEscapement alone; lfOrientation stays 0 for turned text too.
        EXPECT_EQ(lf.lfOrientation, 0);
        EXPECT_EQ(lf.lfCharSet, 1);
    }
    TLogFont lf;
    // The Windows face name field has 32 places including the terminator, so a name of 40
    // characters is cut to 31.
    MakeItemLogFont(lf, QString(40, QChar('x')), 0, 10, 400, 0, 0, 0, 0);
    EXPECT_EQ(lf.lfFaceName.size(), 31);
}

TEST(GdiFont, WindowsFacesUseTheirInstalledStandIns) {
    const struct {
        const char* face;
        const char* family;
    } cases[] = {{"Arial", "Liberation Sans"},
                 {"微软雅黑", "WenQuanYi Zen Hei"},
                 {"宋体", "WenQuanYi Zen Hei"},
                 {"黑体", "WenQuanYi Zen Hei"}};
    for (const auto& c : cases) {
        TLogFont lf;
        MakeItemLogFont(lf, QString::fromUtf8(c.face), 0, 40, 400, 0, 0, 0, 0);
        EXPECT_EQ(QFontInfo(MakeQFont(lf).Font).family(), QString::fromUtf8(c.family)) << c.face;
    }
}

TEST(GdiFont, CellHeightAndWidthMatchTheLogicalFont) {
    for (const char* face : {"Arial", "微软雅黑", "Liberation Mono"})
        for (int height : {8, 13, 25, 40, 59, 118}) {
            TTextFont font;
            font.FaceName = QString::fromUtf8(face);
            font.Height = height;
            // The height in the description is that of the whole character cell, so the measured
            // height must equal it exactly at each size, not merely come close.
            EXPECT_EQ(Extent(font, 0, QStringLiteral("A")).height(), height) << face << " " << height;
        }
    TTextFont font = MonoFont(40);
    const int natural = Extent(font, 0, QStringLiteral("MMMMMMMMMM")).width();
    // The natural width covers ten characters, so a fifth of it is twice the average advance and
    // the text should come out twice as wide. The integer division can drop a remainder of up to
    // 4, which costs up to 8 pixels over ten characters; the tolerance of 10 covers that.
    font.Width = natural / 5;
    EXPECT_NEAR(Extent(font, 0, QStringLiteral("MMMMMMMMMM")).width(), natural * 2, 10);
}

TEST(GdiFont, CharacterExtraCountsOncePerCharacterAndEmptyTextIsZeroWide) {
    const TTextFont font = MonoFont(30);
    const QSize plain = Extent(font, 0, QStringLiteral("AB中"));
    // The spacing is also added after the last character: three characters at 4 pixels make 12,
    // not 8. The Chinese character counts once like the others.
    EXPECT_EQ(Extent(font, 4, QStringLiteral("AB中")).width(), plain.width() + 12);
    EXPECT_EQ(Extent(font, 4, QString()).width(), 0);
    // Empty text still has the height of one cell, so an empty line keeps its place in a block.
    EXPECT_EQ(Extent(font, 4, QString()).height(), 30);
}

// Shares one measure with the font already selected, and w, the advance of one character, in which
// the tests give their widths.
class Wrapping : public ::testing::Test {
protected:
    void SetUp() override {
        // The font has to be selected before w is measured, since w is the advance in this very
        // font.
        measure.SelectFont(MakeItemLogFont(MonoFont(30)));
        w = measure.TextExtent(QStringLiteral("A")).width();
    }
    TTextMeasure measure;
    int w = 0;
};

TEST_F(Wrapping, BreaksGreedilyByCharacter) {
    struct Case {
        QString text;
        int maxWidth;
        int extra;
        QStringList lines;
    };
    // At 3.5 w three characters fit and the fourth starts a new line; at exactly 3 w three still
    // fit, so the limit is inclusive. Width 0 still places one character per line, which keeps the
    // wrapping from running forever. With an extra of w each character takes 2 w, so 4 w holds
    // two. Empty text yields one empty line.
    const Case cases[] = {
        {QString(), 5 * w, 0, {QString()}},   {"ABCDEFG", 3 * w + w / 2, 0, {"ABC", "DEF", "G"}},
        {"ABCDEF", 3 * w, 0, {"ABC", "DEF"}}, {"AB CD", 10 * w, 0, {"AB CD"}},
        {"ABC", 0, 0, {"A", "B", "C"}},       {"ABCDEF", 4 * w, w, {"AB", "CD", "EF"}},
    };
    for (const Case& c : cases) {
        // The list starts with an entry of its own to show that wrapping appends: earlier lines
        // stay, and the returned count covers just the added ones.
        QStringList lines{QStringLiteral("kept")};
        const int count = WrapTextByWidth(c.text, c.maxWidth, measure, c.extra, lines);
        EXPECT_EQ(lines.mid(1), c.lines) << c.text.toStdString() << " at " << c.maxWidth;
        EXPECT_EQ(count, c.lines.size());
        EXPECT_EQ(lines.first(), QStringLiteral("kept"));
    }
    QStringList lines;
    // Each source line is wrapped by itself: "ABCD" gives two lines, the empty one stays as one,
    // and "EF" fits whole, which makes 4.
    EXPECT_EQ(WrapLinesByWidth({"ABCD", "", "EF"}, 2 * w, measure, 0, lines), 4);
    EXPECT_EQ(lines, QStringList({"AB", "CD", "", "EF"}));
}

TEST(SplitTextLines, BreaksAtEveryKindOfLineEnd) {
    // A "\r\n" pair is one break, not two. A blank line in the middle is kept, but a break at the
    // very end opens no further line, so "a\r\n" is one line and "\n" is one empty line. Empty
    // text gives no line at all, unlike wrapping, which gives one.
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QString(), {}},  {"ab", {"ab"}}, {"a\r\nb\rc\nd", {"a", "b", "c", "d"}}, {"a\n\nb", {"a", "", "b"}},
        {"a\r\n", {"a"}}, {"\n", {""}}};
    for (const auto& c : cases)
        EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text.toStdString();
}

// Block sizes in units of the mono font's advance w and cell height h.
TEST(CalcTextRect, MeasuresAndWrapsInEachDirection) {
    const TTextFont probe = MonoFont(30);
    const int w = Extent(probe, 0, QStringLiteral("A")).width();
    const int h = 30;
    const int ls = 4;
    struct Case {
        int direction;
        // The automatic width acts along the reading direction and the automatic height across the
        // lines. In directions 1 and 3 they therefore change the vertical and the horizontal side
        // of the box.
        bool autoWidth;
        bool autoHeight;
        bool wordWrap;
        QStringList source;
        int lineCount;
        // Here used is the size of the resulting box and text that of the block of lines. They
        // differ when a side is fixed: the box keeps its given side while the text may be smaller
        // or, without wrapping, larger.
        QSize used;
        QSize text;
        int charSpace = 0;
    };
    const TRect box{100, 50, 100 + 4 * w, 50 + 200};
    // The box with its sides exchanged, so that upright text also has 4 w of room along its
    // reading direction.
    const TRect tall{100, 50, 100 + 200, 50 + 4 * w};
    const QStringList two{"ABCDEF", "AB"};
    // At 4 w "ABCDEF" wraps to "ABCD" and "EF", which with "AB" makes three lines and 3 * 30 + 2 *
    // 4 = 98 pixels across. With automatic width nothing wraps even if wrapping is on. A spacing
    // of 3 adds 18 to six characters, and four characters then need 4 w + 12, so only three fit on
    // a line, 3 w + 9 wide.
    const Case cases[] = {
        {0, true, true, false, two, 2, {6 * w, 2 * h + ls}, {6 * w, 2 * h + ls}},
        {0, true, true, true, two, 2, {6 * w, 2 * h + ls}, {6 * w, 2 * h + ls}},
        {0, false, false, true, two, 3, {4 * w, 200}, {4 * w, 3 * h + 2 * ls}},
        {0, false, true, false, two, 2, {4 * w, 2 * h + ls}, {6 * w, 2 * h + ls}},
        {2, false, true, true, two, 3, {4 * w, 3 * h + 2 * ls}, {4 * w, 3 * h + 2 * ls}},
        {1, true, true, false, two, 2, {2 * h + ls, 6 * w}, {2 * h + ls, 6 * w}},
        {3, false, false, true, two, 3, {200, 4 * w}, {3 * h + 2 * ls, 4 * w}},
        {1, false, true, true, two, 3, {3 * h + 2 * ls, 4 * w}, {3 * h + 2 * ls, 4 * w}},
        {0, true, true, false, two, 2, {6 * w + 18, 2 * h + ls}, {6 * w + 18, 2 * h + ls}, 3},
        {0, false, true, true, two, 3, {4 * w, 3 * h + 2 * ls}, {3 * w + 9, 3 * h + 2 * ls}, 3},
        {3, true, true, false, two, 2, {2 * h + ls, 6 * w + 18}, {2 * h + ls, 6 * w + 18}, 3},
        {0, true, true, false, {}, 0, {0, 0}, {0, 0}},
        {3, true, true, true, {}, 0, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const bool alongY = c.direction % 2 == 1;
        QStringList lines;
        TRect result;
        // Starting from -1 shows that an empty source really writes 0 into both sizes instead of
        // leaving them alone.
        int tw = -1;
        int th = -1;
        CalcTextRect(c.source, alongY ? tall : box, MonoFont(30, c.direction), c.charSpace, ls, c.autoWidth,
                     c.autoHeight, c.wordWrap, lines, result, tw, th);
        const TRect& from = alongY ? tall : box;
        SCOPED_TRACE(::testing::Message() << "direction " << c.direction << " auto " << c.autoWidth
                                          << c.autoHeight << " wrap " << c.wordWrap);
        EXPECT_EQ(lines.size(), c.lineCount);
        // The top left corner stays where it was in each direction; only the right and bottom
        // sides move.
        EXPECT_EQ(result,
                  (TRect{from.Left, from.Top, from.Left + c.used.width(), from.Top + c.used.height()}));
        EXPECT_EQ(QSize(tw, th), c.text);
    }
    QStringList lines;
    TRect result{1, 2, 3, 4};
    int tw = 7;
    int th = 8;
    // Direction 5 is outside 0 to 3: no lines are produced and the result rectangle keeps the
    // values it came with.
    CalcTextRect(two, box, MonoFont(30, 5), 0, 0, true, true, false, lines, result, tw, th);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(result, (TRect{1, 2, 3, 4}));
}

// Print-service threads measure their labels: a worker thread gets the same block as this one.
TEST(CalcTextRect, MeasuresTheSameOnAnyThread) {
    const auto measure = [] {
        QStringList lines;
        TRect result;
        int tw = 0;
        int th = 0;
        TTextFont font;
        font.FaceName = QStringLiteral("微软雅黑");
        font.Height = 37;
        CalcTextRect({"条码 Zentrik 0123", "x"}, {0, 0, 150, 10}, font, 2, 3, false, true, true, lines,
                     result, tw, th);
        return std::make_tuple(lines, result, tw, th);
    };
    // The async policy forces a thread of its own; with the default policy the call could be put
    // off and run on this thread inside get(). Both measurements may also overlap in time.
    auto worker = std::async(std::launch::async, measure);
    EXPECT_EQ(worker.get(), measure());
}

TEST(FitTextRect, ShrinksUntilTheTextFitsAndAlwaysEnds) {
    const QStringList source{"ABCDEFGHIJ"};
    // Each block below works on a copy, because FitTextRect writes the reduced sizes back into its
    // argument.
    const TTextBoxSizes start{MonoFont(40), 6, 2};
    {
        TTextBoxSizes sizes = start;
        QStringList lines;
        TRect result;
        int tw = 0;
        int th = 0;
        // All ten characters stay on one line, so each may take at most 20 pixels of the 200
        // including its spacing, and the font has to become smaller.
        FitTextRect(source, {0, 0, 200, 40}, sizes, false, false, false, true, lines, result, tw, th);
        EXPECT_LE(tw, 200);
        EXPECT_LE(th, 40);
        EXPECT_LT(sizes.Font.Height, 40);
        EXPECT_EQ(lines, source);
    }
    {
        TTextBoxSizes sizes = start;
        QStringList lines;
        TRect result;
        int tw = 0;
        int th = 0;
        // No text fits a box without any area, so the shrinking has to stop by itself, at a height
        // of at least 1, and still hand back the lines.
        FitTextRect(source, {0, 0, 0, 0}, sizes, false, false, false, true, lines, result, tw, th);
        EXPECT_GE(sizes.Font.Height, 1);
        EXPECT_EQ(lines, source);
    }
    {
        TTextBoxSizes sizes = start;
        QStringList lines;
        TRect result;
        int tw = 0;
        int th = 0;
        // With the last flag off nothing shrinks: the height stays 40 and the text is allowed to
        // be wider than the box.
        FitTextRect(source, {0, 0, 20, 20}, sizes, false, false, false, false, lines, result, tw, th);
        EXPECT_EQ(sizes.Font.Height, 40);
        EXPECT_GT(tw, 20);
    }
}

TEST(Rotation, AddRotationCombinesQuarterTurns) {
    // Each row holds two rotations and their sum modulo 4, for example 3 + 2 = 5, which is 1.
    const int cases[][3] = {{0, 0, 0}, {3, 2, 1}, {1, 3, 0}, {2, 2, 0}, {1, 2, 3}, {3, 3, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(AddRotation(c[0], c[1]), c[2]) << c[0] << "+" << c[1];
}

TEST(Rotation, TurnsRectanglesAndPointsInTheirBox) {
    const int W = 100;
    const int H = 60;
    const TRect r{10, 5, 30, 25};
    // W and H are the box before the turn. Code 1 maps a point (x, y) to (y, W - x), so (10, 5)
    // becomes (5, 90), and the rectangle's vertical range 100 - 30 to 100 - 10 is 70 to 90. Code 3
    // maps it to (H - y, x), here (55, 10). Codes outside 0 to 3 change nothing.
    const struct {
        int code;
        TRect rect;
        TIntPoint point;
    } cases[] = {{0, r, {10, 5}},
                 {1, {5, 70, 25, 90}, {5, 90}},
                 {2, {70, 35, 90, 55}, {90, 55}},
                 {3, {35, 10, 55, 30}, {55, 10}},
                 {7, r, {10, 5}},
                 {-1, r, {10, 5}}};
    for (const auto& c : cases) {
        TRect turned = r;
        RotateRectInBox(turned, W, H, c.code);
        EXPECT_EQ(turned, c.rect) << c.code;
        TRectF turnedF{r.Left + 0.5, r.Top + 0.5, r.Right + 0.5, r.Bottom + 0.5};
        // The floating-point version takes the code before the box size, the integer versions
        // after it.
        RotateRectFInBox(turnedF, c.code, W, H);
        const bool exchanged = c.code == 1 || c.code == 3;
        EXPECT_NEAR(turnedF.Width(), exchanged ? r.Height() : r.Width(), 1e-9) << c.code;
        TIntPoint p{r.Left, r.Top};
        RotatePointInBox(p, W, H, c.code);
        EXPECT_EQ(p, c.point) << c.code;
    }
    TRect back = r;
    RotateRectInBox(back, W, H, 1);
    // After the quarter turn the box itself is H wide and W high, so turning back needs the sizes
    // exchanged.
    RotateRectInBox(back, H, W, 3);
    EXPECT_EQ(back, r);
    RotateRectInBox(back, W, H, 2);
    RotateRectInBox(back, W, H, 2);
    EXPECT_EQ(back, r);
    TRectF f{1.25, 2.5, 3.75, 9.0};
    // Left and right come from the old top and bottom, 2.5 and 9; top and bottom are 10 - 3.75 =
    // 6.25 and 10 - 1.25 = 8.75.
    RotateRectFInBox(f, 1, 10.0, 20.0);
    EXPECT_EQ(f, (TRectF{2.5, 6.25, 9.0, 8.75}));
}

// Draws a block into a white image and returns the ink's bounds.
TRect DrawBlock(const QStringList& lines, const TRect& box, const TTextFont& font, int lineSpace, int hAlign,
                int vAlign, QSize imageSize = {600, 600}) {
    QImage image = MakeBitmap(imageSize.width(), imageSize.height());
    {
        // The inner scope ends the canvas before the pixels are read.
        TCanvas canvas(image);
        ShowTextRect(canvas, lines, box, font, 0, lineSpace, hAlign, vAlign);
    }
    return InkBounds(image);
}

TEST(ShowTextRect, AlignsTheBlockInsideItsBoxInEveryDirection) {
    const TRect box{100, 120, 400, 420};
    const QStringList lines{"HHHH", "HH"};
    for (int direction = 0; direction < 4; ++direction)
        for (int hAlign = 0; hAlign < 3; ++hAlign)
            for (int vAlign = 0; vAlign < 3; ++vAlign) {
                SCOPED_TRACE(::testing::Message()
                             << "direction " << direction << " h " << hAlign << " v " << vAlign);
                const TRect ink = DrawBlock(lines, box, MonoFont(40, direction), 0, hAlign, vAlign);
                ASSERT_TRUE(Contains(box, ink));
                // Position of the ink along the reading direction and across the lines, as the
                // fraction of the free room before it (0 start, 0.5 centre, 1 end).
                const bool alongX = direction % 2 == 0;
                // Direction 1 reads upwards and 2 from right to left, so the start of the text
                // lies at the larger coordinate. A start-aligned block measures near 1 there and
                // is mirrored back to 0 below.
                const bool reversedAlong = direction == 1 || direction == 2;
                // Lines stack upwards in direction 2 and from right to left in direction 3.
                const bool reversedAcross = direction == 2 || direction == 3;
                auto fraction = [](int before, int after) {
                    // The lower bound of 1 avoids dividing by zero when the ink leaves no free
                    // room.
                    return double(before) / std::max(before + after, 1);
                };
                double along = alongX ? fraction(ink.Left - box.Left, box.Right - ink.Right)
                                      : fraction(ink.Top - box.Top, box.Bottom - ink.Bottom);
                double across = alongX ? fraction(ink.Top - box.Top, box.Bottom - ink.Bottom)
                                       : fraction(ink.Left - box.Left, box.Right - ink.Right);
                if (reversedAlong)
                    along = 1 - along;
                if (reversedAcross)
                    across = 1 - across;
                // Alignments 0, 1 and 2 stand for 0, 0.5 and 1. The tolerance takes in the gap
                // between the ink and its character cells.
                EXPECT_NEAR(along, hAlign / 2.0, 0.1);
                EXPECT_NEAR(across, vAlign / 2.0, 0.1);
            }
}

TEST(ShowTextRect, ClipsLongLinesToTheBoxInEveryDirection) {
    const TRect box{200, 200, 260, 240};
    for (int direction = 0; direction < 4; ++direction)
        for (int italic : {0, 1}) {
            TTextFont font = MonoFont(40, direction);
            font.Italic = italic;
            const TRect turned = direction % 2 == 0 ? box : TRect{200, 200, 240, 260};
            const TRect ink = DrawBlock({"WWWWWWWWWW"}, turned, font, 0, 0, 0);
            // Slanted glyphs may lean out by up to half the font height, but only past the end of
            // the reading direction: right, top, left or bottom for directions 0 to 3.
            const int f = italic ? 20 : 0;
            const TRect allowed{turned.Left - (direction == 2 ? f : 0), turned.Top - (direction == 1 ? f : 0),
                                turned.Right + (direction == 0 ? f : 0),
                                turned.Bottom + (direction == 3 ? f : 0)};
            EXPECT_TRUE(Contains(allowed, ink)) << direction << " italic " << italic;
            EXPECT_GT(ink.Width(), 0);
        }
}

TEST(ShowTextRect, FillsTheCharacterCellsWhiteOverWhatLiesBelow) {
    QImage image = MakeBitmap(200, 100, clBlack);
    {
        TCanvas canvas(image);
        canvas.SetFontColor(clBlack);
        ShowTextRect(canvas, {"....."}, {10, 10, 190, 90}, MonoFont(40), 0, 0, 0, 0);
    }
    // The dots sit near the baseline, so a white pixel at the top of the cell can only come from
    // the fill. The single line spans 10 to 50, and at 80 the box still shows the black below it:
    // the cells are filled, not the box.
    EXPECT_EQ(qGray(image.pixel(12, 12)), 255);
    EXPECT_EQ(qGray(image.pixel(12, 80)), 0);
}

TEST(ShowTextRect, CentresOddRemaindersHalfToEven) {
    const TTextFont font = MonoFont(40);
    const int w = Extent(font, 0, QStringLiteral("I")).width();
    // The free room is 5, so half of it is 2.5: from 10 the text starts at 12.5, rounded to 12,
    // and from 11 at 13.5, rounded to 14. Rounding halves up would give 13 and 14, a difference of
    // 1.
    const TRect at10 = DrawBlock({"I"}, {10, 10, 10 + w + 5, 60}, font, 0, 1, 0);
    const TRect at11 = DrawBlock({"I"}, {11, 10, 11 + w + 5, 60}, font, 0, 1, 0);
    EXPECT_EQ(at11.Left - at10.Left, 2);
}

TEST(ShowTextRect, BottomAlignmentLeavesOneLineSpaceBelow) {
    const TTextFont font = MonoFont(40);
    const TRect noSpace = DrawBlock({"H"}, {10, 10, 200, 300}, font, 0, 0, 2);
    // When drawing, the line space also counts after the last line, so even a single line moves up
    // by 10. CalcTextRect counts it only between lines.
    const TRect spaced = DrawBlock({"H"}, {10, 10, 200, 300}, font, 10, 0, 2);
    EXPECT_EQ(noSpace.Bottom - spaced.Bottom, 10);
}

TEST(ShowTextRect, OnlyWeight800DrawsBold) {
    TTextFont font = MonoFont(60);
    auto inkCount = [&](int weight) {
        font.Weight = weight;
        QImage image = MakeBitmap(300, 100);
        {
            TCanvas canvas(image);
            ShowTextRect(canvas, {"HHH"}, {0, 0, 300, 100}, font, 0, 0, 0, 0);
        }
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x)
                n += qGray(image.pixel(x, y)) < 128;
        return n;
    };
    // Comparing the number of dark pixels shows the drawn stroke weight, whatever weight the
    // description names.
    EXPECT_EQ(inkCount(700), inkCount(400));
    EXPECT_GT(inkCount(800), inkCount(400));
}

} // namespace
} // namespace zentrik
