/*
 * Checks serial numbers treated as numbers in a positional system whose digits are the characters
 * of an alphabet. SNToInt and IntToSN convert both ways, and the tests for stepping, comparing,
 * padding and counting the remaining steps build on the same idea. The first character of the
 * alphabet stands for zero and also serves as padding. Illegal input raises an Exception, which
 * RaisedBy turns into its message so that it can be compared; ComparePadded is the exception and
 * accepts such input.
 */
#include "label/foundation/sn_arithmetic.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <limits>

namespace zentrik {
namespace {

// The same message covers a character outside the alphabet and an alphabet that can't be used at
// all.
const QString kIllegal = QStringLiteral("GetSNValue, 非法字符");

QString Alphabet(int style) {
    return SNStyleChars(style);
}

// Runs f and returns the message it raised, or "" when it raised nothing.
template <typename F> QString RaisedBy(F f) {
    // Only Exception is caught; another type would escape and fail the test by itself.
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

TEST(SNArithmetic, StyleAlphabets) {
    EXPECT_EQ(Alphabet(0), "0123456789");
    EXPECT_EQ(Alphabet(1), "0123456789ABCDEF");
    EXPECT_EQ(Alphabet(2).size(), 36);
    EXPECT_EQ(Alphabet(3).size(), 34);
    EXPECT_FALSE(Alphabet(3).contains(u'I'));
    EXPECT_FALSE(Alphabet(3).contains(u'O'));
    // A style without an alphabet gives an empty one, which the conversions refuse.
    EXPECT_EQ(Alphabet(4), "");
}

struct ReadCase {
    int style;
    const char* value;
    uint64_t number;
};

TEST(SNArithmetic, ReadsAndWritesBackEveryStyle) {
    const ReadCase cases[] = {
        {0, "", 0},
        {0, "0007", 7},
        {0, "999", 999},
        {1, "FF", 255},
        {1, "10", 16},
        {2, "Z", 35},
        {2, "10", 36},
        {2, "ZZ", 1295},
        {3, "H", 17},
        {3, "J", 18},
        {3, "Z", 33},
        {3, "10", 34},
        {0, "18446744073709551615", std::numeric_limits<uint64_t>::max()},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SNToInt(QString::fromLatin1(c.value), Alphabet(c.style)), c.number);
        // Writing drops leading zeros: "0007" reads as 7 and comes back as "7". Zero therefore
        // becomes an empty string, which reads as 0 again.
        const QString written = IntToSN(Alphabet(c.style), c.number);
        EXPECT_EQ(SNToInt(written, Alphabet(c.style)), c.number);
        EXPECT_FALSE(written.startsWith(u'0'));
    }
    EXPECT_EQ(IntToSN(Alphabet(0), 0), "");
    // In base 3 with X=0, Y=1 and Z=2, 5 is 1*3+2, so "YZ"; "ZZ" is 2*3+2 = 8.
    EXPECT_EQ(IntToSN(QStringLiteral("XYZ"), 5), "YZ");
    EXPECT_EQ(SNToInt(QStringLiteral("ZZ"), QStringLiteral("XYZ")), 8u);
}

struct StepCase {
    int style;
    const char* value;
    int64_t step;
    const char* expected;
};

TEST(SNArithmetic, AdvancesUpAndDown) {
    // Results are not padded: "0007" steps to "8", and "1" less 1 is empty. Callers that need a
    // fixed width use PadSN.
    const StepCase cases[] = {
        {0, "9", 1, "10"},  {1, "F", 1, "10"},    {2, "Z", 1, "10"},  {3, "H", 1, "J"},
        {3, "N", 1, "P"},   {0, "0007", 1, "8"},  {0, "1", -1, ""},   {0, "10", -1, "9"},
        {1, "10", -1, "F"}, {2, "100", -1, "ZZ"}, {3, "10", -1, "Z"}, {0, "20", -3, "17"},
        {0, "5", 0, "5"},   {0, "98", 5, "103"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.value)).arg(c.step).toStdString());
        EXPECT_EQ(IncSN(QString::fromLatin1(c.value), c.step, Alphabet(c.style)),
                  QString::fromLatin1(c.expected));
    }
    // "BC" is 1*3+2 = 5, and 6 is 2*3+0, which gives "CA".
    EXPECT_EQ(IncSN(QStringLiteral("BC"), 1, QStringLiteral("ABC")), "CA");
}

TEST(SNArithmetic, AdvanceBelowZeroIsRefusedNotWrapped) {
    const QString message = RaisedBy([] { IncSN(QStringLiteral("2"), -3, Alphabet(0)); });
    EXPECT_EQ(message, QStringLiteral("序列号不能小于零"));
    // An empty value counts as zero, so stepping it down is refused as well.
    EXPECT_EQ(RaisedBy([] { IncSN(QString(), -1, Alphabet(2)); }), message);
    uint64_t sum = 0;
    EXPECT_FALSE(SNAdd(0, -1, sum));
    EXPECT_TRUE(SNAdd(3, -3, sum));
    EXPECT_EQ(sum, 0u);
    // The sum is unsigned, so the largest signed step still fits; only passing the 64-bit maximum
    // below fails.
    EXPECT_TRUE(SNAdd(3, std::numeric_limits<int64_t>::max(), sum));
    EXPECT_FALSE(SNAdd(std::numeric_limits<uint64_t>::max(), 1, sum));
}

TEST(SNArithmetic, IllegalCharacters) {
    const struct {
        int style;
        const char* value;
    } cases[] = {{0, "12A"}, {1, "G"}, {1, "f"}, {2, "a"}, {3, "I"}, {3, "O"}, {0, " 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const QString value = QString::fromLatin1(c.value);
        const QString alphabet = Alphabet(c.style);
        EXPECT_EQ(RaisedBy([&] { SNToInt(value, alphabet); }), kIllegal);
        EXPECT_EQ(RaisedBy([&] { IncSN(value, 1, alphabet); }), kIllegal);
        EXPECT_EQ(RaisedBy([&] { CompareSN(value, QStringLiteral("1"), alphabet); }), kIllegal);
        EXPECT_EQ(RaisedBy([&] { SNStepsLeft(value, alphabet, 5, 1, false); }), kIllegal);
    }
}

// An alphabet of fewer than two distinct characters has no number system: refused, never a
// division by zero or an endless loop.
TEST(SNArithmetic, DegenerateAlphabetsAreRefused) {
    // "AAA" is three characters long but has just one distinct digit, so checking the length alone
    // would let it through.
    for (const QString& alphabet : {QString(), QStringLiteral("A"), QStringLiteral("AAA")}) {
        SCOPED_TRACE(alphabet.toStdString());
        // Even an empty value is refused, so the alphabet is checked although there are no digits
        // to read.
        EXPECT_EQ(RaisedBy([&] { SNToInt(QString(), alphabet); }), kIllegal);
        EXPECT_EQ(RaisedBy([&] { SNToInt(QStringLiteral("A"), alphabet); }), kIllegal);
        EXPECT_EQ(RaisedBy([&] { IntToSN(alphabet, 12); }), kIllegal);
        EXPECT_EQ(RaisedBy([&] { IncSN(QStringLiteral("A"), 1, alphabet); }), kIllegal);
        EXPECT_EQ(RaisedBy([&] { SNMaxValue(alphabet, 3); }), kIllegal);
        EXPECT_EQ(RaisedBy([&] { SNStepsLeft(QString(), alphabet, 3, 1, false); }), kIllegal);
    }
    EXPECT_EQ(RaisedBy([] { SNToInt(QStringLiteral("AB"), QStringLiteral("ABA")); }), QString());
}

TEST(SNArithmetic, RepeatedCharacterReadsAsItsFirstPosition) {
    EXPECT_EQ(SNToInt(QStringLiteral("A"), QStringLiteral("ABA")), 0u);
    // The base is the full length of 3, repeats included: B is 1 and A is 0, so "BA" is 1*3+0 = 3.
    EXPECT_EQ(SNToInt(QStringLiteral("BA"), QStringLiteral("ABA")), 3u);
}

TEST(SNArithmetic, ComparesByNumberAndAsShown) {
    EXPECT_EQ(CompareSN(QStringLiteral("0010"), QStringLiteral("9"), Alphabet(0)), 1);
    EXPECT_EQ(CompareSN(QStringLiteral("0999"), QStringLiteral("999"), Alphabet(0)), 0);
    EXPECT_EQ(CompareSN(QStringLiteral("F"), QStringLiteral("10"), Alphabet(1)), -1);
    // The shorter value is filled up on the left before comparing, so "99" counts as "099" and
    // comes before "100".
    EXPECT_EQ(ComparePadded(QStringLiteral("99"), QStringLiteral("100"), Alphabet(0)), -1);
    EXPECT_EQ(ComparePadded(QStringLiteral("A"), QStringLiteral("9"), Alphabet(2)), 1);
    EXPECT_EQ(ComparePadded(QStringLiteral("007"), QStringLiteral("7"), Alphabet(0)), 0);
    EXPECT_EQ(ComparePadded(QStringLiteral("Z"), QStringLiteral("10"), Alphabet(3)), -1);
}

// A custom alphabet orders its characters itself; collation would put "A" before "Z".
TEST(SNArithmetic, CustomAlphabetComparesByPosition) {
    const QString alphabet = QStringLiteral("ZYXA");
    EXPECT_EQ(ComparePadded(QStringLiteral("A"), QStringLiteral("Z"), alphabet), 1);
    // Z is the zero here, so "Y" becomes "ZY"; Y at position 1 comes before A at position 3.
    EXPECT_EQ(ComparePadded(QStringLiteral("Y"), QStringLiteral("ZA"), alphabet), -1);
    EXPECT_EQ(ComparePadded(QStringLiteral("ZY"), QStringLiteral("Y"), alphabet), 0);
    EXPECT_EQ(CompareSN(QStringLiteral("A"), QStringLiteral("Z"), alphabet), 1);
}

TEST(SNArithmetic, ComparePaddedNeverRaises) {
    EXPECT_EQ(ComparePadded(QStringLiteral("a"), QStringLiteral("a"), Alphabet(2)), 0);
    // With an empty alphabet there is nothing to pad with or rank by, yet different texts must not
    // compare equal. The sign is left open.
    EXPECT_NE(ComparePadded(QStringLiteral("a"), QStringLiteral("b"), QString()), 0);
}

TEST(SNArithmetic, PadsWithTheFirstCharacterAndNeverCuts) {
    EXPECT_EQ(PadSN(QString(), Alphabet(0), 5), "00000");
    EXPECT_EQ(PadSN(QStringLiteral("2"), Alphabet(0), 5), "00002");
    EXPECT_EQ(PadSN(QStringLiteral("123456"), Alphabet(0), 5), "123456");
    EXPECT_EQ(PadSN(QStringLiteral("B"), QStringLiteral("XYB"), 3), "XXB");
}

TEST(SNArithmetic, MaxValueOfADigitCount) {
    EXPECT_EQ(SNMaxValue(Alphabet(0), 5), 99999u);
    EXPECT_EQ(SNMaxValue(Alphabet(1), 2), 255u);
    EXPECT_EQ(SNMaxValue(Alphabet(3), 2), 34u * 34u - 1u);
    EXPECT_EQ(SNMaxValue(Alphabet(2), 0), 0u);
    // A digit count of zero or less holds no digits, so the maximum is 0.
    EXPECT_EQ(SNMaxValue(Alphabet(2), -1), 0u);
}

struct LeftCase {
    int style;
    const char* value;
    int count;
    int64_t step;
    bool skipFours;
    uint64_t expected;
};

TEST(SNArithmetic, StepsLeftBeforeOutgrowingTheLength) {
    // From 1 to 99999 there are 99998 steps, or 49999 by twos; skipFours takes off a tenth, 9999,
    // leaving 89999. Going down, 20 by threes allows 6 steps, ending at 2, and zero itself can be
    // reached. A value already too long has none left.
    const LeftCase cases[] = {
        {0, "1", 5, 1, false, 99998}, {0, "1", 5, 1, true, 89999},   {0, "1", 5, 2, false, 49999},
        {0, "99999", 5, 1, false, 0}, {0, "123456", 5, 1, false, 0}, {0, "20", 5, -3, false, 6},
        {0, "995", 3, 1, false, 4},   {1, "F0", 2, 1, false, 15},    {2, "ZY", 2, 1, false, 1},
        {3, "1", 1, -1, false, 1},
    };
    for (const LeftCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SNStepsLeft(QString::fromLatin1(c.value), Alphabet(c.style), c.count, c.step, c.skipFours),
                  c.expected);
    }
    EXPECT_EQ(RaisedBy([] { SNStepsLeft(QStringLiteral("1"), Alphabet(0), 5, 0, false); }),
              QStringLiteral("序列号步长不能为0"));
}

TEST(SNArithmetic, Base36DayCodes) {
    // Three base-36 digits end at 36*36*36-1 = 46655. Numbers outside the range are clamped to
    // "000" or "ZZZ", not wrapped.
    const struct {
        int64_t n;
        const char* code;
    } cases[] = {{0, "000"},     {35, "00Z"}, {1295, "0ZZ"},  {1296, "100"},
                 {46655, "ZZZ"}, {-1, "000"}, {46656, "ZZZ"}, {std::numeric_limits<int64_t>::min(), "000"}};
    for (const auto& c : cases)
        EXPECT_EQ(IntToBase36x3(c.n), QString::fromLatin1(c.code)) << c.n;
    EXPECT_EQ(DayCountSince2017Base36(QDate(2017, 1, 2)), "001");
    EXPECT_EQ(DayCountSince2017Base36(QDate(2017, 1, 1)), "000");
    EXPECT_EQ(DayCountSince2017Base36(QDate(2016, 12, 31)), "000");
    // This date is exactly 46655 days after 2017-01-01, the last day with a code of its own; later
    // dates share "ZZZ".
    EXPECT_EQ(DayCountSince2017Base36(QDate(2144, 9, 27)), "ZZZ");
    EXPECT_EQ(DayCountSince2017Base36(QDate(2300, 1, 1)), "ZZZ");
}

TEST(SNArithmetic, UniqueSortedChars) {
    EXPECT_EQ(UniqueSortedChars(QStringLiteral("CBAC")), "ABC");
    EXPECT_EQ(UniqueSortedChars(QString()), "");
    // The order follows character codes, so digits come before capitals and capitals before small
    // letters.
    EXPECT_EQ(UniqueSortedChars(QStringLiteral("b9Ba")), "9Bab");
}

} // namespace
} // namespace zentrik
