#pragma once

#include "barcode/symbol2d/barcode_2d_view.h"
#include "label/elements/label_item.h"

#include <QImage>
#include <memory>

namespace zentrik {

// A 2D code on the label: PDF417, DataMatrix or QR. The options of all three symbologies are kept
// here, so switching the symbology keeps the others' settings; they are copied into the view
// before every drawing. The symbol is rendered at its natural size and stretched over the
// element's rectangle, which sizing keeps in the symbol's proportions.
class TLabelBar2D : public TLabelItem {
public:
    explicit TLabelBar2D(TLabelPrint* owner);
    QString ClassName() const override { return QStringLiteral("TLabelBar2D"); }

    // Quarter turns of the symbol within the element, counter-clockwise.
    int Rotation = 0;
    TBarcode2DType BarcodeType = TBarcode2DType::bcCodeQR;
    bool IsCheckField = false;
    int QREncoding = qrUTF8NoBOM;
    int QRQuietZone = 0;
    int QRErrorLevels = ecL;
    int QRPixelSize = 4;
    int DMPixelSize = 4;
    int DMSymbolSize = 0;
    int DMEncoding = 0;
    int DMCodePage = 1251;
    int PDFErrorCorrection = 0;
    int PDFColumns = 0;
    double PDFAspectRatio = 0.5;
    int PDFPixelHeight = 8;
    int PDFCodePage = 437;
    int PDFPixelWidth = 2;
    int PDFCompactionMode = 0;
    int PDFRows = 0;

    // The view only mirrors the fields above, so preparing it leaves the element unchanged.
    std::unique_ptr<TBarcode2DView> ObjBarcode;
    // The design-view bitmap of the symbol.
    QImage bit;

    // Writes the options of the current symbology into the view. Throws when the symbology refuses
    // them (a PDF417 text that does not fit).
    void SetBarProp() const;
    // Keep the symbol's proportions, in whole millimetres; an empty symbol leaves the size alone.
    void AdjustWidth();
    void AdjustHeight();
    void AdjustWH();

    // Why the evaluated content does not give a printable symbol; empty when it does. The content
    // test before printing refuses a job on any such message.
    QString ContentError() const;
    bool CheckContent() const { return ContentError().isEmpty(); }

    void DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double zoom, bool isDrawSelected) override;
    void PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    // Throws when the symbol cannot be encoded: an empty or wrong symbol never prints.
    void Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle);
    std::unique_ptr<TLabelItem> Copy() const override;
    void StopSizing() override;
    void SizingRight_d(Length X, Length Y) override;
    void SizingBottom_d(Length X, Length Y) override;
    void Save2Node(TXmlNode node) const override;
    void Load4Node(TXmlNode node) override;

private:
    // Prepares the view for the evaluated content turned by the given degrees; returns the
    // encoding failure's message, empty when the symbol is good.
    QString PrepareView(int degrees) const;
    // The symbol's pixel size at scale 1 as prepared, or an empty size when it cannot be encoded.
    QSize SymbolSize() const;
    // The symbol at its natural size on white.
    QImage RenderSymbol() const;
};

} // namespace zentrik
