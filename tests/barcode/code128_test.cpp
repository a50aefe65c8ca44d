#include "barcode/linear/barcode.h"
#include "barcode/linear/code128.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

QByteArray Modules(TBarcodeType typ, const QByteArray& text) {
    TBarcode barcode;
    barcode.SetTyp(typ);
    barcode.SetChecksum(true);
    barcode.SetText(text);
    return barcode.MakeData();
}

QString ErrorOf(TBarcodeType typ, const QByteArray& text) {
    try {
        Modules(typ, text);
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

TEST(Code128AutoSets, ChoosesSetsByRuns) {
    const struct {
        QByteArray text;
        QByteArray chosen;
    } cases[] = {
        {"ABC", "&B;ABC"},
        {"987654", "&C;987654"},
        {"98765", "&C;9876&B;5"},
        {"123", "&B;123"},
        {"X12345678", "&B;X&C;12345678"},
        {"A1234B", "&B;A&C;1234&B;B"},
        {"AB\x01", "&A;AB\x01"},
        {"\x01\x02"
         "ab",
         "&A;\x01\x02&B;ab"},
        // A single character of the other set is shifted; the set in use goes on.
        {"abc\x01"
         "de",
         "&B;abc&S;\x01"
         "de"},
        {"\x01\x02"
         "a\x03",
         "&A;\x01\x02&S;a\x03"},
        // Characters above 127 count as set A and are refused when the text is read.
        {"\xe9", "&A;\xe9"},
        // FNC1 belongs to digit runs; set and shift tokens of the text are dropped.
        {"&1;0109501101020917", "&C;&1;0109501101020917"},
        {"10ABC&1;2112", "&B;10ABC&C;&1;2112"},
        {"AB&a;CD&S;E", "&B;ABCDE"},
        {"&2;ab", "&B;&2;ab"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(code128::AutoSets(c.text), c.chosen) << c.text.toPercentEncoding().constData();
}

TEST(Code128, TextsThatMeanTheSameMakeTheSameSymbol) {
    const struct {
        TBarcodeType typ;
        QByteArray text;
        TBarcodeType sameTyp;
        QByteArray sameText;
    } cases[] = {
        {bcCode128, "ABC", bcCode128B, "ABC"},
        {bcCode128, "987654", bcCode128C, "987654"},
        // A switch to the set in use writes nothing.
        {bcCode128B, "&B;abc", bcCode128B, "abc"},
        {bcCode128A, "AB&A;CD", bcCode128A, "ABCD"},
        {bcCode128C, "&C;1234", bcCode128C, "1234"},
        // Escapes in either case; "&FNC1;" is "&1;".
        {bcCode128A, "AB&b;cd", bcCode128A, "AB&B;cd"},
        {bcCode128B, "ab&FNC1;cd", bcCode128B, "ab&1;cd"},
        // GS1-128 writes its FNC1 once, whether or not the text starts with one.
        {bcCodeEAN128, "&1;0109501101020917", bcCodeEAN128, "0109501101020917"},
        {bcCodeEAN128, "&FNC1;0109501101020917", bcCodeEAN128, "0109501101020917"},
        {bcCodeEAN128A, "&1;10AB", bcCodeEAN128A, "10AB"},
        {bcCodeEAN128C, "&1;0109501101020917", bcCodeEAN128C, "0109501101020917"},
        {bcCodeEAN128C, "0109501101020917", bcCode128C, "&1;0109501101020917"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Modules(c.typ, c.text), Modules(c.sameTyp, c.sameText)) << c.text.constData();
}

TEST(Code128, WritesEscapesWithTheirValues) {
    // Start B, 'a', FNC3 (96), FNC2 (97), FNC4 in set B (100), shift (98) + NUL in set A (64), 'b'.
    const QByteArray modules = Modules(bcCode128B, QByteArray("a&3;&2;&4;&S;") + '\0' + "b");
    QByteArray expected;
    const char* counts[] = {"211214", "121124", "114311", "411113", "114131", "411311", "111422", "121421"};
    for (const char* c : counts) {
        bool bar = true;
        for (const char* n = c; *n; ++n, bar = !bar)
            expected += char((bar ? '5' : '0') + (*n - '1'));
    }
    EXPECT_TRUE(modules.startsWith(expected));
    // Check value 2388 mod 103 = 19 (221132), then the stop pattern 2331112.
    EXPECT_TRUE(modules.endsWith("615071"
                                 "6270506"));
    EXPECT_EQ(modules.size(), 8 * 6 + 6 + 7);
}

TEST(Code128, RefusesWhatTheCurrentSetCannotWrite) {
    const struct {
        TBarcodeType typ;
        QByteArray text;
    } cases[] = {
        // Set C has no shift and no FNC2 to FNC4: their values there are digit pairs.
        {bcCode128C, "12&2;34"},
        {bcCode128C, "12&3;34"},
        {bcCode128C, "12&4;34"},
        {bcCode128C, "12&S;34"},
        {bcCode128B, "ab&C;12&S;3"},
        // A shift must be followed by a character.
        {bcCode128B, "ab&S;"},
        {bcCode128B, "ab&S;&1;"},
        // A lone last digit in set C; two blanks are not a pair either.
        {bcCode128C, "98765"},
        {bcCode128A, "&C;  "},
        {bcCode128A, "abc"},
        {bcCode128B, "\x01"},
        {bcCode128, ""},
        {bcCode128, "&A;&B;&S;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.typ, c.text), "Invalid Barcode") << c.text.constData();
}

} // namespace
} // namespace zentrik
