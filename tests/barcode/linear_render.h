#pragma once

#include "barcode/linear/barcode.h"

#include <QImage>
#include <QString>

namespace zentrik::test {

// Paints the symbol at scale pixels per scratch pixel with bars barHeight pixels long, turned by
// angle degrees, on a white image with a quiet zone of ten modules around it.
QImage RenderSymbol(TBarcode& barcode, int angle, int scale = 2, int barHeight = 80);

// zbarimg's XML report of an image: it names the symbology modifiers (such as GS1) that the plain
// text output leaves out.
QString ZbarXml(const QImage& image);

} // namespace zentrik::test
