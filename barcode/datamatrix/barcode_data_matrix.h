#pragma once

#include "barcode/datamatrix/data_matrix_encoder.h"
#include "barcode/symbol2d/barcode_2d_base.h"

#include <vector>

namespace zentrik {

// The DataMatrix (ECC 200) symbology. The text goes through a Windows code page to bytes, is
// encoded with one of the six encodations and laid out in the smallest fitting (or a fixed) size.
// Encoding never throws: a failure's message goes into ErrorText, which the view draws instead of
// the symbol.
class TBarcodeDataMatrix : public TBarcode2DBase {
public:
    TBarcodeDataMatrix();

    // Encodes when the value differs from the current text.
    void SetText(const QString& value) override;
    DatamatrixSymbolSize SymbolSize() const { return FSymbolSize; }
    // The option writers encode every time, also for an unchanged value.
    void SetSymbolSize(DatamatrixSymbolSize value);
    DatamatrixEncoding Encoding() const { return FEncoding; }
    void SetEncoding(DatamatrixEncoding value);
    int CodePage() const { return FCodePage; }
    void SetCodePage(int value);
    int PixelSize() const { return FPixelWidth; }
    void SetPixelSize(int value);

    // The base's options and this symbol's options, then the symbol of the copied text.
    void Assign(const TBarcode2DBase& source) override;

private:
    void Encode();
    void EncodeBytes(const QByteArray& bytes, bool fnc1);

    DatamatrixSymbolSize FSymbolSize = DatamatrixSymbolSize::AutoSize;
    DatamatrixEncoding FEncoding = DatamatrixEncoding::Auto;
    int FCodePage = 1251;
    std::vector<int> FPlace;
};

} // namespace zentrik
