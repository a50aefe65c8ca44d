#pragma once

#include "barcode/datamatrix/barcode_data_matrix.h"
#include "barcode/pdf417/barcode_pdf417.h"
#include "barcode/qr/barcode_qr.h"
#include "platform/exception.h"

#include <functional>
#include <memory>

namespace zentrik {

// Typed access to the options of one symbology object. A holder forwards every write to the
// symbol it is bound to. The view frees that symbol when the symbology changes; a holder kept from
// before then refuses every access with an error instead of reaching a freed object.
class TBarcode2DProperties {
public:
    virtual ~TBarcode2DProperties() = default;

    std::function<void()> OnChange;
    void Changed() const;
    void SetWhose(const std::shared_ptr<TBarcode2DBase>& whose) { FWhose = whose; }
    // Copies every option of a holder of the same class through the writers; others are ignored.
    virtual void Assign(const TBarcode2DProperties& source) = 0;

protected:
    template <typename T> std::shared_ptr<T> Whose() const;

private:
    std::weak_ptr<TBarcode2DBase> FWhose;
};

class TPDF417Properties : public TBarcode2DProperties {
public:
    double AspectRatio() const { return Whose<TBarcodePDF417>()->AspectRatio(); }
    void SetAspectRatio(double value) { Whose<TBarcodePDF417>()->SetAspectRatio(value); }
    int Columns() const { return Whose<TBarcodePDF417>()->Columns(); }
    void SetColumns(int value) { Whose<TBarcodePDF417>()->SetColumns(value); }
    int Rows() const { return Whose<TBarcodePDF417>()->Rows(); }
    void SetRows(int value) { Whose<TBarcodePDF417>()->SetRows(value); }
    PDF417ErrorCorrection ErrorCorrection() const { return Whose<TBarcodePDF417>()->ErrorCorrection(); }
    void SetErrorCorrection(PDF417ErrorCorrection value) {
        Whose<TBarcodePDF417>()->SetErrorCorrection(value);
    }
    int CodePage() const { return Whose<TBarcodePDF417>()->CodePage(); }
    void SetCodePage(int value) { Whose<TBarcodePDF417>()->SetCodePage(value); }
    PDF417CompactionMode CompactionMode() const { return Whose<TBarcodePDF417>()->CompactionMode(); }
    void SetCompactionMode(PDF417CompactionMode value) { Whose<TBarcodePDF417>()->SetCompactionMode(value); }
    // The module size goes straight into the symbol, without encoding and without bounds.
    int PixelWidth() const { return Whose<TBarcodePDF417>()->PixelWidth(); }
    void SetPixelWidth(int value) { Whose<TBarcodePDF417>()->SetPixelWidth(value); }
    int PixelHeight() const { return Whose<TBarcodePDF417>()->PixelHeight(); }
    void SetPixelHeight(int value) { Whose<TBarcodePDF417>()->SetPixelHeight(value); }

    void Assign(const TBarcode2DProperties& source) override;
};

class TDataMatrixProperties : public TBarcode2DProperties {
public:
    int CodePage() const { return Whose<TBarcodeDataMatrix>()->CodePage(); }
    void SetCodePage(int value) { Whose<TBarcodeDataMatrix>()->SetCodePage(value); }
    // Values below 2 become 2.
    int PixelSize() const { return Whose<TBarcodeDataMatrix>()->PixelSize(); }
    void SetPixelSize(int value);
    DatamatrixSymbolSize SymbolSize() const { return Whose<TBarcodeDataMatrix>()->SymbolSize(); }
    void SetSymbolSize(DatamatrixSymbolSize value) { Whose<TBarcodeDataMatrix>()->SetSymbolSize(value); }
    DatamatrixEncoding Encoding() const { return Whose<TBarcodeDataMatrix>()->Encoding(); }
    void SetEncoding(DatamatrixEncoding value) { Whose<TBarcodeDataMatrix>()->SetEncoding(value); }

    void Assign(const TBarcode2DProperties& source) override;
};

class TQRProperties : public TBarcode2DProperties {
public:
    TQRCodeEncoding Encoding() const { return Whose<TBarcodeQR>()->Encoding(); }
    void SetEncoding(TQRCodeEncoding value) { Whose<TBarcodeQR>()->SetEncoding(value); }
    int QuietZone() const { return Whose<TBarcodeQR>()->QuietZone(); }
    void SetQuietZone(int value) { Whose<TBarcodeQR>()->SetQuietZone(value); }
    TQRErrorLevels ErrorLevels() const { return Whose<TBarcodeQR>()->ErrorLevels(); }
    void SetErrorLevels(TQRErrorLevels value) { Whose<TBarcodeQR>()->SetErrorLevels(value); }
    // Values below 2 become 2.
    int PixelSize() const { return Whose<TBarcodeQR>()->PixelSize(); }
    void SetPixelSize(int value);

    // The module size is not copied.
    void Assign(const TBarcode2DProperties& source) override;
};

template <typename T> std::shared_ptr<T> TBarcode2DProperties::Whose() const {
    auto symbol = std::dynamic_pointer_cast<T>(FWhose.lock());
    if (!symbol)
        throw Exception(QStringLiteral("The 2D barcode properties no longer belong to a symbol."));
    return symbol;
}

} // namespace zentrik
