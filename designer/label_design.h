#pragma once

#include "designer/canvas_openers.h"

#include <QWidget>

namespace zentrik {

class TLabelPrint;

// The design canvas inside the main window's scroll box: shows the current document at the zoom.
// The main window sizes it (SetZoom) and points it at the document it owns.
class TLabelDesign : public QWidget {
    Q_OBJECT
public:
    explicit TLabelDesign(QWidget* parent = nullptr);

    // 1.0 shows the label at its own resolution, DPI / 25.4 pixels per millimetre.
    double Zoom() const { return FZoom; }
    void SetZoom(double zoom);

    TLabelPrint* LabelPrint = nullptr;
    // The windows a double click opens, provided by the main window.
    TCanvasOpeners Openers;
    // 1: the mouse wheel scrolls the view; 0: it zooms.
    int wheelMode = 1;

    // Every text that sizes itself to its content measures itself again (the fonts of the
    // screen may have changed while the window was inactive).
    void UpdateTextSize();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double FZoom = 1.0;
};

} // namespace zentrik
