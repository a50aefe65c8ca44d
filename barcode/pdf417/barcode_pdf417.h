#pragma once

#include "barcode/pdf417/pdf417_encoder.h"
#include "barcode/symbol2d/barcode_2d_base.h"

#include <QByteArray>
#include <vector>

namespace zentrik {

// The PDF417 symbology. Every writer that changes a value encodes again at once and throws the
// encoding's failure; a failed encoding leaves no symbol and the next write encodes again, even with
// the same value.
class TBarcodePDF417 : public TBarcode2DBase {
public:
    TBarcodePDF417();

    void SetText(const QString& value) override;
    double AspectRatio() const { return FAspectRatio; }
    void SetAspectRatio(double value);
    // Requested data columns and rows, 0 = automatic.
    int Columns() const { return FColumns; }
    void SetColumns(int value);
    int Rows() const { return FRows; }
    void SetRows(int value);
    PDF417ErrorCorrection ErrorCorrection() const { return FErrorCorrection; }
    void SetErrorCorrection(PDF417ErrorCorrection value);
    // The page of texts that go beyond Latin-1.
    int CodePage() const { return FCodePage; }
    void SetCodePage(int value);
    PDF417CompactionMode CompactionMode() const { return FCompactionMode; }
    void SetCompactionMode(PDF417CompactionMode value);

    // The last encoding: data columns, error-correction level and every codeword.
    int CodeColumns() const { return codeColumns; }
    int ErrorLevel() const { return errorLevel; }
    const std::vector<int>& Codewords() const { return codewords; }

    // The base's options and this symbol's options, then one encoding of the copied text.
    void Assign(const TBarcode2DBase& source) override;

private:
    template <typename T> void Store(T& field, const T& value);
    void Encode();
    QByteArray TextBytes() const;
    void LayOut();

    int codeColumns = 0;
    int FRows = 0;
    int FColumns = 0;
    std::vector<int> codewords;
    int errorLevel = 0;
    PDF417ErrorCorrection FErrorCorrection = PDF417ErrorCorrection::AutoCorr;
    PDF417CompactionMode FCompactionMode = PDF417CompactionMode::AutoCompaction;
    QByteArray bytes;
    double FAspectRatio = 0.5;
    int FCodePage = 437;
    bool FEncoded = false;
};

} // namespace zentrik
