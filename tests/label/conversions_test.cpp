/*
 * Pins down how text, dates, lists and variants are converted, above all for malformed, empty and
 * out-of-range input. Number readers answer such input with 0 or a given default, while the date
 * reader throws EConvertError. The table loops add the input to the failure message, so a failing
 * row can be told from the others.
 */
#include "label/foundation/conversions.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

using namespace zentrik;

// Blanks between hex digits are skipped, and negative results or values above 2147483647 become 0.
// 0X1G must give 15, which is 1 * 16 - 1, as if the bad digit counted as -1; 0XG alone would then
// be negative and gives 0.
TEST(Conversions, HexOrDecToInt) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"0X1F", 31},
                 {"0X 1 F", 31},
                 {"0x1f", 31},
                 {"$1F", 31},
                 {"65", 65},
                 {"+7", 7},
                 {"-5", 0},
                 {"abc", 0},
                 {"", 0},
                 {"0X", 0},
                 {"0X1G", 15},
                 {"0XG", 0},
                 {"0X7FFFFFFF", 2147483647},
                 {"0X80000000", 0},
                 {"0X1FFFFFFFF", 0},
                 {"0X123456789ABCDEF01", 0},
                 {"4294967296", 0},
                 {"0xFFFFFFFF", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(HexOrDecToInt(c.text), c.value) << c.text;
}

// Missing time parts count as zero, so a date alone means midnight.
TEST(Conversions, StrToDateTimeStdReadsTheFixedForm) {
    const struct {
        const char* text;
        QDateTime value;
    } cases[] = {
        {"2024-03-05 14:05:09", QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9))},
        {"2024-3-5", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024-03-05 14:05", QDateTime(QDate(2024, 3, 5), QTime(14, 5))},
        {"2024-03-05 14:05:09.250", QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9, 250))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToDateTimeStd(c.text), c.value) << c.text;
    // 2024-02-30 and 25:00:00 have the right form but name no real day or hour; they must throw as
    // well.
    for (const char* bad : {"", "05.03.2024", "2024-02-30", "2024-03-05 25:00:00", "2024/03/05", "today"})
        EXPECT_THROW(StrToDateTimeStd(bad), EConvertError) << bad;
}

TEST(Conversions, SortCommaListIgnoresCase) {
    const QString sorted = SortCommaList("b,A,a");
    // A and a are equal when case is ignored, so either order passes, but b must come last.
    EXPECT_TRUE(sorted == "A,a,b" || sorted == "a,A,b") << sorted.toStdString();
    // Duplicates are kept.
    EXPECT_EQ(SortCommaList("3,1,2,1"), "1,1,2,3");
    EXPECT_EQ(SortCommaList("Z"), "Z");
    EXPECT_EQ(SortCommaList(""), "");
}

TEST(Conversions, BooleansVariantsAndArrays) {
    EXPECT_TRUE(StrToBool01("1"));
    for (const char* text : {"true", "-1", "01", ""})
        EXPECT_FALSE(StrToBool01(text)) << text;
    EXPECT_EQ(BoolToStr01(true), "1");
    EXPECT_TRUE(IntToBool(-3));
    EXPECT_EQ(VarAsInt(QVariant("42")), 42);
    // Text that is not a whole number gives 0; it is not cut to 4.
    EXPECT_EQ(VarAsInt(QVariant("4.2")), 0);
    EXPECT_EQ(VarAsIntDef(QVariant(), 7), 7);
    EXPECT_EQ(VarAsIntDef(QVariant(12), 7), 12);
    EXPECT_EQ(VarAsStr(QVariant()), "");
    EXPECT_EQ(VarAsStr(QVariant(12)), "12");
    EXPECT_TRUE(StrInArray("b", {"a", "b"}));
    // Unlike the sorting above, this lookup minds case.
    EXPECT_FALSE(StrInArray("B", {"a", "b"}));
}

// Characters up to U+0020 are cut at the ends only, so the \x02 between x and y stays. The
// no-break space, the ideographic space and \x7f lie above that limit and stay too.
TEST(Conversions, TrimControlsCutsEverythingUpToBlankAtBothEnds) {
    const struct {
        QString text;
        QString trimmed;
    } cases[] = {
        {QStringLiteral(" \t\r\nA B\x01\x1f "), QStringLiteral("A B")},
        {QString(QChar(0x00A0)) + "A" + QChar(0x3000), QString(QChar(0x00A0)) + "A" + QChar(0x3000)},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("\x7f"), QStringLiteral("\x7f")},
        {QStringLiteral("\x01x\x02y\x03"), QStringLiteral("x\x02y")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimControls(c.text), c.trimmed) << c.text.toStdString();
}
