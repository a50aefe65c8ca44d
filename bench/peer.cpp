// Our symbols timed beside a mature open-source barcode library on the very inputs and options of
// the barcode benchmarks. Each iteration runs our work and then the peer's, so a machine busy with
// other work slows both alike; every case reports both times and their ratio (ours / peer's,
// below 1 we are faster). Targets: encoding at most 1.0 (DataMatrix from 10 characters up);
// drawing (encode plus raster at the same module size) at most 1.0, a QR symbol at half the module
// size no slower than at full size.
#include "barcode/datamatrix/barcode_data_matrix.h"
#include "barcode/linear/barcode.h"
#include "barcode/pdf417/barcode_pdf417.h"
#include "barcode/qr/barcode_qr.h"
#include "common/two_texts.h"
#include "platform/canvas.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <time.h>
#include <vector>
#include <zint.h>

using namespace zentrik;

namespace {

using Clock = std::chrono::steady_clock;

struct ZintDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using ZintSymbol = std::unique_ptr<zint_symbol, ZintDeleter>;

// The peer's symbol with the options of one case.
struct PeerOptions {
    int symbology;
    int option1 = -1;
    int option2 = 0;
    float scale = 1.0f;
    float height = 0.0f;
    int outputOptions = 0;
};

ZintSymbol MakePeer(const PeerOptions& options) {
    ZintSymbol symbol(ZBarcode_Create());
    symbol->symbology = options.symbology;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = options.option1;
    symbol->option_2 = options.option2;
    symbol->scale = options.scale;
    symbol->show_hrt = 0;
    symbol->output_options = options.outputOptions;
    if (options.height > 0)
        symbol->height = options.height;
    return symbol;
}

void PeerEncode(benchmark::State& state, zint_symbol* symbol, const QByteArray& text) {
    ZBarcode_Clear(symbol);
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.constData()), int(text.size())) >=
        5)
        state.SkipWithError(symbol->errtxt);
}

void PeerDraw(benchmark::State& state, zint_symbol* symbol, const QByteArray& text) {
    PeerEncode(state, symbol, text);
    if (ZBarcode_Buffer(symbol, 0) >= 5)
        state.SkipWithError(symbol->errtxt);
    benchmark::DoNotOptimize(symbol->bitmap);
}

// The calling thread's processor time: a thread that the machine's other work puts aside for a
// while is not charged for the wait.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double>& values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Runs ours and the peer's work in turn, batch times each per iteration, and reports the mean
// time of one run of each and the ratio. The iteration time is ours. On a machine shared with
// other work the means drift with its load; ratio_median compares the medians of each side's
// processor time per iteration, which a busy machine disturbs much less.
void Interleave(benchmark::State& state, int batch, const std::function<void()>& ours,
                const std::function<void()>& peer) {
    Clock::duration oursTotal{};
    Clock::duration peerTotal{};
    std::vector<double> oursCpu;
    std::vector<double> peerCpu;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = ThreadSeconds();
        for (int i = 0; i < batch; ++i)
            ours();
        const auto t1 = Clock::now();
        const double c1 = ThreadSeconds();
        for (int i = 0; i < batch; ++i)
            peer();
        const auto t2 = Clock::now();
        const double c2 = ThreadSeconds();
        oursTotal += t1 - t0;
        peerTotal += t2 - t1;
        oursCpu.push_back(c1 - c0);
        peerCpu.push_back(c2 - c1);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double runs = double(state.iterations()) * batch;
    const double oursUs = std::chrono::duration<double, std::micro>(oursTotal).count() / runs;
    const double peerUs = std::chrono::duration<double, std::micro>(peerTotal).count() / runs;
    state.counters["ours_us"] = oursUs;
    state.counters["peer_us"] = peerUs;
    state.counters["ratio"] = peerUs > 0 ? oursUs / peerUs : 0;
    const double peerMedian = Median(peerCpu);
    state.counters["ratio_median"] = peerMedian > 0 ? Median(oursCpu) / peerMedian : 0;
}

struct Linear {
    TBarcodeType typ;
    const char* text;
    int peerSymbology;
    int peerCheck;
};

const Linear kLinear[] = {
    {bcCodeEAN13, "590123412345", BARCODE_EANX, 0},
    {bcCode128, "Zentrik-2026/12 0109501101020917", BARCODE_CODE128, 0},
    {bcCode39, "LABEL-000123", BARCODE_CODE39, 1},
};

TBarcode MakeLinear(const Linear& sample) {
    TBarcode barcode;
    barcode.SetTyp(sample.typ);
    barcode.SetChecksum(true);
    barcode.SetText(sample.text);
    return barcode;
}

void BM_PeerEncode1D(benchmark::State& state) {
    const Linear& sample = kLinear[state.range(0)];
    TBarcode barcode = MakeLinear(sample);
    const ZintSymbol peer = MakePeer({sample.peerSymbology, -1, sample.peerCheck});
    const QByteArray text(sample.text);
    const std::array<QByteArray, 2> texts = bench::TwoTexts(text);
    int turn = 0;
    Interleave(
        state, 16,
        [&] {
            barcode.SetText(texts[turn++ & 1]);
            benchmark::DoNotOptimize(barcode.GetWidth());
        },
        [&] { PeerEncode(state, peer.get(), text); });
    state.SetLabel(std::string(BCdata[sample.typ].Name));
}
BENCHMARK(BM_PeerEncode1D)->DenseRange(0, 2)->UseManualTime();

// range(1) is the module size in pixels; the peer's scale 1 draws two pixels per module.
void BM_PeerDraw1D(benchmark::State& state) {
    const Linear& sample = kLinear[state.range(0)];
    const int scale = int(state.range(1));
    TBarcode barcode = MakeLinear(sample);
    QImage target = MakeBitmap(barcode.GetWidth() * scale, 40 * scale);
    TCanvas canvas(target);
    const ZintSymbol peer = MakePeer({sample.peerSymbology, -1, sample.peerCheck, scale / 2.0f, 40});
    const QByteArray text(sample.text);
    const std::array<QByteArray, 2> texts = bench::TwoTexts(text);
    int turn = 0;
    Interleave(
        state, 1,
        [&] {
            barcode.SetText(texts[turn++ & 1]);
            barcode.DrawBarcode(canvas, target.rect(), false);
        },
        [&] { PeerDraw(state, peer.get(), text); });
    state.SetLabel(std::string(BCdata[sample.typ].Name));
}
BENCHMARK(BM_PeerDraw1D)->ArgsProduct({{0, 1, 2}, {1, 4, 16}})->UseManualTime();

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

constexpr int kPeerLevelM = 2;

void BM_PeerEncodeQR(benchmark::State& state) {
    const int version = int(state.range(0));
    const QString text = TextForVersion(version);
    const QByteArray bytes = text.toLatin1();
    const ZintSymbol peer = MakePeer({BARCODE_QRCODE, kPeerLevelM});
    Interleave(
        state, 1,
        [&] {
            TEncoder encoder;
            TQRCode code;
            encoder.EncodeText(text, qrISO88591, TErrorCorrectionLevel::ForLevel(ecM), code);
            if (encoder.EncoderError || code.Version != version)
                state.SkipWithError("wrong version");
            benchmark::DoNotOptimize(code);
        },
        [&] { PeerEncode(state, peer.get(), bytes); });
}
BENCHMARK(BM_PeerEncodeQR)->Arg(1)->Arg(2)->Arg(6)->Arg(10)->UseManualTime();

// Encoding and drawing at four pixels per module (range(1) = 100) or two (50), quiet zone of four
// modules. Two texts alternate so that our symbol object encodes on every round.
void BM_PeerDrawQR(benchmark::State& state) {
    const QString first = TextForVersion(int(state.range(0)));
    const QString texts[2] = {first, QString(first).replace(0, 1, QChar('z'))};
    const QByteArray bytes[2] = {texts[0].toLatin1(), texts[1].toLatin1()};
    const double scale = state.range(1) / 100.0;
    TBarcodeQR qr;
    qr.SetErrorLevels(ecM);
    qr.SetEncoding(qrISO88591);
    qr.SetText(first);
    qr.SetQuietZone(4);
    qr.SetShowText(false);
    QImage image = MakeBitmap(qr.Width(), qr.Height());
    TCanvas canvas(image);
    const ZintSymbol peer =
        MakePeer({BARCODE_QRCODE, kPeerLevelM, 0, float(2 * scale), 0, BARCODE_QUIET_ZONES});
    int i = 0;
    int j = 0;
    Interleave(
        state, 1,
        [&] {
            qr.SetText(texts[i++ % 2]);
            qr.Draw2DBarcode(canvas, scale, scale, 0, 0);
        },
        [&] { PeerDraw(state, peer.get(), bytes[j++ % 2]); });
}
BENCHMARK(BM_PeerDrawQR)->Args({2, 100})->Args({10, 100})->Args({10, 50})->UseManualTime();

// A text of the given length mixing words, digits and punctuation, as label data does.
QString LabelText(int length, int variant) {
    const QString unit =
        QStringLiteral("Lot 2026-%1 Batch A7/B Qty 0012345678901 Exp 12.2027; ").arg(variant);
    QString text;
    while (text.size() < length)
        text += unit;
    return text.left(length);
}

// Texts are made before the timing; each round's text differs from the one before, so our symbol
// object encodes every time.
template <class Symbol> void Peer2D(benchmark::State& state, int peerSymbology) {
    const int length = int(state.range(0));
    std::vector<QString> texts;
    std::vector<QByteArray> bytes;
    for (int variant = 0; variant < 1000; ++variant) {
        texts.push_back(
            (QString::number(variant) + QLatin1Char(' ') + LabelText(length, variant)).left(length));
        bytes.push_back(texts.back().toLatin1());
    }
    Symbol symbol;
    const ZintSymbol peer = MakePeer({peerSymbology});
    size_t ours = 0;
    size_t theirs = 0;
    Interleave(
        state, 1,
        [&] {
            symbol.SetText(texts[ours++ % texts.size()]);
            benchmark::DoNotOptimize(symbol.Image().constData());
        },
        [&] { PeerEncode(state, peer.get(), bytes[theirs++ % bytes.size()]); });
}

void BM_PeerDataMatrix(benchmark::State& state) {
    Peer2D<TBarcodeDataMatrix>(state, BARCODE_DATAMATRIX);
}
BENCHMARK(BM_PeerDataMatrix)->Arg(10)->Arg(100)->Arg(300)->UseManualTime();

void BM_PeerPDF417(benchmark::State& state) {
    Peer2D<TBarcodePDF417>(state, BARCODE_PDF417);
}
BENCHMARK(BM_PeerPDF417)->Arg(10)->Arg(100)->Arg(300)->UseManualTime();

} // namespace
