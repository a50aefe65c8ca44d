/*
 * Turns text into a DataMatrix module bitmap and renews it when the text, size, encoding or code
 * page is set. Encode maps the text to code page bytes, and EncodeBytes chooses the size,
 * completes the codewords and draws them. Either stage may fail, which sets FErrorText and leaves
 * the previous image and dimensions in place.
 */
#include "barcode/datamatrix/barcode_data_matrix.h"

#include "platform/code_page.h"

namespace zentrik {

namespace {

const QString kFnc1 = QStringLiteral("&1;");
constexpr int kFnc1Codeword = 232;

} // namespace

TBarcodeDataMatrix::TBarcodeDataMatrix() {
    FPixelWidth = 4;
    FPixelHeight = 4;
    Encode();
}

void TBarcodeDataMatrix::SetText(const QString& value) {
    if (value == FText)
        return;
    FText = value;
    Encode();
}

void TBarcodeDataMatrix::SetSymbolSize(DatamatrixSymbolSize value) {
    FSymbolSize = value;
    Encode();
}

void TBarcodeDataMatrix::SetEncoding(DatamatrixEncoding value) {
    FEncoding = value;
    Encode();
}

void TBarcodeDataMatrix::SetCodePage(int value) {
    FCodePage = value;
    Encode();
}

// Needs no new encoding: the bitmap is drawn in modules, whatever their pixel size.
void TBarcodeDataMatrix::SetPixelSize(int value) {
    FPixelWidth = value;
    FPixelHeight = value;
}

void TBarcodeDataMatrix::Assign(const TBarcode2DBase& source) {
    TBarcode2DBase::Assign(source);
    // Sets the fields directly, as each setter would encode again; a source of another symbology
    // leaves them unchanged.
    if (const auto* other = dynamic_cast<const TBarcodeDataMatrix*>(&source)) {
        FSymbolSize = other->FSymbolSize;
        FEncoding = other->FEncoding;
        FCodePage = other->FCodePage;
    }
    Encode();
}

// A leading "&1;" marks GS1 data (FNC1 first); further ones separate its fields with GS.
void TBarcodeDataMatrix::Encode() {
    FErrorText.clear();
    // Searching from index 1 passes over a leading marker: "&1;01&1;10" keeps its first and gets
    // GS for its second.
    const qsizetype rest = FText.indexOf(kFnc1, 1);
    if (rest > 0)
        FText = FText.left(rest) + FText.mid(rest).replace(kFnc1, QStringLiteral("\x1d"));
    const bool fnc1 = FText.startsWith(kFnc1);
    const auto converted = ToCodePage(fnc1 ? FText.mid(kFnc1.size()) : FText, FCodePage);
    if (!converted) {
        FErrorText = QStringLiteral("Code page %1 is not available.").arg(FCodePage);
        return;
    }
    EncodeBytes(converted->bytes, fnc1);
}

void TBarcodeDataMatrix::EncodeBytes(const QByteArray& bytes, bool fnc1) {
    TDataMatrixCodewords codewords;
    // Goes in before the size search, which deducts it from the capacity: 10 x 10 holds 3 data
    // codewords, leaving 2, enough for the digit pairs of "0112".
    if (fnc1)
        codewords.push_back(kFnc1Codeword);
    const auto value = EncodeDataMatrixInSize(FEncoding, bytes, codewords, FSymbolSize);
    if (!value) {
        FErrorText = FSymbolSize == DatamatrixSymbolSize::AutoSize ? QStringLiteral("The text is too big.")
                                                                   : QStringLiteral(" The text is too big.");
        return;
    }
    const TDataMatrixSize& size = DataMatrixSize(*value);
    // Must precede drawing, as the placement also refers to error correction codewords.
    CompleteDataMatrixCodewords(codewords, size);
    FPlace = DataMatrixPlacement(*value);
    FHeight = size.rows;
    FWidth = size.columns;
    FImage = DrawDataMatrix(size, FPlace, codewords);
}

} // namespace zentrik
