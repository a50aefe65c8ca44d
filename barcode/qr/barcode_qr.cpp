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
    FElements.clear();
    FEncodeFailed = encoder.EncoderError || !code.Matrix;
    if (!FEncodeFailed) {
        const TByteMatrix& m = *code.Matrix;
        FElements.assign(m.Width(), std::vector<bool>(m.Height(), false));
        for (int x = 0; x < m.Width(); ++x)
            for (int y = 0; y < m.Height(); ++y)
                FElements[x][y] = m.Get(x, y) == 1;
    }
    FRows = int(FElements.size()) + 2 * FQuietZone;
    FColumns = FRows;
}

bool TQRCodeGenerator::GetIsBlack(int row, int column) const {
    const int r = row - FQuietZone;
    const int c = column - FQuietZone;
    const int size = FRows - 2 * FQuietZone;
    if (r < 0 || c < 0 || r >= size || c >= size)
        return false;
    return FElements[c][r];
}

TBarcodeQR::TBarcodeQR() {
    FQRCodeGenerator.SetData(Text());
    SetPixelWidth(4);
    SetPixelHeight(4);
    SetQuietZone(0);
}

void TBarcodeQR::SetText(const QString& value) {
    TBarcode2DBase::SetText(value);
    FQRCodeGenerator.SetData(value);
    MakeModuleImage();
}

void TBarcodeQR::SetEncoding(TQRCodeEncoding value) {
    FQRCodeGenerator.SetEncoding(value);
    MakeModuleImage();
}

void TBarcodeQR::SetErrorLevels(TQRErrorLevels value) {
    FQRCodeGenerator.SetErrorLevels(value);
    MakeModuleImage();
}

void TBarcodeQR::SetQuietZone(int value) {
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
    MakeModuleImage();
}

void TBarcodeQR::MakeModuleImage() {
    ResizeModules(FQRCodeGenerator.Columns(), FQRCodeGenerator.Rows());
    for (int r = 0; r < FHeight; ++r)
        for (int c = 0; c < FWidth; ++c)
            if (FQRCodeGenerator.GetIsBlack(r, c))
                SetDark(r, c);
}

} // namespace zentrik
