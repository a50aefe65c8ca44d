/*
 * Turns one text into a finished QR symbol. EncodeText drives the steps: EncodeData picks the
 * mode, packs the characters into bits and finds the version, InterleaveWithECBytes splits the
 * padded bytes into blocks and adds error correction, and ChooseMask lays the result out under
 * eight masks and keeps the best one. The payload is packed before the header because its length
 * decides the version, which in turn decides the width of the count field. The steps report
 * failure through the shared EncoderError flag, which stays set once raised and stops EncodeText
 * before the next stage.
 */
#include "barcode/qr/qr_code_encoder.h"

#include "barcode/qr/reed_solomon.h"

#include <QStringEncoder>
#include <algorithm>

namespace zentrik {

namespace {

struct ModeInfo {
    int indicator;
    int countBits[3]; // versions 1-9, 10-26, 27-40
};

// Indexed directly by TMode, so the rows must stay in the order of that enum; the indicators
// themselves are not in numeric order. Modes with zero widths have no count field here.
constexpr ModeInfo kModes[] = {
    {0x0, {0, 0, 0}}, {0x1, {10, 12, 14}}, {0x2, {9, 11, 13}}, {0x3, {0, 0, 0}}, {0x4, {8, 16, 16}},
    {0x7, {0, 0, 0}}, {0x8, {8, 10, 12}},  {0x5, {0, 0, 0}},   {0x9, {0, 0, 0}}, {0xD, {8, 10, 12}},
};

// Indexed by character code from 0 to 95. Lowercase letters start at 97 and so lie outside the
// table, which is why automatic mode sends text containing them to byte mode.
constexpr int kAlphanumericTable[96] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, 36, -1, -1, -1, 37, 38, -1, -1, -1, -1, 39, 40, -1, 41, 42, 43,
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  44, -1, -1, -1, -1, -1, -1, 10, 11, 12, 13, 14, 15, 16,
    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, -1, -1, -1, -1, -1,
};

// Accepts ASCII digits only; digits of other scripts must fail here because numeric mode packs
// groups by their decimal value.
bool IsDigit(QChar c) {
    return c >= '0' && c <= '9';
}

// Empty text fails on purpose, since all_of alone would accept it. In automatic mode it therefore
// ends as an empty UTF-8 byte segment.
bool AllOf(const QString& text, bool (*test)(QChar)) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), test);
}

bool IsAlphanumeric(QChar c) {
    return AlphanumericCode(c.unicode()) >= 0;
}

bool IsLatin1(QChar c) {
    return c.unicode() < 256;
}

// The encoder comes by value because encode() is not const and the callers pass temporaries. Its
// lazy result is converted to QByteArray while the encoder is still alive.
QByteArray Encode(QStringEncoder encoder, const QString& text) {
    return encoder.encode(text);
}

} // namespace

int ModeIndicatorBits(TMode mode) {
    return kModes[mode].indicator;
}

int CharacterCountBits(TMode mode, int versionNumber) {
    // For example, byte mode uses 8 bits at version 9 and 16 at version 10.
    const int range = versionNumber <= 9 ? 0 : versionNumber <= 26 ? 1 : 2;
    return kModes[mode].countBits[range];
}

int AlphanumericCode(int code) {
    return code >= 0 && code < 96 ? kAlphanumericTable[code] : -1;
}

// Bit i lives in word i / 32 at position i % 32, counted from the low end, matching Get. A new
// word starts as zero, so only set bits need writing.
void TBitArray::AppendBit(bool bit) {
    if (size_ % 32 == 0)
        bits_.push_back(0);
    if (bit)
        bits_[size_ / 32] |= 1u << (size_ % 32);
    ++size_;
}

// Bits of value above numBits are dropped silently, so callers must make sure the value fits. The
// value 5 in 4 bits appends 0, 1, 0, 1.
void TBitArray::AppendBits(uint32_t value, int numBits) {
    for (int k = numBits - 1; k >= 0; --k)
        AppendBit((value >> k) & 1);
}

void TBitArray::AppendBitArray(const TBitArray& other) {
    for (int i = 0; i < other.GetSize(); ++i)
        AppendBit(other.Get(i));
}

QByteArray TBitArray::ToBytes(int bitOffset, int numBytes) const {
    QByteArray bytes(numBytes, '\0');
    for (int i = 0; i < numBytes; ++i) {
        int value = 0;
        // Positions past the end read as zero, so a last partial byte is filled with zeros on the
        // right.
        for (int b = 0; b < 8; ++b, ++bitOffset)
            value = (value << 1) | (bitOffset < size_ && Get(bitOffset) ? 1 : 0);
        bytes[i] = char(value);
    }
    return bytes;
}

// A requested encoding fixes the mode without looking at the text. Under qrAuto the densest mode
// that carries the whole text wins, and for byte mode encoding is overwritten with the charset
// found, which FilterContent and AppendBytes then rely on.
TMode TEncoder::ChooseMode(const QString& text, TQRCodeEncoding& encoding) {
    switch (encoding) {
    case qrNumeric:
        return qmNumeric;
    case qrAlphanumeric:
        return qmAlphanumeric;
    case qrShift_JIS:
        return qmKanji;
    case qrISO88591:
    case qrUTF8NoBOM:
    case qrUTF8BOM:
        return qmByte;
    case qrAuto:
        break;
    }
    if (AllOf(text, IsDigit))
        return qmNumeric;
    if (AllOf(text, IsAlphanumeric))
        return qmAlphanumeric;
    encoding = AllOf(text, IsLatin1) ? qrISO88591 : qrUTF8NoBOM;
    return qmByte;
}

// Characters the mode cannot carry are dropped without notice.
QString TEncoder::FilterContent(const QString& text, TMode mode, TQRCodeEncoding encoding) {
    // A null test means no filtering: UTF-8 needs none, and Kanji content is checked in
    // AppendKanjiBytes, which raises an error instead of dropping characters.
    bool (*keep)(QChar) = nullptr;
    if (mode == qmNumeric)
        keep = IsDigit;
    else if (mode == qmAlphanumeric)
        keep = IsAlphanumeric;
    else if (mode == qmByte && encoding == qrISO88591)
        keep = IsLatin1;
    if (!keep)
        return text;
    QString out;
    for (QChar c : text)
        if (keep(c))
            out += c;
    return out;
}

// Expects content already passed through FilterContent, as the packing does not check characters
// again. count receives what the count field must hold: characters, except in byte mode.
void TEncoder::AppendBytes(const QString& content, TMode mode, TQRCodeEncoding encoding, TBitArray& bits,
                           int& count) {
    count = int(content.size());
    switch (mode) {
    case qmNumeric:
        for (int i = 0; i < content.size(); i += 3) {
            const QString group = content.mid(i, 3);
            // The group length sets the width, so leading zeros survive: "12345" becomes 123 in 10
            // bits and 45 in 7, while "007" is 7 in 10 bits.
            bits.AppendBits(group.toUInt(), group.size() == 3 ? 10 : group.size() == 2 ? 7 : 4);
        }
        break;
    case qmAlphanumeric:
        for (int i = 0; i < content.size(); i += 2) {
            const int first = AlphanumericCode(content[i].unicode());
            // A pair is a two-digit number in base 45, at most 44 * 45 + 44 = 2024, which fits 11
            // bits. "AC" gives 10 * 45 + 12 = 462.
            if (i + 1 < content.size())
                bits.AppendBits(first * 45 + AlphanumericCode(content[i + 1].unicode()), 11);
            else
                bits.AppendBits(first, 6);
        }
        break;
    case qmByte: {
        const QByteArray bytes =
            encoding == qrISO88591 ? Encode(QStringEncoder(QStringEncoder::Latin1), content)
            : encoding == qrUTF8BOM
                ? Encode(QStringEncoder(QStringEncoder::Utf8, QStringEncoder::Flag::WriteBom), content)
                : Encode(QStringEncoder(QStringEncoder::Utf8), content);
        for (char b : bytes)
            bits.AppendBits(uchar(b), 8);
        // Byte mode counts encoded bytes, including a byte order mark: "é" counts 1 in Latin-1 but
        // 2 in UTF-8.
        count = int(bytes.size());
        break;
    }
    case qmKanji:
        AppendKanjiBytes(content, bits);
        break;
    default:
        EncoderError = true;
        break;
    }
}

// Shift_JIS double-byte characters of the two Kanji ranges, 13 bits each.
void TEncoder::AppendKanjiBytes(const QString& content, TBitArray& bits) {
    QStringEncoder encoder("Shift_JIS", QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.isValid() ? encoder.encode(content) : QByteArray();
    // The converter may be unavailable in the Qt build. An odd length shows that a single-byte
    // character is present; an even number of them gets past this test but fails the range check
    // below.
    if (!encoder.isValid() || encoder.hasError() || bytes.size() % 2 != 0) {
        EncoderError = true;
        return;
    }
    for (int i = 0; i < bytes.size(); i += 2) {
        const int c = (uchar(bytes[i]) << 8) | uchar(bytes[i + 1]);
        int r;
        if (c >= 0x8140 && c <= 0x9FFC)
            r = c - 0x8140;
        else if (c >= 0xE040 && c <= 0xEBBF)
            r = c - 0xC140;
        else {
            EncoderError = true;
            return;
        }
        // Low bytes stay below 0xC0 after the subtraction, so the product leaves no overlap. The
        // top code 0xEBBF gives 0x2A7F, then 42 * 192 + 127 = 8191, the largest 13-bit value.
        bits.AppendBits((r >> 8) * 0xC0 + (r & 0xFF), 13);
    }
}

// The count field widens at versions 10 and 27, so the version chosen with one width can need
// the next width; choosing again until the version stays put keeps data that fits a larger
// version from failing. The width never shrinks as the version grows, so this ends.
const TVersion* TEncoder::ChooseStableVersion(int dataBits, TMode mode,
                                              const TErrorCorrectionLevel& ecLevel) {
    int versionNumber = 1;
    for (;;) {
        const TVersion* v =
            TVersion::ChooseVersion(4 + CharacterCountBits(mode, versionNumber) + dataBits, ecLevel);
        if (!v || v->VersionNumber == versionNumber)
            return v;
        // With an equal width the request already counted the right header size, so asking again
        // would give the same version.
        if (CharacterCountBits(mode, v->VersionNumber) == CharacterCountBits(mode, versionNumber))
            return v;
        versionNumber = v->VersionNumber;
    }
}

void TEncoder::TerminateBits(int numDataBytes, TBitArray& bits) {
    const int capacity = numDataBytes * 8;
    if (bits.GetSize() > capacity) {
        EncoderError = true;
        return;
    }
    // The terminator is four zero bits, or fewer if the symbol is nearly full. With 45 bits in 16
    // bytes, it reaches 49, alignment reaches 56, and nine pad bytes follow, starting and ending
    // with 0xEC.
    for (int i = 0; i < 4 && bits.GetSize() < capacity; ++i)
        bits.AppendBit(false);
    // Capacity is a whole number of bytes, so alignment cannot overshoot it, and the pad bytes
    // below then land exactly on it.
    while (bits.GetSize() % 8 != 0)
        bits.AppendBit(false);
    for (int i = 0; bits.GetSize() < capacity; ++i)
        bits.AppendBits(i % 2 == 0 ? 0xEC : 0x11, 8);
    if (bits.GetSize() != capacity)
        EncoderError = true;
}

TQRData TEncoder::EncodeData(const QString& text, TQRCodeEncoding& encoding,
                             const TErrorCorrectionLevel& ecLevel) {
    TQRData result;
    result.Mode = ChooseMode(text, encoding);
    const QString content = FilterContent(text, result.Mode, encoding);
    TBitArray dataBits;
    int count = 0;
    AppendBytes(content, result.Mode, encoding, dataBits, count);
    if (EncoderError)
        return result;
    result.Version = ChooseStableVersion(dataBits.GetSize(), result.Mode, ecLevel);
    if (!result.Version) {
        EncoderError = true;
        return result;
    }
    const int countBits = CharacterCountBits(result.Mode, result.Version->VersionNumber);
    result.Bits.AppendBits(ModeIndicatorBits(result.Mode), 4);
    // Checked before appending because AppendBits would cut off the high bits; an 8-bit field
    // holds at most 255.
    if (count >= (1 << countBits)) {
        EncoderError = true;
        return result;
    }
    result.Bits.AppendBits(count, countBits);
    result.Bits.AppendBitArray(dataBits);
    TerminateBits(result.Version->DataCodewords(ecLevel), result.Bits);
    return result;
}

QByteArray TEncoder::InterleaveWithECBytes(const QByteArray& dataBytes, int numTotalBytes, int numDataBytes,
                                           int numRSBlocks) {
    if (dataBytes.size() != numDataBytes || numRSBlocks <= 0) {
        EncoderError = true;
        return {};
    }
    // Every block gets the same number of error-correction bytes, so the remainder shows up as one
    // extra data byte in the last blocks. With 134 total bytes, 62 data bytes and 4 blocks,
    // ecBytes is 33 - 15 = 18 and the blocks hold 15, 15, 16 and 16 data bytes.
    const int longBlocks = numTotalBytes % numRSBlocks;
    const int shortData = numDataBytes / numRSBlocks;
    const int ecBytes = numTotalBytes / numRSBlocks - shortData;
    std::vector<std::vector<int>> blocks;
    int offset = 0;
    int maxData = 0;
    for (int k = 0; k < numRSBlocks; ++k) {
        const int dataSize = shortData + (k >= numRSBlocks - longBlocks ? 1 : 0);
        std::vector<int> block(dataSize + ecBytes, 0);
        for (int i = 0; i < dataSize && offset + i < dataBytes.size(); ++i)
            block[i] = uchar(dataBytes[offset + i]);
        TReedSolomonEncoder::Encode(block, ecBytes);
        offset += dataSize;
        maxData = std::max(maxData, dataSize);
        blocks.push_back(std::move(block));
    }
    // The block sizes derive from both totals, so inconsistent arguments show up here as a sum
    // that misses numDataBytes.
    if (offset != numDataBytes) {
        EncoderError = true;
        return {};
    }
    QByteArray result;
    result.reserve(numTotalBytes);
    // Takes byte i of each block in turn. Short blocks have no byte in the last round, and the
    // size test keeps their error-correction bytes out of the data part.
    for (int i = 0; i < maxData; ++i)
        for (const std::vector<int>& block : blocks)
            if (i < int(block.size()) - ecBytes)
                result.append(char(block[i]));
    for (int i = 0; i < ecBytes; ++i)
        for (const std::vector<int>& block : blocks)
            result.append(char(block[block.size() - ecBytes + i]));
    if (result.size() != numTotalBytes)
        EncoderError = true;
    return result;
}

int TEncoder::ChooseMaskPattern(const std::vector<bool>& bits, const TErrorCorrectionLevel& ecLevel,
                                const TVersion& version) {
    const int side = version.GetDimensionForVersion();
    TByteMatrix best(side, side);
    return ChooseMask(bits, ecLevel, version, best);
}

// The patterns are laid once; each mask only rewrites the data cells and the format bits.
int TEncoder::ChooseMask(const std::vector<bool>& bits, const TErrorCorrectionLevel& ecLevel,
                         const TVersion& version, TByteMatrix& best) {
    TMatrixUtil util;
    TByteMatrix base = best;
    // Mask 0 is a placeholder: the format cells must be occupied before DataCells collects the
    // free ones, and PlaceData rewrites them for each mask.
    util.BuildFunctionPatterns(ecLevel, version, 0, base);
    const std::vector<int> cells = TMatrixUtil::DataCells(base);
    const std::vector<int8_t> cellBits = util.CellBits(bits, cells.size());
    TByteMatrix matrix = base;
    int bestMask = 0;
    int bestPenalty = -1;
    for (int mask = 0; mask < 8; ++mask) {
        util.PlaceData(cellBits, cells, ecLevel, mask, matrix);
        const int penalty = TMaskUtil::CalculateMaskPenalty(matrix);
        // The strict comparison keeps the earlier mask on a tie; -1 marks that nothing has been
        // scored yet.
        if (bestPenalty < 0 || penalty < bestPenalty) {
            bestMask = mask;
            bestPenalty = penalty;
            best = matrix;
        }
    }
    return bestMask;
}

void TEncoder::EncodeText(const QString& text, TQRCodeEncoding encoding, const TErrorCorrectionLevel& ecLevel,
                          TQRCode& code) {
    TQRData data = EncodeData(text, encoding, ecLevel);
    if (EncoderError)
        return;
    const TVersion& version = *data.Version;
    const int numDataBytes = version.DataCodewords(ecLevel);
    const QByteArray final =
        InterleaveWithECBytes(data.Bits.ToBytes(0, data.Bits.GetSizeInBytes()), version.TotalCodewords,
                              numDataBytes, version.GetECBlocksForLevel(ecLevel).GetNumBlocks());
    if (EncoderError)
        return;
    std::vector<bool> bits;
    bits.reserve(size_t(final.size()) * 8);
    // Most significant bit first, the same order in which ToBytes packed them.
    for (char byte : final)
        for (int b = 7; b >= 0; --b)
            bits.push_back((uchar(byte) >> b) & 1);
    // The code is written only after both error checks, so a failed run leaves the caller's object
    // as it was.
    code.ECLevel = ecLevel;
    code.Mode = data.Mode;
    code.Version = version.VersionNumber;
    const int side = version.GetDimensionForVersion();
    TByteMatrix matrix(side, side);
    code.MaskPattern = ChooseMask(bits, ecLevel, version, matrix);
    code.Matrix = std::move(matrix);
}

} // namespace zentrik
