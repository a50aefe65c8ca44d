#pragma once

#include "barcode/qr/qr_version.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zentrik {

// A square of QR modules: 0 light, 1 dark, -1 not yet set. Indexed (x = column, y = row).
class TByteMatrix {
public:
    TByteMatrix() = default;
    TByteMatrix(int width, int height) : width_(width), height_(height), bytes_(size_t(width) * height, 0) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Get(int x, int y) const { return bytes_[size_t(y) * width_ + x]; }
    void SetInteger(int x, int y, int value) { bytes_[size_t(y) * width_ + x] = int8_t(value); }
    void SetBoolean(int x, int y, bool value) { SetInteger(x, y, value ? 1 : 0); }
    void Clear(int value);
    const int8_t* Row(int y) const { return bytes_.data() + size_t(y) * width_; }
    int8_t* Data() { return bytes_.data(); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<int8_t> bytes_;
};

class TMaskUtil {
public:
    // True where the data bit at row y, column x is inverted by the mask; a negative mask
    // inverts everything.
    static bool GetDataMaskBit(int maskPattern, int x, int y) {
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

    // The four penalty rules of ISO/IEC 18004 over the whole matrix.
    static int ApplyMaskPenaltyRule1(const TByteMatrix& matrix); // runs of five or more
    static int ApplyMaskPenaltyRule2(const TByteMatrix& matrix); // 2 x 2 blocks
    static int ApplyMaskPenaltyRule3(const TByteMatrix& matrix); // finder-like patterns
    static int ApplyMaskPenaltyRule4(const TByteMatrix& matrix); // dark/light balance
    static int CalculateMaskPenalty(const TByteMatrix& matrix);
};

// Places function patterns, format and version information and the data bits of one symbol.
class TMatrixUtil {
public:
    // Fills the matrix (already sized to the version) completely. dataBits holds the final
    // codewords, one bool per bit, first bit first.
    void BuildMatrix(const std::vector<bool>& dataBits, const TErrorCorrectionLevel& ecLevel,
                     const TVersion& version, int maskPattern, TByteMatrix& matrix);

    // Everything but the data: function patterns, format information for the mask and version
    // information; the data cells stay unset (-1).
    void BuildFunctionPatterns(const TErrorCorrectionLevel& ecLevel, const TVersion& version, int maskPattern,
                               TByteMatrix& matrix);
    // The cells still unset, in the order the data bits fill them, as y << 8 | x (a symbol is at
    // most 177 modules wide).
    static std::vector<int> DataCells(const TByteMatrix& matrix);
    // The data bit of each of cellCount cells, light past the end of the data; read once, it serves
    // every mask.
    std::vector<int8_t> CellBits(const std::vector<bool>& dataBits, size_t cellCount);
    // Writes the cells' bits (as CellBits gives them), masked, into the cells (as DataCells gives
    // them) and the format information of the mask.
    void PlaceData(const std::vector<int8_t>& cellBits, const std::vector<int>& cells,
                   const TErrorCorrectionLevel& ecLevel, int maskPattern, TByteMatrix& matrix);

    // The 15 format bits (level bits, mask, BCH remainder, XOR mask) and the 18 version bits.
    static int FormatInfoBits(const TErrorCorrectionLevel& ecLevel, int maskPattern);
    static int VersionInfoBits(int versionNumber);

    // Set when a pattern lands on a cell already set or data bits are left over; only recorded.
    bool MatrixUtilError = false;

private:
    void EmbedBasicPatterns(const TVersion& version, TByteMatrix& matrix);
    void EmbedPositionDetectionPattern(int x0, int y0, TByteMatrix& matrix);
    void EmbedSeparators(TByteMatrix& matrix);
    void EmbedAlignmentPatterns(const TVersion& version, TByteMatrix& matrix);
    void EmbedTimingPatterns(TByteMatrix& matrix);
    void EmbedTypeInfo(const TErrorCorrectionLevel& ecLevel, int maskPattern, TByteMatrix& matrix);
    void EmbedVersionInfo(const TVersion& version, TByteMatrix& matrix);
    void EmbedDataBits(const std::vector<bool>& dataBits, int maskPattern, TByteMatrix& matrix);
    void SetFunctionCell(int x, int y, bool dark, TByteMatrix& matrix);
};

} // namespace zentrik
