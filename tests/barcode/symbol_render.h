#pragma once

#include "barcode/symbol2d/barcode_2d_base.h"
#include "platform/canvas.h"

#include <QImage>

namespace zentrik::test {

// The symbol drawn at scale 1 without its text line, inside a white margin of the given modules.
inline QImage RenderSymbol(TBarcode2DBase& symbol, int marginModules) {
    symbol.SetShowText(false);
    symbol.SetQuietZone(marginModules * symbol.PixelWidth());
    QImage image = MakeBitmap(symbol.Width(), symbol.Height());
    TCanvas canvas(image);
    symbol.Draw2DBarcode(canvas, 1.0, 1.0, 0, 0);
    return image;
}

} // namespace zentrik::test
