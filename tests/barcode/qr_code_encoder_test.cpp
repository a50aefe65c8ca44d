/*
 * Tests the QR encoder stage by stage and then as a whole. The early tests follow a text through
 * mode choice, filtering, data codewords with version choice, Reed-Solomon check codewords and
 * block interleaving. The later ones cover format and version bits, the mask conditions and
 * penalty rules, the choice of the mask and the layout of the finished matrix. EncodeData stops at
 * the data codewords and EncodeText goes on to the matrix; both use a new TEncoder per call,
 * because EncoderError is state kept in the encoder.
 */
#include "barcode/qr/qr_code_encoder.h"
#include "barcode/qr/reed_solomon.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

TErrorCorrectionLevel Level(TQRErrorLevels level) {
    return TErrorCorrectionLevel::ForLevel(level);
}

// Builds the pad codewords that fill unused data space, alternating from 0xEC: Pad(3) is EC 11 EC.
// The sequence starts with EC wherever the data ends.
QByteArray Pad(int count) {
    QByteArray pad;
    for (int i = 0; i < count; ++i)
        pad.append(char(i % 2 == 0 ? 0xEC : 0x11));
    return pad;
}

// What the tests compare after the data stage. A version of 0 means that no version was chosen, as
// when the text is too long.
struct Encoded {
    bool error;
    TMode mode;
    int version;
    QByteArray bytes;
};

Encoded EncodeData(const QString& text, TQRCodeEncoding encoding, TQRErrorLevels level) {
    TEncoder encoder;
    const TQRData data = encoder.EncodeData(text, encoding, Level(level));
    return {encoder.EncoderError, data.Mode, data.Version ? data.Version->VersionNumber : 0,
            data.Bits.ToBytes(0, data.Bits.GetSizeInBytes())};
}

// The expectation reports an encoder error but does not stop the test, so callers assert on the
// matrix or the version before they use the result.
TQRCode EncodeText(const QString& text, TQRErrorLevels level, TQRCodeEncoding encoding = qrAuto) {
    TEncoder encoder;
    TQRCode code;
    encoder.EncodeText(text, encoding, Level(level), code);
    EXPECT_FALSE(encoder.EncoderError) << text.toStdString();
    return code;
}

} // namespace

// With qrAuto, digits and alphanumeric texts leave the encoding as it is, while byte mode replaces
// it with ISO 8859-1 if the text fits and with UTF-8 if not; the empty text also gets UTF-8. An
// explicit request decides the mode whatever the text holds, so "abc" can be numeric.
TEST(QREncoder, ModeChoice) {
    struct Case {
        QString text;
        TQRCodeEncoding requested;
        TMode mode;
        TQRCodeEncoding resulting;
    };
    const Case cases[] = {
        {"12345", qrAuto, qmNumeric, qrAuto},
        {"ABC 123", qrAuto, qmAlphanumeric, qrAuto},
        {"$%*+-./:", qrAuto, qmAlphanumeric, qrAuto},
        {"abc", qrAuto, qmByte, qrISO88591},
        {QString::fromUtf8("Grüße"), qrAuto, qmByte, qrISO88591},
        {QString::fromUtf8("中"), qrAuto, qmByte, qrUTF8NoBOM},
        {"", qrAuto, qmByte, qrUTF8NoBOM},
        {"abc", qrNumeric, qmNumeric, qrNumeric},
        {"123", qrAlphanumeric, qmAlphanumeric, qrAlphanumeric},
        {"123", qrISO88591, qmByte, qrISO88591},
        {"123", qrUTF8BOM, qmByte, qrUTF8BOM},
        {"ABC", qrShift_JIS, qmKanji, qrShift_JIS},
    };
    for (const Case& c : cases) {
        // ChooseMode writes the encoding it settled on back into its argument, so it gets a local
        // copy that is compared afterwards.
        TQRCodeEncoding encoding = c.requested;
        EXPECT_EQ(TEncoder::ChooseMode(c.text, encoding), c.mode) << c.text.toStdString();
        EXPECT_EQ(encoding, c.resulting) << c.text.toStdString();
    }
}

// Filtering makes a forced mode workable: "Hello World!" keeps H, the space and W, since lower
// case and the exclamation mark are not in the alphanumeric set. Kanji mode filters nothing here;
// a text it cannot carry ends in an encoder error instead, as a later test shows.
TEST(QREncoder, CharactersTheModeCannotCarryAreDropped) {
    struct Case {
        QString text;
        TMode mode;
        TQRCodeEncoding encoding;
        QString kept;
    };
    const Case cases[] = {
        {"A1B2", qmNumeric, qrNumeric, "12"},
        {"Hello World!", qmAlphanumeric, qrAlphanumeric, "H W"},
        {QString::fromUtf8("a中b"), qmByte, qrISO88591, "ab"},
        {QString::fromUtf8("a中b"), qmByte, qrUTF8NoBOM, QString::fromUtf8("a中b")},
        {QString::fromUtf8("a中b"), qmKanji, qrShift_JIS, QString::fromUtf8("a中b")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TEncoder::FilterContent(c.text, c.mode, c.encoding), c.kept) << c.text.toStdString();
}

// Mode indicator, count and data bits, terminator and the EC 11 pad bytes of whole data
// codeword strings.
TEST(QREncoder, DataCodewords) {
    // Each expected string fills version 1 completely: 19 codewords at L, 16 at M and 9 at H. For
    // "01234567" the bits are 0001, the count 0000001000, then 012, 345 and 67 in 10, 10 and 7
    // bits, and the terminator, which gives 10 20 0C 56 61 80 and leaves 10 pads. In byte mode the
    // count is in bytes, so "A" with its byte order mark counts 4.
    struct Case {
        QString text;
        TQRCodeEncoding encoding;
        TQRErrorLevels level;
        QByteArray bytes;
    };
    const Case cases[] = {
        // 0001 0000000001 0001, four terminator bits, two zeros to the byte boundary, 16 pads.
        {"1", qrAuto, ecL, QByteArray::fromHex("100440") + Pad(16)},
        // The worked example of ISO/IEC 18004 (version 1-M).
        {"01234567", qrAuto, ecM, QByteArray::fromHex("10200c566180") + Pad(10)},
        // Alphanumeric keeps its zeros: count 3, "A0" as 450, "B" as 11.
        {"A0B", qrAuto, ecL, QByteArray::fromHex("2019c22c00") + Pad(14)},
        {"A", qrUTF8BOM, ecL, QByteArray::fromHex("404efbbbf410") + Pad(13)},
        {QString::fromUtf8("中"), qrAuto, ecL, QByteArray::fromHex("403e4b8ad0") + Pad(14)},
        {QString::fromUtf8("é"), qrAuto, ecL, QByteArray::fromHex("401e90") + Pad(16)},
        {"", qrAuto, ecL, QByteArray::fromHex("4000") + Pad(17)},
        // Shift_JIS 935F - 8140 = 121F -> 0x12 * 0xC0 + 0x1F; E4AA - C140 = 236A -> 0x23 * 0xC0 + 0x6A.
        {QString::fromUtf8("点茗"), qrShift_JIS, ecH, QByteArray::fromHex("8026cfeaa800") + Pad(3)},
    };
    for (const Case& c : cases) {
        const Encoded e = EncodeData(c.text, c.encoding, c.level);
        EXPECT_FALSE(e.error) << c.text.toStdString();
        EXPECT_EQ(e.version, 1) << c.text.toStdString();
        EXPECT_EQ(e.bytes.toHex(), c.bytes.toHex()) << c.text.toStdString();
    }
}

// The largest text of each mode that a version holds at a level, and one character more.
TEST(QREncoder, VersionAndLevelAtTheCapacityEdges) {
    // An edge follows from the bit count. Version 1-L has 19 * 8 = 152 data bits. Numeric mode
    // spends 4 on the mode and 10 on the count, and 41 digits take 13 * 10 + 7 = 137, in all 151.
    // With 42 digits it is 154, and version 2 is needed.
    struct Case {
        char mode; // n numeric, a alphanumeric, b byte, k Kanji
        TQRErrorLevels level;
        int capacity;
        int version;
        int next; // version of one character more, 0 when nothing holds it
    };
    const Case cases[] = {
        {'n', ecL, 41, 1, 2},
        {'a', ecL, 25, 1, 2},
        {'b', ecL, 17, 1, 2},
        {'k', ecL, 10, 1, 2},
        {'n', ecM, 34, 1, 2},
        {'a', ecM, 20, 1, 2},
        {'b', ecM, 14, 1, 2},
        {'k', ecM, 8, 1, 2},
        {'n', ecQ, 27, 1, 2},
        {'a', ecQ, 16, 1, 2},
        {'b', ecQ, 11, 1, 2},
        {'k', ecQ, 7, 1, 2},
        {'n', ecH, 17, 1, 2},
        {'a', ecH, 10, 1, 2},
        {'b', ecH, 7, 1, 2},
        {'k', ecH, 4, 1, 2},
        // The count field widens at versions 10 and 27.
        {'n', ecL, 552, 9, 10},
        {'b', ecM, 180, 9, 10},
        {'k', ecH, 60, 9, 10},
        {'a', ecQ, 1094, 26, 27},
        {'n', ecL, 3283, 26, 27},
        {'k', ecM, 652, 26, 27},
        {'b', ecH, 593, 26, 27},
        {'n', ecL, 7089, 40, 0},
        {'a', ecL, 4296, 40, 0},
        {'b', ecL, 2953, 40, 0},
        {'k', ecL, 1817, 40, 0},
        {'n', ecH, 3057, 40, 0},
        {'a', ecH, 1852, 40, 0},
        {'b', ecM, 2331, 40, 0},
        {'b', ecQ, 1663, 40, 0},
        {'k', ecH, 784, 40, 0},
    };
    for (const Case& c : cases) {
        // Each unit lies outside the denser modes, so that qrAuto lands on the wanted one: Q is no
        // digit and q is not alphanumeric.
        const QString unit = c.mode == 'n'   ? "7"
                             : c.mode == 'a' ? "Q"
                             : c.mode == 'b' ? "q"
                                             : QString::fromUtf8("漢");
        // Kanji mode has to be requested, because qrAuto encodes such characters as UTF-8 bytes.
        const TQRCodeEncoding encoding = c.mode == 'k' ? qrShift_JIS : qrAuto;
        const Encoded fits = EncodeData(unit.repeated(c.capacity), encoding, c.level);
        EXPECT_FALSE(fits.error) << c.mode << c.capacity;
        EXPECT_EQ(fits.version, c.version) << c.mode << c.capacity;
        const Encoded more = EncodeData(unit.repeated(c.capacity + 1), encoding, c.level);
        // An error is expected exactly when the table names no next version, which is the case at
        // the edges of version 40.
        EXPECT_EQ(more.error, c.next == 0) << c.mode << c.capacity;
        if (c.next) {
            EXPECT_EQ(more.version, c.next) << c.mode << c.capacity;
        }
    }
}

TEST(QREncoder, TextsThatCannotBeEncodedSetTheErrorWithoutAMatrix) {
    struct Case {
        QString text;
        TQRCodeEncoding encoding;
        TQRErrorLevels level;
    };
    const Case cases[] = {
        {QString("x").repeated(1274), qrAuto, ecH},  // beyond version 40
        {"abc", qrShift_JIS, ecL},                   // single-byte characters are no Kanji
        {QString::fromUtf8("한"), qrShift_JIS, ecL}, // not in Shift_JIS
        {QString::fromUtf8("ｱ"), qrShift_JIS, ecL},  // half-width katakana is one byte
        {QString::fromUtf8("髙"), qrShift_JIS, ecL}, // FBFC lies outside both Kanji ranges
    };
    for (const Case& c : cases) {
        // Encoder and code are new for each case, so neither an error flag nor a matrix can be
        // left over from the one before.
        TEncoder encoder;
        TQRCode code;
        encoder.EncodeText(c.text, c.encoding, Level(c.level), code);
        EXPECT_TRUE(encoder.EncoderError) << c.text.left(10).toStdString();
        EXPECT_FALSE(code.Matrix.has_value()) << c.text.left(10).toStdString();
    }
}

TEST(QREncoder, ReedSolomonOfTheStandardsExample) {
    // These are the 16 data codewords that the worked example "01234567" gives at version 1-M,
    // pads included.
    std::vector<int> block = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC};
    block.insert(block.end(), {0x11, 0xEC, 0x11});
    // The encoder works in place: the block must already have room for the check codewords at its
    // end. 16 + 10 = 26 is the total of version 1.
    block.resize(26, 0);
    TReedSolomonEncoder::Encode(block, 10);
    const std::vector<int> ec(block.begin() + 16, block.end());
    EXPECT_EQ(ec, (std::vector<int>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
}

TEST(QREncoder, ReedSolomonLeavesBlocksWithoutDataOrDegreeAlone) {
    std::vector<int> noDegree = {1, 2, 3};
    TReedSolomonEncoder::Encode(noDegree, 0);
    EXPECT_EQ(noDegree, (std::vector<int>{1, 2, 3}));
    // As long as the check codewords alone, this block has no data in front of them.
    std::vector<int> noData = {0, 0};
    TReedSolomonEncoder::Encode(noData, 2);
    EXPECT_EQ(noData, (std::vector<int>{0, 0}));
}

// Data codewords of all blocks first, byte by byte across the blocks, then the EC codewords;
// the longer blocks come last.
TEST(QREncoder, InterleavingOfBlocks) {
    // Version 5-Q: two blocks of 15 and two of 16 data codewords, 18 EC codewords each.
    QByteArray data;
    // Each byte holds its own index, so the output shows where every codeword came from. The
    // blocks start at 0, 15, 30 and 46, which is why the output begins 00 0F 1E 2E and goes on
    // with 01 10 1F 2F.
    for (int i = 0; i < 62; ++i)
        data.append(char(i));
    TEncoder encoder;
    // The arguments after the data are the total, the data codewords and the blocks: 62 + 4 * 18 =
    // 134.
    const QByteArray out = encoder.InterleaveWithECBytes(data, 134, 62, 4);
    ASSERT_FALSE(encoder.EncoderError);
    ASSERT_EQ(out.size(), 134);
    EXPECT_EQ(out.left(8).toHex(), QByteArray::fromHex("00 0f 1e 2e 01 10 1f 2f").toHex());
    EXPECT_EQ(out.mid(60, 2).toHex(), QByteArray::fromHex("2d 3d").toHex()); // the 16th of blocks 3, 4
    // Works out the check codewords of the first block separately, from 15 data codewords with 18
    // places behind them. In the output they begin at 62 and come every fourth byte, so the last
    // is at 62 + 17 * 4 = 130.
    std::vector<int> first(data.begin(), data.begin() + 15);
    first.resize(33, 0);
    for (int& v : first)
        v &= 0xFF;
    TReedSolomonEncoder::Encode(first, 18);
    EXPECT_EQ(uchar(out[62]), first[15]);
    EXPECT_EQ(uchar(out[66]), first[16]);
    EXPECT_EQ(uchar(out[133 - 3]), first[32]);

    TEncoder wrongSize;
    // 61 bytes against the announced 62 must set the error.
    wrongSize.InterleaveWithECBytes(data.left(61), 134, 62, 4);
    EXPECT_TRUE(wrongSize.EncoderError);
}

// Level M with mask 0 has only zero data bits, so its check bits are zero too and the fixed XOR
// pattern 0x5412 remains. Version information carries the version above 12 check bits: 0x07C94 >>
// 12 is 7 and 0x28C69 >> 12 is 40.
TEST(QREncoder, FormatAndVersionInformationBits) {
    EXPECT_EQ(TMatrixUtil::FormatInfoBits(Level(ecL), 0), 0x77C4);
    EXPECT_EQ(TMatrixUtil::FormatInfoBits(Level(ecL), 7), 0x6976);
    EXPECT_EQ(TMatrixUtil::FormatInfoBits(Level(ecM), 0), 0x5412);
    EXPECT_EQ(TMatrixUtil::FormatInfoBits(Level(ecQ), 0), 0x355F);
    EXPECT_EQ(TMatrixUtil::FormatInfoBits(Level(ecH), 0), 0x1689);
    EXPECT_EQ(TMatrixUtil::VersionInfoBits(7), 0x07C94);
    EXPECT_EQ(TMatrixUtil::VersionInfoBits(40), 0x28C69);
}

TEST(QREncoder, MaskConditions) {
    // Rows 0 to 5, columns 0 to 5 of each mask, X where the data bit is inverted.
    const QStringList expected[8] = {
        {"X.X.X.", ".X.X.X", "X.X.X.", ".X.X.X", "X.X.X.", ".X.X.X"},
        {"XXXXXX", "......", "XXXXXX", "......", "XXXXXX", "......"},
        {"X..X..", "X..X..", "X..X..", "X..X..", "X..X..", "X..X.."},
        {"X..X..", "..X..X", ".X..X.", "X..X..", "..X..X", ".X..X."},
        {"XXX...", "XXX...", "...XXX", "...XXX", "XXX...", "XXX..."},
        {"XXXXXX", "X.....", "X..X..", "X.X.X.", "X..X..", "X....."},
        {"XXXXXX", "XXX...", "XX.XX.", "X.X.X.", "X.XX.X", "X...XX"},
        {"X.X.X.", "...XXX", "X...XX", ".X.X.X", "XXX...", ".XXX.."},
    };
    // The strings are rows, so y selects the string and x the character in it. Masks 1 and 2 would
    // show swapped coordinates at once, as one makes horizontal and the other vertical stripes.
    for (int mask = 0; mask < 8; ++mask) {
        QStringList rows;
        for (int y = 0; y < 6; ++y) {
            QString row;
            for (int x = 0; x < 6; ++x)
                row += TMaskUtil::GetDataMaskBit(mask, x, y) ? 'X' : '.';
            rows << row;
        }
        EXPECT_EQ(rows, expected[mask]) << "mask " << mask;
    }
    // A mask number outside 0 to 7 still gives an answer here. Mask 0 would say false at this
    // cell, so -1 is not treated as 0.
    EXPECT_TRUE(TMaskUtil::GetDataMaskBit(-1, 1, 2));
}

namespace {

// Turns drawn rows into a matrix with X as dark. The width is taken from the first row, so there
// must be at least one row and all must be equally long.
TByteMatrix MatrixOf(const QStringList& rows) {
    TByteMatrix m(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            m.SetBoolean(x, y, rows[y][x] == 'X');
    return m;
}

// Neighbours always differ, so there is no run longer than one and no block of one colour, and
// rules 1 to 3 score nothing.
QStringList Checkerboard(int side) {
    QStringList rows;
    for (int y = 0; y < side; ++y) {
        QString row;
        for (int x = 0; x < side; ++x)
            row += (x + y) % 2 ? 'X' : '.';
        rows << row;
    }
    return rows;
}

} // namespace

// Rule 1 gives 3 for a run of five and 1 for each further module, in rows and columns: the dark
// 6x6 has 12 runs of six at 4 each, 48. Rule 2 gives 3 for each 2x2 block of one colour, overlaps
// included, so 25 blocks make 75. Rule 3 gives 40 for a finder-like 1:1:3:1:1 line with four light
// modules before or after it.
TEST(QREncoder, PenaltyRulesOnSmallMatrices) {
    struct Case {
        QString name;
        QStringList rows;
        int rule1, rule2, rule3;
    };
    // The finder is 7 modules long, so 11 leave exactly the four light modules the rule asks for,
    // on one side.
    QStringList finderRow = QStringList(11, QString(11, '.'));
    finderRow[5] = "X.XXX.X....";
    QStringList finderAtEnd = QStringList(11, QString(11, '.'));
    finderAtEnd[5] = "....X.XXX.X";
    QStringList finderShortMargins = QStringList(10, QString(10, '.'));
    finderShortMargins[5] = "...X.XXX.X"; // three light before it, none after: nothing counts
    QStringList finderInColumn = QStringList(11, QString(11, '.'));
    for (int y = 0; y < 7; ++y)
        finderInColumn[y][2] = QString("X.XXX.X")[y];
    // -1: not checked.
    const Case cases[] = {
        {"dark 5x5", QStringList(5, "XXXXX"), 30, 48, 0},
        {"dark 6x6", QStringList(6, "XXXXXX"), 48, 75, 0},
        {"checkerboard", Checkerboard(8), 0, 0, 0},
        {"runs stop at the end of each line",
         {"XXXXX.", "XXXXX.", "......", "XXXXXX", "......", "X.X.X."},
         18,
         -1,
         -1},
        {"finder then light", finderRow, -1, -1, 40},
        {"light then finder", finderAtEnd, -1, -1, 40},
        {"finder, short margins", finderShortMargins, -1, -1, 0},
        {"finder in a column", finderInColumn, -1, -1, 40},
    };
    for (const Case& c : cases) {
        const TByteMatrix m = MatrixOf(c.rows);
        if (c.rule1 >= 0) {
            EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule1(m), c.rule1) << c.name.toStdString();
        }
        if (c.rule2 >= 0) {
            EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule2(m), c.rule2) << c.name.toStdString();
        }
        if (c.rule3 >= 0) {
            EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule3(m), c.rule3) << c.name.toStdString();
        }
    }
}

// The whole penalty is scored by another route than the single rules (packed bits for symbols up
// to 64 modules); both must agree on any matrix, finder-like lines and long runs included.
TEST(QREncoder, WholePenaltyIsTheSumOfTheFourRules) {
    // The fixed seed gives the same matrices on each run, so a failure can be repeated. The upper
    // half of the state is used because the low bits of such a generator repeat after short
    // periods.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    // 63, 64 and 65 lie around the size where the scoring changes its route, and 1 and 2 are too
    // small for the longer patterns.
    for (int side : {1, 2, 5, 11, 21, 25, 45, 63, 64, 65, 101}) {
        for (int round = 0; round < 20; ++round) {
            TByteMatrix m(side, side);
            // Rows copied from a few patterns make runs, blocks and finder-like lines common.
            const int8_t finder[] = {0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0};
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    // Each cell draws its own source: a random bit, the finder line shifted by
                    // row, one value for the whole round, or stripes three modules wide.
                    const unsigned kind = (next() + unsigned(y) * round) % 4;
                    const int value = kind == 0   ? int(next() & 1)
                                      : kind == 1 ? finder[(x + y) % 15]
                                      : kind == 2 ? round % 2
                                                  : (x / 3 + y) % 2;
                    m.SetInteger(x, y, value);
                }
            const int sum = TMaskUtil::ApplyMaskPenaltyRule1(m) + TMaskUtil::ApplyMaskPenaltyRule2(m) +
                            TMaskUtil::ApplyMaskPenaltyRule3(m) + TMaskUtil::ApplyMaskPenaltyRule4(m);
            // Stops at the first difference and names the side and the round, which together with
            // the seed identify the matrix.
            ASSERT_EQ(TMaskUtil::CalculateMaskPenalty(m), sum) << side << " " << round;
        }
    }
}

// In a matrix of 10 by 10 one dark cell is one percent. The penalty is 10 for each full 5 percent
// away from 50: 46 is 4 away and costs nothing, 44 is 6 away and costs 10, and 39 is 11 away and
// costs 20.
TEST(QREncoder, BalancePenaltyPerWholeFivePercentStep) {
    struct Case {
        int darkPercent;
        int penalty;
    };
    const Case cases[] = {{50, 0},  {47, 0},  {46, 0},  {45, 10},  {44, 10},
                          {56, 10}, {39, 20}, {0, 100}, {100, 100}};
    for (const Case& c : cases) {
        TByteMatrix m(10, 10);
        for (int i = 0; i < c.darkPercent; ++i)
            m.SetBoolean(i % 10, i / 10, true);
        EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule4(m), c.penalty) << c.darkPercent << " %";
    }
}

// The chosen mask scores lowest, and strictly lower than every mask before it.
TEST(QREncoder, MaskChoiceTakesTheFirstLowestPenalty) {
    // The texts range from one digit to 300 bytes, so small and larger symbols are both covered,
    // at the weakest and the strongest level.
    for (const QString& text : {QString("1"), QString("HELLO WORLD"),
                                QString("https://example.org/label?id=4711"), QString("x").repeated(300)}) {
        for (TQRErrorLevels level : {ecL, ecH}) {
            const TQRCode code = EncodeText(text, level);
            ASSERT_TRUE(code.Matrix.has_value());
            const TVersion& version = *TVersion::GetVersionForNumber(code.Version);
            // Every mask is tried on the same final codewords the encoder placed.
            TEncoder encoder;
            TQRCodeEncoding encoding = qrAuto;
            const TQRData data = encoder.EncodeData(text, encoding, Level(level));
            const QByteArray final =
                encoder.InterleaveWithECBytes(data.Bits.ToBytes(0, data.Bits.GetSizeInBytes()),
                                              version.TotalCodewords, version.DataCodewords(Level(level)),
                                              version.GetECBlocksForLevel(Level(level)).GetNumBlocks());
            // The codewords are unpacked with the highest bit first, the order in which they are
            // placed: 0x10 becomes 0001 0000.
            std::vector<bool> bits;
            for (char b : final)
                for (int k = 7; k >= 0; --k)
                    bits.push_back((uchar(b) >> k) & 1);
            int penalties[8];
            for (int mask = 0; mask < 8; ++mask) {
                // Each mask gets a new matrix, so cells set for the previous mask cannot influence
                // the next score.
                TByteMatrix m(version.GetDimensionForVersion(), version.GetDimensionForVersion());
                TMatrixUtil().BuildMatrix(bits, Level(level), version, mask, m);
                penalties[mask] = TMaskUtil::CalculateMaskPenalty(m);
            }
            for (int mask = 0; mask < 8; ++mask) {
                // A mask before the chosen one must score strictly higher, or it should have been
                // taken first. A later mask may tie.
                if (mask < code.MaskPattern)
                    EXPECT_GT(penalties[mask], penalties[code.MaskPattern]) << text.toStdString();
                else
                    EXPECT_GE(penalties[mask], penalties[code.MaskPattern]) << text.toStdString();
            }
        }
    }
}

namespace {

// The larger of the two distances from the centre names the ring: 0 is the dark centre, 1 the
// light ring and 2 the dark border. The centre must lie at least two modules inside the matrix.
bool IsAlignmentPatternAt(const TByteMatrix& m, int cx, int cy) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (m.Get(cx + dx, cy + dy) != (std::max(std::abs(dx), std::abs(dy)) == 1 ? 0 : 1))
                return false;
    return true;
}

} // namespace

// Function patterns, format and version information as a reader finds them in the matrix.
TEST(QREncoder, MatrixLayout) {
    // Texts are sized to land on versions 1, 2, 7 and 26: without alignment patterns, with one,
    // the first with version information, and one with many centres.
    struct Case {
        QString text;
        TQRErrorLevels level;
        int version;
        int alignmentPatterns;
    };
    const Case cases[] = {
        {"1", ecL, 1, 0},
        {QString("x").repeated(20), ecL, 2, 1},
        {QString("x").repeated(150), ecL, 7, 6},
        {QString("x").repeated(1000), ecM, 26, 22},
    };
    for (const Case& c : cases) {
        const TQRCode code = EncodeText(c.text, c.level);
        ASSERT_EQ(code.Version, c.version);
        const TByteMatrix& m = *code.Matrix;
        const int w = m.Width();
        ASSERT_EQ(w, 4 * c.version + 17);
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_NE(m.Get(x, y), -1) << "cell left empty at " << x << "," << y;
        // Position detection patterns: dark centre and border, light ring and separator.
        for (auto [x0, y0] : {std::pair{0, 0}, std::pair{w - 7, 0}, std::pair{0, w - 7}}) {
            EXPECT_EQ(m.Get(x0 + 3, y0 + 3), 1);
            EXPECT_EQ(m.Get(x0, y0), 1);
            EXPECT_EQ(m.Get(x0 + 1, y0 + 1), 0);
        }
        EXPECT_EQ(m.Get(7, 7), 0);
        EXPECT_EQ(m.Get(8, w - 8), 1); // the dark module
        // The timing patterns run in row 6 and column 6 between the separators, dark at even
        // positions.
        for (int i = 8; i < w - 8; ++i) {
            EXPECT_EQ(m.Get(i, 6), i % 2 == 0 ? 1 : 0) << i;
            EXPECT_EQ(m.Get(6, i), i % 2 == 0 ? 1 : 0) << i;
        }
        int patterns = 0;
        const std::vector<int>& centres = TVersion::GetVersionForNumber(c.version)->AlignmentPatternCenters;
        // Each pair of centres is tried, but the three that would fall on the position detection
        // patterns carry no alignment pattern. Version 7 has 3 centres, so 9 - 3 = 6, and version
        // 26 has 5, so 25 - 3 = 22.
        for (int cy : centres)
            for (int cx : centres)
                patterns += IsAlignmentPatternAt(m, cx, cy) ? 1 : 0;
        EXPECT_EQ(patterns, c.alignmentPatterns) << c.version;
        // Both copies of the format information.
        const int format = TMatrixUtil::FormatInfoBits(Level(c.level), code.MaskPattern);
        // Cells as x, y pairs, lowest format bit first, around the top left pattern. The path
        // steps over row 6 and column 6, which belong to the timing patterns.
        const int around[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                   {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
        int first = 0, second = 0;
        for (int k = 0; k < 15; ++k) {
            first |= m.Get(around[k][0], around[k][1]) << k;
            // The second copy is split: bits 0 to 7 run left from the right edge in row 8, and
            // bits 8 to 14 run down column 8 from w - 7 to the bottom edge. That leaves out the
            // dark module at w - 8.
            second |= (k < 8 ? m.Get(w - 1 - k, 8) : m.Get(8, w - 15 + k)) << k;
        }
        EXPECT_EQ(first, format);
        EXPECT_EQ(second, format);
        // Symbols below version 7 carry no version information.
        if (c.version < 7)
            continue;
        int versionBits = 0, versionBitsMirror = 0;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 3; ++j) {
                // The 18 bits fill a block of 6 by 3 next to the position detection pattern,
                // lowest bit first: i = 2 and j = 1 hold bit 7. The other copy has x and y
                // swapped.
                versionBits |= m.Get(i, w - 11 + j) << (i * 3 + j);
                versionBitsMirror |= m.Get(w - 11 + j, i) << (i * 3 + j);
            }
        EXPECT_EQ(versionBits, TMatrixUtil::VersionInfoBits(c.version));
        EXPECT_EQ(versionBitsMirror, versionBits);
    }
}
