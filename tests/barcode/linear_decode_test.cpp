/*
 * Paints linear barcodes and feeds the images to zbar, so the encoder is judged by what an outside
 * reader gets and not by its own tables. A table of cases is run once per angle, each row going
 * from setters through RenderSymbol to ZbarDecode. Two further tests vary the bar width ratio, and
 * look at zbar's XML for the GS1 mark that the plain text does not show.
 */
#include "barcode/linear/barcode.h"
#include "common/test_support.h"
#include "linear_render.h"

#include <gtest/gtest.h>

// Symbols painted by the engine must read back with an independent decoder, upright and turned.
namespace zentrik {
namespace {

// One symbol to paint and the exact text zbar must report for it. The two texts differ wherever
// the symbol adds something: a check digit, a padding zero, Codabar's start and stop letters.
struct DecodeCase {
    TBarcodeType typ;
    QByteArray text;
    bool checksum;
    QString expected;
    QStringList zbarArgs;
};

// Has to stay above kDecodeCases, whose rows copy it: objects at namespace scope are initialized
// in the order they are defined in the file.
const QStringList kAddOns = {"-Sean2.enable", "-Sean5.enable"};

// A wrong EAN-13 check digit is replaced, so 5901234123450 reads as ...457. CODE-39 gains P: its
// values 12+24+13+14+36+3+9 make 111, and 111 mod 43 is 25. Interleaved 2 of 5 needs an even
// count: five digits gain the check digit 7, seven without a checksum gain a leading zero, and
// eight stay as they are. The three long Code 128 C rows together cover every digit pair from 00
// to 99.
const DecodeCase kDecodeCases[] = {
    {bcCodeEAN13, "590123412345", true, "5901234123457", {}},
    {bcCodeEAN13, "5901234123450", true, "5901234123457", {}},
    {bcCodeEAN8, "7351353", true, "73513537", {}},
    {bcCodeUPC_A, "03600029145", true, "036000291452", {"-Supca.enable"}},
    // zbar writes UPC-E as number system, six digits and check digit.
    {bcCodeUPC_E0, "123456", true, "01234565", {"-Supce.enable"}},
    {bcCodeUPC_E0, "654321", true, "06543217", {"-Supce.enable"}},
    {bcCode128, "Hello 1234567", true, "Hello 1234567", {}},
    {bcCode128,
     "ab\x01"
     "cd98765",
     true,
     "ab\x01"
     "cd98765",
     {}},
    {bcCode128A, "HELLO\x01\x02\x1f", true, "HELLO\x01\x02\x1f", {}},
    {bcCode128B,
     " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
     true,
     " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
     {}},
    {bcCode128B,
     "ab&S;\x01"
     "cd",
     true,
     "ab\x01"
     "cd",
     {}},
    {bcCode128C,
     "00010203040506070809101112131415161718192021222324252627282930313233343536373839",
     true,
     "00010203040506070809101112131415161718192021222324252627282930313233343536373839",
     {}},
    {bcCode128C,
     "40414243444546474849505152535455565758596061626364656667686970717273747576777879",
     true,
     "40414243444546474849505152535455565758596061626364656667686970717273747576777879",
     {}},
    {bcCode128C,
     "8081828384858687888990919293949596979899",
     true,
     "8081828384858687888990919293949596979899",
     {}},
    // zbar writes an FNC1 between fields as GS.
    {bcCodeEAN128, "0109501101020917", true, "0109501101020917", {}},
    {bcCodeEAN128,
     "10ABC&1;2112",
     true,
     "10ABC\x1d"
     "2112",
     {}},
    {bcCodeEAN128A, "10ABC", true, "10ABC", {}},
    {bcCodeEAN128B, "10abc", true, "10abc", {}},
    {bcCodeEAN128C, "0109501101020917", true, "0109501101020917", {}},
    {bcCode39,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
     false,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
     {}},
    {bcCode39, "CODE-39", true, "CODE-39P", {}},
    // zbar reads the characters of a full-ASCII symbol without mapping them back.
    {bcCode39Extended, "Code39!", true, "C+O+D+E39/AX", {}},
    {bcCode93,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
     true,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
     {}},
    {bcCode93Extended, "\x01!az{}~@`Code93", true, "\x01!az{}~@`Code93", {}},
    {bcCodeCodabar, "0123456789-$:/.+", true, "A0123456789-$:/.+B", {}},
    {bcCode_2_5_interleaved, "12345", true, "123457", {}},
    {bcCode_2_5_interleaved, "98765432", true, "98765432", {}},
    {bcCode_2_5_interleaved, "1234567", false, "01234567", {}},
    // The add-on check digit lives in the parity pattern; zbar writes the data digits.
    {bcCodeUPC_Supp2, "12", true, "12", kAddOns},
    {bcCodeUPC_Supp2, "99", true, "99", kAddOns},
    {bcCodeUPC_Supp5, "52495", true, "52495", kAddOns},
    {bcCodeUPC_Supp5, "90000", true, "90000", kAddOns},
};

// The parameter is the angle in degrees at which the symbol is painted.
class LinearDecode : public ::testing::TestWithParam<int> {};

TEST_P(LinearDecode, ZbarReadsEverySymbolAtZeroAndNinetyDegrees) {
    for (const DecodeCase& c : kDecodeCases) {
        TBarcode barcode;
        barcode.SetTyp(c.typ);
        barcode.SetChecksum(c.checksum);
        barcode.SetText(c.text);
        const QImage image = test::RenderSymbol(barcode, GetParam());
        // Comparing with a one-element list also fails on a second, spurious read. Percent
        // encoding keeps control characters visible in the failure message.
        EXPECT_EQ(test::ZbarDecode(image, c.zbarArgs), QStringList{c.expected})
            << BCdata[c.typ].Name << " " << c.text.toPercentEncoding().constData();
    }
}

// These runs are named Angles/LinearDecode, so the filter LinearDecode.* selects just the plain
// tests below.
INSTANTIATE_TEST_SUITE_P(Angles, LinearDecode, ::testing::Values(0, 90));

TEST(LinearDecode, TwoWidthSymbolsReadAtEveryRatio) {
    const struct {
        TBarcodeType typ;
        QByteArray text;
        QString expected;
    } cases[] = {
        {bcCode39, "RATIO-1", "RATIO-1"},
        {bcCode_2_5_interleaved, "24681357", "24681357"},
        {bcCodeCodabar, "31415926", "A31415926B"},
    };
    for (const auto& c : cases)
        for (double ratio : {2.0, 2.5, 3.0, 4.0}) {
            TBarcode barcode;
            barcode.SetTyp(c.typ);
            barcode.SetText(c.text);
            // Two units per module keep the wide elements whole at each ratio: 2.5 gives 5, where
            // a module of 1 would give 2.5.
            barcode.SetModul(2);
            barcode.SetRatio(ratio);
            EXPECT_EQ(test::ZbarDecode(test::RenderSymbol(barcode, 0, 1)), QStringList{c.expected})
                << BCdata[c.typ].Name << " " << ratio;
        }
}

TEST(LinearDecode, Gs1SymbolsCarryTheLeadingFnc1Once) {
    for (TBarcodeType typ : {bcCodeEAN128, bcCodeEAN128C}) {
        for (const QByteArray text : {"0109501101020917", "&1;0109501101020917", "&FNC1;0109501101020917"}) {
            TBarcode barcode;
            barcode.SetTyp(typ);
            barcode.SetText(text);
            const QString xml = test::ZbarXml(test::RenderSymbol(barcode, 0));
            EXPECT_TRUE(xml.contains("modifiers='GS1'")) << text.constData();
            // The brackets are those of the XML's CDATA section and pin both ends of the data, so
            // an extra FNC1 reported as GS before the digits would fail here.
            EXPECT_TRUE(xml.contains("[0109501101020917]")) << text.constData();
        }
    }
    // The counterpart: the same digits without FNC1 must not be marked, which shows that the check
    // above can tell the two apart.
    TBarcode plain;
    plain.SetTyp(bcCode128C);
    plain.SetText("0109501101020917");
    EXPECT_FALSE(test::ZbarXml(test::RenderSymbol(plain, 0)).contains("GS1"));
}

} // namespace
} // namespace zentrik
