/*
 * Checks the QR version table against a text copy of the standard's table, against the rule that
 * generates the alignment centres, and against a few values written out here. TableLines feeds the
 * two file-driven tests, returning codeword lines for one and alignment lines for the other. Both
 * assert the number of lines first, so a file that cannot be opened fails the test instead of
 * passing with nothing compared. The remaining tests need no file and cover block groups, numbers
 * outside 1 to 40 and the choice of a version for a bit count.
 */
#include "barcode/qr/qr_version.h"
#include "common/test_support.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// The table's codeword lines or its alignment lines, split into fields without the word "align".
std::vector<QStringList> TableLines(bool alignment) {
    QFile file(test::TestDataPath("qr-versions.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    std::vector<QStringList> lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QStringList f = in.readLine().split(' ', Qt::SkipEmptyParts);
        // SkipEmptyParts turns a blank line into an empty list, so isEmpty has to come before f[0]
        // is read.
        if (f.isEmpty() || f[0].startsWith('#') || (f[0] == "align") != alignment)
            continue;
        // With "align" gone, field 0 is the version number in both kinds of line.
        if (alignment)
            f.removeFirst();
        lines.push_back(f);
    }
    return lines;
}

} // namespace

// Every codeword line of the standard table: version, level, total and data codewords, blocks and
// error-correction codewords per block.
TEST(QRVersion, CodewordTableMatchesTheStandardTable) {
    const std::vector<QStringList> lines = TableLines(false);
    // 40 versions with 4 levels each make 160 lines.
    ASSERT_EQ(lines.size(), 160u);
    for (const QStringList& f : lines) {
        const std::string line = f.join(' ').toStdString();
        ASSERT_EQ(f.size(), 6) << line;
        const TVersion* v = TVersion::GetVersionForNumber(f[0].toInt());
        ASSERT_NE(v, nullptr) << line;
        // The position of the letter in "LMQH" is cast straight to the enumeration, so this relies
        // on ecL, ecM, ecQ and ecH being 0 to 3 in that order.
        const TErrorCorrectionLevel level =
            TErrorCorrectionLevel::ForLevel(TQRErrorLevels(QString("LMQH").indexOf(f[1])));
        const TECBlocks& blocks = v->GetECBlocksForLevel(level);
        EXPECT_EQ(v->VersionNumber, f[0].toInt());
        EXPECT_EQ(v->TotalCodewords, f[2].toInt()) << line;
        EXPECT_EQ(v->DataCodewords(level), f[3].toInt()) << line;
        EXPECT_EQ(blocks.GetNumBlocks(), f[4].toInt()) << line;
        EXPECT_EQ(blocks.ECCodewordsPerBlock, f[5].toInt()) << line;
        // The groups must add up to the data column: version 5 at level Q has 2 blocks of 15 and 2
        // of 16, which gives 62.
        int data = 0;
        for (const TECB& group : blocks.ECBlocks)
            data += group.Count * group.DataCodewords;
        EXPECT_EQ(data, f[3].toInt()) << line;
    }
}

// Every alignment line of the standard table: the version, then its pattern centres.
TEST(QRVersion, AlignmentCentresMatchTheStandardTable) {
    const std::vector<QStringList> lines = TableLines(true);
    ASSERT_EQ(lines.size(), 40u);
    for (const QStringList& f : lines) {
        const TVersion* v = TVersion::GetVersionForNumber(f[0].toInt());
        ASSERT_NE(v, nullptr) << f.join(' ').toStdString();
        std::vector<int> centres;
        // Field 0 is the version, so a line with nothing after it, as version 1 needs, gives an
        // empty list.
        for (qsizetype k = 1; k < f.size(); ++k)
            centres.push_back(f[k].toInt());
        EXPECT_EQ(v->AlignmentPatternCenters, centres) << f.join(' ').toStdString();
    }
}

// The alignment centres also follow the construction of ISO/IEC 18004 Annex E: the first at 6, the
// last 7 modules from the far edge, v / 7 + 2 of them, the later ones evenly spaced by an even step.
TEST(QRVersion, AlignmentCentresFollowTheStandardConstruction) {
    for (int n = 1; n <= 40; ++n) {
        const TVersion* v = TVersion::GetVersionForNumber(n);
        const std::vector<int>& c = v->AlignmentPatternCenters;
        if (n == 1) {
            EXPECT_TRUE(c.empty());
            continue;
        }
        // Integer division: version 7 gives 7 / 7 + 2 = 3 centres, version 32 gives 32 / 7 + 2 =
        // 6.
        ASSERT_EQ(int(c.size()), n / 7 + 2) << n;
        EXPECT_EQ(c.front(), 6) << n;
        EXPECT_EQ(c.back(), v->GetDimensionForVersion() - 7) << n;
        // The gap after the first centre may differ from the others, so the step is taken from the
        // second gap. Version 32 starts with a gap of 28 (6 to 34) and goes on in steps of 26.
        if (c.size() > 2) {
            const int step = c[2] - c[1];
            EXPECT_EQ(step % 2, 0) << n;
            for (size_t i = 2; i < c.size(); ++i)
                EXPECT_EQ(c[i] - c[i - 1], step) << n;
        }
    }
    EXPECT_EQ(TVersion::GetVersionForNumber(2)->AlignmentPatternCenters, (std::vector<int>{6, 18}));
    EXPECT_EQ(TVersion::GetVersionForNumber(7)->AlignmentPatternCenters, (std::vector<int>{6, 22, 38}));
    EXPECT_EQ(TVersion::GetVersionForNumber(32)->AlignmentPatternCenters,
              (std::vector<int>{6, 34, 60, 86, 112, 138}));
}

TEST(QRVersion, BlockStructure) {
    struct Case {
        int version;
        TQRErrorLevels level;
        std::vector<std::pair<int, int>> groups; // count, data codewords
        int ecPerBlock;
        int side;
    };
    // The side is 17 + 4 * version, so version 5 has 37 modules. The order of the groups counts
    // too, because the vectors are compared element by element.
    const Case cases[] = {
        {1, ecL, {{1, 19}}, 7, 21},
        {5, ecQ, {{2, 15}, {2, 16}}, 18, 37},
        {7, ecH, {{4, 13}, {1, 14}}, 26, 45},
        {40, ecH, {{20, 15}, {61, 16}}, 30, 177},
    };
    for (const Case& c : cases) {
        const TVersion* v = TVersion::GetVersionForNumber(c.version);
        const TECBlocks& b = v->GetECBlocksForLevel(TErrorCorrectionLevel::ForLevel(c.level));
        std::vector<std::pair<int, int>> groups;
        for (const TECB& g : b.ECBlocks)
            groups.emplace_back(g.Count, g.DataCodewords);
        EXPECT_EQ(groups, c.groups) << c.version;
        EXPECT_EQ(b.ECCodewordsPerBlock, c.ecPerBlock) << c.version;
        EXPECT_EQ(v->GetDimensionForVersion(), c.side) << c.version;
    }
}

TEST(QRVersion, NumbersOutsideOneToFortyHaveNoVersion) {
    EXPECT_EQ(TVersion::GetVersionForNumber(0), nullptr);
    EXPECT_EQ(TVersion::GetVersionForNumber(41), nullptr);
    EXPECT_EQ(TVersion::GetVersionForNumber(-1), nullptr);
}

TEST(QRVersion, ChooseVersionTakesTheSmallestThatHoldsTheBits) {
    struct Case {
        int bits;
        TQRErrorLevels level;
        int version; // 0: none
    };
    // The pairs sit on both sides of a capacity: version 1 at level L holds 19 data codewords, so
    // 152 bits still fit and 153 need version 2. Past version 40, at 2956 codewords for L or 1276
    // for H, there is no version left.
    const Case cases[] = {
        {19 * 8, ecL, 1}, {19 * 8 + 1, ecL, 2}, {9 * 8, ecH, 1},        {9 * 8 + 1, ecH, 2},
        {0, ecH, 1},      {2956 * 8, ecL, 40},  {2956 * 8 + 1, ecL, 0}, {1276 * 8 + 1, ecH, 0},
    };
    for (const Case& c : cases) {
        const TVersion* v = TVersion::ChooseVersion(c.bits, TErrorCorrectionLevel::ForLevel(c.level));
        // A null result becomes 0, so the cases without a version go through the same comparison.
        EXPECT_EQ(v ? v->VersionNumber : 0, c.version) << c.bits;
    }
}
