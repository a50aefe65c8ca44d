#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "designer/vec_ruler.h"
#include "designer/vec_scroll_box.h"
#include "label/document/label_print.h"

#include <QApplication>
#include <QLayout>
#include <QScrollBar>
#include <QToolBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

// The main window's zoom: fitting, steps, presets, the mouse wheel and the rulers that follow
// the zoom and the scrolling.

namespace zentrik {

namespace {

constexpr long double kZoomStep = 0.01L;
constexpr long double kZoomMax = 8.0L;
constexpr long double kZoomMin = 0.2L;
const Length kViewMargin = Length::FromMm(50);

// Length x DPI / 25.4 mm x zoom, to the nearest pixel (halves to even).
int ToPixels(Length length, int dpi, long double zoom) {
    return int(std::nearbyintl(length.Units() * zoom * dpi / 254000));
}

} // namespace

void TFmMainDesign::ConnectZoom() {
    vcrlr1->SetUnits(ruCM);
    vcrlr2->SetUnits(ruCM);
    connect(pnl3, &TVecScrollBox::OnHScroll, this, &TFmMainDesign::pnl3HScroll, Qt::UniqueConnection);
    connect(pnl3, &TVecScrollBox::OnVScroll, this, &TFmMainDesign::pnl3VScroll, Qt::UniqueConnection);
    // Qt gives the wheel to the widget under the pointer, a panel's number box included; the main
    // window decides first what the wheel does over the view and the property holder.
    qApp->installEventFilter(this);
}

bool TFmMainDesign::IsWheelArea(QObject* watched) const {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget && (widget == panelHoder || panelHoder->isAncestorOf(widget) || pnl3->isAncestorOf(widget));
}

void TFmMainDesign::LayOutNow() {
    for (QWidget* widget : {static_cast<QWidget*>(topBar), static_cast<QWidget*>(leftBar),
                            static_cast<QWidget*>(this), centralWidget(), cxScrollBox1})
        widget->layout()->activate();
}

void TFmMainDesign::SetZoom(long double fZoom) {
    if (!aDesigner)
        return;
    aDesigner->SetZoom(fZoom);
    ShowZoom();
    if (!LabelPrint())
        return;
    const TLabelPrint& doc = *LabelPrint();
    const int width = ToPixels(doc.Left + doc.Width + kViewMargin, doc.DPI, fZoom);
    const int height = ToPixels(doc.Top + doc.Height + kViewMargin, doc.DPI, fZoom);
    aDesigner->resize(std::max(width, pnl3->width()), std::max(height, pnl3->height()));
    for (TVecRuler* ruler : {vcrlr1, vcrlr2}) {
        ruler->SetDPI(doc.DPI);
        ruler->SetScale(fZoom);
    }
    vcrlr1->SetOffset(ToPixels(doc.Left, doc.DPI, fZoom));
    vcrlr2->SetOffset(ToPixels(doc.Top, doc.DPI, fZoom));
    // The scroll position may stay in pixels while its millimetres change with the zoom.
    pnl3HScroll();
    pnl3VScroll();
}

void TFmMainDesign::CacuZoomByLabel() {
    if (!LabelPrint())
        return;
    const TLabelPrint& doc = *LabelPrint();
    const int w = ToPixels(doc.Width + doc.Left, doc.DPI, 1);
    const int h = ToPixels(doc.Height + doc.Top, doc.DPI, 1);
    if (w <= 0 || h <= 0) {
        SetZoom(1.0L);
        return;
    }
    const float rx = float(pnl3->width()) / float(w);
    const float ry = float(pnl3->height()) / float(h);
    // A label far larger than the view would give a zoom at or below zero; the zoom-out limit
    // is the smallest fitted zoom.
    SetZoom(std::clamp(std::min(rx, ry) - 0.2L, kZoomMin, 1.0L));
}

void TFmMainDesign::ActionLargerExecute() {
    if (aDesigner && aDesigner->Zoom() < kZoomMax)
        SetZoom(aDesigner->Zoom() + kZoomStep);
}

void TFmMainDesign::ActionSmallExecute() {
    if (aDesigner && aDesigner->Zoom() > kZoomMin)
        SetZoom(aDesigner->Zoom() - kZoomStep);
}

void TFmMainDesign::NN500Click(const QString& caption) {
    QString digits = caption;
    digits.remove(QLatin1Char('%'));
    bool ok = false;
    int percent = digits.toInt(&ok);
    if (!ok)
        percent = 200;
    SetZoom(percent / 100.0L);
}

void TFmMainDesign::pnl3HScroll() {
    if (aDesigner && aDesigner->PixelsPerMm() > 0)
        vcrlr1->SetStart(pnl3->horizontalScrollBar()->value() / aDesigner->PixelsPerMm());
}

void TFmMainDesign::pnl3VScroll() {
    if (aDesigner && aDesigner->PixelsPerMm() > 0)
        vcrlr2->SetStart(pnl3->verticalScrollBar()->value() / aDesigner->PixelsPerMm());
}

bool TFmMainDesign::FormMouseWheel(QPoint globalPos, bool down, Qt::KeyboardModifiers modifiers) {
    bool handled = false;
    const QPoint pos = mapFromGlobal(globalPos);
    if (aDesigner && QRect(pnl3->mapTo(this, QPoint(0, 0)), pnl3->size()).contains(pos)) {
        if (aDesigner->wheelMode == 1) {
            const bool horizontal = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                                  Qt::MetaModifier)) == Qt::ShiftModifier;
            pnl3->ScrollLine(horizontal ? Qt::Horizontal : Qt::Vertical, down);
        } else if (down) {
            ActionSmallExecute();
        } else {
            ActionLargerExecute();
        }
        handled = true;
    }
    if (QRect(panelHoder->mapTo(this, QPoint(0, 0)), panelHoder->size()).contains(pos)) {
        if (LabelPrint()) {
            QScrollBar* bar =
                panelHoder->PageScroll(PanelKindFor(LabelPrint()->CurPrintItem))->verticalScrollBar();
            bar->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd
                                    : QAbstractSlider::SliderSingleStepSub);
        }
        handled = true;
    }
    return handled;
}

bool TFmMainDesign::FilterWheel(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || !IsWheelArea(watched))
        return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    return delta != 0 && FormMouseWheel(wheel->globalPosition().toPoint(), delta < 0, wheel->modifiers());
}

} // namespace zentrik
