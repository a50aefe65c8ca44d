#include "barcode/datamatrix/barcode_data_matrix.h"
#include "barcode/pdf417/barcode_pdf417.h"

#include <benchmark/benchmark.h>

using namespace zentrik;

namespace {

// A text of the given length mixing words, digits and punctuation, as label data does.
QString LabelText(int length, int variant) {
    const QString unit =
        QStringLiteral("Lot 2026-%1 Batch A7/B Qty 0012345678901 Exp 12.2027; ").arg(variant);
    QString text;
    while (text.size() < length)
        text += unit;
    return text.left(length);
}

// Each iteration encodes a new text, so every round runs the whole encoding.
void BM_DataMatrix100(benchmark::State& state) {
    TBarcodeDataMatrix symbol;
    int variant = 0;
    for (auto _ : state) {
        symbol.SetText(LabelText(100, variant++ % 1000));
        benchmark::DoNotOptimize(symbol.Image().constData());
    }
}
BENCHMARK(BM_DataMatrix100)->Unit(benchmark::kMicrosecond);

void BM_PDF417_300(benchmark::State& state) {
    TBarcodePDF417 symbol;
    int variant = 0;
    for (auto _ : state) {
        symbol.SetText(LabelText(300, variant++ % 1000));
        benchmark::DoNotOptimize(symbol.Image().constData());
    }
}
BENCHMARK(BM_PDF417_300)->Unit(benchmark::kMicrosecond);

} // namespace
