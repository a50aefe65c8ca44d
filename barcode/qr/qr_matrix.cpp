#include "barcode/qr/qr_matrix.h"

#include <algorithm>
#include <cstdlib>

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

bool IsFinderAt(const TByteMatrix& m, bool horizontal, int line, int start) {
    static constexpr int pattern[7] = {1, 0, 1, 1, 1, 0, 1};
    for (int k = 0; k < 7; ++k) {
        const int v = horizontal ? m.Get(start + k, line) : m.Get(line, start + k);
        if (v != pattern[k])
            return false;
    }
    return true;
}

// Four light modules from start on, all of them inside the symbol.
bool IsLightRun(const TByteMatrix& m, bool horizontal, int line, int start) {
    if (start < 0 || start + 4 > m.Width())
        return false;
    for (int k = start; k < start + 4; ++k)
        if ((horizontal ? m.Get(k, line) : m.Get(line, k)) != 0)
            return false;
    return true;
}

int RunPenalty(const TByteMatrix& m, bool horizontal) {
    int penalty = 0;
    const int size = m.Width();
    for (int line = 0; line < size; ++line) {
        int run = 0;
        int previous = -1;
        for (int k = 0; k < size; ++k) {
            const int v = horizontal ? m.Get(k, line) : m.Get(line, k);
            if (v == previous) {
                ++run;
            } else {
                if (run >= 5)
                    penalty += 3 + run - 5;
                run = 1;
                previous = v;
            }
        }
        if (run >= 5)
            penalty += 3 + run - 5;
    }
    return penalty;
}

} // namespace

void TByteMatrix::Clear(int value) {
    std::fill(bytes_.begin(), bytes_.end(), int8_t(value));
}

bool TMaskUtil::GetDataMaskBit(int maskPattern, int x, int y) {
    const int i = y;
    const int j = x;
    switch (maskPattern) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    case 7:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return maskPattern < 0;
    }
}

int TMaskUtil::ApplyMaskPenaltyRule1(const TByteMatrix& matrix) {
    return RunPenalty(matrix, true) + RunPenalty(matrix, false);
}

int TMaskUtil::ApplyMaskPenaltyRule2(const TByteMatrix& matrix) {
    int penalty = 0;
    for (int y = 0; y + 1 < matrix.Height(); ++y)
        for (int x = 0; x + 1 < matrix.Width(); ++x) {
            const int v = matrix.Get(x, y);
            if (v == matrix.Get(x + 1, y) && v == matrix.Get(x, y + 1) && v == matrix.Get(x + 1, y + 1))
                penalty += 3;
        }
    return penalty;
}

int TMaskUtil::ApplyMaskPenaltyRule3(const TByteMatrix& matrix) {
    int penalty = 0;
    const int size = matrix.Width();
    for (bool horizontal : {true, false})
        for (int line = 0; line < size; ++line)
            for (int start = 0; start + 7 <= size; ++start)
                if (IsFinderAt(matrix, horizontal, line, start) &&
                    (IsLightRun(matrix, horizontal, line, start - 4) ||
                     IsLightRun(matrix, horizontal, line, start + 7)))
                    penalty += 40;
    return penalty;
}

int TMaskUtil::ApplyMaskPenaltyRule4(const TByteMatrix& matrix) {
    int dark = 0;
    for (int y = 0; y < matrix.Height(); ++y)
        for (int x = 0; x < matrix.Width(); ++x)
            if (matrix.Get(x, y) == 1)
                ++dark;
    const int64_t all = int64_t(matrix.Width()) * matrix.Height();
    if (all == 0)
        return 0;
    // Whole 5 % steps away from half: |100 dark / all - 50| / 5, in integers.
    return int(std::llabs(100 * int64_t(dark) - 50 * all) / (5 * all)) * 10;
}

int TMaskUtil::CalculateMaskPenalty(const TByteMatrix& matrix) {
    return ApplyMaskPenaltyRule1(matrix) + ApplyMaskPenaltyRule2(matrix) + ApplyMaskPenaltyRule3(matrix) +
           ApplyMaskPenaltyRule4(matrix);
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
    matrix.Clear(-1);
    EmbedBasicPatterns(version, matrix);
    EmbedTypeInfo(ecLevel, maskPattern, matrix);
    EmbedVersionInfo(version, matrix);
    EmbedDataBits(dataBits, maskPattern, matrix);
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
