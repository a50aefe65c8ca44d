#pragma once

#include "barcode/qr/qr_matrix.h"
#include "barcode/qr/qr_version.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace zentrik {

// The requested text encoding of a QR symbol; the ordinals are stored in label files.
enum TQRCodeEncoding { qrAuto, qrNumeric, qrAlphanumeric, qrISO88591, qrUTF8NoBOM, qrUTF8BOM, qrShift_JIS };

// Segment modes of ISO/IEC 18004; the encoder writes one segment of numeric, alphanumeric, byte
// or Kanji mode.
enum TMode {
    qmTerminator,
    qmNumeric,
    qmAlphanumeric,
    qmStructuredAppend,
    qmByte,
    qmECI,
    qmKanji,
    qmFNC1FirstPosition,
    qmFNC1SecondPosition,
    qmHanzi
};

int ModeIndicatorBits(TMode mode);
// Width of the character count indicator of the mode at the version.
int CharacterCountBits(TMode mode, int versionNumber);
// The value of a character in the 45-character alphanumeric set, -1 for any other.
int AlphanumericCode(int code);

// A growable bit string, bits appended most significant first.
class TBitArray {
public:
    int GetSize() const { return size_; }
    int GetSizeInBytes() const { return (size_ + 7) / 8; }
    bool Get(int i) const { return (bits_[i / 32] >> (i % 32)) & 1; }
    void AppendBit(bool bit);
    void AppendBits(uint32_t value, int numBits);
    void AppendBitArray(const TBitArray& other);
    // numBytes bytes of 8 bits each from bit bitOffset on, the first bit most significant.
    QByteArray ToBytes(int bitOffset, int numBytes) const;

private:
    std::vector<uint32_t> bits_;
    int size_ = 0;
};

// The result of one encoding.
struct TQRCode {
    TMode Mode = qmTerminator;
    TErrorCorrectionLevel ECLevel;
    int Version = -1;
    int MaskPattern = -1;
    std::optional<TByteMatrix> Matrix;
};

// The outcome of the data steps: the padded data codewords, the mode and the version.
struct TQRData {
    TMode Mode = qmTerminator;
    const TVersion* Version = nullptr;
    TBitArray Bits;
};

// Encodes one text into a QR Code Model 2 symbol. Bad data never throws: it sets EncoderError
// and leaves the code without a matrix.
class TEncoder {
public:
    bool EncoderError = false;

    void EncodeText(const QString& text, TQRCodeEncoding encoding, const TErrorCorrectionLevel& ecLevel,
                    TQRCode& code);

    // The data steps: mode, character filter, data bits, version, count, terminator and pad.
    TQRData EncodeData(const QString& text, TQRCodeEncoding& encoding, const TErrorCorrectionLevel& ecLevel);
    // Error-correction codewords per block and interleaving of the padded data.
    QByteArray InterleaveWithECBytes(const QByteArray& dataBytes, int numTotalBytes, int numDataBytes,
                                     int numRSBlocks);
    // The mask of lowest penalty, the lower number on a tie.
    static int ChooseMaskPattern(const std::vector<bool>& bits, const TErrorCorrectionLevel& ecLevel,
                                 const TVersion& version);

    static TMode ChooseMode(const QString& text, TQRCodeEncoding& encoding);
    static QString FilterContent(const QString& text, TMode mode, TQRCodeEncoding encoding);

private:
    // ChooseMaskPattern that also gives the matrix of the chosen mask.
    static int ChooseMask(const std::vector<bool>& bits, const TErrorCorrectionLevel& ecLevel,
                          const TVersion& version, TByteMatrix& best);
    void AppendBytes(const QString& content, TMode mode, TQRCodeEncoding encoding, TBitArray& bits,
                     int& count);
    void AppendKanjiBytes(const QString& content, TBitArray& bits);
    const TVersion* ChooseStableVersion(int dataBits, TMode mode, const TErrorCorrectionLevel& ecLevel);
    void TerminateBits(int numDataBytes, TBitArray& bits);
};

} // namespace zentrik
