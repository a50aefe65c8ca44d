/*
 * Encodes texts as QR symbols and checks them in two ways: by reading the module grid directly,
 * and by drawing the symbol and having ZBar read the picture back. Setting a text encodes it at
 * once, so size, modules and EncodeFailed can be queried without a separate call. Render changes
 * the symbol it is given, including its quiet zone, and module counts include that zone; VersionOf
 * therefore subtracts it.
 */
#include "barcode/qr/barcode_qr.h"
#include "common/test_support.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// The symbol with a four-module light margin, drawn at scale 1 without its text line.
QImage Render(TBarcodeQR& qr, int rotation = 0, int pixelSize = 3) {
    // Without the text line the symbol is square, so one width serves both sides of the bitmap,
    // also after a quarter turn. Quiet zone and pixel size have to be set before Width is read,
    // because both enter into it.
    qr.SetShowText(false);
    qr.SetQuietZone(4);
    qr.SetPixelSize(pixelSize);
    qr.SetRotation(rotation);
    QImage image = MakeBitmap(qr.Width(), qr.Width());
    TCanvas canvas(image);
    qr.Draw2DBarcode(canvas, 1, 1, 0, 0);
    return image;
}

// A symbol has 17 + 4 * version modules per side: 29 columns with a quiet zone of 4 leave 21,
// which is version 1. The result has no meaning for a failed encoding, which has no modules.
int VersionOf(const TBarcodeQR& qr) {
    return (qr.ModuleColumns() - 2 * qr.QuietZone() - 17) / 4;
}

// Row and column count from the corner of the quiet zone, so a frame of dots surrounds the pattern
// when one is set.
QStringList ModuleRows(const TBarcodeQR& qr) {
    QStringList rows;
    for (int r = 0; r < qr.ModuleRows(); ++r) {
        QString row;
        for (int c = 0; c < qr.ModuleColumns(); ++c)
            row += qr.IsDark(r, c) ? 'X' : '.';
        rows << row;
    }
    return rows;
}

} // namespace

TEST(BarcodeQR, NewSymbolIsTheEightDigitsAtVersionOne) {
    TBarcodeQR qr;
    EXPECT_EQ(qr.Text(), "12345678");
    EXPECT_EQ(qr.ModuleColumns(), 21);
    EXPECT_EQ(qr.ModuleRows(), 21);
    EXPECT_EQ(qr.PixelWidth(), 4);
    EXPECT_EQ(qr.PixelHeight(), 4);
    EXPECT_EQ(qr.QuietZone(), 0);
    EXPECT_EQ(qr.ErrorLevels(), ecL);
    EXPECT_EQ(qr.Encoding(), qrAuto);
    EXPECT_FALSE(qr.EncodeFailed());
    EXPECT_EQ(qr.Width(), 84);
    // Height includes the text line while it is shown; hidden, it is 21 modules of 4 pixels, the
    // same as the width.
    qr.SetShowText(false);
    EXPECT_EQ(qr.Height(), 84);
    // The top-left position detection pattern starts in the first module.
    EXPECT_EQ(ModuleRows(qr)[0].left(8), "XXXXXXX.");
}

TEST(BarcodeQR, QuietZoneIsLightModulesOfTheBitmap) {
    TBarcodeQR qr;
    const QStringList bare = ModuleRows(qr);
    qr.SetQuietZone(4);
    ASSERT_EQ(qr.ModuleColumns(), 29);
    ASSERT_EQ(qr.ModuleRows(), 29);
    EXPECT_EQ(qr.Width(), 29 * 4); // the base's pixel margin stays 0
    const QStringList framed = ModuleRows(qr);
    for (int r = 0; r < 29; ++r)
        for (int c = 0; c < 29; ++c) {
            // The 21 modules of version 1 now occupy 4 to 24 in both directions, and the pattern
            // itself must not change.
            const bool inside = r >= 4 && r < 25 && c >= 4 && c < 25;
            ASSERT_EQ(framed[r][c], inside ? bare[r - 4][c - 4] : QChar('.')) << r << "," << c;
        }
    // Values outside 0 to 100 are ignored rather than clamped, so the previous 4 stays. The limit
    // itself is accepted: 21 + 2 * 100 = 221.
    for (int ignored : {101, -1}) {
        qr.SetQuietZone(ignored);
        EXPECT_EQ(qr.QuietZone(), 4);
        EXPECT_EQ(qr.ModuleColumns(), 29);
    }
    qr.SetQuietZone(100);
    EXPECT_EQ(qr.ModuleColumns(), 221);
}

// A text no version holds gives the empty symbol and says so, so it is never printed as a
// success; the next text that fits clears the failure.
TEST(BarcodeQR, FailedEncodingIsEmptyAndRecorded) {
    struct Case {
        QString text;
        TQRCodeEncoding encoding;
        TQRErrorLevels level;
    };
    // Version 40 holds at most 1273 bytes at level H and 7089 digits at level L, so the first two
    // texts are one too long. The third fails for its content, as Kanji mode takes double-byte
    // characters.
    const Case cases[] = {
        {QString("x").repeated(1274), qrAuto, ecH},
        {QString("9").repeated(7090), qrAuto, ecL},
        {"ABC", qrShift_JIS, ecL},
    };
    for (const Case& c : cases) {
        TBarcodeQR qr;
        qr.SetEncoding(c.encoding);
        qr.SetErrorLevels(c.level);
        qr.SetText(c.text);
        EXPECT_TRUE(qr.EncodeFailed()) << c.text.left(10).toStdString();
        EXPECT_EQ(qr.ModuleColumns(), 0);
        EXPECT_EQ(qr.ModuleRows(), 0);
        EXPECT_TRUE(qr.Image().isEmpty());
        qr.SetQuietZone(4);
        // The quiet zone is still counted around the empty symbol, 0 + 2 * 4, and all of it is
        // light.
        EXPECT_EQ(qr.ModuleColumns(), 8);
        EXPECT_FALSE(ModuleRows(qr).join("").contains('X'));
        qr.SetEncoding(qrAuto);
        qr.SetText("1");
        EXPECT_FALSE(qr.EncodeFailed());
        EXPECT_EQ(qr.ModuleColumns(), 29);
    }
}

TEST(BarcodeQR, AssignCopiesTheQROptionsAndEncodes) {
    TBarcodeQR source;
    source.SetText("HELLO");
    source.SetErrorLevels(ecH);
    source.SetQuietZone(2);
    source.SetEncoding(qrISO88591);
    source.SetPixelSize(6);
    TBarcodeQR copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Text(), "HELLO");
    EXPECT_EQ(copy.ErrorLevels(), ecH);
    EXPECT_EQ(copy.QuietZone(), 2);
    EXPECT_EQ(copy.Encoding(), qrISO88591);
    EXPECT_EQ(copy.PixelSize(), 6);
    EXPECT_EQ(copy.PixelHeight(), 6);
    // Equal grids show that the copy was encoded anew by Assign, without setting a text on it.
    EXPECT_EQ(ModuleRows(copy), ModuleRows(source));
}

// Texts in every mode and encoding, read back byte for byte and as text.
TEST(BarcodeQR, DecodesInEveryModeAndEncoding) {
    struct Case {
        QString text;
        TQRCodeEncoding encoding;
        const char* charset; // of the bytes in the symbol
        QByteArray prefix;   // bytes ahead of the text
    };
    // In automatic mode a text that fits ISO-8859-1 is written in it, such as the one with the
    // currency sign, and Chinese text falls back to UTF-8 without a byte order mark.
    const Case cases[] = {
        {"0123456789012345", qrAuto, "ISO-8859-1", {}},
        {"HELLO WORLD $%*+-./:", qrAuto, "ISO-8859-1", {}},
        {QString::fromUtf8("Grüße, café à 5 €"), qrUTF8NoBOM, "UTF-8", {}},
        {QString::fromUtf8("Grüße, café à 5 ¤"), qrAuto, "ISO-8859-1", {}},
        {QString::fromUtf8("Grüße"), qrISO88591, "ISO-8859-1", {}},
        {QString::fromUtf8("条码标签打印 中文测试"), qrAuto, "UTF-8", {}},
        {QString::fromUtf8("条码标签"), qrUTF8BOM, "UTF-8", QByteArray::fromHex("efbbbf")},
        {QString::fromUtf8("点茗漢字かなカナ"), qrShift_JIS, "Shift_JIS", {}},
        {"lower case text", qrAuto, "ISO-8859-1", {}},
    };
    for (const Case& c : cases) {
        TBarcodeQR qr;
        qr.SetEncoding(c.encoding);
        qr.SetText(c.text);
        ASSERT_FALSE(qr.EncodeFailed()) << c.text.toStdString();
        const QByteArray bytes = test::ZbarDecodeBinary(Render(qr));
        QStringEncoder encoder(c.charset);
        // The byte comparison covers the mark too, while the decoding below skips it. Hex keeps a
        // mismatch readable.
        EXPECT_EQ(bytes.toHex(), (c.prefix + encoder.encode(c.text)).toHex()) << c.text.toStdString();
        QStringDecoder decoder(c.charset);
        EXPECT_EQ(decoder.decode(bytes.mid(c.prefix.size())), c.text);
    }
}

TEST(BarcodeQR, DecodesAtEveryErrorCorrectionLevel) {
    // The en dash lies outside ISO-8859-1, so this text also takes UTF-8 through each level.
    const QString text = QString::fromUtf8("Zentrik label 0042 – Lot A17");
    for (TQRErrorLevels level : {ecL, ecM, ecQ, ecH}) {
        TBarcodeQR qr;
        qr.SetErrorLevels(level);
        qr.SetText(text);
        EXPECT_EQ(test::ZbarDecode(Render(qr)), QStringList{text}) << "level " << int(level);
    }
}

// The longest byte text of each version at level M chooses exactly that version, up to 40.
TEST(BarcodeQR, DecodesEveryVersionFromOneToForty) {
    const TErrorCorrectionLevel level = TErrorCorrectionLevel::ForLevel(ecM);
    for (int version = 1; version <= 40; ++version) {
        const TVersion* v = TVersion::GetVersionForNumber(version);
        // Subtracts the four mode bits and the count field from the data bits. Version 1 at level
        // M has 16 codewords: 128 - 4 - 8 = 116 bits, which is 14 whole bytes.
        const int bits = v->DataCodewords(level) * 8 - 4 - CharacterCountBits(qmByte, version);
        QString text;
        // Lower-case letters force byte mode, and each character takes one byte, so the text
        // length equals the byte count. The alphabet has 39 characters.
        for (int i = 0; text.size() < bits / 8; ++i)
            text += QChar(u"abcdefghijklmnopqrstuvwxyz0123456789-_ "[i % 39]);
        TBarcodeQR qr;
        qr.SetErrorLevels(ecM);
        qr.SetText(text);
        ASSERT_EQ(VersionOf(qr), version);
        // Two pixels per module keep version 40 at (177 + 8) * 2 = 370 pixels a side.
        EXPECT_EQ(test::ZbarDecode(Render(qr, 0, 2)), QStringList{text}) << "version " << version;
    }
}

TEST(BarcodeQR, DecodesInEachQuarterTurn) {
    for (int rotation : {0, 90, 180, 270}) {
        TBarcodeQR qr;
        qr.SetText("https://example.org/item/4711?lot=A17");
        EXPECT_EQ(test::ZbarDecode(Render(qr, rotation)), QStringList{qr.Text()}) << rotation;
    }
}

// Versions 9/10 and 26/27 widen the count field; the text at the edge still encodes and reads.
TEST(BarcodeQR, DecodesAcrossTheCountWidthChanges) {
    struct Case {
        QString text;
        int version;
    };
    // Three digits take 10 bits. Version 9 at level L has 1856 bits: 552 digits need 4 + 10 + 1840
    // = 1854, and one more digit needs 1858. Version 26 has 10960, exactly filled by 4 + 12 +
    // 10944 for 3283 digits.
    const Case cases[] = {
        {QString("7").repeated(552), 9},
        {QString("7").repeated(553), 10},
        {QString("7").repeated(3283), 26},
        {QString("7").repeated(3284), 27},
    };
    for (const Case& c : cases) {
        TBarcodeQR qr;
        qr.SetText(c.text);
        ASSERT_EQ(VersionOf(qr), c.version);
        EXPECT_EQ(test::ZbarDecode(Render(qr, 0, 2)), QStringList{c.text}) << c.version;
    }
}
