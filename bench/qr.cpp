// QR encoding and drawing. Target: a version-10 symbol (level M, byte mode) encodes in under
// 0.5 ms on one core; bench_peer compares these cases with the peer library.
#include "barcode/qr/barcode_qr.h"

#include <benchmark/benchmark.h>

using namespace zentrik;

namespace {

// The longest lower-case text that the version holds at level M in byte mode.
QString TextForVersion(int version) {
    const TVersion* v = TVersion::GetVersionForNumber(version);
    const int bits =
        v->DataCodewords(TErrorCorrectionLevel::ForLevel(ecM)) * 8 - 4 - CharacterCountBits(qmByte, version);
    QString text;
    for (int i = 0; i < bits / 8; ++i)
        text += QChar('a' + i % 26);
    return text;
}

void BM_EncodeQR(benchmark::State& state) {
    const int version = int(state.range(0));
    const QString text = TextForVersion(version);
    for (auto _ : state) {
        TEncoder encoder;
        TQRCode code;
        encoder.EncodeText(text, qrISO88591, TErrorCorrectionLevel::ForLevel(ecM), code);
        if (encoder.EncoderError || code.Version != version)
            state.SkipWithError("wrong version");
        benchmark::DoNotOptimize(code);
    }
}
BENCHMARK(BM_EncodeQR)->Arg(2)->Arg(10)->Unit(benchmark::kMicrosecond);

// The symbol object's whole chain: encoding and the module bitmap.
void BM_BarcodeQRText(benchmark::State& state) {
    const QString texts[2] = {TextForVersion(int(state.range(0))),
                              TextForVersion(int(state.range(0))).toUpper()};
    TBarcodeQR qr;
    qr.SetErrorLevels(ecM);
    qr.SetEncoding(qrISO88591);
    int i = 0;
    for (auto _ : state) {
        qr.SetText(texts[i++ % 2]); // a new text each time, so it encodes
        benchmark::DoNotOptimize(qr.Image().constData());
    }
}
BENCHMARK(BM_BarcodeQRText)->Arg(2)->Arg(10)->Unit(benchmark::kMicrosecond);

// Drawing at scale 1 and 0.5, both straight onto a target of the drawn size.
void BM_DrawQR(benchmark::State& state) {
    TBarcodeQR qr;
    qr.SetErrorLevels(ecM);
    qr.SetText(TextForVersion(int(state.range(0))));
    qr.SetQuietZone(4);
    qr.SetShowText(false);
    const double scale = state.range(1) / 100.0;
    QImage image = MakeBitmap(int(qr.Width() * scale), int(qr.Height() * scale));
    TCanvas canvas(image);
    for (auto _ : state)
        qr.Draw2DBarcode(canvas, scale, scale, 0, 0);
}
BENCHMARK(BM_DrawQR)->Args({2, 100})->Args({10, 100})->Args({10, 50})->Unit(benchmark::kMicrosecond);

} // namespace
