/*
 * Turns a text into a PDF417 module bitmap, and repeats the whole run when an option changes.
 * Store and Assign both end in Encode, which makes bytes from the text and data codewords from the
 * bytes, then leaves grid, error correction and drawing to LayOut. The member codewords is shared:
 * Encode fills it with the data part, and LayOut takes its size as the data length before padding
 * and extending it, so LayOut can run just once per Encode.
 */
#include "barcode/pdf417/barcode_pdf417.h"

#include "platform/code_page.h"
#include "platform/exception.h"

#include <algorithm>
#include <cmath>

namespace zentrik {

namespace {

struct TGrid {
    int columns;
    int rows;
};

// The largest grid of 928 codewords, narrow or wide after the columns asked for.
TGrid LargestGrid(int columns) {
    return columns < 22 ? TGrid{16, 58} : TGrid{29, 32};
}

// Acts only above 928 cells: 30 x 31 = 930 becomes 29 x 32 = 928.
TGrid Capped(TGrid grid) {
    return grid.columns * grid.rows > kPdf417MaxCodewords ? LargestGrid(grid.columns) : grid;
}

// Level n costs 2 << n codewords. A room of 28 gives level 3 (16), since level 4 needs 32.
int LargestLevel(int room) {
    for (int level = 8; level >= 1; --level) {
        if ((2 << level) <= room)
            return level;
    }
    return 0;
}

int AutomaticLevel(int length) {
    if (length <= 40)
        return 2;
    if (length <= 160)
        return 3;
    return length <= 320 ? 4 : 5;
}

} // namespace

TBarcodePDF417::TBarcodePDF417() {
    FPixelWidth = 2;
    FPixelHeight = 8;
    Encode();
}

template <typename T> void TBarcodePDF417::Store(T& field, const T& value) {
    if (field == value && FEncoded)
        return;
    field = value;
    Encode();
}

void TBarcodePDF417::SetText(const QString& value) {
    Store(FText, value);
}

void TBarcodePDF417::SetAspectRatio(double value) {
    Store(FAspectRatio, value);
}

void TBarcodePDF417::SetColumns(int value) {
    Store(FColumns, value);
}

void TBarcodePDF417::SetRows(int value) {
    Store(FRows, value);
}

void TBarcodePDF417::SetErrorCorrection(PDF417ErrorCorrection value) {
    Store(FErrorCorrection, value);
}

void TBarcodePDF417::SetCodePage(int value) {
    Store(FCodePage, value);
}

void TBarcodePDF417::SetCompactionMode(PDF417CompactionMode value) {
    Store(FCompactionMode, value);
}

void TBarcodePDF417::Assign(const TBarcode2DBase& source) {
    TBarcode2DBase::Assign(source);
    if (const auto* other = dynamic_cast<const TBarcodePDF417*>(&source)) {
        // Copied directly, because the setters would encode with half of the options still old.
        FAspectRatio = other->FAspectRatio;
        FColumns = other->FColumns;
        FRows = other->FRows;
        FCodePage = other->FCodePage;
        FCompactionMode = other->FCompactionMode;
        FErrorCorrection = other->FErrorCorrection;
    }
    Encode();
}

// Latin-1 texts keep their bytes; any other text needs the code page to hold every character.
QByteArray TBarcodePDF417::TextBytes() const {
    if (std::all_of(FText.begin(), FText.end(), [](QChar c) { return c.unicode() <= 0xFF; }))
        return FText.toLatin1();
    const auto converted = ToCodePage(FText, FCodePage);
    if (!converted)
        throw Exception(QStringLiteral("Code page %1 is not available.").arg(FCodePage));
    if (converted->unmappable > 0)
        throw Exception(QStringLiteral("The text cannot be encoded in code page %1.").arg(FCodePage));
    return converted->bytes;
}

void TBarcodePDF417::Encode() {
    FEncoded = false;
    FImage.clear();
    FWidth = 0;
    FHeight = 0;
    bytes = TextBytes();
    if (bytes.isEmpty())
        throw Exception(QStringLiteral("Text cannot be null."));
    if (bytes.size() > kPdf417MaxBytes)
        throw Exception(QStringLiteral("The text is too big."));
    codewords = Pdf417DataCodewords(bytes, Pdf417Segments(bytes, FCompactionMode));
    LayOut();
    FEncoded = true;
}

void TBarcodePDF417::LayOut() {
    const int length = static_cast<int>(codewords.size());
    const int maxLevel = LargestLevel(kPdf417MaxCodewords - length);
    // Level0 is 1 in the enum, hence the minus 1. The clamp below lowers a level the data leave no
    // room for, so needed stays within 928.
    int level = FErrorCorrection == PDF417ErrorCorrection::AutoCorr ? AutomaticLevel(length)
                                                                    : static_cast<int>(FErrorCorrection) - 1;
    level = std::clamp(level, 0, maxLevel);
    const int needed = length + (2 << level);
    TGrid grid{std::clamp(FColumns, 1, 30), std::clamp(FRows, 3, 90)};
    // Both counts must be nonzero to be used; otherwise the aspect ratio picks both. A grid that
    // is too small keeps its rows and widens: 5 x 10 with 72 needed becomes 8 x 10.
    if (FColumns != 0 && FRows != 0) {
        grid = Capped(grid);
        if (grid.columns * grid.rows < needed) {
            grid.columns = (needed - 1) / grid.rows + 1;
            if (grid.columns > 30)
                grid = {30, (needed - 1) / 30 + 1};
            grid = Capped(grid);
        }
    } else {
        FAspectRatio = std::clamp(FAspectRatio, 0.001, 1000.0);
        const double y = FPixelWidth == 0 ? 3.0 : static_cast<double>(FPixelHeight) / FPixelWidth;
        const double b = 73 * FAspectRatio - 4;
        // Solves needed / columns * y + 4 = FAspectRatio * (17 * columns + 73) for columns. With
        // ratio 0.5, y 4 and needed 18, b is 32.5 and root about 59.2, which gives 2 columns and
        // then 9 rows.
        const double root = std::sqrt(b * b + 68 * FAspectRatio * needed * y);
        grid.columns =
            std::clamp(static_cast<int>(std::trunc((root - b) / (34 * FAspectRatio) + 0.5)), 1, 30);
        grid.rows = std::max(3, (needed - 1) / grid.columns + 1);
        if (grid.rows > 90)
            grid = {(needed - 1) / 90 + 1, 90};
        grid = Capped(grid);
    }
    const int total = grid.columns * grid.rows;
    // Spare cells go to error correction first, so the level may exceed the one asked for; the
    // rest is padding. 10 codewords in 50 cells get level 4: 32 for correction, 8 for padding.
    errorLevel = LargestLevel(total - length);
    const int ec = 2 << errorLevel;
    codewords.resize(total - ec, kPdf417TextLatch);
    // Counts the padding but not the correction, and is set first because the correction covers it
    // too.
    codewords[0] = total - ec;
    const std::vector<int> correction = Pdf417ErrorCorrection(codewords, errorLevel);
    codewords.insert(codewords.end(), correction.begin(), correction.end());
    codeColumns = grid.columns;
    // 69 is start, two row indicators and stop: 17 + 17 + 17 + 18.
    FWidth = 17 * codeColumns + 69;
    FHeight = grid.rows;
    FImage = DrawPdf417(codewords, codeColumns, grid.rows, errorLevel);
}

} // namespace zentrik
