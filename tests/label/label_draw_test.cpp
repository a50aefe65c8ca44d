/*
 * Checks what a label paints, pixel by pixel, against images built by the tests. A drawing test
 * fills a grey image with the expected white area and inverted blocks, lets the TLabelPrint paint
 * through a canvas on a second grey image of the same size, and counts the differing pixels. Other
 * tests cover the size that drawing settles for an auto-sized label, the pixel rectangle of one
 * label in a grid, and the metafile of a 2D code, which is parsed, repainted and given to a
 * barcode decoder. The document owns the elements; the tests keep raw pointers into it.
 */
#include "common/test_support.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar2d.h"
#include "label/elements/label_convert.h"
#include "label/elements/label_line.h"
#include "label/elements/label_rect.h"

#include "platform/exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

Length Mm(double mm) {
    return Length::FromMm(mm);
}

const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kSelection = qRgb(0, 51, 204);

// The edges are set after AddItem because adding moves the element to a free place of its own
// choosing. They count from the label's corner, not the image's: a left of 2 mm on a label drawn
// at 1 mm shows up at 3 mm.
TLabelItem* PutBlock(TLabelPrint& doc, double left, double top, double right, double bottom) {
    TLabelItem* item = doc.AddItem(std::make_unique<TLabelConvert>(&doc));
    item->Left = Mm(left);
    item->Top = Mm(top);
    item->Right = Mm(right);
    item->Bottom = Mm(bottom);
    return item;
}

QImage Grey(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kGrey);
    return image;
}

// QRect's right() and bottom() name the last pixel inside the box, so the loops include them. For
// an empty box right() is one less than left() and nothing is painted.
void Fill(QImage& image, QRect box, QRgb colour) {
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            image.setPixel(x, y, colour);
}

// The exclusive or flips the three colour bytes and leaves alpha alone, so a second pass restores
// the pixel: white turns black, then white again. Overlapping blocks are modelled by simply
// calling this once per block.
void Invert(QImage& image, QRect box) {
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            image.setPixel(x, y, image.pixel(x, y) ^ 0xFFFFFF);
}

// The pixels (left, top)-(right, bottom), right and bottom excluded, of a box given in millimetres at
// `perMm` pixels per millimetre.
QRect Box(double left, double top, double right, double bottom, double perMm) {
    // At 10 pixels per millimetre, 3 to 9 mm gives the pixels 30 to 89. The boxes used in this
    // file fall on whole pixels, so lround merely removes floating-point noise and its handling of
    // halves plays no part.
    auto px = [perMm](double mm) { return int(std::lround(mm * perMm)); };
    return QRect(QPoint(px(left), px(top)), QPoint(px(right) - 1, px(bottom) - 1));
}

// Walks the size of the expected image, so both images must have the same dimensions; extra rows
// or columns in the actual one would go unnoticed.
int CountDifferent(const QImage& actual, const QImage& expected) {
    int different = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            different += actual.pixel(x, y) != expected.pixel(x, y);
    return different;
}

double Distance(QPoint a, QPoint b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Checks a selection frame drawn over `under` against its geometry: round handles of radius 5
// on the four corners of the pixel box (left, top)-(right, bottom) and a dotted outline on the
// box's border pixels; every other pixel is as `under` has it.
void ExpectSelectionFrame(const QImage& actual, const QImage& under, QPoint topLeft, QPoint bottomRight) {
    // The handles are centred on bottomRight itself, while the outline below runs through the
    // pixels one before it.
    const QPoint corners[] = {
        topLeft, bottomRight, {topLeft.x(), bottomRight.y()}, {bottomRight.x(), topLeft.y()}};
    int outline = 0;
    int outlineColoured = 0;
    int wrong = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QPoint p(x, y);
            double nearest = 1e9;
            for (QPoint c : corners)
                nearest = std::min(nearest, Distance(p, c));
            // The top and left borders lie on the first pixel of the box, the bottom and right
            // ones on the last, since bottomRight is excluded.
            const bool onOutline =
                ((y == topLeft.y() || y == bottomRight.y() - 1) && x >= topLeft.x() && x < bottomRight.x()) ||
                ((x == topLeft.x() || x == bottomRight.x() - 1) && y >= topLeft.y() && y < bottomRight.y());
            const QRgb pixel = actual.pixel(x, y);
            // Pixels are judged by their distance to the nearest corner. Up to 3 they must have
            // the selection colour. Up to 6.5 either colour passes, as the rim of a radius 5
            // circle depends on rasterising: an offset of (5, 4) is 6.4 away and tolerated, (5, 5)
            // is 7.07 away and judged as outline or background.
            if (nearest <= 3) {
                wrong += pixel != kSelection;
            } else if (nearest < 6.5) {
                wrong += pixel != kSelection && pixel != under.pixel(x, y);
            } else if (onOutline) {
                // Counts outline pixels outside the handle zones, so that the coloured share
                // measured below is that of the line alone and not of the handles.
                ++outline;
                outlineColoured += pixel == kSelection;
                wrong += pixel != kSelection && pixel != under.pixel(x, y);
            } else {
                wrong += pixel != under.pixel(x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // The exact dot pattern is left open: more than a third of the outline must be coloured, but
    // not the whole of it.
    EXPECT_GT(outlineColoured, outline / 3) << "the outline is dotted";
    EXPECT_LT(outlineColoured, outline) << "the outline is dotted";
}

} // namespace

// The label at 254 dpi is 10 pixels per millimetre. Block a is selected, b overlaps it and so
// inverts the overlap back to white.
TEST(DrawDesign, LabelAreaBlocksAndSelectionAtZoomOneAndTwo) {
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        TLabelPrint doc;
        doc.DPI = 254;
        doc.Width = Mm(20);
        doc.Height = Mm(10);
        doc.Left = Mm(1);
        doc.Top = Mm(0.5);
        TLabelItem* a = PutBlock(doc, 2, 1, 8, 6);
        PutBlock(doc, 5, 4, 12, 9);
        // Adding an element selects it, so without this the second block would be selected too and
        // get a frame of its own.
        doc.SelectNo();
        a->Selected = true;

        const double p = 10.0 * zoom;
        QImage expected = Grey(25 * 10 * zoom, 12 * 10 * zoom);
        Fill(expected, Box(1, 0.5, 21, 10.5, p), kWhite);
        // Block a starts 2 mm into a label that starts at 1 mm, hence 3 mm. The two boxes overlap
        // in (6, 4.5)-(9, 6.5) mm, which at zoom 1 is the pixels 60 to 89 by 45 to 64.
        Invert(expected, Box(3, 1.5, 9, 6.5, p));
        Invert(expected, Box(6, 4.5, 13, 9.5, p));

        QImage actual = Grey(expected.width(), expected.height());
        {
            // The inner scope destroys the canvas before the image is read or copied.
            TCanvas canvas(actual);
            doc.DrawSelf(canvas, zoom, doc.Left.Mm(), doc.Top.Mm());
        }
        // The expected image holds no frame although a is selected: DrawSelf leaves the selection
        // to DrawSelectRect.
        EXPECT_EQ(CountDifferent(actual, expected), 0);

        // The canvas draws the frames unmapped, passing its own pixels per millimetre over 4.
        QImage framed = actual;
        {
            TCanvas canvas(framed);
            // The last two arguments are 0, yet the frame is expected at 3 mm, the label's Left of
            // 1 plus the block's 2. At zoom 1 the scale passed is 2.5 and the box is (30, 15)-(90,
            // 65).
            doc.DrawSelectRect(canvas, p / 4, 0, 0);
        }
        ExpectSelectionFrame(framed, actual, QPoint(int(3 * p), int(1.5 * p)),
                             QPoint(int(9 * p), int(6.5 * p)));
    }
}

TEST(DrawDesign, TheLabelAreaRoundsItsEdgesToTheNearestPixel) {
    TLabelPrint doc;
    doc.DPI = 254;
    doc.Width = Mm(2.26);
    doc.Height = Mm(1.04);
    QImage actual = Grey(40, 20);
    {
        TCanvas canvas(actual);
        // The label's position comes from the last two arguments; doc.Left and doc.Top are not set
        // here.
        doc.DrawSelf(canvas, 1, 0.25, 0.35);
    }
    // 2.5 and 3.5 round to even: 2 and 4; 25.1 and 13.9 to 25 and 14.
    QImage expected = Grey(40, 20);
    // The corners given to QRect are the last pixels inside, so they are one less than the rounded
    // edges 25 and 14.
    Fill(expected, QRect(QPoint(2, 4), QPoint(24, 13)), kWhite);
    EXPECT_EQ(CountDifferent(actual, expected), 0);
}

// Saving as a picture: the label at 4 pixels per millimetre times the zoom, elements included,
// whatever the label's resolution.
TEST(DrawPicture, ElementsScaleWithTheWhiteArea) {
    for (int dpi : {254, 127}) {
        for (double zoom : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, zoom " << zoom);
            TLabelPrint doc;
            doc.DPI = dpi;
            doc.Width = Mm(20);
            doc.Height = Mm(10);
            // The label's offset must have no effect on the picture, whose white area is expected
            // to start at pixel 0. The selection set below must leave no trace either.
            doc.Left = Mm(3);
            TLabelItem* a = PutBlock(doc, 5, 2, 15, 8);
            a->Selected = true;

            const double s = 4 * zoom;
            QImage expected = Grey(int(25 * s), int(15 * s));
            Fill(expected, Box(0, 0, 20, 10, s), kWhite);
            Invert(expected, Box(5, 2, 15, 8, s));

            QImage actual = Grey(expected.width(), expected.height());
            {
                TCanvas canvas(actual);
                doc.DrawSelf2Bit(canvas, zoom);
            }
            EXPECT_EQ(CountDifferent(actual, expected), 0);
        }
    }
}

// The new size is the far edge of the elements plus 5 mm: 60 gives 65. The paper then takes the
// columns and the gaps between them, 3 * 65 + 2 * 2 = 199, and likewise for rows, 2 * 25 + 3 = 53.
// At 64.9 the result 69.9 is too close to the present 70 to change anything, so the paper keeps
// its 99 as well. An axis that is not automatic keeps both values.
TEST(DrawAutoSize, TheLabelFollowsItsElements) {
    const struct {
        const char* name;
        bool autoWidth, autoHeight;
        double width, height;
        int columns;
        double columnGap;
        int rows;
        double rowGap;
        bool withElement;
        double elementRight, elementBottom;
        double newWidth, newPaperWidth, newHeight, newPaperHeight;
        bool redraw;
    } cases[] = {
        {"narrower", true, false, 80, 40, 1, 0, 1, 0, true, 60, 20, 65, 65, 40, 99, true},
        {"three columns", true, false, 80, 40, 3, 2, 1, 0, true, 60, 20, 65, 199, 40, 99, true},
        {"within 0.2 mm", true, false, 70, 40, 1, 0, 1, 0, true, 64.9, 20, 70, 99, 40, 99, false},
        {"empty label", true, false, 70, 40, 1, 0, 1, 0, false, 0, 0, 5, 5, 40, 99, true},
        {"wider", true, false, 30, 40, 1, 0, 1, 0, true, 60, 20, 65, 65, 40, 99, true},
        {"height", false, true, 80, 40, 1, 0, 2, 3, true, 60, 20, 80, 99, 25, 53, true},
        {"both", true, true, 80, 40, 2, 1, 2, 3, true, 60, 20, 65, 131, 25, 53, true},
        {"neither", false, false, 80, 40, 1, 0, 1, 0, true, 60, 20, 80, 99, 40, 99, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLabelPrint doc;
        doc.AutoWidth = c.autoWidth;
        doc.AutoHeight = c.autoHeight;
        doc.Width = Mm(c.width);
        doc.Height = Mm(c.height);
        doc.PaperWidth = Mm(99);
        doc.PaperHeight = Mm(99);
        doc.ColumnCount = c.columns;
        doc.ColumnMargin = Mm(c.columnGap);
        doc.RowCount = c.rows;
        doc.RowMargin = Mm(c.rowGap);
        if (c.withElement)
            PutBlock(doc, 10, 5, c.elementRight, c.elementBottom);
        // Cleared after the setup, so that a flag found set later can come from the drawing alone.
        // Fitting the size is not an edit: it must neither mark the document as modified nor add
        // to listContent.
        doc.IsModified = false;
        const auto snapshots = doc.listContent.size();

        QImage image = Grey(10, 10);
        TCanvas canvas(image);
        doc.DrawSelf(canvas, 1, 0, 0);
        EXPECT_EQ(doc.Width, Mm(c.newWidth));
        EXPECT_EQ(doc.PaperWidth, Mm(c.newPaperWidth));
        EXPECT_EQ(doc.Height, Mm(c.newHeight));
        EXPECT_EQ(doc.PaperHeight, Mm(c.newPaperHeight));
        EXPECT_EQ(doc.IsNeedRedraw, c.redraw);
        EXPECT_FALSE(doc.IsModified);
        EXPECT_EQ(doc.listContent.size(), snapshots);

        // Nothing in the test resets IsNeedRedraw between the two calls, so DrawSelf has to lower
        // it itself once the size fits.
        doc.DrawSelf(canvas, 1, 0, 0);
        EXPECT_FALSE(doc.IsNeedRedraw) << "a second drawing finds the size settled";
        EXPECT_EQ(doc.Width, Mm(c.newWidth));
    }
}

TEST(DrawAutoSize, ALineDrawnFromRightToLeftCountsByItsFarEnd) {
    TLabelPrint doc;
    doc.AutoWidth = true;
    TLabelItem* line = doc.AddItem(std::make_unique<TLabelLine>(&doc));
    // The left edge is the larger one here. Measuring by Right would give 20 + 5 = 25 instead of
    // 65.
    line->Left = Mm(60);
    line->Right = Mm(20);
    QImage image = Grey(10, 10);
    TCanvas canvas(image);
    doc.DrawSelf(canvas, 1, 0, 0);
    EXPECT_EQ(doc.Width, Mm(65));
}

TEST(DrawCells, TheCellRectangleOfARowAndColumn) {
    TLabelPrint doc;
    doc.Left = Mm(4);
    doc.Top = Mm(2);
    doc.Width = Mm(60);
    doc.Height = Mm(40);
    doc.ColumnMargin = Mm(2);
    doc.RowMargin = Mm(3);
    const struct {
        int row, column;
        double dx, dy;
        TIntRect rect;
    } cases[] = {
        {0, 0, 8, 8, {32, 16, 512, 336}},
        {1, 2, 8, 8, {1024, 360, 1504, 680}},
        {0, 1, 7.874, 4, {520, 8, 992, 168}},
    };
    for (const auto& c : cases) {
        TIntRect rect;
        doc.CacuLabelRect(rect, c.row, c.column, c.dx, c.dy);
        EXPECT_EQ(rect, c.rect) << c.row << "," << c.column << ": " << rect.Left << " " << rect.Top << " "
                                << rect.Right << " " << rect.Bottom;
    }
}

namespace {

// Reads a metafile as any program would: records of type and size; each ellipse record's box is a
// dot. The dots are painted as 4-pixel modules with a quiet zone so that a decoder can read them.
QImage DotsOfMetafile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    auto i32 = [&](qsizetype at) { return qFromLittleEndian<qint32>(bytes.constData() + at); };
    // The size is tested first because the two other checks read up to byte 44. A missing or
    // foreign file yields a null image, which the decoding test then sees as no code.
    if (bytes.size() < 44 || u32(0) != 1 || bytes.mid(40, 4) != " EMF")
        return {};
    std::vector<QRect> dots;
    int cell = 0;
    int right = 0;
    int bottom = 0;
    // Each record gives its own length, which is the step to the next one. A length below 8 could
    // not even cover type and size and, at 0, would loop forever, so it ends the walk.
    for (qsizetype at = 0; at + 8 <= bytes.size() && u32(at + 4) >= 8; at += u32(at + 4)) {
        if (u32(at) != 42)
            continue;
        const QRect dot(QPoint(i32(at + 8), i32(at + 12)), QPoint(i32(at + 16), i32(at + 20)));
        // QRect counts its right corner as inside, so width() is one more than the difference of
        // the coordinates: a dot from 20 to 30 has width 11 and cell 10. The last dot decides,
        // which requires dots of equal size.
        cell = dot.width() - 1;
        right = std::max(right, dot.right());
        bottom = std::max(bottom, dot.bottom());
        dots.push_back(dot);
    }
    // Without any ellipse record the cell is still 0 and the divisions below would fail.
    if (cell <= 0)
        return {};
    constexpr int module = 4;
    constexpr int quiet = 4 * module;
    // Dividing by the cell turns coordinates into module numbers. With cells of 10 and a right
    // edge of 210 there are 21 modules, so the image is 21 * 4 + 2 * 16 = 116 pixels wide.
    QImage image(right / cell * module + 2 * quiet, bottom / cell * module + 2 * quiet, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const QRect& dot : dots)
        Fill(image,
             QRect(quiet + dot.left() / cell * module, quiet + dot.top() / cell * module, module, module),
             qRgb(0, 0, 0));
    return image;
}

TLabelBar2D* AddCode(TLabelPrint& doc, TBarcode2DType type, const QString& text) {
    // The cast relies on AddItem returning the very object it was given.
    auto* code = static_cast<TLabelBar2D*>(doc.AddItem(std::make_unique<TLabelBar2D>(&doc)));
    code->BarcodeType = type;
    code->SetText(text);
    return code;
}

} // namespace

TEST(DrawMetafile, TheFirstCodeOfTheLabelIsWrittenForItsCurrentContent) {
    QTemporaryDir dir;
    const QString path = dir.filePath("code.emf");
    TLabelPrint doc;
    // A block comes first in the list, so the search has to pass over elements that are no 2D
    // code.
    PutBlock(doc, 1, 1, 5, 5);
    TLabelBar2D* qr = AddCode(doc, TBarcode2DType::bcCodeQR, "first");
    AddCode(doc, TBarcode2DType::bcCodeDataMatrix, "second");
    // The text changes after the code was added; the file must hold this one, not "first", and
    // nothing of the second code.
    qr->SetText("ZENTRIK-0042");
    doc.Draw2D2Meta(path);
    EXPECT_EQ(test::ZbarDecode(DotsOfMetafile(path)), QStringList({"ZENTRIK-0042"}));

    // Writes to the same path again, so the earlier file must be replaced.
    qr->BarcodeType = TBarcode2DType::bcCodeDataMatrix;
    qr->SetText("A1B2C3");
    doc.Draw2D2Meta(path);
    EXPECT_EQ(test::DmtxDecode(DotsOfMetafile(path)), QStringList({"A1B2C3"}));
}

TEST(DrawMetafile, NoFileWithoutADataMatrixOrQrCodeFirst) {
    QTemporaryDir dir;
    const QString path = dir.filePath("code.emf");
    TLabelPrint doc;
    PutBlock(doc, 1, 1, 5, 5);
    doc.Draw2D2Meta(path);
    EXPECT_FALSE(QFile::exists(path));
    AddCode(doc, TBarcode2DType::bcCodePDF417, "pdf");
    AddCode(doc, TBarcode2DType::bcCodeQR, "qr");
    // A QR code is now present but comes second. The search stops at the first 2D code of whatever
    // type and does not go on to one it could write.
    doc.Draw2D2Meta(path);
    EXPECT_FALSE(QFile::exists(path)) << "the first 2D code is a PDF417";
}

TEST(DrawMetafile, AContentWithoutASymbolIsAnErrorAndWritesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("code.emf");
    TLabelPrint doc;
    // A QR code holds at most 2953 bytes, so 8000 characters cannot be encoded.
    AddCode(doc, TBarcode2DType::bcCodeQR, QString(8000, QChar('x')));
    EXPECT_THROW(doc.Draw2D2Meta(path), Exception);
    EXPECT_FALSE(QFile::exists(path));
}
