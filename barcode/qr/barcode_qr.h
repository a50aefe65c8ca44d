#pragma once

#include "barcode/qr/qr_code_encoder.h"
#include "barcode/symbol2d/barcode_2d_base.h"

#include <QString>
#include <vector>

namespace zentrik {

// Keeps the data and options of a QR symbol, encodes again whenever one changes and answers per
// module, quiet zone included, whether it is dark.
class TQRCodeGenerator {
public:
    const QString& Data() const { return FData; }
    void SetData(const QString& value);
    TQRCodeEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TQRCodeEncoding value);
    TQRErrorLevels ErrorLevels() const { return FErrorLevels; }
    void SetErrorLevels(TQRErrorLevels value);
    // Light margin in modules, 0 to 100; other values are ignored.
    int QuietZone() const { return FQuietZone; }
    void SetQuietZone(int value);
    int Rows() const { return FRows; }
    int Columns() const { return FColumns; }
    // True when the last encoding failed and the symbol holds no data.
    bool EncodeFailed() const { return FEncodeFailed; }
    bool GetIsBlack(int row, int column) const;
    // The symbol without its quiet zone; empty when the encoding failed.
    const TByteMatrix& Matrix() const { return FElements; }

private:
    void Regenerate();

    QString FData;
    int FRows = 0;
    int FColumns = 0;
    TQRCodeEncoding FEncoding = qrAuto;
    int FQuietZone = 4;
    TByteMatrix FElements;
    TQRErrorLevels FErrorLevels = ecL;
    bool FEncodeFailed = false;
};

// The QR symbology of the 2D family. The QR margin is part of the module bitmap, so the base's
// pixel margin stays 0; QuietZone here counts modules.
class TBarcodeQR : public TBarcode2DBase {
public:
    TBarcodeQR();

    void SetText(const QString& value) override;
    void Assign(const TBarcode2DBase& source) override;

    TQRCodeEncoding Encoding() const { return FQRCodeGenerator.Encoding(); }
    void SetEncoding(TQRCodeEncoding value);
    TQRErrorLevels ErrorLevels() const { return FQRCodeGenerator.ErrorLevels(); }
    void SetErrorLevels(TQRErrorLevels value);
    int QuietZone() const { return FQRCodeGenerator.QuietZone(); }
    void SetQuietZone(int value);
    int PixelSize() const { return PixelWidth(); }
    void SetPixelSize(int value);
    // True when Text could not be encoded: the symbol is then empty and must not print as a
    // success.
    bool EncodeFailed() const { return FQRCodeGenerator.EncodeFailed(); }

private:
    void MakeModuleImage();

    TQRCodeGenerator FQRCodeGenerator;
};

} // namespace zentrik
