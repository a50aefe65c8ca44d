#include "barcode/linear/barcode.h"
#include "common/two_texts.h"
#include "platform/canvas.h"

#include <benchmark/benchmark.h>

// Targets: at least 200,000 EAN-13 encodings per second on one core; the encoding and the scratch
// bitmap (one pixel per module) must not grow with the target resolution, so scratch_pixels stays
// the same for every scale of BM_Draw.

namespace {

using namespace zentrik;

struct Sample {
    TBarcodeType typ;
    const char* text;
};

const Sample kSamples[] = {
    {bcCodeEAN13, "590123412345"},
    {bcCode128, "Zentrik-2026/12 0109501101020917"},
    {bcCode39, "LABEL-000123"},
};

void BM_Encode(benchmark::State& state) {
    const Sample& sample = kSamples[state.range(0)];
    TBarcode barcode;
    barcode.SetTyp(sample.typ);
    barcode.SetChecksum(true);
    const std::array<QByteArray, 2> texts = bench::TwoTexts(sample.text);
    int turn = 0;
    for (auto _ : state) {
        barcode.SetText(texts[turn++ & 1]);
        benchmark::DoNotOptimize(barcode.GetWidth());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::string(BCdata[sample.typ].Name));
}
BENCHMARK(BM_Encode)->DenseRange(0, 2);

// Encoding plus drawing into a label-sized bitmap; range(1) multiplies the target resolution.
void BM_Draw(benchmark::State& state) {
    const Sample& sample = kSamples[state.range(0)];
    const int scale = int(state.range(1));
    TBarcode barcode;
    barcode.SetTyp(sample.typ);
    barcode.SetChecksum(true);
    barcode.SetText(sample.text);
    const int width = barcode.GetWidth();
    QImage target = MakeBitmap(width * scale, 40 * scale);
    TCanvas canvas(target);
    const std::array<QByteArray, 2> texts = bench::TwoTexts(sample.text);
    int turn = 0;
    for (auto _ : state) {
        barcode.SetText(texts[turn++ & 1]);
        barcode.DrawBarcode(canvas, target.rect(), false);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::string(BCdata[sample.typ].Name));
    state.counters["scratch_pixels"] = double(width) * barcode.Height();
}
BENCHMARK(BM_Draw)->ArgsProduct({{0, 1, 2}, {1, 4, 16}});

} // namespace
