/*
 * Converts a view's box to canvas pixels and paints its background and frame there. BeginDraw must
 * run first in each drawing, since the two painting methods use the edges and scale it stores.
 */
#include "platform/report_view.h"

#include "platform/round.h"

namespace zentrik {

TRectF TReportView::GetRealBounds() {
    return {FLeft, FTop, FLeft + FWidth, FTop + FHeight};
}

void TReportView::BeginDraw(TCanvas&, double scaleX, double scaleY, double offsetX, double offsetY) {
    FScaleX = scaleX;
    FScaleY = scaleY;
    FX = static_cast<int>(Round(FLeft * scaleX + offsetX));
    FY = static_cast<int>(Round(FTop * scaleY + offsetY));
    // The far edge is rounded from its own position, so adjoining boxes meet: left 10.4 and width
    // 10.4 at scale 1 end at 21, not 10 + 10.
    FX1 = static_cast<int>(Round((FLeft + FWidth) * scaleX + offsetX));
    FY1 = static_cast<int>(Round((FTop + FHeight) * scaleY + offsetY));
}

// The shadow takes its strip of the box, so the background leaves it out.
void TReportView::DrawBackground(TCanvas& canvas) const {
    if (FColor == clNone)
        return;
    const int shadow = FFrame.DropShadow ? static_cast<int>(Round(FFrame.ShadowWidth * FScaleX)) : 0;
    canvas.SetBrushClear(false);
    canvas.SetBrushColor(FColor);
    // QRect includes its second corner, hence the - 1: FX 10, FX1 50 and shadow 4 fill columns 10
    // to 45.
    canvas.FillRect(QRect(QPoint(FX, FY), QPoint(FX1 - shadow - 1, FY1 - shadow - 1)));
}

void TReportView::DrawFrame(TCanvas& canvas) const {
    // Must match the strip DrawBackground leaves out; the horizontal scale sets both thicknesses.
    const int shadow = FFrame.DropShadow ? static_cast<int>(Round(FFrame.ShadowWidth * FScaleX)) : 0;
    if (shadow > 0) {
        canvas.SetBrushClear(false);
        canvas.SetBrushColor(FFrame.ShadowColor);
        canvas.FillRect(QRect(QPoint(FX1 - shadow, FY + shadow), QPoint(FX1 - 1, FY1 - 1)));
        canvas.FillRect(QRect(QPoint(FX + shadow, FY1 - shadow), QPoint(FX1 - 1, FY1 - 1)));
    }
    if (!FFrame.Lines)
        return;
    canvas.SetPenColor(FFrame.Color);
    canvas.SetPenWidth(FFrame.Width);
    // With a clear brush the rectangle is an outline only and keeps the background.
    canvas.SetBrushClear(true);
    canvas.Rectangle(FX, FY, FX1 - shadow, FY1 - shadow);
    canvas.SetBrushClear(false);
}

} // namespace zentrik
