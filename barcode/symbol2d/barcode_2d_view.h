#pragma once

#include "barcode/symbol2d/barcode_2d_properties.h"
#include "platform/report_view.h"

#include <memory>

namespace zentrik {

enum class TBarcode2DType { bcCodePDF417, bcCodeDataMatrix, bcCodeQR };

// The 2D barcode object of a 2D element: one symbology object and the property holder that
// matches it, replaced together when the symbology changes. It sizes itself from the symbol and
// draws it, or the symbology's error message in red.
class TBarcode2DView : public TReportView {
public:
    explicit TBarcode2DView(QObject* owner = nullptr);

    TBarcode2DType BarType() const { return FBarType; }
    // A new type replaces the symbology object (with its defaults) and the holder; options set
    // before are lost. The current type, or a value outside the enumeration, changes nothing.
    void SetBarType(TBarcode2DType value);
    // The holder of the current symbology; it stops working when the symbology changes.
    std::shared_ptr<TBarcode2DProperties> BarProperties() const { return FProp; }
    void SetBarProperties(const TBarcode2DProperties& value) { FProp->Assign(value); }
    std::shared_ptr<TBarcode2DBase> Barcode2DBaseObj() const { return FBarCode; }

    QString Text() const { return FBarCode->Text(); }
    void SetText(const QString& value) { FBarCode->SetText(value); }
    bool ShowText() const { return FBarCode->ShowText(); }
    void SetShowText(bool value) { FBarCode->SetShowText(value); }
    int Rotation() const { return FBarCode->Rotation(); }
    void SetRotation(int value) { FBarCode->SetRotation(value); }
    double Zoom() const { return FBarCode->Zoom(); }
    void SetZoom(double value) { FBarCode->SetZoom(value); }
    bool FontScaled() const { return FBarCode->FontScaled(); }
    void SetFontScaled(bool value) { FBarCode->SetFontScaled(value); }
    QString ErrorText() const { return FBarCode->ErrorText(); }
    void SetErrorText(const QString& value) { FBarCode->SetErrorText(value); }
    // The symbol's margin in pixels.
    int QuietZone() const { return FBarCode->TBarcode2DBase::QuietZone(); }
    void SetQuietZone(int value) { FBarCode->TBarcode2DBase::SetQuietZone(value); }
    // Stored for the report, not used in drawing.
    int HAlign() const { return FHAlign; }
    void SetHAlign(int value) { FHAlign = value; }
    const QString& Expression() const { return FExpression; }
    void SetExpression(const QString& value) { FExpression = value; }

    // Snaps the rotation to a quarter turn, sizes the view from the symbol and paints it.
    void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
    // Sizes the view from the symbol as drawing does, without drawing.
    TRectF GetRealBounds() override;

private:
    void CreateSymbol();
    // Snaps the rotation, passes font and colour to the symbol and sizes the view from it.
    void PrepareSymbol();
    void SizeFromSymbol();
    void DrawError(TCanvas& canvas) const;

    std::shared_ptr<TBarcode2DBase> FBarCode;
    TBarcode2DType FBarType = TBarcode2DType::bcCodePDF417;
    int FHAlign = 0;
    std::shared_ptr<TBarcode2DProperties> FProp;
    QString FExpression;
};

} // namespace zentrik
