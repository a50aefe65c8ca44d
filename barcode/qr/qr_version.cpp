/*
 * Turns a compact table of the 40 QR versions into shared TVersion objects and answers lookups on
 * them. The first lookup expands each table row through MakeVersion, which splits each level's
 * data codewords into short and long blocks; later lookups read the same array. Callers reach a
 * version by its number or by the amount of data it must hold, and get a pointer into that array.
 * The level's ordinal selects the block set everywhere, so the L, M, Q, H order has to agree
 * between the table, the enum and the lookups.
 */
#include "barcode/qr/qr_version.h"

#include <array>

namespace zentrik {

namespace {

// One level's share of a version. ecCodewordsPerBlock * blocks + dataCodewords must equal the
// row's totalCodewords, because TVersion::DataCodewords subtracts the error-correction part from
// the total instead of reading this data count. Version 5 at Q: 18 * 4 + 62 = 134.
struct LevelRow {
    int ecCodewordsPerBlock;
    int blocks;
    // Sum over all blocks of the level, not the size of one block.
    int dataCodewords;
};

struct VersionRow {
    // Must be the row's index plus 1, since GetVersionForNumber finds a version by position alone.
    int version;
    int totalCodewords;
    LevelRow levels[4];
    // Centre coordinates used for rows and columns alike; empty for version 1, which has no
    // alignment patterns.
    std::vector<int> alignment;
};

// ISO/IEC 18004 Table 9 (codewords and blocks per level L, M, Q, H) and Annex E (alignment
// pattern centres). Blocks of one level hold data div blocks data codewords, the last
// (data mod blocks) of them one more.
const VersionRow kVersionRows[TVersion::MaxVersion] = {
    {1, 26, {{7, 1, 19}, {10, 1, 16}, {13, 1, 13}, {17, 1, 9}}, {}},
    {2, 44, {{10, 1, 34}, {16, 1, 28}, {22, 1, 22}, {28, 1, 16}}, {6, 18}},
    {3, 70, {{15, 1, 55}, {26, 1, 44}, {18, 2, 34}, {22, 2, 26}}, {6, 22}},
    {4, 100, {{20, 1, 80}, {18, 2, 64}, {26, 2, 48}, {16, 4, 36}}, {6, 26}},
    {5, 134, {{26, 1, 108}, {24, 2, 86}, {18, 4, 62}, {22, 4, 46}}, {6, 30}},
    {6, 172, {{18, 2, 136}, {16, 4, 108}, {24, 4, 76}, {28, 4, 60}}, {6, 34}},
    {7, 196, {{20, 2, 156}, {18, 4, 124}, {18, 6, 88}, {26, 5, 66}}, {6, 22, 38}},
    {8, 242, {{24, 2, 194}, {22, 4, 154}, {22, 6, 110}, {26, 6, 86}}, {6, 24, 42}},
    {9, 292, {{30, 2, 232}, {22, 5, 182}, {20, 8, 132}, {24, 8, 100}}, {6, 26, 46}},
    {10, 346, {{18, 4, 274}, {26, 5, 216}, {24, 8, 154}, {28, 8, 122}}, {6, 28, 50}},
    {11, 404, {{20, 4, 324}, {30, 5, 254}, {28, 8, 180}, {24, 11, 140}}, {6, 30, 54}},
    {12, 466, {{24, 4, 370}, {22, 8, 290}, {26, 10, 206}, {28, 11, 158}}, {6, 32, 58}},
    {13, 532, {{26, 4, 428}, {22, 9, 334}, {24, 12, 244}, {22, 16, 180}}, {6, 34, 62}},
    {14, 581, {{30, 4, 461}, {24, 9, 365}, {20, 16, 261}, {24, 16, 197}}, {6, 26, 46, 66}},
    {15, 655, {{22, 6, 523}, {24, 10, 415}, {30, 12, 295}, {24, 18, 223}}, {6, 26, 48, 70}},
    {16, 733, {{24, 6, 589}, {28, 10, 453}, {24, 17, 325}, {30, 16, 253}}, {6, 26, 50, 74}},
    {17, 815, {{28, 6, 647}, {28, 11, 507}, {28, 16, 367}, {28, 19, 283}}, {6, 30, 54, 78}},
    {18, 901, {{30, 6, 721}, {26, 13, 563}, {28, 18, 397}, {28, 21, 313}}, {6, 30, 56, 82}},
    {19, 991, {{28, 7, 795}, {26, 14, 627}, {26, 21, 445}, {26, 25, 341}}, {6, 30, 58, 86}},
    {20, 1085, {{28, 8, 861}, {26, 16, 669}, {30, 20, 485}, {28, 25, 385}}, {6, 34, 62, 90}},
    {21, 1156, {{28, 8, 932}, {26, 17, 714}, {28, 23, 512}, {30, 25, 406}}, {6, 28, 50, 72, 94}},
    {22, 1258, {{28, 9, 1006}, {28, 17, 782}, {30, 23, 568}, {24, 34, 442}}, {6, 26, 50, 74, 98}},
    {23, 1364, {{30, 9, 1094}, {28, 18, 860}, {30, 25, 614}, {30, 30, 464}}, {6, 30, 54, 78, 102}},
    {24, 1474, {{30, 10, 1174}, {28, 20, 914}, {30, 27, 664}, {30, 32, 514}}, {6, 28, 54, 80, 106}},
    {25, 1588, {{26, 12, 1276}, {28, 21, 1000}, {30, 29, 718}, {30, 35, 538}}, {6, 32, 58, 84, 110}},
    {26, 1706, {{28, 12, 1370}, {28, 23, 1062}, {28, 34, 754}, {30, 37, 596}}, {6, 30, 58, 86, 114}},
    {27, 1828, {{30, 12, 1468}, {28, 25, 1128}, {30, 34, 808}, {30, 40, 628}}, {6, 34, 62, 90, 118}},
    {28, 1921, {{30, 13, 1531}, {28, 26, 1193}, {30, 35, 871}, {30, 42, 661}}, {6, 26, 50, 74, 98, 122}},
    {29, 2051, {{30, 14, 1631}, {28, 28, 1267}, {30, 38, 911}, {30, 45, 701}}, {6, 30, 54, 78, 102, 126}},
    {30, 2185, {{30, 15, 1735}, {28, 29, 1373}, {30, 40, 985}, {30, 48, 745}}, {6, 26, 52, 78, 104, 130}},
    {31, 2323, {{30, 16, 1843}, {28, 31, 1455}, {30, 43, 1033}, {30, 51, 793}}, {6, 30, 56, 82, 108, 134}},
    {32, 2465, {{30, 17, 1955}, {28, 33, 1541}, {30, 45, 1115}, {30, 54, 845}}, {6, 34, 60, 86, 112, 138}},
    {33, 2611, {{30, 18, 2071}, {28, 35, 1631}, {30, 48, 1171}, {30, 57, 901}}, {6, 30, 58, 86, 114, 142}},
    {34, 2761, {{30, 19, 2191}, {28, 37, 1725}, {30, 51, 1231}, {30, 60, 961}}, {6, 34, 62, 90, 118, 146}},
    {35,
     2876,
     {{30, 19, 2306}, {28, 38, 1812}, {30, 53, 1286}, {30, 63, 986}},
     {6, 30, 54, 78, 102, 126, 150}},
    {36,
     3034,
     {{30, 20, 2434}, {28, 40, 1914}, {30, 56, 1354}, {30, 66, 1054}},
     {6, 24, 50, 76, 102, 128, 154}},
    {37,
     3196,
     {{30, 21, 2566}, {28, 43, 1992}, {30, 59, 1426}, {30, 70, 1096}},
     {6, 28, 54, 80, 106, 132, 158}},
    {38,
     3362,
     {{30, 22, 2702}, {28, 45, 2102}, {30, 62, 1502}, {30, 74, 1142}},
     {6, 32, 58, 84, 110, 136, 162}},
    {39,
     3532,
     {{30, 24, 2812}, {28, 47, 2216}, {30, 65, 1582}, {30, 77, 1222}},
     {6, 26, 54, 82, 110, 138, 166}},
    {40,
     3706,
     {{30, 25, 2956}, {28, 49, 2334}, {30, 68, 1666}, {30, 81, 1276}},
     {6, 30, 58, 86, 114, 142, 170}},
};

// Expands one row into the form the encoder reads. Version 5 at Q has 62 data codewords in 4
// blocks: 62 % 4 = 2 long blocks, so the groups become 2 blocks of 15 and 2 blocks of 16, together
// 30 + 32 = 62.
TVersion MakeVersion(const VersionRow& row) {
    TVersion v;
    v.VersionNumber = row.version;
    v.TotalCodewords = row.totalCodewords;
    v.AlignmentPatternCenters = row.alignment;
    for (int level = 0; level < 4; ++level) {
        const LevelRow& l = row.levels[level];
        TECBlocks& blocks = v.ECBlocks[level];
        blocks.ECCodewordsPerBlock = l.ecCodewordsPerBlock;
        const int longBlocks = l.dataCodewords % l.blocks;
        // The short group goes first, as the standard orders the blocks. It is never empty,
        // because the remainder is smaller than the block count.
        blocks.ECBlocks.push_back({l.blocks - longBlocks, l.dataCodewords / l.blocks});
        // An even split, such as 19 codewords in 1 block, leaves a single group rather than adding
        // one with a count of 0.
        if (longBlocks > 0)
            blocks.ECBlocks.push_back({longBlocks, l.dataCodewords / l.blocks + 1});
    }
    return v;
}

// Built once on the first call; initialization of a local static is thread-safe, and the array is
// const afterwards, so concurrent readers need no lock. The first call must come after
// kVersionRows is constructed, hence not from a static initializer in another source file.
const std::array<TVersion, TVersion::MaxVersion>& Versions() {
    static const std::array<TVersion, TVersion::MaxVersion> versions = [] {
        std::array<TVersion, TVersion::MaxVersion> all;
        for (int i = 0; i < TVersion::MaxVersion; ++i)
            all[i] = MakeVersion(kVersionRows[i]);
        return all;
    }();
    return versions;
}

} // namespace

TErrorCorrectionLevel TErrorCorrectionLevel::ForLevel(TQRErrorLevels level) {
    // Indexed by the enum value, so reordering TQRErrorLevels would break both this mapping and
    // the block set chosen by Ordinal. Q, for example, has ordinal 2 but format bits 3.
    static constexpr int bits[4] = {1, 0, 3, 2};
    return {bits[level], int(level)};
}

// Adds up the blocks, not the groups: version 5 at Q has two groups but 2 + 2 = 4 blocks, giving 4
// * 18 = 72 error-correction codewords.
int TECBlocks::GetNumBlocks() const {
    int total = 0;
    for (const TECB& b : ECBlocks)
        total += b.Count;
    return total;
}

const TVersion* TVersion::GetVersionForNumber(int versionNumber) {
    if (versionNumber < 1 || versionNumber > MaxVersion)
        return nullptr;
    // The pointer refers to the static array, so it stays valid until program exit and must not be
    // deleted.
    return &Versions()[versionNumber - 1];
}

// numInputBits has to include everything placed in the data codewords, headers as well as payload,
// since nothing is added here. At level M, 128 bits fill the 16 codewords of version 1 exactly,
// while 129 bits round up to 17 and select version 2 with 28.
const TVersion* TVersion::ChooseVersion(int numInputBits, const TErrorCorrectionLevel& ecLevel) {
    const int numBytes = (numInputBits + 7) / 8;
    // The first fit is the smallest only because the table ascends in capacity. The loop variable
    // must remain a reference, as its address is returned.
    for (const TVersion& v : Versions())
        if (v.DataCodewords(ecLevel) >= numBytes)
            return &v;
    return nullptr;
}

} // namespace zentrik
