#pragma once

#include "platform/length.h"

namespace zentrik {

class TCanvas;
class TLabelPrint;

// The cell of row and column on the sheet, in millimetres from the paper's corner.
void CellOffset(const TLabelPrint& label, int row, int column, Length& xOff, Length& yOff);
// The label frame (when asked) and every element at the cell, turned by the label's rotation.
void PrintCell(TLabelPrint& label, TCanvas& canvas, Length xOff, Length yOff, double dx, double dy,
               bool withFrame);

} // namespace zentrik
