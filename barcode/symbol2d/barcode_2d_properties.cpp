/*
 * Copies options between two property holders of the same symbology and applies a lower bound to
 * some of the writes. Each value is read from the source's bound symbol and written to this
 * holder's own, so both symbols must be alive during a copy.
 */
#include "barcode/symbol2d/barcode_2d_properties.h"

#include <algorithm>

namespace zentrik {

// Calling an empty std::function throws, so a holder without a listener skips the call.
void TBarcode2DProperties::Changed() const {
    if (OnChange)
        OnChange();
}

void TPDF417Properties::Assign(const TBarcode2DProperties& source) {
    const auto* other = dynamic_cast<const TPDF417Properties*>(&source);
    if (other == nullptr)
        return;
    // A source whose symbol is gone throws at this first read, before anything is written.
    SetAspectRatio(other->AspectRatio());
    SetColumns(other->Columns());
    SetRows(other->Rows());
    SetErrorCorrection(other->ErrorCorrection());
    SetCodePage(other->CodePage());
    SetCompactionMode(other->CompactionMode());
    SetPixelWidth(other->PixelWidth());
    SetPixelHeight(other->PixelHeight());
}

void TDataMatrixProperties::SetPixelSize(int value) {
    Whose<TBarcodeDataMatrix>()->SetPixelSize(std::max(value, 2));
}

void TDataMatrixProperties::Assign(const TBarcode2DProperties& source) {
    const auto* other = dynamic_cast<const TDataMatrixProperties*>(&source);
    if (other == nullptr)
        return;
    SetCodePage(other->CodePage());
    // Passes the lower bound too: a source reporting 1 arrives as 2.
    SetPixelSize(other->PixelSize());
    SetSymbolSize(other->SymbolSize());
    SetEncoding(other->Encoding());
}

void TQRProperties::SetPixelSize(int value) {
    Whose<TBarcodeQR>()->SetPixelSize(std::max(value, 2));
}

void TQRProperties::Assign(const TBarcode2DProperties& source) {
    const auto* other = dynamic_cast<const TQRProperties*>(&source);
    if (other == nullptr)
        return;
    SetEncoding(other->Encoding());
    SetQuietZone(other->QuietZone());
    SetErrorLevels(other->ErrorLevels());
}

} // namespace zentrik
