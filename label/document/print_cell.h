#pragma once

#include "platform/length.h"

#include <QImage>
#include <QPoint>

namespace zentrik {

class TCanvas;
class TLabelPrint;

// The cell of row and column on the sheet, in millimetres from the paper's corner.
void CellOffset(const TLabelPrint& label, int row, int column, Length& xOff, Length& yOff);
// The label frame (when asked) and every element at the cell, turned by the label's rotation.
void PrintCell(TLabelPrint& label, TCanvas& canvas, Length xOff, Length yOff, double dx, double dy,
               bool withFrame);
// Puts a cell drawn at dpiX x dpiY dots per inch on the page at `at` (in those dots), each pixel
// of the image on one dot of that grid whatever units the page's device counts in: a system
// queue's painter may count finer ones than the printer's own dots.
void PlaceCellImage(TCanvas& page, const QImage& image, QPoint at, int dpiX, int dpiY);

} // namespace zentrik
