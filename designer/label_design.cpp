#include "designer/label_design.h"

#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "platform/canvas.h"
#include "platform/round.h"

#include <QImage>
#include <QPaintEvent>

namespace zentrik {

namespace {

// The colour around the label: the scroll box's colour, so the canvas blends into it.
constexpr TColor kViewColor = 0xA4C639;
const Length kViewMargin = Length::FromMm(50);

} // namespace

TLabelDesign::TLabelDesign(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLabelDesign::SetZoom(double zoom) {
    FZoom = zoom;
    update();
}

void TLabelDesign::UpdateTextSize() {
    if (!LabelPrint)
        return;
    for (const auto& item : LabelPrint->Items) {
        auto* text = dynamic_cast<TLabelText*>(item.get());
        if (text && (text->AutoWidth || text->AutoHeight))
            text->ChangeSizeByFontSize();
    }
}

// The label is drawn at its own resolution into a bitmap and stretched to the zoom once, so the
// elements never depend on the zoom; only the selection frames are drawn at screen scale.
void TLabelDesign::paintEvent(QPaintEvent*) {
    TCanvas screen(this);
    screen.SetBrushColor(kViewColor);
    screen.FillRect(QRect(0, 0, width(), height()));
    if (!LabelPrint || FZoom <= 0)
        return;
    TLabelPrint& doc = *LabelPrint;
    const double dpi = doc.DPI;
    int w = int(Round((doc.Width + kViewMargin).Pixels(dpi)));
    int h = int(Round((doc.Height + kViewMargin).Pixels(dpi)));
    if (Round(w * FZoom) < width())
        w = int(Round(width() / FZoom));
    if (Round(h * FZoom) < height())
        h = int(Round(height() / FZoom));
    QImage bitmap = MakeBitmap(w, h, kViewColor);
    {
        TCanvas canvas(bitmap);
        doc.DrawSelf(canvas, 1.0, doc.Left.Mm(), doc.Top.Mm());
    }
    if (doc.IsNeedRedraw)
        update();
    screen.StretchDraw(QRect(0, 0, int(Round(w * FZoom)), int(Round(h * FZoom))), bitmap);
    doc.DrawSelectRect(screen, dpi / 25.4 / 4 * FZoom, 0, 0);
}

} // namespace zentrik
