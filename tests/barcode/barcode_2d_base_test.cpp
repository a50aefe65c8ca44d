#include "barcode/datamatrix/barcode_data_matrix.h"
#include "barcode/qr/barcode_qr.h"
#include "barcode/symbol2d/barcode_2d_base.h"
#include "common/test_support.h"
#include "platform/exception.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// A symbol whose modules are given as rows of 'X' (dark) and '.' (light).
class TPatternSymbol : public TBarcode2DBase {
public:
    explicit TPatternSymbol(const QStringList& rows) {
        ResizeModules(rows.isEmpty() ? 0 : int(rows[0].size()), int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (rows[r][c] == 'X')
                    SetDark(r, c);
    }
};

const QStringList kPattern = {"X..", "XX."};

// Reads back a drawn picture as module rows, each module a cell x cell block that must be uniform.
QStringList Picture(const QImage& image, QPoint origin, int columns, int rows, int cell) {
    QStringList out;
    for (int r = 0; r < rows; ++r) {
        QString line;
        for (int c = 0; c < columns; ++c) {
            const QRgb first = image.pixel(origin.x() + c * cell, origin.y() + r * cell);
            for (int dy = 0; dy < cell; ++dy)
                for (int dx = 0; dx < cell; ++dx)
                    if (image.pixel(origin.x() + c * cell + dx, origin.y() + r * cell + dy) != first)
                        return {QStringLiteral("module %1,%2 not uniform").arg(r).arg(c)};
            line += first == qRgb(0, 0, 0) ? 'X' : first == qRgb(255, 255, 255) ? '.' : '?';
        }
        out << line;
    }
    return out;
}

QImage Draw(TBarcode2DBase& symbol, QSize size, double scale, QPoint at,
            QRgb background = qRgb(128, 128, 128)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    TCanvas canvas(image);
    symbol.Draw2DBarcode(canvas, scale, scale, at.x(), at.y());
    return image;
}

} // namespace

TEST(Barcode2DBase, DefaultsOfANewSymbol) {
    TBarcode2DBase symbol;
    EXPECT_EQ(symbol.Text(), "12345678");
    EXPECT_EQ(symbol.PixelWidth(), 2);
    EXPECT_EQ(symbol.PixelHeight(), 2);
    EXPECT_TRUE(symbol.ShowText());
    EXPECT_TRUE(symbol.FontScaled());
    EXPECT_EQ(symbol.Font().Name, "Arial");
    EXPECT_EQ(symbol.Font().Size, 9);
    EXPECT_EQ(symbol.Font().Height, -12);
    EXPECT_EQ(symbol.Color(), clWhite);
    EXPECT_EQ(symbol.ModuleColumns(), 0);
    EXPECT_TRUE(symbol.Image().isEmpty());
}

TEST(Barcode2DBase, BitmapRowsArePackedMostSignificantBitFirst) {
    struct Case {
        QStringList rows;
        int stride;
        QByteArray bytes;
    };
    const Case cases[] = {
        {{"X"}, 1, QByteArray::fromHex("80")},
        {{"X......X"}, 1, QByteArray::fromHex("81")},
        {{"X.......X", ".X......."}, 2, QByteArray::fromHex("80804000")},
        {{"........X.......X"}, 3, QByteArray::fromHex("008080")},
        {{"XXXXXXXXXXXXXXXXXXXXX"}, 3, QByteArray::fromHex("fffff8")},
    };
    for (const Case& c : cases) {
        TPatternSymbol symbol(c.rows);
        EXPECT_EQ(symbol.RowStride(), c.stride) << c.rows.join('/').toStdString();
        EXPECT_EQ(symbol.Image().toHex(), c.bytes.toHex()) << c.rows.join('/').toStdString();
        for (int r = 0; r < c.rows.size(); ++r)
            for (int col = 0; col < c.rows[r].size(); ++col)
                EXPECT_EQ(symbol.IsDark(r, col), c.rows[r][col] == 'X');
    }
}

TEST(Barcode2DBase, WidthAndHeightInPixels) {
    struct Case {
        int modules, pixelWidth, pixelHeight, quietZone;
        bool showText;
        int fontHeight;
        int width, height;
    };
    const Case cases[] = {
        {21, 4, 4, 0, false, -12, 84, 84},  {21, 4, 4, 0, true, -12, 84, 99},  // text line: 12 + 12 div 4
        {21, 3, 5, 2, false, -12, 67, 109}, {21, 3, 5, 2, true, -13, 67, 125}, // 13 + 3
        {10, 2, 2, 0, true, -7, 20, 28},                                       // 7 + 1
        {0, 4, 4, 3, false, -12, 6, 6},
    };
    for (const Case& c : cases) {
        TPatternSymbol symbol(QStringList(c.modules, QString(c.modules, '.')));
        symbol.SetPixelWidth(c.pixelWidth);
        symbol.SetPixelHeight(c.pixelHeight);
        symbol.SetQuietZone(c.quietZone);
        symbol.SetShowText(c.showText);
        TFont font;
        font.Height = c.fontHeight;
        symbol.SetFont(font);
        EXPECT_EQ(symbol.Width(), c.width) << c.modules << " modules";
        EXPECT_EQ(symbol.Height(), c.height) << c.modules << " modules";
    }
}

TEST(Barcode2DBase, AssignCopiesOptionsButNotModules) {
    TPatternSymbol source(kPattern);
    source.SetText("abc");
    source.SetRotation(90);
    source.SetZoom(2.5);
    source.SetPixelWidth(7);
    source.SetQuietZone(3);
    source.SetErrorText("bad");
    const TFont font("Liberation Serif", 14);
    source.SetFont(font);
    TBarcode2DBase target;
    target.Assign(source);
    EXPECT_EQ(target.Text(), "abc");
    EXPECT_EQ(target.Rotation(), 90);
    EXPECT_EQ(target.Zoom(), 2.5);
    EXPECT_EQ(target.PixelWidth(), 7);
    EXPECT_EQ(target.QuietZone(), 3);
    EXPECT_EQ(target.ErrorText(), "bad");
    EXPECT_EQ(target.Font().Name, font.Name);
    EXPECT_EQ(target.Font().Height, font.Height);
    EXPECT_EQ(target.ModuleColumns(), 0);
}

// At 90 degrees the first row lies at the left with its first module at the bottom; at 180 the
// symbol is upside down; at 270 the first row lies at the right.
TEST(Barcode2DBase, QuarterTurnsAtScalesAboveAndBelowOne) {
    struct Case {
        int rotation;
        QStringList picture;
    };
    const Case cases[] = {
        {0, {"X..", "XX."}},
        {90, {"..", ".X", "XX"}},
        {180, {".XX", "..X"}},
        {270, {"XX", "X.", ".."}},
    };
    for (const Case& c : cases) {
        TPatternSymbol symbol(kPattern);
        symbol.SetShowText(false);
        symbol.SetRotation(c.rotation);
        symbol.SetPixelWidth(4);
        symbol.SetPixelHeight(4);
        const int cols = int(c.picture[0].size());
        const int rows = int(c.picture.size());
        // Scale 1 paints 4-pixel modules, scale 2 doubles every edge, scale 0.5 goes through the
        // scratch bitmap and must give the same picture at half size.
        EXPECT_EQ(Picture(Draw(symbol, {40, 40}, 1.0, {5, 6}), {5, 6}, cols, rows, 4), c.picture)
            << c.rotation;
        EXPECT_EQ(Picture(Draw(symbol, {40, 40}, 2.0, {5, 6}), {5, 6}, cols, rows, 8), c.picture)
            << c.rotation;
        EXPECT_EQ(Picture(Draw(symbol, {40, 40}, 0.5, {5, 6}), {5, 6}, cols, rows, 2), c.picture)
            << c.rotation;
        // Nothing is painted outside the symbol's rectangle.
        const QImage image = Draw(symbol, {40, 40}, 1.0, {5, 6});
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (x < 5 || y < 6 || x >= 5 + cols * 4 || y >= 6 + rows * 4) {
                    ASSERT_EQ(image.pixel(x, y), qRgb(128, 128, 128))
                        << c.rotation << " at " << x << "," << y;
                }
    }
}

// The symbol written straight into the image's scanlines and painted through the painter, which a
// clipped canvas or a printer uses, come out pixel for pixel the same at every turn and scale.
TEST(Barcode2DBase, ScanlinesAndPainterDrawTheSamePixels) {
    const QStringList pattern = {"XX.X.", ".XX..", "X...X", "XXXXX"};
    const auto draw = [](TBarcode2DBase& symbol, double scale, bool clipped) {
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(qRgb(128, 128, 128));
        TCanvas canvas(image);
        if (clipped)
            canvas.Painter().setClipRect(image.rect());
        symbol.Draw2DBarcode(canvas, scale, scale, 4, 5);
        return image;
    };
    for (const int rotation : {0, 90, 180, 270})
        for (const double scale : {0.5, 0.75, 1.0, 1.3, 2.0}) {
            TPatternSymbol symbol(pattern);
            symbol.SetShowText(false);
            symbol.SetRotation(rotation);
            symbol.SetPixelWidth(3);
            symbol.SetPixelHeight(3);
            symbol.SetQuietZone(2);
            EXPECT_EQ(draw(symbol, scale, false), draw(symbol, scale, true)) << rotation << " at " << scale;
        }
}

namespace {

// One axis of the turned symbol at a module size that need not be whole pixels: count modules
// laid from the drawing point, or back from the far end of the symbol's Round(count x size) pixels
// where the turn runs them backwards.
struct ModuleAxis {
    int count;
    double size;
    bool backwards;
    // The shown modules whose exact span holds the pixel's centre: one, or two on a shared edge;
    // past the symbol's ends they are the light margin.
    std::vector<int> At(int pixel) const {
        const double start = backwards ? std::nearbyint(count * size) - count * size : 0.0;
        const double u = (pixel + 0.5 - start) / size;
        std::vector<int> modules;
        const int k = int(std::floor(u));
        for (int m : {k - 1, k, k + 1})
            if (u >= m - 1e-9 && u <= m + 1 + 1e-9)
                modules.push_back(m);
        return modules;
    }
};

// Whether shown module (row, column) of the symbol turned counter-clockwise is dark.
bool ShownDark(const TBarcode2DBase& symbol, int rotation, int row, int column) {
    const int w = symbol.ModuleColumns();
    const int h = symbol.ModuleRows();
    switch (rotation) {
    case 0:
        return symbol.IsDark(row, column);
    case 90:
        return symbol.IsDark(column, w - 1 - row);
    case 180:
        return symbol.IsDark(h - 1 - row, w - 1 - column);
    default:
        return symbol.IsDark(h - 1 - column, row);
    }
}

// Pixels whose centre lies in dark modules only but came out light, or in light modules or the
// margin only but came out dark; the symbol drawn from (at, at) on white.
int WrongPixels(const QImage& image, const TBarcode2DBase& symbol, int rotation, double size, int at) {
    const bool sideways = rotation == 90 || rotation == 270;
    const int w = symbol.ModuleColumns();
    const int h = symbol.ModuleRows();
    const ModuleAxis across{sideways ? h : w, size, rotation == 180 || rotation == 270};
    const ModuleAxis down{sideways ? w : h, size, rotation == 90 || rotation == 180};
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        const std::vector<int> rows = down.At(y - at);
        for (int x = 0; x < image.width(); ++x) {
            const std::vector<int> columns = across.At(x - at);
            int dark = 0;
            int light = 0;
            for (int r : rows)
                for (int c : columns)
                    (ShownDark(symbol, rotation, r, c) ? dark : light) += 1;
            const QRgb pixel = image.pixel(x, y);
            wrong += (dark > 0 && light == 0 && pixel != qRgb(0, 0, 0)) ||
                     (light > 0 && dark == 0 && pixel != qRgb(255, 255, 255));
        }
    }
    return wrong;
}

} // namespace

// Module sizes that are not whole pixels, as a symbol some millimetres wide gets at a printer's
// resolution: the pixels written straight into an image (the screen, a page capture) and those
// painted through the painter (a printer, a clipped canvas) are the same, and every pixel whose
// centre lies inside a module has the module's colour, so no light hairline runs through dark
// modules where two of them meet.
TEST(Barcode2DBase, FractionalModuleSizesDrawTheSameWholeModulesOnBothPaths) {
    TBarcodeQR qr;
    qr.SetText(QStringLiteral("Zentrik lot 2026-0042"));
    TBarcodeDataMatrix dataMatrix;
    dataMatrix.SetText(QStringLiteral("Zentrik lot 2026-0042 batch 7"));
    constexpr int kAt = 3;
    QStringList failures;
    for (TBarcode2DBase* symbol :
         {static_cast<TBarcode2DBase*>(&qr), static_cast<TBarcode2DBase*>(&dataMatrix)}) {
        ASSERT_GT(symbol->ModuleColumns(), 0);
        symbol->SetShowText(false);
        symbol->SetPixelWidth(4);
        symbol->SetPixelHeight(4);
        const int side =
            int(std::ceil(std::max(symbol->ModuleColumns(), symbol->ModuleRows()) * 4.0)) + 2 * kAt;
        for (int hundredths = 100; hundredths <= 400; ++hundredths)
            for (const int rotation : {0, 90, 180, 270}) {
                const double size = hundredths / 100.0;
                const double scale = size / symbol->PixelWidth();
                symbol->SetRotation(rotation);
                const auto draw = [&](bool clipped) {
                    QImage image(side, side, QImage::Format_RGB32);
                    image.fill(qRgb(255, 255, 255));
                    TCanvas canvas(image);
                    if (clipped)
                        canvas.Painter().setClipRect(image.rect());
                    symbol->Draw2DBarcode(canvas, scale, scale, kAt, kAt);
                    return image;
                };
                const QImage direct = draw(false);
                const QImage painted = draw(true);
                const int wrong = WrongPixels(direct, *symbol, rotation, size, kAt);
                if (direct != painted || wrong > 0)
                    failures << QStringLiteral("%1x%2 at %3 px turned %4: paths %5, %6 wrong pixels")
                                    .arg(symbol->ModuleColumns())
                                    .arg(symbol->ModuleRows())
                                    .arg(size)
                                    .arg(rotation)
                                    .arg(direct == painted ? "same" : "differ")
                                    .arg(wrong);
            }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " drawings, first: "
                                    << failures.mid(0, 5).join(QStringLiteral("; ")).toStdString();
}

TEST(Barcode2DBase, ZoomMultipliesTheScale) {
    TPatternSymbol symbol(kPattern);
    symbol.SetShowText(false);
    symbol.SetPixelWidth(3);
    symbol.SetPixelHeight(3);
    symbol.SetZoom(2.0);
    EXPECT_EQ(Picture(Draw(symbol, {40, 40}, 1.0, {0, 0}), {0, 0}, 3, 2, 6), kPattern);
}

TEST(Barcode2DBase, QuietZoneShiftsTheSymbolAndStaysUnpainted) {
    TPatternSymbol symbol(kPattern);
    symbol.SetShowText(false);
    symbol.SetPixelWidth(2);
    symbol.SetPixelHeight(2);
    symbol.SetQuietZone(3);
    for (double scale : {1.0, 0.5}) {
        const QImage image = Draw(symbol, {30, 30}, scale, {2, 2});
        const int q = scale == 1.0 ? 3 : 2; // Round(1.5) is 2
        const int cell = scale == 1.0 ? 2 : 1;
        EXPECT_EQ(Picture(image, {2 + q, 2 + q}, 3, 2, cell), kPattern) << scale;
        EXPECT_EQ(image.pixel(2 + q - 1, 2 + q), qRgb(128, 128, 128)) << scale;
        EXPECT_EQ(image.pixel(2 + q, 2 + q - 1), qRgb(128, 128, 128)) << scale;
    }
}

// The text line takes a band of the character height plus a quarter beside the symbol: below it
// at 0, above it at 180 (the symbol moving down), right of it at 90 and left of it at 270.
TEST(Barcode2DBase, TextLineBandByRotation) {
    struct Case {
        int rotation;
        QRect band;
        QPoint symbolAt;
    };
    // 40 x 10 modules of 2 pixels: Xs 80, Ys 20; the font is 12 pixels high, band 15.
    const Case cases[] = {
        {0, QRect(0, 20, 80, 15), {0, 0}},
        {180, QRect(0, 0, 80, 15), {0, 15}},
        {90, QRect(20, 0, 15, 80), {0, 0}},
        {270, QRect(0, 0, 15, 80), {15, 0}},
    };
    for (const Case& c : cases) {
        TPatternSymbol symbol(QStringList(10, QString(40, 'X')));
        symbol.SetText("1234");
        symbol.SetRotation(c.rotation);
        const QImage image = Draw(symbol, {120, 120}, 1.0, {0, 0}, qRgb(255, 255, 255));
        int inked = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) {
                const bool dark = qGray(image.pixel(x, y)) < 128;
                const bool inSymbol =
                    QRect(c.symbolAt, c.rotation % 180 ? QSize(20, 80) : QSize(80, 20)).contains(x, y);
                if (inSymbol)
                    ASSERT_TRUE(dark) << c.rotation << " symbol pixel " << x << "," << y;
                else if (dark) {
                    ASSERT_TRUE(c.band.contains(x, y))
                        << c.rotation << " ink outside the band at " << x << "," << y;
                    ++inked;
                }
            }
        EXPECT_GT(inked, 20) << c.rotation;
    }
}

TEST(Barcode2DBase, EmptySymbolDrawsNothingButTheTextLine) {
    TBarcode2DBase symbol;
    symbol.SetShowText(false);
    const QImage image = Draw(symbol, {10, 10}, 1.0, {0, 0});
    EXPECT_EQ(image.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(9, 9), qRgb(128, 128, 128));
}

namespace {

struct EmfRecord {
    uint32_t type;
    QByteArray body; // without type and size
};

uint32_t U32(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<uint32_t>(bytes.constData() + offset);
}

int32_t I32(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<int32_t>(bytes.constData() + offset);
}

// Splits an EMF file into its records as any reader of the format would.
std::vector<EmfRecord> ParseEmf(const QByteArray& file) {
    std::vector<EmfRecord> records;
    int offset = 0;
    while (offset + 8 <= file.size()) {
        const uint32_t size = U32(file, offset + 4);
        if (size < 8 || size % 4 != 0 || offset + int(size) > file.size())
            return {};
        records.push_back({U32(file, offset), file.mid(offset + 8, int(size) - 8)});
        offset += int(size);
    }
    return offset == file.size() ? records : std::vector<EmfRecord>{};
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Barcode2DBase, MetafileHasOneBlueDiscPerDarkModule) {
    struct Case {
        QStringList rows;
        int frameWidth, frameHeight; // 0.01 mm of 50 reference pixels per module at 96 dpi
    };
    const Case cases[] = {
        {QStringList(10, "X.X.X..XX."), 13229, 13229},
        {{"X..", "XX."}, 3969, 2646},
        {{}, 0, 0},
    };
    test::TempProgramFolder folder;
    for (const Case& c : cases) {
        TPatternSymbol symbol(c.rows);
        symbol.SetRotation(90); // rotation, zoom and text play no part
        symbol.SetZoom(3);
        const QString path = folder.FilePath("symbol.emf");
        symbol.CreateMetaFile(path);
        const QByteArray file = ReadFile(path);
        const std::vector<EmfRecord> records = ParseEmf(file);
        ASSERT_GE(records.size(), 2u);
        ASSERT_EQ(records.front().type, 1u);
        const QByteArray& header = records.front().body;
        EXPECT_EQ(U32(header, 32), 0x464D4520u); // " EMF"
        EXPECT_EQ(U32(header, 40), uint32_t(file.size()));
        EXPECT_EQ(U32(header, 44), uint32_t(records.size()));
        EXPECT_EQ(I32(header, 16), 0);
        EXPECT_EQ(I32(header, 20), 0);
        EXPECT_EQ(I32(header, 24), c.frameWidth);
        EXPECT_EQ(I32(header, 28), c.frameHeight);
        EXPECT_EQ(records.back().type, 14u);

        std::vector<QRect> discs;
        uint32_t penColor = 0, brushColor = 0, penWidth = 0;
        for (const EmfRecord& r : records) {
            if (r.type == 42)
                discs.push_back(
                    QRect(QPoint(I32(r.body, 0), I32(r.body, 4)), QPoint(I32(r.body, 8), I32(r.body, 12))));
            if (r.type == 38)
                penWidth = U32(r.body, 8), penColor = U32(r.body, 16);
            if (r.type == 39)
                brushColor = U32(r.body, 8);
        }
        EXPECT_EQ(penColor, clBlue);
        EXPECT_EQ(brushColor, clBlue);
        EXPECT_EQ(penWidth, 2u);
        std::vector<QRect> expected;
        for (int r = 0; r < c.rows.size(); ++r)
            for (int col = 0; col < c.rows[r].size(); ++col)
                if (c.rows[r][col] == 'X')
                    expected.push_back(QRect(QPoint(col * 50, r * 50), QPoint(col * 50 + 50, r * 50 + 50)));
        EXPECT_EQ(discs, expected);
    }
}

TEST(Barcode2DBase, MetafileToAnUnwritablePlaceRaisesAFileError) {
    TPatternSymbol symbol(kPattern);
    test::TempProgramFolder folder;
    EXPECT_THROW(symbol.CreateMetaFile(folder.FilePath("missing/dir/symbol.emf")), EFileError);
}
