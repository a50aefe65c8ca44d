#pragma once

#include "barcode/linear/barcode.h"
#include "label/elements/label_item.h"
#include "platform/trect.h"

#include <QByteArray>
#include <vector>

namespace zentrik {

// A digit group of the human-readable line: characters [First, First + Count) of the encoded
// text drawn into Box.
struct TDigitGroup {
    int First = 0;
    int Count = 0;
    TRect Box;
    bool operator==(const TDigitGroup&) const = default;
};

// The boxes of the human-readable line of EAN-8, EAN-13, UPC-A and UPC-E in a band of the given
// direction (0: symbol start on the left, 1: at the bottom, 2: on the right, 3: at the top);
// "before" and "after" digits lie outside the band, fontHeight long. Empty for the others.
std::vector<TDigitGroup> DigitGroups(TBarcodeType type, const TRect& band, int direction, int fontHeight);

// Cuts the box's extent along the symbol to a whole number of modules pixels at the edge where
// the symbol ends; a box narrower than one pixel per module becomes exactly modules pixels.
void TrimBoxToModules(TRect& box, int direction, int modules);

// The system's 8-bit form of a content value and back.
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& text);

// A linear barcode element: its content encoded by its own TBarcode and drawn into the box, with
// an optional human-readable line laid out by the element.
class TLabelBar1D : public TLabelItem {
public:
    explicit TLabelBar1D(TLabelPrint* owner);

    QString ClassName() const override { return QStringLiteral("TLabelBar1D"); }

    int Rotation = 0;
    bool ShowText = true;
    bool PrintBetter = false;
    // When printed, the value becomes the document's check string.
    bool IsCheckField = false;
    int HAlign = 1;
    int FontWeight = 400;
    Length FontHeight = Length::FromMm(3.163);
    QString FontName = QStringLiteral("微软雅黑");
    Length FontWidth;
    Length CharSpace;
    int FontSizeIndex = 13;
    // Module count of the last successful encoding.
    int BarWidth = 0;
    // Mutable because the content check encodes the value with it: the drawing that follows then
    // finds that encoding kept instead of encoding the value again.
    mutable TBarcode ObjBarcode;

    TBarcodeType BarcodeType() const { return barcodeType_; }
    // Stores the symbology; the GS1 flag follows it (the Code 128 and EAN-128 families).
    void SetBarcodeType(TBarcodeType type);

    // The characters the symbology accepts; an empty text fails.
    static bool CheckBarcodeStr(TBarcodeType tp, const QByteArray& data);
    // Whether the evaluated value prints as a symbol: only 7-bit characters, every one in the
    // symbology's set, and the encoder accepts the whole value (length, escapes, digits).
    bool CheckContent() const;
    // Whether a value that passes prints as a symbol that scans at the cell (xOff, yOff) of a sheet
    // drawn at dx, dy dots per millimetre (the resolution the job draws at) and turned by angle: the
    // box as drawn there, PrintBetter's trimming applied, gives every module at least one dot, and a
    // box that trimming widens still ends on the label. A narrower module prints as nothing or merges
    // with its neighbours; a symbol widened past the label's edge is cut off. A value that does not
    // pass is CheckContent's.
    bool FitsAt(Length xOff, Length yOff, double dx, double dy, int angle) const;
    // The same at the first cell of the owner's sheet, in its rotation, at dotsPerMm both ways.
    bool CheckFits(double dotsPerMm) const;

    void DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double zoom, bool isDrawSelected) override;
    void PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    std::unique_ptr<TLabelItem> Copy() const override;
    void SizingRightFont_d(Length X, Length Y) override;
    void SizingBottomFont_d(Length X, Length Y) override;
    void Save2Node(TXmlNode node) const override;
    void Load4Node(TXmlNode node) override;

    void Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle);
    void Print_text_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle);

private:
    bool ContentPasses(const QString& value) const;
    void PrepareEngine(const QString& value, int direction);
    TRect SheetBox(Length xOff, Length yOff, double dx, double dy, int angle) const;
    TRect TrimmedBox(TRect box, int direction) const;
    bool ModulesFit(const TRect& box, int direction) const;
    TRect LabelBox(Length xOff, Length yOff, double dx, double dy, int angle) const;
    void DrawContentError(TCanvas& canvas, const TRect& box, const QString& message) const;

    TBarcodeType barcodeType_ = bcCode128;
};

} // namespace zentrik
