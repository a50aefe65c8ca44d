#pragma once

#include "label/elements/label_item.h"

namespace zentrik {

// A straight line from (Left, Top) to (Right, Bottom); its ends may cross, so a line can run from
// right to left or upward. Drawn with a dash style and start, end and dash caps.
class TLabelLine : public TLabelItem {
public:
    explicit TLabelLine(TLabelPrint* owner);
    QString ClassName() const override { return QStringLiteral("TLabelLine"); }

    Length LineWidth = Length::FromMm(0.5);
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
    int PenStyle = 0;
    // Indices into the line-cap table (flat, square, round, triangle, no anchor, square anchor,
    // round anchor, diamond anchor, arrow anchor) and the dash-cap table (flat, round, triangle).
    int CapEnd = 0;
    int CapStart = 0;
    int CapDash = 0;

    void DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double zoom, bool isDrawSelected) override;
    void PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle);
    std::unique_ptr<TLabelItem> Copy() const override;
    // A line runs between its corners either way; only one of no length draws nothing.
    bool DrawsAtSize(Length width, Length height) const override {
        return width != Length() || height != Length();
    }
    // The bounding box widened by 1 mm on every side, so thin lines can be hit.
    bool IsMatch(Length X, Length Y) const override;
    void Save2Node(TXmlNode node) const override;
    void Load4Node(TXmlNode node) override;

private:
    // s pixels per millimetre on both axes, p the pen width in pixels.
    void DrawLine(TCanvas& canvas, Length xOff, Length yOff, double s, int angle, int p) const;
};

} // namespace zentrik
