/*
 * Converts bytes into PDF417 codewords and codewords into a bitmap, in four steps run in order.
 * Pdf417Segments cuts the bytes into stretches by compaction, Pdf417DataCodewords packs them
 * behind a count, Pdf417ErrorCorrection computes check codewords over the data, and DrawPdf417
 * looks up a bar pattern for each codeword. The steps share nothing but their arguments and
 * constant tables. DrawPdf417 checks no range, so the grid, level and codewords must already fit
 * together.
 */
#include "barcode/pdf417/pdf417_encoder.h"

#include "barcode/pdf417/pdf417_tables.h"
#include "platform/exception.h"

#include <algorithm>
#include <array>

namespace zentrik {

namespace {

constexpr int kPrime = 929;
constexpr int kAutoNumericRun = 13;
constexpr int kNumericGroup = 44;

bool IsDigit(char b) {
    return b >= '0' && b <= '9';
}

bool IsTextable(char c) {
    // char may be signed, so bytes from 128 up have to be compared as unsigned.
    const auto b = static_cast<uint8_t>(c);
    return (b >= 32 && b <= 126) || b == 9 || b == 10 || b == 13;
}

// Maximal alternating stretches of text-able and other bytes.
void CutTextAndBytes(const QByteArray& bytes, int start, int end, TSegmentList& list) {
    int i = start;
    while (i < end) {
        const bool text = IsTextable(bytes[i]);
        int j = i + 1;
        while (j < end && IsTextable(bytes[j]) == text)
            ++j;
        list.push_back({text ? 'T' : 'B', i, j});
        i = j;
    }
}

void Join(TSegmentList& list, size_t first, size_t last, char type) {
    list[first] = {type, list[first]._start, list[last]._end};
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(first) + 1,
               list.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

// A lone byte between texts of together 3 or more characters joins them, since TextValues can
// carry it by a byte shift. One join moves the indexes, so the function returns and the caller
// repeats; that ends because each join shortens the list.
bool MergeSingleBytes(TSegmentList& list) {
    for (size_t k = 1; k + 1 < list.size(); ++k) {
        const Segment& s = list[k];
        if (s._type == 'B' && s.Length() == 1 && list[k - 1]._type == 'T' && list[k + 1]._type == 'T' &&
            list[k - 1].Length() + list[k + 1].Length() >= 3) {
            Join(list, k - 1, k + 1, 'T');
            return true;
        }
    }
    return false;
}

// A segment of the given type absorbs one neighbour the test accepts.
template <typename Absorber, typename Accept>
bool Absorb(TSegmentList& list, Absorber isAbsorber, Accept accepts) {
    for (size_t k = 0; k < list.size(); ++k) {
        if (!isAbsorber(list[k]))
            continue;
        const char type = list[k]._type;
        if (k > 0 && accepts(list[k - 1])) {
            Join(list, k - 1, k, type);
            return true;
        }
        if (k + 1 < list.size() && accepts(list[k + 1])) {
            Join(list, k, k + 1, type);
            return true;
        }
    }
    return false;
}

// The order matters. Lengths text 2, byte 1, text 2 first become one text of 5; had the byte pass
// run first, it would have swallowed both texts. Next, texts of 5 or more grow, and last the byte
// segments take in shorter texts. Numeric segments neither absorb nor are absorbed.
void MergeSegments(TSegmentList& list) {
    while (MergeSingleBytes(list)) {
    }
    const auto longText = [](const Segment& s) { return s._type == 'T' && s.Length() >= 5; };
    const auto textOrSingleByte = [](const Segment& s) {
        return s._type == 'T' || (s._type == 'B' && s.Length() == 1);
    };
    while (Absorb(list, longText, textOrSingleByte)) {
    }
    const auto isByte = [](const Segment& s) { return s._type == 'B'; };
    const auto byteOrShortText = [](const Segment& s) {
        return s._type == 'B' || (s._type == 'T' && s.Length() < 5);
    };
    while (Absorb(list, isByte, byteOrShortText)) {
    }
}

unsigned SubModes(char c) {
    const auto b = static_cast<uint8_t>(c);
    unsigned modes = 0;
    // The table has 128 entries per sub-mode, so higher bytes must not index it; they give 0.
    if (b < 128) {
        for (int m = smAlpha; m <= smPunctuation; ++m) {
            if (kPdf417TextValues[m][b] >= 0)
                modes |= 1u << m;
        }
    }
    return modes;
}

int Value(int mode, char c) {
    return kPdf417TextValues[mode][static_cast<uint8_t>(c)];
}

constexpr unsigned kAlpha = 1u << smAlpha;
constexpr unsigned kLower = 1u << smLower;
constexpr unsigned kMixed = 1u << smMixed;
constexpr unsigned kPunct = 1u << smPunctuation;
// A value's meaning depends on the current sub-mode: 27 latches to lower from alpha but shifts to
// alpha from lower. 28 leads to mixed, except in mixed, where it leads to alpha. 29 shifts to
// punctuation, but within punctuation it latches to alpha.
constexpr int kLatchLower = 27;
constexpr int kShiftAlpha = 27;
constexpr int kLatchMixed = 28;
constexpr int kLatchAlpha = 28;
constexpr int kLatchPunct = 25;
constexpr int kShiftPunct = 29;

// The sub-mode values of a text segment; a byte in no sub-mode is kPdf417ByteShift and the byte.
std::vector<int> TextValues(const QByteArray& bytes, const Segment& s) {
    std::vector<int> values;
    // A text latch and the start of a symbol both put the reader in alpha, so each segment starts
    // there.
    int mode = smAlpha;
    for (int i = s._start; i < s._end; ++i) {
        const char b = bytes[i];
        const unsigned modes = SubModes(b);
        if ((modes & (1u << mode)) != 0) {
            values.push_back(Value(mode, b));
            continue;
        }
        if (modes == 0) {
            // The byte shift must sit at an even index, where TextCompaction looks for it, so an
            // odd count is filled first. In punctuation the filler is the latch to alpha, and mode
            // has to follow.
            if (values.size() % 2 == 1) {
                values.push_back(kShiftPunct);
                if (mode == smPunctuation)
                    mode = smAlpha;
            }
            values.insert(values.end(), {kPdf417ByteShift, static_cast<uint8_t>(b)});
            continue;
        }
        const unsigned next1 = i + 1 < s._end ? SubModes(bytes[i + 1]) : 0;
        const unsigned next2 = i + 2 < s._end ? SubModes(bytes[i + 2]) : 0;
        // Latching pays from three in a row: from alpha it takes 2 + 3 = 5 values, against 6 for
        // three shifts.
        const bool nextPunct = (next1 & kPunct) != 0 && (next2 & kPunct) != 0;
        auto latch = [&](std::initializer_list<int> prefix, int to) {
            values.insert(values.end(), prefix);
            values.push_back(Value(to, b));
            mode = to;
        };
        auto shift = [&](int code, int to) { values.insert(values.end(), {code, Value(to, b)}); };
        // The tests run in order, so a byte in both mixed and punctuation goes to mixed. The
        // nextPunct and final branches get only bytes that are in punctuation alone. latch changes
        // mode for what follows, shift does not.
        switch (mode) {
        case smAlpha:
            if (modes & kLower)
                latch({kLatchLower}, smLower);
            else if (modes & kMixed)
                latch({kLatchMixed}, smMixed);
            else if (nextPunct)
                latch({kLatchMixed, kLatchPunct}, smPunctuation);
            else
                shift(kShiftPunct, smPunctuation);
            break;
        case smLower:
            if ((modes & kAlpha) && (next1 & kAlpha) && (next2 & kAlpha))
                latch({kLatchMixed, kLatchAlpha}, smAlpha);
            else if (modes & kAlpha)
                shift(kShiftAlpha, smAlpha);
            else if (modes & kMixed)
                latch({kLatchMixed}, smMixed);
            else if (nextPunct)
                latch({kLatchMixed, kLatchPunct}, smPunctuation);
            else
                shift(kShiftPunct, smPunctuation);
            break;
        case smMixed:
            if (modes & kLower)
                latch({kLatchLower}, smLower);
            else if (modes & kAlpha)
                latch({kLatchAlpha}, smAlpha);
            else if (nextPunct)
                latch({kLatchPunct}, smPunctuation);
            else
                shift(kShiftPunct, smPunctuation);
            break;
        default:
            // Latches to alpha and steps back, so the same byte is handled again there. This
            // cannot loop, because the byte belongs to a sub-mode other than punctuation.
            values.push_back(kShiftPunct);
            mode = smAlpha;
            --i;
            break;
        }
    }
    if (values.size() % 2 == 1)
        values.push_back(kShiftPunct);
    return values;
}

void TextCompaction(const QByteArray& bytes, const Segment& s, std::vector<int>& out) {
    const std::vector<int> values = TextValues(bytes, s);
    for (size_t i = 0; i < values.size(); i += 2) {
        // A shift and its byte go out unpacked. Other values reach at most 29, so a pair stays
        // within 30 * 29 + 29 = 899, below the latches. "Ab" gives 0, 27, 1 and the filler 29,
        // packed as 27 and 59.
        if (values[i] == kPdf417ByteShift)
            out.insert(out.end(), {kPdf417ByteShift, values[i + 1]});
        else
            out.push_back(30 * values[i] + values[i + 1]);
    }
}

void ByteCompaction(const QByteArray& bytes, const Segment& s, std::vector<int>& out) {
    int i = s._start;
    // Six bytes form a 48-bit number, which fits five base-900 digits: 0, 0, 0, 0, 3, 132 is 900
    // and gives 0, 0, 0, 1, 0. Up to five leftover bytes take one codeword each.
    for (; s._end - i >= 6; i += 6) {
        uint64_t v = 0;
        for (int k = 0; k < 6; ++k)
            v = v << 8 | static_cast<uint8_t>(bytes[i + k]);
        std::array<int, 5> group{};
        for (int k = 4; k >= 0; --k) {
            group[k] = static_cast<int>(v % 900);
            v /= 900;
        }
        out.insert(out.end(), group.begin(), group.end());
    }
    for (; i < s._end; ++i)
        out.push_back(static_cast<uint8_t>(bytes[i]));
}

// "1" followed by the digits, as base-900 codewords, most significant first.
void NumericGroup(const QByteArray& bytes, int start, int end, std::vector<int>& out) {
    // Long division by 900 on decimal digits, as the number can have 45 of them. The leading 1
    // keeps leading zeros: "05" is stored as 105, and "123" as 1123, that is 1 and 223.
    std::vector<int> decimal{1};
    for (int i = start; i < end; ++i)
        decimal.push_back(bytes[i] - '0');
    std::vector<int> group;
    while (!(decimal.size() == 1 && decimal[0] == 0)) {
        std::vector<int> quotient;
        int remainder = 0;
        for (const int d : decimal) {
            remainder = remainder * 10 + d;
            // Only zeros in front are dropped, so the quotient shrinks to nothing and the loop
            // ends.
            if (!quotient.empty() || remainder / 900 != 0)
                quotient.push_back(remainder / 900);
            remainder %= 900;
        }
        group.push_back(remainder);
        decimal = quotient.empty() ? std::vector<int>{0} : quotient;
    }
    out.insert(out.end(), group.rbegin(), group.rend());
}

void NumericCompaction(const QByteArray& bytes, const Segment& s, std::vector<int>& out) {
    for (int i = s._start; i < s._end; i += kNumericGroup)
        NumericGroup(bytes, i, std::min(i + kNumericGroup, s._end), out);
}

// Coefficients of (x - 3)(x - 3^2)...(x - 3^k) over GF(929), highest power first.
std::vector<int> Generator(int k) {
    std::vector<int> g{1};
    int root = 1;
    for (int i = 1; i <= k; ++i) {
        root = root * 3 % kPrime;
        std::vector<int> next(g.size() + 1, 0);
        for (size_t j = 0; j < g.size(); ++j) {
            // Together these two lines multiply g by (x - root). For k = 2 the result is 1, 917,
            // 27, which is x^2 - 12x + 27 modulo 929.
            next[j] = (next[j] + g[j]) % kPrime;
            next[j + 1] = (next[j + 1] + kPrime - g[j] * root % kPrime) % kPrime;
        }
        g = std::move(next);
    }
    return g;
}

// The generator of each error-correction level (2 to 512 codewords) with its coefficients
// negated, so that the division adds with one reduction a step. Built once: building it costs
// more than dividing a short message by it.
const std::vector<int>& NegatedGenerator(int level) {
    static const std::array<std::vector<int>, 9> generators = [] {
        std::array<std::vector<int>, 9> all;
        for (size_t i = 0; i < all.size(); ++i) {
            all[i] = Generator(2 << i);
            for (int& c : all[i])
                c = (kPrime - c) % kPrime;
        }
        return all;
    }();
    // The at call throws for a level outside 0 to 8.
    return generators.at(size_t(level));
}

// Writes a row of the symbol's bitmap from its left edge, most significant bit first, a byte at
// a time: bit by bit the rows took most of the time of a short symbol.
class TBitRow {
public:
    explicit TBitRow(char* row) : out_(reinterpret_cast<uint8_t*>(row)) {}
    // Appends the low `width` bits of pattern (width at most 32).
    void Put(uint32_t pattern, int width) {
        // The mask is 64-bit so that a width of 32 works. At most 7 bits wait between calls; older
        // bits above count_ are cut off by the cast to a byte.
        bits_ = (bits_ << width) | (pattern & ((uint64_t(1) << width) - 1));
        count_ += width;
        while (count_ >= 8) {
            count_ -= 8;
            *out_++ = uint8_t(bits_ >> count_);
        }
    }
    // Writes the last, partly used byte with its unused bits light.
    void Finish() {
        // With no bits waiting, out_ points past the bytes of this row and must not be written.
        if (count_ > 0)
            *out_ = uint8_t(bits_ << (8 - count_));
    }

private:
    uint8_t* out_;
    uint64_t bits_ = 0;
    int count_ = 0;
};

} // namespace

TSegmentList Pdf417Segments(const QByteArray& bytes, PDF417CompactionMode mode) {
    const auto n = static_cast<int>(bytes.size());
    if (mode == PDF417CompactionMode::TextComp)
        return {{'T', 0, n}};
    if (mode == PDF417CompactionMode::Binary)
        return {{'B', 0, n}};
    const int minRun = mode == PDF417CompactionMode::Numeric ? 1 : kAutoNumericRun;
    TSegmentList list;
    int previousEnd = 0;
    for (int i = 0; i < n;) {
        if (!IsDigit(bytes[i])) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && IsDigit(bytes[j]))
            ++j;
        // A shorter run stays uncut: previousEnd does not move, so its digits fall into the next
        // text stretch. "AB", 13 digits and "C" give text, numeric, text.
        if (j - i >= minRun) {
            CutTextAndBytes(bytes, previousEnd, i, list);
            list.push_back({'N', i, j});
            previousEnd = j;
        }
        i = j;
    }
    CutTextAndBytes(bytes, previousEnd, n, list);
    MergeSegments(list);
    // Catches all-digit texts of 8 to 12 bytes, which are below the run limit. 8 digits take 5
    // codewords as text, but a latch and 3 as numeric.
    if (mode == PDF417CompactionMode::AutoCompaction && list.size() == 1 && list[0]._type == 'T' &&
        list[0].Length() >= 8 && std::all_of(bytes.begin(), bytes.end(), IsDigit))
        list[0]._type = 'N';
    return list;
}

std::vector<int> Pdf417DataCodewords(const QByteArray& bytes, const TSegmentList& segments) {
    std::vector<int> codewords{0};
    for (size_t k = 0; k < segments.size(); ++k) {
        const Segment& s = segments[k];
        switch (s._type) {
        case 'T':
            // A symbol starts in text compaction, so a leading text needs no latch.
            if (k > 0)
                codewords.push_back(kPdf417TextLatch);
            TextCompaction(bytes, s, codewords);
            break;
        case 'N':
            codewords.push_back(kPdf417NumericLatch);
            NumericCompaction(bytes, s, codewords);
            break;
        default:
            // 12 bytes use 924 and 13 use 901: the latch tells the reader whether single bytes
            // follow the groups of six.
            codewords.push_back(s.Length() % 6 != 0 ? kPdf417ByteLatch : kPdf417ByteLatch6);
            ByteCompaction(bytes, s, codewords);
            break;
        }
        if (codewords.size() > kPdf417MaxDataCodewords)
            throw Exception(QStringLiteral("The text is too big."));
    }
    codewords[0] = static_cast<int>(codewords.size());
    return codewords;
}

std::vector<int> Pdf417ErrorCorrection(const std::vector<int>& data, int level) {
    const int k = 2 << level;
    const std::vector<int>& g = NegatedGenerator(level);
    std::vector<int> r(k, 0);
    for (const int d : data) {
        // Polynomial division with r as the running remainder, highest power first. g[0] is
        // skipped because the leading term cancels. For data 1 at level 0, r ends as 12 and 902,
        // and the negation below gives 917 and 27.
        const int f = (d + r[0]) % kPrime;
        for (int j = 0; j + 1 < k; ++j)
            r[j] = (r[j + 1] + f * g[j + 1]) % kPrime;
        r[k - 1] = f * g[k] % kPrime;
    }
    for (int& v : r)
        v = (kPrime - v) % kPrime;
    return r;
}

QByteArray DrawPdf417(const std::vector<int>& codewords, int columns, int rows, int level) {
    const int width = 17 * columns + 69;
    const int stride = (width + 7) / 8;
    // Every byte of every row is written below.
    QByteArray image(rows * stride, Qt::Uninitialized);
    for (int r = 0; r < rows; ++r) {
        const int cluster = r % 3;
        const auto& patterns = kPdf417Patterns[cluster];
        const int base = 30 * (r / 3);
        // Three successive rows share out the row count, level and column count, and the right
        // indicator carries a different one than the left. With 9 rows, 2 columns and level 2, row
        // 4 has base 30, left 30 + 8 = 38 and right 30 + 2 = 32.
        const std::array<int, 3> rowsPart{(rows - 1) / 3, level * 3 + (rows - 1) % 3, columns - 1};
        const int left = base + rowsPart[cluster];
        const int right = base + rowsPart[(cluster + 2) % 3];
        TBitRow row(image.data() + r * stride);
        row.Put(kPdf417Start, kPdf417StartWidth);
        row.Put(patterns[left], 17);
        for (int c = 0; c < columns; ++c)
            row.Put(patterns[codewords[r * columns + c]], 17);
        row.Put(patterns[right], 17);
        row.Put(kPdf417Stop, kPdf417StopWidth);
        row.Finish();
    }
    return image;
}

} // namespace zentrik
