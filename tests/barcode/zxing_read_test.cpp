/*
 * Draws QR and Data Matrix symbols into images and reads them back with independent readers, which
 * tests encoding and drawing together. Both tests run over a table of cases: they set the options,
 * then the text, check that encoding succeeded, render, and compare the bytes read with the bytes
 * the text should give. The QR cases also check the error level and, where the table names one,
 * the version. The Data Matrix cases go through two readers.
 */
#include "barcode/datamatrix/barcode_data_matrix.h"
#include "barcode/qr/barcode_qr.h"
#include "common/test_support.h"
#include "symbol_render.h"
#include "zxing_reader.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

// Appends whole units until the text is long enough and then cuts it, so the result has exactly
// the asked length: 41 characters from a ten-character unit are built as 50 and cut. The unit must
// not be empty, or the loop would not end.
QString Repeat(const QString& unit, int length) {
    QString text;
    while (text.size() < length)
        text += unit;
    return text.left(length);
}

// The bytes a QR encoding makes of a text.
QByteArray QRBytes(const QString& text, TQRCodeEncoding encoding) {
    if (encoding == qrUTF8NoBOM)
        return text.toUtf8();
    if (encoding == qrShift_JIS)
        return QStringEncoder("Shift_JIS").encode(text);
    // Numeric, alphanumeric and automatic cases land here too. Their texts in the table are plain
    // ASCII, for which Latin-1 gives the same bytes as the other encodings.
    return text.toLatin1();
}

// The symbol with a four-module light margin, drawn at scale 1 without its text line.
QImage RenderQR(TBarcodeQR& qr) {
    qr.SetShowText(false);
    qr.SetQuietZone(4);
    qr.SetPixelSize(3);
    // The size is asked for after margin and pixel size are set, so that the bitmap fits what will
    // be drawn. A QR symbol is square, so the width serves for both sides.
    QImage image = MakeBitmap(qr.Width(), qr.Width());
    TCanvas canvas(image);
    qr.Draw2DBarcode(canvas, 1, 1, 0, 0);
    return image;
}

struct TQRCase {
    const char* name;
    QString text;
    TQRCodeEncoding encoding;
    TQRErrorLevels level;
    int version; // 0: whatever the encoder's mode choice needs
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TQRCase. Failures then show the case name instead of a dump of the structure.
void PrintTo(const TQRCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

class QRReadByZxing : public testing::TestWithParam<TQRCase> {};

// Versions follow the capacities of the standard's table for the mode the encoding forces.
TEST_P(QRReadByZxing, BytesLevelAndVersion) {
    const TQRCase& c = GetParam();
    TBarcodeQR qr;
    qr.SetEncoding(c.encoding);
    qr.SetErrorLevels(c.level);
    qr.SetText(c.text);
    // Fatal, because without an encoded symbol the checks below have nothing to read.
    ASSERT_FALSE(qr.EncodeFailed());
    if (c.version > 0) {
        // A QR symbol has 21 modules a side at version 1 and 4 more per version, so version 16
        // must have 81.
        EXPECT_EQ(qr.ModuleColumns(), 17 + 4 * c.version);
    }
    const std::vector<TZxingReading> readings = ZxingRead(RenderQR(qr), ZXing::BarcodeFormat::QRCode);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].bytes, QRBytes(c.text, c.encoding));
    // Uses the enumeration value as an index, so "LMQH" must keep the order of TQRErrorLevels.
    EXPECT_EQ(readings[0].errorLevel, QString("LMQH")[c.level]);
}

// The full and over pairs meet at a capacity. Version 1 at level L holds 152 bits; 41 digits take
// 4 bits of mode, 10 of count and 137 of data, 151 together, while 42 digits take 154 and need
// version 2. At level H the limit is 72 bits: seven Latin-1 bytes take 68, eight take 76.
INSTANTIATE_TEST_SUITE_P(
    Table, QRReadByZxing,
    testing::Values(TQRCase{"numeric_full_v1", Repeat("0123456789", 41), qrNumeric, ecL, 1},
                    TQRCase{"numeric_over_v1", Repeat("0123456789", 42), qrNumeric, ecL, 2},
                    TQRCase{"alphanumeric_full_v1", "HELLO WORLD $%*+-./:", qrAlphanumeric, ecM, 1},
                    TQRCase{"alphanumeric_v2", Repeat("AB1 $%*+-./:", 25), qrAlphanumeric, ecM, 2},
                    TQRCase{"latin1_full_v1", QString::fromUtf8("Grüße!!"), qrISO88591, ecH, 1},
                    TQRCase{"latin1_over_v1", QString::fromUtf8("Grüße!!!"), qrISO88591, ecH, 2},
                    TQRCase{"bytes_v16", Repeat("Label 42; ", 300), qrISO88591, ecQ, 16},
                    TQRCase{"numeric_v16", Repeat("9876543210", 1000), qrNumeric, ecM, 16},
                    TQRCase{"alphanumeric_v27", Repeat("ZENTRIK 2026 ", 2000), qrAlphanumeric, ecL, 27},
                    TQRCase{"bytes_v40", Repeat("abcdefghij", 2900), qrISO88591, ecL, 40},
                    TQRCase{"utf8", QString::fromUtf8("Grüße 条码标签"), qrUTF8NoBOM, ecM, 0},
                    TQRCase{"kanji", QString::fromUtf8("漢字かなカナ点茗"), qrShift_JIS, ecQ, 0},
                    TQRCase{"automatic_mixed", "Order 12345678901234 ABC", qrAuto, ecH, 0}));

namespace {

struct TDataMatrixCase {
    const char* name;
    QString text;
    DatamatrixEncoding encoding;
    DatamatrixSymbolSize size;
};

void PrintTo(const TDataMatrixCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

class DataMatrixReadByZxing : public testing::TestWithParam<TDataMatrixCase> {};

// Both independent readers get the text back from every size and encodation.
TEST_P(DataMatrixReadByZxing, BothReadersGetTheText) {
    const TDataMatrixCase& c = GetParam();
    TBarcodeDataMatrix symbol;
    // 65001 is the code page number of UTF-8, which is why the expected bytes below are
    // c.text.toUtf8().
    symbol.SetCodePage(65001);
    symbol.SetEncoding(c.encoding);
    symbol.SetSymbolSize(c.size);
    symbol.SetText(c.text);
    ASSERT_EQ(symbol.ErrorText(), "");
    const QImage image = RenderSymbol(symbol, 2);
    // ZxingBytes gives an empty array for no symbol or several, so either case fails against these
    // non-empty texts.
    EXPECT_EQ(ZxingBytes(image, ZXing::BarcodeFormat::DataMatrix), c.text.toUtf8());
    // dmtxread misreads the interleaving of the 144 x 144 size (see the data matrix size test).
    const bool dmtxReads = c.size != DatamatrixSymbolSize::Size144x144;
    // For 144 x 144 the empty list is expected rather than the check skipped, so the test also
    // notices when dmtxread starts to read that size.
    EXPECT_EQ(DmtxDecode(image), dmtxReads ? QStringList{c.text} : QStringList{});
}

// Repeat counts characters, not bytes. The 1272 characters of base256_144x144 are 141 units of 11
// UTF-8 bytes plus "Grü" with 4, so 1555 bytes; with one codeword to enter Base 256 and two for
// the length they fill the 1558 data codewords of that size exactly.
INSTANTIATE_TEST_SUITE_P(
    Table, DataMatrixReadByZxing,
    testing::Values(
        TDataMatrixCase{"ascii_pairs_10x10", "123456", DatamatrixEncoding::Ascii,
                        DatamatrixSymbolSize::Size10x10},
        TDataMatrixCase{"ascii_8x18", "ABCDE", DatamatrixEncoding::Ascii, DatamatrixSymbolSize::Size8x18},
        TDataMatrixCase{"c40_16x16", "ABC 123 XYZ", DatamatrixEncoding::C40, DatamatrixSymbolSize::Size16x16},
        TDataMatrixCase{"text_12x36", "lower case text 42", DatamatrixEncoding::Txt,
                        DatamatrixSymbolSize::Size12x36},
        TDataMatrixCase{"x12_8x32", "ABC*123>XYZ", DatamatrixEncoding::X12, DatamatrixSymbolSize::Size8x32},
        TDataMatrixCase{"edifact_16x48", "EDIFACT:1234=^?", DatamatrixEncoding::Edifact,
                        DatamatrixSymbolSize::Size16x48},
        TDataMatrixCase{"base256_26x26", QString::fromUtf8("bin ÿ Grüße"), DatamatrixEncoding::Base256,
                        DatamatrixSymbolSize::Size26x26},
        TDataMatrixCase{"automatic_mixed_case", Repeat("Label 2026 ", 250), DatamatrixEncoding::Auto,
                        DatamatrixSymbolSize::AutoSize},
        TDataMatrixCase{"c40_132x132", Repeat("SERIAL 0042 ", 1800), DatamatrixEncoding::C40,
                        DatamatrixSymbolSize::Size132x132},
        TDataMatrixCase{"base256_144x144", Repeat(QString::fromUtf8("Grüße 42 "), 1272),
                        DatamatrixEncoding::Base256, DatamatrixSymbolSize::Size144x144},
        TDataMatrixCase{"automatic_full_144x144", Repeat("LOT 0042 AB ", 2300), DatamatrixEncoding::Auto,
                        DatamatrixSymbolSize::Size144x144}));
