#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace zentrik {

// Stored by the 2D element as ordinals: AutoSize, then the 30 ECC 200 sizes in table order.
enum class DatamatrixSymbolSize {
    AutoSize,
    Size10x10,
    Size12x12,
    Size8x18,
    Size14x14,
    Size8x32,
    Size16x16,
    Size12x26,
    Size18x18,
    Size20x20,
    Size12x36,
    Size22x22,
    Size16x36,
    Size24x24,
    Size26x26,
    Size16x48,
    Size32x32,
    Size36x36,
    Size40x40,
    Size44x44,
    Size48x48,
    Size52x52,
    Size64x64,
    Size72x72,
    Size80x80,
    Size88x88,
    Size96x96,
    Size104x104,
    Size120x120,
    Size132x132,
    Size144x144
};

enum class DatamatrixEncoding { Auto, Ascii, C40, Txt, Base256, X12, Edifact };

// One ECC 200 symbol size; region sizes include the region's finder and clock lines.
struct TDataMatrixSize {
    int rows;
    int columns;
    int regionRows;
    int regionColumns;
    int dataCodewords;
    int dataBlock;
    int ecBlock;

    int Blocks() const { return (dataCodewords + 2) / dataBlock; }
    int TotalCodewords() const { return dataCodewords + Blocks() * ecBlock; }
};

constexpr int kDataMatrixSizeCount = 30;

// The size of a DatamatrixSymbolSize value 1..30.
const TDataMatrixSize& DataMatrixSize(DatamatrixSymbolSize size);

using TDataMatrixCodewords = std::vector<uint8_t>;

// Appends the encodation of bytes to codewords, at most capacity codewords; nothing when they do not
// fit. Auto runs every encodation and keeps the shortest. Returns the number of data codewords the
// symbol needs for them: the number appended, or more where a reader needs pads after the end.
std::optional<int> EncodeDataMatrixBytes(DatamatrixEncoding encoding, const QByteArray& bytes,
                                         TDataMatrixCodewords& codewords, int capacity);

// Appends the encodation of bytes to the codewords already there (an FNC1) for the given size, or
// for the smallest size that holds it under AutoSize, and returns that size; nothing when it does
// not fit. An encodation may end differently, and shorter, where the symbol ends close behind it.
std::optional<DatamatrixSymbolSize> EncodeDataMatrixInSize(DatamatrixEncoding encoding,
                                                           const QByteArray& bytes,
                                                           TDataMatrixCodewords& codewords,
                                                           DatamatrixSymbolSize size);

// Fills the data codewords up to the size's capacity with pads and appends the interleaved
// Reed-Solomon codewords.
void CompleteDataMatrixCodewords(TDataMatrixCodewords& codewords, const TDataMatrixSize& size);

// The ECC 200 placement of the size's mapping matrix (its rows and columns less the finder and
// clock lines, row by row): 0 empty, 1 fixed dark, else codeword number (from 1) x 8 + bit number
// (0 = most significant).
const std::vector<int>& DataMatrixPlacement(DatamatrixSymbolSize size);

// The module bitmap (rows of (columns + 7) / 8 bytes, MSB leftmost, set = dark) of the complete
// codewords laid out by the placement, with the finder and clock lines of every data region.
QByteArray DrawDataMatrix(const TDataMatrixSize& size, const std::vector<int>& placement,
                          const TDataMatrixCodewords& codewords);

} // namespace zentrik
