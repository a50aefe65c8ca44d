#include "barcode/datamatrix/data_matrix_encoder.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace zentrik {

namespace {

constexpr std::array<TDataMatrixSize, kDataMatrixSizeCount> kSizes{{
    {10, 10, 10, 10, 3, 3, 5},         {12, 12, 12, 12, 5, 5, 7},         {8, 18, 8, 18, 5, 5, 7},
    {14, 14, 14, 14, 8, 8, 10},        {8, 32, 8, 16, 10, 10, 11},        {16, 16, 16, 16, 12, 12, 12},
    {12, 26, 12, 26, 16, 16, 14},      {18, 18, 18, 18, 18, 18, 14},      {20, 20, 20, 20, 22, 22, 18},
    {12, 36, 12, 18, 22, 22, 18},      {22, 22, 22, 22, 30, 30, 20},      {16, 36, 16, 18, 32, 32, 24},
    {24, 24, 24, 24, 36, 36, 24},      {26, 26, 26, 26, 44, 44, 28},      {16, 48, 16, 24, 49, 49, 28},
    {32, 32, 16, 16, 62, 62, 36},      {36, 36, 18, 18, 86, 86, 42},      {40, 40, 20, 20, 114, 114, 48},
    {44, 44, 22, 22, 144, 144, 56},    {48, 48, 24, 24, 174, 174, 68},    {52, 52, 26, 26, 204, 102, 42},
    {64, 64, 16, 16, 280, 140, 56},    {72, 72, 18, 18, 368, 92, 36},     {80, 80, 20, 20, 456, 114, 48},
    {88, 88, 22, 22, 576, 144, 56},    {96, 96, 24, 24, 696, 174, 68},    {104, 104, 26, 26, 816, 136, 56},
    {120, 120, 20, 20, 1050, 175, 68}, {132, 132, 22, 22, 1304, 163, 62}, {144, 144, 24, 24, 1558, 156, 62},
}};

constexpr int kLatchC40 = 230;
constexpr int kLatchBase256 = 231;
constexpr int kUpperShift = 235;
constexpr int kLatchX12 = 238;
constexpr int kLatchText = 239;
constexpr int kLatchEdifact = 240;
constexpr int kUnlatch = 254;
constexpr int kEdifactUnlatch = 31;
// Ending EDIFACT in ASCII within the symbol's last two codewords saves the unlatch and the two
// codewords a reader needs after it, so a size up to three codewords smaller than the open-ended
// encodation may still hold the data.
constexpr int kEndInAsciiSaving = 3;

// Appends codewords up to a capacity; once it is exceeded the encodation has no result.
class TCodewordSink {
public:
    TCodewordSink(TDataMatrixCodewords& codewords, int capacity)
        : codewords_(codewords), start_(codewords.size()), limit_(codewords.size() + capacity) {}

    void Put(int codeword) {
        if (codewords_.size() >= limit_)
            overflow_ = true;
        else
            codewords_.push_back(static_cast<uint8_t>(codeword));
    }
    void Fail() { overflow_ = true; }
    // The symbol must hold at least this many data codewords, pads included.
    void RequireLength(int length) {
        required_ = static_cast<size_t>(length);
        if (required_ > limit_)
            overflow_ = true;
    }
    // One-based position of the next codeword in the whole data stream (the randomisers use it).
    int NextPosition() const { return static_cast<int>(codewords_.size()) + 1; }
    int Remaining() const { return static_cast<int>(limit_ - codewords_.size()); }
    std::optional<int> Result() const {
        if (overflow_)
            return std::nullopt;
        return static_cast<int>(std::max(codewords_.size(), required_) - start_);
    }

private:
    TDataMatrixCodewords& codewords_;
    size_t start_;
    size_t limit_;
    size_t required_ = 0;
    bool overflow_ = false;
};

constexpr int kFirstPad = 129;

// The 253-state randomised pad at a one-based position.
int Pad(int position) {
    const int v = 149 * position % 253;
    return v < 125 ? v + 130 : v - 124;
}

bool IsDigit(uint8_t b) {
    return b >= '0' && b <= '9';
}

void PutAsciiByte(TCodewordSink& sink, uint8_t b) {
    if (b >= 128) {
        sink.Put(kUpperShift);
        sink.Put(b - 127);
    } else {
        sink.Put(b + 1);
    }
}

void EncodeAscii(const QByteArray& bytes, qsizetype from, TCodewordSink& sink) {
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (i + 1 < bytes.size() && IsDigit(b) && IsDigit(static_cast<uint8_t>(bytes[i + 1]))) {
            sink.Put(130 + (b - '0') * 10 + (bytes[i + 1] - '0'));
            ++i;
        } else {
            PutAsciiByte(sink, b);
        }
    }
}

// The C40 or Text values of one byte below 128.
void AppendTripletValues(uint8_t b, bool text, std::vector<int>& values) {
    const char upper = text ? 'a' : 'A';
    const char other = text ? 'A' : 'a';
    if (b == ' ') {
        values.push_back(3);
    } else if (IsDigit(b)) {
        values.push_back(b - '0' + 4);
    } else if (b >= upper && b < upper + 26) {
        values.push_back(b - upper + 14);
    } else if (b < 32) {
        values.insert(values.end(), {0, b});
    } else if (b >= 33 && b <= 47) {
        values.insert(values.end(), {1, b - 33});
    } else if (b >= 58 && b <= 64) {
        values.insert(values.end(), {1, b - 58 + 15});
    } else if (b >= 91 && b <= 95) {
        values.insert(values.end(), {1, b - 91 + 22});
    } else if (b == 96) {
        values.insert(values.end(), {2, 0});
    } else if (b >= other && b < other + 26) {
        values.insert(values.end(), {2, b - other + 1});
    } else {
        values.insert(values.end(), {2, b - 123 + 27});
    }
}

void PutTriplet(TCodewordSink& sink, int a, int b, int c) {
    const int v = 1600 * a + 40 * b + c + 1;
    sink.Put(v / 256);
    sink.Put(v % 256);
}

// C40 and Text stop at the last byte whose values close a triple, so that no shift is cut off from
// its character; the rest of the bytes goes to ASCII.
void EncodeTriplets(const QByteArray& bytes, bool text, TCodewordSink& sink) {
    std::vector<int> values;
    // A byte takes at most four values (upper shift, then shift and value).
    values.reserve(static_cast<size_t>(bytes.size()) * 4);
    qsizetype cut = 0;
    size_t cutValues = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<uint8_t>(bytes[i]);
        if (b >= 128) {
            values.insert(values.end(), {1, 30});
            b -= 128;
        }
        AppendTripletValues(b, text, values);
        if (values.size() % 3 == 0) {
            cut = i + 1;
            cutValues = values.size();
        }
    }
    const int triples = static_cast<int>(cutValues / 3);
    if (2 * triples > sink.Remaining() - 2) {
        sink.Fail();
        return;
    }
    sink.Put(text ? kLatchText : kLatchC40);
    for (size_t i = 0; i < cutValues; i += 3)
        PutTriplet(sink, values[i], values[i + 1], values[i + 2]);
    sink.Put(kUnlatch);
    EncodeAscii(bytes, cut, sink);
}

int X12Value(uint8_t b) {
    if (b == 13)
        return 0;
    if (b == '*')
        return 1;
    if (b == '>')
        return 2;
    if (b == ' ')
        return 3;
    if (IsDigit(b))
        return b - '0' + 4;
    if (b >= 'A' && b <= 'Z')
        return b - 'A' + 14;
    return -1;
}

void EncodeX12(const QByteArray& bytes, TCodewordSink& sink) {
    bool inX12 = false;
    qsizetype i = 0;
    while (i < bytes.size()) {
        qsizetype run = 0;
        while (i + run < bytes.size() && X12Value(static_cast<uint8_t>(bytes[i + run])) >= 0)
            ++run;
        if (run >= 6) {
            if (!inX12)
                sink.Put(kLatchX12);
            inX12 = true;
            for (const qsizetype end = i + run - run % 3; i < end; i += 3)
                PutTriplet(sink, X12Value(bytes[i]), X12Value(bytes[i + 1]), X12Value(bytes[i + 2]));
            continue;
        }
        if (inX12)
            sink.Put(kUnlatch);
        inX12 = false;
        PutAsciiByte(sink, static_cast<uint8_t>(bytes[i]));
        ++i;
    }
    if (inX12)
        sink.Put(kUnlatch);
}

// Up to four six-bit values.
struct TEdifactGroup {
    std::array<int, 4> values{};
    size_t count = 0;

    void Add(int value) { values[count++] = value; }
};

// Packs the group's values into their bytes, the last one filled with zero bits.
void PutEdifactGroup(TCodewordSink& sink, const TEdifactGroup& group) {
    uint32_t bits = 0;
    for (size_t k = 0; k < 4; ++k)
        bits = bits << 6 | (k < group.count ? group.values[k] : 0);
    const size_t count = (group.count * 6 + 7) / 8;
    for (size_t k = 0; k < count; ++k)
        sink.Put(bits >> (16 - 8 * k) & 0xFF);
}

bool IsEdifact(uint8_t b) {
    return b >= 32 && b <= 94;
}

// A reader leaves EDIFACT by itself when at most two codewords of the symbol remain, no unlatch
// needed: the rest of the data then ends the symbol in ASCII, if it fits there.
bool EndInAscii(const QByteArray& bytes, qsizetype from, TCodewordSink& sink) {
    const int remaining = sink.Remaining();
    if (remaining > 2)
        return false;
    TDataMatrixCodewords ascii;
    TCodewordSink trial(ascii, remaining);
    EncodeAscii(bytes, from, trial);
    if (!trial.Result())
        return false;
    for (const uint8_t codeword : ascii)
        sink.Put(codeword);
    return true;
}

// One latched run of EDIFACT values up to a byte outside its range or the end of the data; returns
// where ASCII goes on. The unlatch closing the run is only read where three codewords of the symbol
// remain from its group's start, so the symbol must reach that far (its pads keep it readable).
qsizetype EncodeEdifactRun(const QByteArray& bytes, qsizetype from, TCodewordSink& sink) {
    sink.Put(kLatchEdifact);
    TEdifactGroup group;
    qsizetype i = from;
    for (;;) {
        if (group.count == 0 && EndInAscii(bytes, i, sink))
            return bytes.size();
        if (i == bytes.size() || !IsEdifact(static_cast<uint8_t>(bytes[i])))
            break;
        group.Add(bytes[i++] & 63);
        if (group.count == 4) {
            PutEdifactGroup(sink, group);
            group.count = 0;
        }
    }
    const int groupStart = sink.NextPosition();
    group.Add(kEdifactUnlatch);
    PutEdifactGroup(sink, group);
    sink.RequireLength(groupStart + 2);
    return i;
}

void EncodeEdifact(const QByteArray& bytes, TCodewordSink& sink) {
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (IsEdifact(b)) {
            i = EncodeEdifactRun(bytes, i, sink);
        } else {
            PutAsciiByte(sink, b);
            ++i;
        }
    }
}

void PutRandomised255(TCodewordSink& sink, int value) {
    const int pseudo = 149 * sink.NextPosition() % 255 + 1;
    const int v = value + pseudo;
    sink.Put(v <= 255 ? v : v - 256);
}

void EncodeBase256(const QByteArray& bytes, TCodewordSink& sink) {
    const auto length = static_cast<int>(bytes.size());
    sink.Put(kLatchBase256);
    if (length < 250) {
        PutRandomised255(sink, length);
    } else {
        PutRandomised255(sink, length / 250 + 249);
        PutRandomised255(sink, length % 250);
    }
    for (const char c : bytes)
        PutRandomised255(sink, static_cast<uint8_t>(c));
}

std::optional<int> EncodeOne(DatamatrixEncoding encoding, const QByteArray& bytes,
                             TDataMatrixCodewords& codewords, int capacity) {
    TCodewordSink sink(codewords, capacity);
    if (bytes.isEmpty())
        return 0;
    switch (encoding) {
    case DatamatrixEncoding::C40:
    case DatamatrixEncoding::Txt:
        EncodeTriplets(bytes, encoding == DatamatrixEncoding::Txt, sink);
        break;
    case DatamatrixEncoding::X12:
        EncodeX12(bytes, sink);
        break;
    case DatamatrixEncoding::Edifact:
        EncodeEdifact(bytes, sink);
        break;
    case DatamatrixEncoding::Base256:
        EncodeBase256(bytes, sink);
        break;
    default:
        EncodeAscii(bytes, 0, sink);
        break;
    }
    return sink.Result();
}

// GF(256) with the prime polynomial 301. The powers run twice round, so a product needs no
// reduction of its exponent.
struct TGaloisField256 {
    std::array<int, 510> exp{};
    std::array<int, 256> log{};

    TGaloisField256() {
        int v = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = exp[i + 255] = v;
            log[v] = i;
            v <<= 1;
            if (v >= 256)
                v ^= 301;
        }
    }
    int Multiply(int a, int b) const { return a == 0 || b == 0 ? 0 : exp[log[a] + log[b]]; }
};

const TGaloisField256& Field() {
    static const TGaloisField256 field;
    return field;
}

// Coefficients of (x + a^1)(x + a^2)...(x + a^n), highest power first.
std::vector<int> BuildGenerator(int n) {
    const auto& gf = Field();
    std::vector<int> g{1};
    for (int i = 1; i <= n; ++i) {
        std::vector<int> next(g.size() + 1, 0);
        for (size_t k = 0; k < g.size(); ++k) {
            next[k] ^= g[k];
            next[k + 1] ^= gf.Multiply(g[k], gf.exp[i]);
        }
        g = std::move(next);
    }
    return g;
}

constexpr int kMaxEcBlock = 68;

// The logarithms of a generator's coefficients after the first (which is 1), so that each step of
// the division multiplies by a table look-up. Every coefficient is non-zero.
using TGenerator = std::vector<int>;

// The generators of every block length the sizes use, built once: a small symbol's encoding costs
// less than building its generator.
const TGenerator& Generator(int n) {
    static const auto generators = [] {
        std::array<TGenerator, kMaxEcBlock + 1> all;
        const auto& gf = Field();
        for (int k = 0; k <= kMaxEcBlock; ++k) {
            const std::vector<int> g = BuildGenerator(k);
            for (size_t j = 1; j < g.size(); ++j)
                all[size_t(k)].push_back(gf.log[g[j]]);
        }
        return all;
    }();
    return generators.at(size_t(n));
}

using TRemainder = std::array<int, kMaxEcBlock>;

TRemainder ReedSolomon(const uint8_t* data, int count, int step, const TGenerator& generator) {
    const auto& gf = Field();
    const size_t n = generator.size();
    TRemainder remainder{};
    for (int i = 0; i < count; ++i) {
        const int f = data[i * step] ^ remainder[0];
        if (f == 0) {
            std::copy(remainder.begin() + 1, remainder.begin() + n, remainder.begin());
            remainder[n - 1] = 0;
            continue;
        }
        const int logF = gf.log[f];
        for (size_t j = 0; j + 1 < n; ++j)
            remainder[j] = remainder[j + 1] ^ gf.exp[logF + generator[j]];
        remainder[n - 1] = gf.exp[logF + generator[n - 1]];
    }
    return remainder;
}

// The modules of one codeword as (row, column) for bits 0..7, in the standard's order.
using TShape = std::array<std::array<int, 2>, 8>;

// The regular shape, relative to the module of bit 7.
constexpr TShape kUtah{{{-2, -2}, {-2, -1}, {-1, -2}, {-1, -1}, {-1, 0}, {0, -2}, {0, -1}, {0, 0}}};

// The four corner shapes; a negative coordinate counts from the far side (-1: the last row or
// column).
constexpr std::array<TShape, 4> kCorners{{
    {{{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}},
    {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}}},
    {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}},
    {{{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}}},
}};

struct TPlacement {
    int nrow;
    int ncol;
    std::vector<int> map;

    void Module(int row, int col, int chr, int bit) {
        if (row < 0) {
            row += nrow;
            col += 4 - ((nrow + 4) % 8);
        }
        if (col < 0) {
            col += ncol;
            row += 4 - ((ncol + 4) % 8);
        }
        map[row * ncol + col] = chr * 8 + bit;
    }
    void Utah(int r, int c, int chr) {
        for (int bit = 0; bit < 8; ++bit)
            Module(r + kUtah[bit][0], c + kUtah[bit][1], chr, bit);
    }
    void Corner(const TShape& cells, int chr) {
        for (int bit = 0; bit < 8; ++bit) {
            const int row = cells[bit][0];
            const int col = cells[bit][1];
            Module(row < 0 ? nrow + row : row, col < 0 ? ncol + col : col, chr, bit);
        }
    }
    bool Free(int row, int col) const { return map[row * ncol + col] == 0; }

    void Fill() {
        int chr = 1;
        int row = 4;
        int col = 0;
        do {
            if (row == nrow && col == 0)
                Corner(kCorners[0], chr++);
            if (row == nrow - 2 && col == 0 && ncol % 4 != 0)
                Corner(kCorners[1], chr++);
            if (row == nrow - 2 && col == 0 && ncol % 8 == 4)
                Corner(kCorners[2], chr++);
            if (row == nrow + 4 && col == 2 && ncol % 8 == 0)
                Corner(kCorners[3], chr++);
            do {
                if (row < nrow && col >= 0 && Free(row, col))
                    Utah(row, col, chr++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < ncol);
            row += 1;
            col += 3;
            do {
                if (row >= 0 && col < ncol && Free(row, col))
                    Utah(row, col, chr++);
                row += 2;
                col -= 2;
            } while (row < nrow && col >= 0);
            row += 3;
            col += 1;
        } while (row < nrow || col < ncol);
        if (Free(nrow - 1, ncol - 1)) {
            map[nrow * ncol - 1] = 1;
            map[nrow * ncol - ncol - 2] = 1;
        }
    }
};

} // namespace

const TDataMatrixSize& DataMatrixSize(DatamatrixSymbolSize size) {
    return kSizes.at(static_cast<size_t>(size) - 1);
}

std::optional<int> EncodeDataMatrixBytes(DatamatrixEncoding encoding, const QByteArray& bytes,
                                         TDataMatrixCodewords& codewords, int capacity) {
    if (encoding != DatamatrixEncoding::Auto) {
        const size_t before = codewords.size();
        const auto result = EncodeOne(encoding, bytes, codewords, capacity);
        if (!result)
            codewords.resize(before);
        return result;
    }
    constexpr std::array kOrder{DatamatrixEncoding::Ascii, DatamatrixEncoding::Txt,
                                DatamatrixEncoding::C40,   DatamatrixEncoding::Base256,
                                DatamatrixEncoding::X12,   DatamatrixEncoding::Edifact};
    std::optional<int> best;
    TDataMatrixCodewords bestCodewords;
    TDataMatrixCodewords trial;
    trial.reserve(codewords.size() + static_cast<size_t>(std::max(capacity, 0)));
    for (const auto candidate : kOrder) {
        trial.assign(codewords.begin(), codewords.end());
        const auto result = EncodeOne(candidate, bytes, trial, capacity);
        if (result && (!best || *result < *best)) {
            best = result;
            std::swap(bestCodewords, trial);
            trial.reserve(bestCodewords.capacity());
        }
    }
    if (best)
        codewords = std::move(bestCodewords);
    return best;
}

std::optional<DatamatrixSymbolSize> EncodeDataMatrixInSize(DatamatrixEncoding encoding,
                                                           const QByteArray& bytes,
                                                           TDataMatrixCodewords& codewords,
                                                           DatamatrixSymbolSize size) {
    const int prefix = static_cast<int>(codewords.size());
    auto capacity = [prefix](DatamatrixSymbolSize s) { return DataMatrixSize(s).dataCodewords - prefix; };
    if (size != DatamatrixSymbolSize::AutoSize) {
        if (!EncodeDataMatrixBytes(encoding, bytes, codewords, capacity(size)))
            return std::nullopt;
        return size;
    }
    TDataMatrixCodewords open = codewords;
    const auto needed =
        EncodeDataMatrixBytes(encoding, bytes, open, capacity(DatamatrixSymbolSize::Size144x144));
    if (!needed)
        return std::nullopt;
    for (int n = 1;; ++n) {
        const auto value = static_cast<DatamatrixSymbolSize>(n);
        if (capacity(value) >= *needed) {
            codewords = std::move(open);
            return value;
        }
        if (capacity(value) < *needed - kEndInAsciiSaving)
            continue;
        TDataMatrixCodewords ending = codewords;
        if (EncodeDataMatrixBytes(encoding, bytes, ending, capacity(value))) {
            codewords = std::move(ending);
            return value;
        }
    }
}

void CompleteDataMatrixCodewords(TDataMatrixCodewords& codewords, const TDataMatrixSize& size) {
    if (static_cast<int>(codewords.size()) < size.dataCodewords)
        codewords.push_back(kFirstPad);
    while (static_cast<int>(codewords.size()) < size.dataCodewords)
        codewords.push_back(static_cast<uint8_t>(Pad(static_cast<int>(codewords.size()) + 1)));
    const int blocks = size.Blocks();
    const TGenerator& generator = Generator(size.ecBlock);
    codewords.resize(size.TotalCodewords());
    // The blocks give one codeword each in turn, a block's error correction codewords going on
    // from its data. Where blocks differ in length (144 x 144) the shorter ones therefore start
    // their error correction codewords one turn early, ahead of the longer blocks' first ones.
    for (int b = 0; b < blocks; ++b) {
        const int turn = (size.dataCodewords - b + blocks - 1) / blocks;
        const auto ec = ReedSolomon(codewords.data() + b, turn, blocks, generator);
        for (int j = 0; j < size.ecBlock; ++j)
            codewords[(turn + j) * blocks + b] = static_cast<uint8_t>(ec[j]);
    }
}

// Each size's placement is built on its first use and kept: it depends on nothing else.
const std::vector<int>& DataMatrixPlacement(DatamatrixSymbolSize size) {
    static std::array<std::once_flag, kDataMatrixSizeCount> built;
    static std::array<std::vector<int>, kDataMatrixSizeCount> placements;
    const TDataMatrixSize& s = DataMatrixSize(size);
    const size_t i = static_cast<size_t>(size) - 1;
    std::call_once(built[i], [&] {
        const int nrow = s.rows - 2 * (s.rows / s.regionRows);
        const int ncol = s.columns - 2 * (s.columns / s.regionColumns);
        TPlacement placement{nrow, ncol, std::vector<int>(static_cast<size_t>(nrow * ncol), 0)};
        placement.Fill();
        placements[i] = std::move(placement.map);
    });
    return placements[i];
}

QByteArray DrawDataMatrix(const TDataMatrixSize& size, const std::vector<int>& placement,
                          const TDataMatrixCodewords& codewords) {
    const int stride = (size.columns + 7) / 8;
    QByteArray image(size.rows * stride, '\0');
    auto* bits = reinterpret_cast<uint8_t*>(image.data());
    auto setDark = [&](int row, int col) {
        bits[row * stride + col / 8] |= static_cast<uint8_t>(0x80 >> (col % 8));
    };
    const int innerRows = size.regionRows - 2;
    const int innerColumns = size.regionColumns - 2;
    const int ncol = size.columns / size.regionColumns * innerColumns;
    for (int top = 0; top < size.rows; top += size.regionRows) {
        for (int left = 0; left < size.columns; left += size.regionColumns) {
            for (int c = 0; c < size.regionColumns; c += 2)
                setDark(top, left + c);
            for (int c = 0; c < size.regionColumns; ++c)
                setDark(top + size.regionRows - 1, left + c);
            for (int r = 0; r < size.regionRows; ++r) {
                setDark(top + r, left);
                if (r % 2 == 1)
                    setDark(top + r, left + size.regionColumns - 1);
            }
        }
    }
    for (size_t cell = 0; cell < placement.size(); ++cell) {
        const int entry = placement[cell];
        const bool dark =
            entry == 1 || (entry >= 8 && (codewords[entry / 8 - 1] & (0x80 >> (entry % 8))) != 0);
        if (!dark)
            continue;
        const int mr = static_cast<int>(cell) / ncol;
        const int mc = static_cast<int>(cell) % ncol;
        setDark(mr / innerRows * size.regionRows + 1 + mr % innerRows,
                mc / innerColumns * size.regionColumns + 1 + mc % innerColumns);
    }
    return image;
}

} // namespace zentrik
