#pragma once

#include <QByteArray>
#include <vector>

namespace zentrik {

enum class PDF417ErrorCorrection {
    AutoCorr,
    Level0,
    Level1,
    Level2,
    Level3,
    Level4,
    Level5,
    Level6,
    Level7,
    Level8
};
enum class PDF417CompactionMode { AutoCompaction, TextComp, Numeric, Binary };

// A stretch of the text bytes [_start, _end) with its compaction: 'T' text, 'N' numeric, 'B' byte.
struct Segment {
    char _type;
    int _start;
    int _end;

    int Length() const { return _end - _start; }
};
using TSegmentList = std::vector<Segment>;

constexpr int kPdf417MaxBytes = 5420;
constexpr int kPdf417MaxCodewords = 928;
// Data with the length descriptor, so that at least two error-correction codewords fit.
constexpr int kPdf417MaxDataCodewords = 926;

constexpr int kPdf417TextLatch = 900;
constexpr int kPdf417ByteLatch = 901;
constexpr int kPdf417NumericLatch = 902;
constexpr int kPdf417ByteShift = 913;
constexpr int kPdf417ByteLatch6 = 924;

// Cuts the bytes into compaction segments. A forced mode makes one segment, except Numeric, which
// takes every digit stretch and leaves the rest to the automatic rules.
TSegmentList Pdf417Segments(const QByteArray& bytes, PDF417CompactionMode mode);

// The length descriptor (codeword 0) and the data codewords of the segments; throws "The text is too
// big." when they pass 926 codewords.
std::vector<int> Pdf417DataCodewords(const QByteArray& bytes, const TSegmentList& segments);

// The 2^(level + 1) error-correction codewords over GF(929) for the data codewords.
std::vector<int> Pdf417ErrorCorrection(const std::vector<int>& data, int level);

// The module rows: start, left row indicator, the data columns, right row indicator, stop.
QByteArray DrawPdf417(const std::vector<int>& codewords, int columns, int rows, int level);

} // namespace zentrik
