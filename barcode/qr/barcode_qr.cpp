/*
 * Keeps a QR symbol and its one-bit-per-module bitmap in step with the text and options.
 * TBarcodeQR passes each change to TQRCodeGenerator, whose setters encode at once through
 * Regenerate, and then calls MakeModuleImage. Drawing reads the generator's matrix, size and
 * margin, so it has to come after the generator's setter.
 */
#include "barcode/qr/barcode_qr.h"

namespace zentrik {

void TQRCodeGenerator::SetData(const QString& value) {
    if (value == FData)
        return;
    FData = value;
    Regenerate();
}

void TQRCodeGenerator::SetEncoding(TQRCodeEncoding value) {
    if (value == FEncoding)
        return;
    FEncoding = value;
    Regenerate();
}

void TQRCodeGenerator::SetErrorLevels(TQRErrorLevels value) {
    if (value == FErrorLevels)
        return;
    FErrorLevels = value;
    Regenerate();
}

void TQRCodeGenerator::SetQuietZone(int value) {
    if (value == FQuietZone || value < 0 || value > 100)
        return;
    FQuietZone = value;
    Regenerate();
}

void TQRCodeGenerator::Regenerate() {
    TEncoder encoder;
    TQRCode code;
    encoder.EncodeText(FData, FEncoding, TErrorCorrectionLevel::ForLevel(FErrorLevels), code);
    FEncodeFailed = encoder.EncoderError || !code.Matrix;
    // The matrix is dereferenced only when the check above found it set.
    FElements = FEncodeFailed ? TByteMatrix() : std::move(*code.Matrix);
    // The margin counts on both sides: 21 modules with a margin of 4 give 29.
    FRows = FElements.Width() + 2 * FQuietZone;
    FColumns = FRows;
}

bool TQRCodeGenerator::GetIsBlack(int row, int column) const {
    const int r = row - FQuietZone;
    const int c = column - FQuietZone;
    const int size = FRows - 2 * FQuietZone;
    if (r < 0 || c < 0 || r >= size || c >= size)
        return false;
    // The matrix takes the column first, unlike this method.
    return FElements.Get(c, r) == 1;
}

TBarcodeQR::TBarcodeQR() {
    FQRCodeGenerator.SetData(Text());
    SetPixelWidth(4);
    SetPixelHeight(4);
    // The generator starts with a margin of 4, so this call gets past the equality test and draws
    // the bitmap; with a starting margin of 0 it would return early.
    SetQuietZone(0);
}

// Setters that change nothing neither encode nor rebuild the bitmap: a printed label sets every
// option again for each symbol.
void TBarcodeQR::SetText(const QString& value) {
    if (value == Text())
        return;
    TBarcode2DBase::SetText(value);
    FQRCodeGenerator.SetData(value);
    MakeModuleImage();
}

void TBarcodeQR::SetEncoding(TQRCodeEncoding value) {
    if (value == Encoding())
        return;
    FQRCodeGenerator.SetEncoding(value);
    MakeModuleImage();
}

void TBarcodeQR::SetErrorLevels(TQRErrorLevels value) {
    if (value == ErrorLevels())
        return;
    FQRCodeGenerator.SetErrorLevels(value);
    MakeModuleImage();
}

void TBarcodeQR::SetQuietZone(int value) {
    if (value == QuietZone())
        return;
    FQRCodeGenerator.SetQuietZone(value);
    MakeModuleImage();
}

void TBarcodeQR::SetPixelSize(int value) {
    SetPixelWidth(value);
    SetPixelHeight(value);
}

void TBarcodeQR::Assign(const TBarcode2DBase& source) {
    TBarcode2DBase::Assign(source);
    FQRCodeGenerator.SetData(Text());
    if (const auto* qr = dynamic_cast<const TBarcodeQR*>(&source)) {
        SetEncoding(qr->Encoding());
        SetQuietZone(qr->QuietZone());
        SetErrorLevels(qr->ErrorLevels());
    }
    // The setters above draw only on a change, so this covers a new text with equal options, and a
    // source that is not a QR symbol.
    MakeModuleImage();
}

void TBarcodeQR::MakeModuleImage() {
    // Must precede reading the stride and the data pointer. The loop only sets bits, so the buffer
    // has to be all zero by then.
    ResizeModules(FQRCodeGenerator.Columns(), FQRCodeGenerator.Rows());
    const TByteMatrix& matrix = FQRCodeGenerator.Matrix();
    const int quiet = FQRCodeGenerator.QuietZone();
    const int stride = RowStride();
    auto* bits = reinterpret_cast<uchar*>(FImage.data());
    for (int y = 0; y < matrix.Height(); ++y) {
        const int8_t* row = matrix.Row(y);
        uchar* out = bits + (y + quiet) * stride;
        for (int x = 0; x < matrix.Width(); ++x) {
            const int column = x + quiet;
            // The leftmost module is the highest bit: with quiet 4, x = 3 is bit 0 of byte 0 and x
            // = 4 is bit 7 of byte 1.
            out[column / 8] |= uchar((row[x] == 1) << (7 - column % 8));
        }
    }
}

} // namespace zentrik
