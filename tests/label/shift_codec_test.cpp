/*
 * Pins the text form made by a shifting character codec, checks that decoding undoes it for shifts
 * 1 to 9, and lists the error texts. Encoding takes its two digits from a callable, so fixed
 * digits give exact results; without one, only the round trip and the shape are checked. Failures
 * come back as strings, not exceptions.
 */
#include "label/foundation/shift_codec.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace zentrik;

TEST(ShiftCodec, EncodingInsertsTwoRandomDigitsAndAppendsTheShift) {
    const struct {
        const char* text;
        int shift;
        int random;
        const char* encoded;
    } cases[] = {
        // 'a' is at 6 in the table: 6+1 -> '3'; 'b' 45+2 -> 'F'; 'c' 27+3 -> 'r'.
        {"abc", 1, 42, "3F42r105"}, {"abc", 1, 3, "3F13r105"}, {"a", 2, 50, "P50205"},
        {"", 1, 50, "50105"},       {"ZZ", 1, 99, "m799105"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftEncode(c.text, c.shift, [&c] { return c.random; }), c.encoded) << c.text;
    EXPECT_EQ(ShiftEncode("ab c", 1), "xxxxxxx:Err4");
    EXPECT_EQ(ShiftEncode("中", 1), "xxxxxxx:Err4");
}

TEST(ShiftCodec, DecodingInvertsEncodingForEveryShift) {
    const QString table = "m7Kq-Da3Pz/Aw9Ns$Gx1Te.Cd5Lc%Wr0Ef(Hv8Bt*Qg2Ub)Fy6Xh+Mn4Yu_JjOkSiVlRoIpZ";
    const QStringList texts{QString("abc"), QString("0123456789"), QString("Zm/"), table + table};
    for (const QString& text : texts)
        for (int shift = 1; shift <= 9; ++shift)
            EXPECT_EQ(ShiftDecode(ShiftEncode(text, shift)), text) << text.toStdString() << " " << shift;
    const QString encoded = ShiftEncodeDefault("abc");
    EXPECT_EQ(encoded.size(), 8);
    EXPECT_TRUE(encoded[2].isDigit() && encoded[3].isDigit() && encoded[2] != u'0');
    EXPECT_TRUE(encoded.endsWith("105"));
}

TEST(ShiftCodec, DecodingReportsItsFourErrors) {
    const struct {
        const char* text;
        const char* result;
    } cases[] = {{"", "xxxxxxx:Err1"},         {"3F42r05", "xxxxxxx:Err1"},  {"abcdefg1", "xxxxxxx:Err2"},
                 {"abcdef05", "xxxxxxx:Err3"}, {"abcde005", "xxxxxxx:Err3"}, {"3F42r 105", "xxxxxxx:Err4"}};
    for (const auto& c : cases)
        EXPECT_EQ(ShiftDecode(c.text), c.result) << c.text;
    // Two characters encode to seven, one short of the eight that "abc" gives, so this valid
    // encoding is refused like any short text.
    EXPECT_EQ(ShiftDecode(ShiftEncodeDefault("ab")), "xxxxxxx:Err1");
}
