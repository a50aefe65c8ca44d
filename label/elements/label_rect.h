#pragma once

#include "label/elements/label_item.h"

namespace zentrik {

// The outline of a rectangle, a rounded rectangle or an ellipse filling the element's rectangle,
// optionally filled black ("Shape" in element names).
class TLabelRect : public TLabelItem {
public:
    explicit TLabelRect(TLabelPrint* owner);
    QString ClassName() const override { return QStringLiteral("TLabelRect"); }

    Length LineWidth = Length::FromMm(0.5);
    // GDI pen style: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
    int PenStyle = 0;
    // 0 rectangle, 1 rounded rectangle, 2 ellipse.
    int RectShape = 0;
    // Width and height of the corner ellipses of the rounded rectangle.
    Length Radius = Length::FromMm(2);
    bool IsFill = false;

    void DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double zoom, bool isDrawSelected) override;
    void PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle);
    std::unique_ptr<TLabelItem> Copy() const override;
    void Save2Node(TXmlNode node) const override;
    void Load4Node(TXmlNode node) override;

private:
    // sx, sy pixels per millimetre, b the scale of the sheet box, p the pen width and c the corner
    // size in pixels.
    void DrawShape(TCanvas& canvas, Length xOff, Length yOff, double sx, double sy, double b, int angle,
                   int p, int c) const;
};

} // namespace zentrik
