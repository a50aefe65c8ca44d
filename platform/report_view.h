#pragma once

#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/tcolor.h"
#include "platform/trect.h"

#include <QObject>

namespace zentrik {

// "No colour": the view paints no background.
constexpr TColor clNone = 0x1FFFFFFF;

// The frame around a view: outline lines and a drop shadow to the right and below.
struct TReportFrame {
    bool Lines = false;
    TColor Color = clBlack;
    int Width = 1;
    bool DropShadow = false;
    double ShadowWidth = 4;
    TColor ShadowColor = clBlack;
};

// The small part of a report view that the 2D barcode view builds on: an owner, a font, a colour,
// a frame, a size, and the preparation that turns scale and offset into the drawing rectangle.
class TReportView {
public:
    explicit TReportView(QObject* owner = nullptr) : owner_(owner) {}
    virtual ~TReportView() = default;
    TReportView(const TReportView&) = delete;
    TReportView& operator=(const TReportView&) = delete;

    QObject* Owner() const { return owner_; }
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& font) { FFont = font; }
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }
    TReportFrame& Frame() { return FFrame; }
    const TReportFrame& Frame() const { return FFrame; }
    double Left() const { return FLeft; }
    void SetLeft(double value) { FLeft = value; }
    double Top() const { return FTop; }
    void SetTop(double value) { FTop = value; }
    double Width() const { return FWidth; }
    virtual void SetWidth(double value) { FWidth = value; }
    double Height() const { return FHeight; }
    virtual void SetHeight(double value) { FHeight = value; }

    virtual void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) = 0;
    // The view's box in its own units.
    virtual TRectF GetRealBounds();

protected:
    // Sets FX, FY, FX1, FY1 (pixels of the canvas) and the two scales.
    void BeginDraw(TCanvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY);
    void DrawBackground(TCanvas& canvas) const;
    void DrawFrame(TCanvas& canvas) const;

    int FX = 0;
    int FY = 0;
    int FX1 = 0;
    int FY1 = 0;
    double FScaleX = 1;
    double FScaleY = 1;

private:
    QObject* owner_;
    TFont FFont;
    TColor FColor = clNone;
    TReportFrame FFrame;
    double FLeft = 0;
    double FTop = 0;
    double FWidth = 0;
    double FHeight = 0;
};

} // namespace zentrik
