/*
 * Counts serial numbers up and down and checks what TLabelSN shows, accepts and does at the end of
 * its range. A test sets the public fields, directly or through MakeSN, lets NextValue move
 * ValueCur, then reads ValueCur, DisplayValue, IsEnd or CheckSNValue. Values are strings of digits
 * in the alphabet that Style selects. ActionEnd 0 stops at the end of the range; 1 starts again
 * from ValueFirst.
 */
#include "label/settings/label_sn.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

TLabelSN MakeSN(const QString& cur, const QString& last, int step = 1, int actionEnd = 0) {
    TLabelSN sn(QStringLiteral("S"));
    sn.ValueCur = cur;
    sn.ValueLast = last;
    sn.ValueStep = step;
    sn.ActionEnd = actionEnd;
    return sn;
}

TEST(LabelSN, NewSerialNumberShowsPaddedAndAdvances) {
    TLabelSN sn(QStringLiteral("No"));
    EXPECT_EQ(sn.Name, "No");
    EXPECT_EQ(sn.DisplayValue(sn.ValueCur), "00001");
    sn.NextValue();
    EXPECT_EQ(sn.ValueCur, "2");
    EXPECT_EQ(sn.DisplayValue(sn.ValueCur), "00002");
    EXPECT_EQ(sn.CharsUsed, "0123456789");
}

TEST(LabelSN, AdvanceWritesTheStyleAlphabetIntoCharsUsed) {
    TLabelSN sn;
    sn.Style = 1;
    sn.CharsUsed = QStringLiteral("junk");
    sn.ValueCur = QStringLiteral("F");
    // Style 1 counts in base 16: F is 15, two steps give 17, written 11.
    sn.NextValue(2);
    EXPECT_EQ(sn.ValueCur, "11");
    EXPECT_EQ(sn.CharsUsed, "0123456789ABCDEF");
}

TEST(LabelSN, SkipsOneValueEndingInFour) {
    TLabelSN sn;
    sn.ValueStep = 10;
    sn.LastJump4 = true;
    sn.ValueLast = QStringLiteral("9999");
    sn.ValueCur = QStringLiteral("4");
    // 4 + 10 is 14, which ends in 4, so one more step is taken. The result 24 also ends in 4 and
    // is kept: the skip happens once.
    sn.NextValue();
    EXPECT_EQ(sn.ValueCur, "24");
    sn.ValueStep = 1;
    sn.ValueCur = QStringLiteral("3");
    sn.NextValue();
    EXPECT_EQ(sn.ValueCur, "5");
}

struct EndCase {
    const char* cur;
    const char* last;
    int step;
    int actionEnd;
    bool isEnd;
};

// Values are compared as numbers, so 0999 equals 999. With step -1 the end is at or below the last
// value, and an empty ValueCur, left by a count below zero, is the end too. ActionEnd 1 reports no
// end, even on the last value.
TEST(LabelSN, EndTest) {
    const EndCase cases[] = {
        {"999", "999", 1, 0, true},  {"0999", "999", 1, 0, true}, {"1000", "999", 1, 0, true},
        {"998", "999", 1, 0, false}, {"5", "1", -1, 0, false},    {"1", "1", -1, 0, true},
        {"", "1", -1, 0, true},      {"999", "999", 1, 1, false}, {"5", "5", 0, 0, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.cur);
        TLabelSN sn = MakeSN(QString::fromLatin1(c.cur), QString::fromLatin1(c.last), c.step, c.actionEnd);
        EXPECT_EQ(sn.IsEnd(), c.isEnd);
    }
}

struct NextCase {
    const char* cur;
    const char* last;
    int step;
    int count;
    const char* next;
};

// Starting again from the first value: at or past the last value, or when the advance would
// pass it; never a value beyond the last one.
TEST(LabelSN, RestartNeverPassesTheLastValue) {
    // The whole advance is tested against the last value: 990 + 10 is 1000, past 999, so the value
    // restarts at 1, while 997 + 2 lands exactly on 999 and is kept.
    const NextCase cases[] = {
        {"999", "999", 1, 1, "1"},   {"0999", "999", 1, 1, "1"}, {"998", "999", 2, 1, "1"},
        {"997", "999", 2, 1, "999"}, {"1005", "999", 1, 1, "1"}, {"990", "999", 1, 10, "1"},
        {"5", "2", -1, 1, "4"},      {"2", "2", -1, 1, "1"},     {"3", "2", -2, 1, "1"},
    };
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.cur);
        TLabelSN sn = MakeSN(QString::fromLatin1(c.cur), QString::fromLatin1(c.last), c.step, 1);
        sn.NextValue(c.count);
        EXPECT_EQ(sn.ValueCur, QString::fromLatin1(c.next));
        EXPECT_FALSE(sn.IsEnd());
    }
}

TEST(LabelSN, StepTwoKeepsCyclingInsideTheRange) {
    TLabelSN sn = MakeSN(QStringLiteral("1"), QStringLiteral("6"), 2, 1);
    QStringList seen;
    for (int i = 0; i < 8; ++i) {
        sn.NextValue();
        seen << sn.ValueCur;
    }
    EXPECT_EQ(seen.join(u','), "3,5,1,3,5,1,3,5");
}

TEST(LabelSN, RestartAfterASkippedFourWouldPassTheEnd) {
    TLabelSN sn = MakeSN(QStringLiteral("3"), QStringLiteral("4"), 1, 1);
    sn.LastJump4 = true;
    // The skip comes before the range test: 4 is in range but skipped, and 5 is past the end.
    sn.NextValue();
    EXPECT_EQ(sn.ValueCur, "1");
}

// Counting down below zero never wraps to a huge value.
TEST(LabelSN, BelowZeroEndsOrRestarts) {
    TLabelSN stop = MakeSN(QStringLiteral("2"), QStringLiteral("0"), -3, 0);
    // 2 - 3 is below zero, so ValueCur becomes empty, which displays as zeros and counts as the
    // end.
    stop.NextValue();
    EXPECT_EQ(stop.ValueCur, "");
    EXPECT_EQ(stop.DisplayValue(stop.ValueCur), "00000");
    EXPECT_TRUE(stop.IsEnd());

    TLabelSN restart = MakeSN(QStringLiteral("2"), QStringLiteral("0"), -3, 1);
    restart.ValueFirst = QStringLiteral("20");
    restart.NextValue();
    EXPECT_EQ(restart.ValueCur, "20");
}

TEST(LabelSN, IllegalCharacterChangesNothing) {
    TLabelSN sn = MakeSN(QStringLiteral("12A"), QStringLiteral("999"));
    // The exception has to come before ValueCur is written, so that the caller still finds the old
    // value.
    EXPECT_THROW(sn.NextValue(), Exception);
    EXPECT_THROW(sn.IsEnd(), Exception);
    EXPECT_EQ(sn.ValueCur, "12A");

    TLabelSN badLast = MakeSN(QStringLiteral("1"), QStringLiteral("x"));
    EXPECT_THROW(badLast.IsEnd(), Exception);
    badLast.ActionEnd = 1;
    EXPECT_THROW(badLast.NextValue(), Exception);
    EXPECT_EQ(badLast.ValueCur, "1");
}

TEST(LabelSN, CustomAlphabetOfOneCharacterIsRefused) {
    // Counting needs two different digits; 77 has two characters but only one digit, so its length
    // alone proves nothing.
    for (const QString& chars : {QString(), QStringLiteral("7"), QStringLiteral("77")}) {
        TLabelSN sn = MakeSN(QStringLiteral("7"), QStringLiteral("77"));
        sn.Style = 4;
        sn.CharsUsed = chars;
        try {
            sn.NextValue();
            ADD_FAILURE() << "no error for " << chars.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("GetSNValue, 非法字符"));
        }
        EXPECT_EQ(sn.ValueCur, "7");
        EXPECT_FALSE(sn.CheckSNValue(QStringLiteral("7")));
    }
}

TEST(LabelSN, CustomAlphabetCountsInItsOwnOrder) {
    // C, B and A are 0, 1 and 2 in base 3. B + 2 is 3, written BC and padded with the zero digit
    // C. The last value BAA is 9 + 6 + 2 = 17, so A passes the check and AAA, 26, does not.
    TLabelSN sn = MakeSN(QStringLiteral("C"), QStringLiteral("BAA"));
    sn.Style = 4;
    sn.CharsUsed = QStringLiteral("CBA");
    sn.SNLen = 3;
    sn.NextValue();
    EXPECT_EQ(sn.ValueCur, "B");
    sn.NextValue(2);
    EXPECT_EQ(sn.ValueCur, "BC");
    EXPECT_EQ(sn.DisplayValue(sn.ValueCur), "CBC");
    EXPECT_FALSE(sn.IsEnd());
    EXPECT_EQ(sn.CharsUsed, "CBA");
    sn.ValueFirst = QStringLiteral("C");
    EXPECT_TRUE(sn.CheckSNValue(QStringLiteral("A")));
    EXPECT_TRUE(sn.CheckSNValue(QStringLiteral("BAA")));
    EXPECT_FALSE(sn.CheckSNValue(QStringLiteral("AAA")));
}

struct CheckCase {
    int style;
    int step;
    const char* value;
    bool ok;
};

TEST(LabelSN, CheckSNValue) {
    // A value needs the style's digits, at most five characters and a place in the range: 00005
    // passes, 000005 is one character too long. Step -1 swaps the bounds, so with the defaults of
    // 1 and 999 even 5 fails.
    const CheckCase cases[] = {
        {0, 1, "5", true},   {0, 1, "999", true}, {0, 1, "1000", false}, {0, 1, "12A", false},
        {0, 1, "", false},   {0, 1, "0", false},  {0, 1, "00005", true}, {0, 1, "000005", false},
        {0, -1, "5", false}, {0, 0, "0", true},   {2, 1, "9", true},     {2, 1, "A", true},
        {9, 1, "5", false},  {1, 1, "a", false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.value);
        TLabelSN sn;
        sn.Style = c.style;
        sn.ValueStep = c.step;
        EXPECT_EQ(sn.CheckSNValue(QString::fromLatin1(c.value)), c.ok);
        // Unlike NextValue, the check leaves CharsUsed as it was.
        EXPECT_EQ(sn.CharsUsed, "");
    }
    TLabelSN down;
    down.ValueStep = -1;
    down.ValueFirst = QStringLiteral("100");
    down.ValueLast = QStringLiteral("10");
    EXPECT_TRUE(down.CheckSNValue(QStringLiteral("50")));
    EXPECT_FALSE(down.CheckSNValue(QStringLiteral("9")));
    EXPECT_FALSE(down.CheckSNValue(QStringLiteral("101")));
    TLabelSN shortOne;
    shortOne.SNLen = 3;
    EXPECT_FALSE(shortOne.CheckSNValue(QStringLiteral("1000")));
}

TEST(LabelSN, SaveAndLoadCurrentValue) {
    TLabelSN sn;
    sn.ValueCur = QStringLiteral("42");
    sn.SaveCur();
    sn.NextValue();
    sn.LoadCur();
    EXPECT_EQ(sn.ValueCur, "42");
}

} // namespace
} // namespace zentrik
