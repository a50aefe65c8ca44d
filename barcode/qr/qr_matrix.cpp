#include "barcode/qr/qr_matrix.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace zentrik {

namespace {

constexpr int kFormatPolynomial = 0x537;
constexpr int kFormatMask = 0x5412;
constexpr int kVersionPolynomial = 0x1F25;

// Cells of the format bits around the top-left position pattern, least significant bit first.
constexpr int kTypeInfoCoordinates[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                             {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};

int FindMsbSet(int value) {
    int n = 0;
    while (value != 0) {
        value >>= 1;
        ++n;
    }
    return n;
}

// The remainder of value x^(degree of poly) divided by poly over GF(2).
int CalculateBCHCode(int value, int poly) {
    const int msbSetInPoly = FindMsbSet(poly);
    value <<= msbSetInPoly - 1;
    while (FindMsbSet(value) >= msbSetInPoly)
        value ^= poly << (FindMsbSet(value) - msbSetInPoly);
    return value;
}

// The rows of the matrix followed by its columns, each line contiguous, so that the rules that
// look along lines read rows and columns alike (and fast: the mask choice scores eight symbols).
std::vector<int8_t> RowsThenColumns(const TByteMatrix& m) {
    const int w = m.Width();
    std::vector<int8_t> lines(size_t(2) * w * w);
    for (int y = 0; y < w; ++y) {
        const int8_t* row = m.Row(y);
        std::copy(row, row + w, lines.begin() + size_t(y) * w);
        for (int x = 0; x < w; ++x)
            lines[size_t(w) * w + size_t(x) * w + y] = row[x];
    }
    return lines;
}

// Written without data-dependent branches: the modules of a masked symbol are random, so
// branches on them would mostly be mispredicted.
int RunPenalty(const int8_t* line, int size) {
    int penalty = 0;
    int run = 1;
    for (int k = 1; k < size; ++k) {
        run = run * (line[k] == line[k - 1]) + 1;
        penalty += (run == 5) * 3 + (run > 5);
    }
    return penalty;
}

// Dark, light, dark, dark, dark, light, dark with four light modules inside the symbol before
// or after it. The last eleven modules slide through a window of bits; a finder-like pattern is
// rare, so only its test branches.
int FinderPenalty(const int8_t* line, int size) {
    constexpr unsigned finder = 0b1011101;
    int penalty = 0;
    unsigned window = 0;
    for (int k = 0; k < size; ++k) {
        window = ((window << 1) | unsigned(line[k])) & 0x7FF;
        if ((window & 0x7F) != finder || k < 6)
            continue;
        const int start = k - 6;
        const bool before = start >= 4 && (window >> 7) == 0;
        const bool after = start + 11 <= size && std::memcmp(line + start + 7, "\0\0\0\0", 4) == 0;
        if (before || after)
            penalty += 40;
    }
    return penalty;
}

// Writes the cells' bits into the cells (y << 8 | x), inverted where the mask (row, column) says.
template <int Mask>
void PlaceMasked(const std::vector<int8_t>& cellBits, const std::vector<int>& cells, TByteMatrix& matrix) {
    const int w = matrix.Width();
    int8_t* m = matrix.Data();
    for (size_t k = 0; k < cells.size(); ++k) {
        const int x = cells[k] & 0xFF;
        const int y = cells[k] >> 8;
        m[y * w + x] = int8_t(cellBits[k] ^ int8_t(TMaskUtil::GetDataMaskBit(Mask, x, y)));
    }
}

// Bit k of a line is its module k (1 dark). A run of L >= 5 equal modules costs 3 + (L - 5): one
// for each of the L - 4 places where five equal modules start, plus 2 for the run.
int PackedRunPenalty(uint64_t line, uint64_t width) {
    const uint64_t equal = ~(line ^ (line >> 1)) & width >> 1;
    const uint64_t five = equal & equal >> 1 & equal >> 2 & equal >> 3;
    const uint64_t runs = five & ~(five << 1);
    return std::popcount(five) + 2 * std::popcount(runs);
}

// Dark, light, dark, dark, dark, light, dark starting at s, with four light modules inside the
// symbol just before s or just after the pattern.
int PackedFinderPenalty(uint64_t line, uint64_t width) {
    const uint64_t light = ~line & width;
    const uint64_t pattern = line & light >> 1 & line >> 2 & line >> 3 & line >> 4 & light >> 5 & line >> 6;
    const uint64_t fourLight = light & light >> 1 & light >> 2 & light >> 3;
    return 40 * std::popcount(pattern & (fourLight << 4 | fourLight >> 7));
}

int PackedPenalty(const TByteMatrix& matrix) {
    const int w = matrix.Width();
    const uint64_t width = w == 64 ? ~uint64_t(0) : (uint64_t(1) << w) - 1;
    uint64_t rows[64] = {};
    uint64_t columns[64] = {};
    for (int y = 0; y < w; ++y) {
        const int8_t* row = matrix.Row(y);
        for (int x = 0; x < w; ++x) {
            const uint64_t dark = row[x] == 1;
            rows[y] |= dark << x;
            columns[x] |= dark << y;
        }
    }
    int penalty = 0;
    int dark = 0;
    for (int i = 0; i < w; ++i) {
        penalty += PackedRunPenalty(rows[i], width) + PackedRunPenalty(columns[i], width);
        penalty += PackedFinderPenalty(rows[i], width) + PackedFinderPenalty(columns[i], width);
        dark += std::popcount(rows[i]);
    }
    // Two by two blocks of one colour: a module equal to its right, lower and lower-right ones.
    for (int y = 0; y + 1 < w; ++y) {
        const uint64_t top = rows[y];
        const uint64_t bottom = rows[y + 1];
        const uint64_t block = ~(top ^ (top >> 1)) & ~(top ^ bottom) & ~(top ^ (bottom >> 1)) & width >> 1;
        penalty += 3 * std::popcount(block);
    }
    const int64_t all = int64_t(w) * w;
    return penalty + int(std::llabs(100 * int64_t(dark) - 50 * all) / (5 * all)) * 10;
}

} // namespace

void TByteMatrix::Clear(int value) {
    std::fill(bytes_.begin(), bytes_.end(), int8_t(value));
}

int TMaskUtil::ApplyMaskPenaltyRule1(const TByteMatrix& matrix) {
    const int w = matrix.Width();
    const std::vector<int8_t> lines = RowsThenColumns(matrix);
    int penalty = 0;
    for (int i = 0; i < 2 * w; ++i)
        penalty += RunPenalty(lines.data() + size_t(i) * w, w);
    return penalty;
}

int TMaskUtil::ApplyMaskPenaltyRule2(const TByteMatrix& matrix) {
    int penalty = 0;
    for (int y = 0; y + 1 < matrix.Height(); ++y) {
        const int8_t* top = matrix.Row(y);
        const int8_t* bottom = matrix.Row(y + 1);
        for (int x = 0; x + 1 < matrix.Width(); ++x)
            penalty += 3 * ((top[x] == top[x + 1]) & (top[x] == bottom[x]) & (top[x] == bottom[x + 1]));
    }
    return penalty;
}

int TMaskUtil::ApplyMaskPenaltyRule3(const TByteMatrix& matrix) {
    const int w = matrix.Width();
    const std::vector<int8_t> lines = RowsThenColumns(matrix);
    int penalty = 0;
    for (int i = 0; i < 2 * w; ++i)
        penalty += FinderPenalty(lines.data() + size_t(i) * w, w);
    return penalty;
}

int TMaskUtil::ApplyMaskPenaltyRule4(const TByteMatrix& matrix) {
    int dark = 0;
    for (int y = 0; y < matrix.Height(); ++y) {
        const int8_t* row = matrix.Row(y);
        for (int x = 0; x < matrix.Width(); ++x)
            dark += row[x] == 1;
    }
    const int64_t all = int64_t(matrix.Width()) * matrix.Height();
    if (all == 0)
        return 0;
    // Whole 5 % steps away from half: |100 dark / all - 50| / 5, in integers.
    return int(std::llabs(100 * int64_t(dark) - 50 * all) / (5 * all)) * 10;
}

// Symbols up to 64 modules wide (versions 1 to 11) are scored on their rows and columns packed
// into 64-bit words, all four rules by bit operations; wider ones module by module, rules 1 and 3
// sharing one pass over the rows and columns.
int TMaskUtil::CalculateMaskPenalty(const TByteMatrix& matrix) {
    const int w = matrix.Width();
    if (w > 0 && w <= 64 && matrix.Height() == w)
        return PackedPenalty(matrix);
    const std::vector<int8_t> lines = RowsThenColumns(matrix);
    int penalty = 0;
    for (int i = 0; i < 2 * w; ++i) {
        const int8_t* line = lines.data() + size_t(i) * w;
        penalty += RunPenalty(line, w) + FinderPenalty(line, w);
    }
    return penalty + ApplyMaskPenaltyRule2(matrix) + ApplyMaskPenaltyRule4(matrix);
}

int TMatrixUtil::FormatInfoBits(const TErrorCorrectionLevel& ecLevel, int maskPattern) {
    const int typeInfo = (ecLevel.Bits << 3) | maskPattern;
    return ((typeInfo << 10) | CalculateBCHCode(typeInfo, kFormatPolynomial)) ^ kFormatMask;
}

int TMatrixUtil::VersionInfoBits(int versionNumber) {
    return (versionNumber << 12) | CalculateBCHCode(versionNumber, kVersionPolynomial);
}

void TMatrixUtil::BuildMatrix(const std::vector<bool>& dataBits, const TErrorCorrectionLevel& ecLevel,
                              const TVersion& version, int maskPattern, TByteMatrix& matrix) {
    BuildFunctionPatterns(ecLevel, version, maskPattern, matrix);
    EmbedDataBits(dataBits, maskPattern, matrix);
}

void TMatrixUtil::BuildFunctionPatterns(const TErrorCorrectionLevel& ecLevel, const TVersion& version,
                                        int maskPattern, TByteMatrix& matrix) {
    matrix.Clear(-1);
    EmbedBasicPatterns(version, matrix);
    EmbedTypeInfo(ecLevel, maskPattern, matrix);
    EmbedVersionInfo(version, matrix);
}

// The walk of EmbedDataBits, recording the free cells instead of filling them.
std::vector<int> TMatrixUtil::DataCells(const TByteMatrix& matrix) {
    const int w = matrix.Width();
    std::vector<int> cells;
    cells.reserve(size_t(w) * w);
    int direction = -1;
    int y = w - 1;
    for (int x = w - 1; x > 0; x -= 2) {
        if (x == 6)
            x = 5;
        for (; y >= 0 && y < w; y += direction)
            for (int i = 0; i < 2; ++i)
                if (matrix.Get(x - i, y) == -1)
                    cells.push_back(y << 8 | (x - i));
        direction = -direction;
        y += direction;
    }
    return cells;
}

void TMatrixUtil::PlaceData(const std::vector<int8_t>& cellBits, const std::vector<int>& cells,
                            const TErrorCorrectionLevel& ecLevel, int maskPattern, TByteMatrix& matrix) {
    // One loop per mask, so that the mask's formula is inlined rather than chosen per cell.
    switch (maskPattern) {
    case 0:
        PlaceMasked<0>(cellBits, cells, matrix);
        break;
    case 1:
        PlaceMasked<1>(cellBits, cells, matrix);
        break;
    case 2:
        PlaceMasked<2>(cellBits, cells, matrix);
        break;
    case 3:
        PlaceMasked<3>(cellBits, cells, matrix);
        break;
    case 4:
        PlaceMasked<4>(cellBits, cells, matrix);
        break;
    case 5:
        PlaceMasked<5>(cellBits, cells, matrix);
        break;
    case 6:
        PlaceMasked<6>(cellBits, cells, matrix);
        break;
    default:
        PlaceMasked<7>(cellBits, cells, matrix);
        break;
    }
    EmbedTypeInfo(ecLevel, maskPattern, matrix);
}

std::vector<int8_t> TMatrixUtil::CellBits(const std::vector<bool>& dataBits, size_t cellCount) {
    std::vector<int8_t> bits(cellCount, 0);
    const size_t filled = std::min(cellCount, dataBits.size());
    for (size_t k = 0; k < filled; ++k)
        bits[k] = int8_t(dataBits[k]);
    if (filled != dataBits.size())
        MatrixUtilError = true;
    return bits;
}

void TMatrixUtil::SetFunctionCell(int x, int y, bool dark, TByteMatrix& matrix) {
    if (matrix.Get(x, y) != -1)
        MatrixUtilError = true;
    matrix.SetBoolean(x, y, dark);
}

void TMatrixUtil::EmbedBasicPatterns(const TVersion& version, TByteMatrix& matrix) {
    const int w = matrix.Width();
    EmbedPositionDetectionPattern(0, 0, matrix);
    EmbedPositionDetectionPattern(w - 7, 0, matrix);
    EmbedPositionDetectionPattern(0, w - 7, matrix);
    EmbedSeparators(matrix);
    SetFunctionCell(8, w - 8, true, matrix);
    if (version.VersionNumber >= 2)
        EmbedAlignmentPatterns(version, matrix);
    EmbedTimingPatterns(matrix);
}

void TMatrixUtil::EmbedPositionDetectionPattern(int x0, int y0, TByteMatrix& matrix) {
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
            SetFunctionCell(x0 + x, y0 + y, ring != 2, matrix);
        }
}

void TMatrixUtil::EmbedSeparators(TByteMatrix& matrix) {
    const int w = matrix.Width();
    for (int k = 0; k < 8; ++k) {
        SetFunctionCell(k, 7, false, matrix);
        SetFunctionCell(w - 8 + k, 7, false, matrix);
        SetFunctionCell(k, w - 8, false, matrix);
    }
    for (int k = 0; k < 7; ++k) {
        SetFunctionCell(7, k, false, matrix);
        SetFunctionCell(w - 8, k, false, matrix);
        SetFunctionCell(7, w - 7 + k, false, matrix);
    }
}

// A pattern goes wherever its centre is still free, which skips the three corners taken by the
// position detection patterns.
void TMatrixUtil::EmbedAlignmentPatterns(const TVersion& version, TByteMatrix& matrix) {
    for (int cy : version.AlignmentPatternCenters)
        for (int cx : version.AlignmentPatternCenters) {
            if (matrix.Get(cx, cy) != -1)
                continue;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    SetFunctionCell(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1, matrix);
        }
}

void TMatrixUtil::EmbedTimingPatterns(TByteMatrix& matrix) {
    const int w = matrix.Width();
    for (int i = 8; i < w - 8; ++i) {
        if (matrix.Get(i, 6) == -1)
            matrix.SetBoolean(i, 6, i % 2 == 0);
        if (matrix.Get(6, i) == -1)
            matrix.SetBoolean(6, i, i % 2 == 0);
    }
}

void TMatrixUtil::EmbedTypeInfo(const TErrorCorrectionLevel& ecLevel, int maskPattern, TByteMatrix& matrix) {
    const int w = matrix.Width();
    const int bits = FormatInfoBits(ecLevel, maskPattern);
    for (int k = 0; k < 15; ++k) {
        const bool dark = (bits >> k) & 1;
        matrix.SetBoolean(kTypeInfoCoordinates[k][0], kTypeInfoCoordinates[k][1], dark);
        if (k < 8)
            matrix.SetBoolean(w - 1 - k, 8, dark);
        else
            matrix.SetBoolean(8, w - 15 + k, dark);
    }
}

void TMatrixUtil::EmbedVersionInfo(const TVersion& version, TByteMatrix& matrix) {
    if (version.VersionNumber < 7)
        return;
    const int w = matrix.Width();
    const int bits = VersionInfoBits(version.VersionNumber);
    int index = 0;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j, ++index) {
            const bool dark = (bits >> index) & 1;
            matrix.SetBoolean(i, w - 11 + j, dark);
            matrix.SetBoolean(w - 11 + j, i, dark);
        }
}

// Two-column strips from the right edge leftward, alternately upward and downward, skipping the
// vertical timing column; the right cell of a strip comes first.
void TMatrixUtil::EmbedDataBits(const std::vector<bool>& dataBits, int maskPattern, TByteMatrix& matrix) {
    const int w = matrix.Width();
    size_t bitIndex = 0;
    int direction = -1;
    int y = w - 1;
    for (int x = w - 1; x > 0; x -= 2) {
        if (x == 6)
            x = 5;
        for (; y >= 0 && y < w; y += direction)
            for (int i = 0; i < 2; ++i) {
                const int xx = x - i;
                if (matrix.Get(xx, y) != -1)
                    continue;
                bool bit = bitIndex < dataBits.size() ? bool(dataBits[bitIndex++]) : false;
                if (TMaskUtil::GetDataMaskBit(maskPattern, xx, y))
                    bit = !bit;
                matrix.SetBoolean(xx, y, bit);
            }
        direction = -direction;
        y += direction;
    }
    if (bitIndex != dataBits.size())
        MatrixUtilError = true;
}

} // namespace zentrik
