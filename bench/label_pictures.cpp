// Picture and 2D elements at label resolution. Targets: a 300-dpi picture with a quarter turn
// renders in at most 2 ms; redrawing a picture element that has not changed only stretches its
// ready bitmap (BM_PictureRedraw well under BM_PictureRenderQuarterTurn); one 2D code per printed
// label, symbol picture file included, under 5 ms. Qt scales large images on several threads, so
// the times are real time.
#include "label/document/label_print.h"
#include "label/elements/label_bar2d.h"
#include "label/elements/label_pic.h"
#include "label/foundation/log.h"

#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zentrik;

namespace {

// A 60 x 40 mm picture element of a 600 x 400 photo-like PNG on a 300-dpi label.
struct PictureLabel {
    QTemporaryDir dir;
    TLabelPrint doc;
    TLabelPic pic{&doc};

    PictureLabel() {
        doc.DPI = 300;
        QImage image(600, 400, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        QImageWriter(path, "png").write(image);
        pic.LoadImageFromFile(path);
        pic.SetWidth(Length::FromMm(60));
        pic.SetHeight(Length::FromMm(40));
    }
};

// Angle 1: drawn upright, then turned a quarter.
void BM_PictureRenderQuarterTurn(benchmark::State& state) {
    PictureLabel label;
    QImage bits;
    for (auto _ : state) {
        label.pic.GenBits(300 / 25.4, 1, bits);
        benchmark::DoNotOptimize(bits.constBits());
    }
}
BENCHMARK(BM_PictureRenderQuarterTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PictureRedraw(benchmark::State& state) {
    PictureLabel label;
    QImage page = MakeBitmap(900, 600);
    TCanvas canvas(page);
    for (auto _ : state)
        label.pic.DrawSelf(canvas, Length(), Length(), 1, false);
}
BENCHMARK(BM_PictureRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Bar2DPrintedLabel(benchmark::State& state) {
    QTemporaryDir dir;
    TLog log(dir.path());
    gLog = &log;
    TLabelPrint doc;
    TLabelBar2D bar(&doc);
    bar.SetWidth(Length::FromMm(25));
    bar.SetHeight(Length::FromMm(25));
    QImage page = MakeBitmap(1000, 1000);
    TCanvas canvas(page);
    int n = 0;
    for (auto _ : state) {
        bar.SetText(QStringLiteral("https://example.com/item/%1").arg(n++));
        bar.PrintSelf(canvas, Length(), Length(), 300 / 25.4, 300 / 25.4);
    }
    gLog = nullptr;
}
BENCHMARK(BM_Bar2DPrintedLabel)->Unit(benchmark::kMillisecond);

} // namespace
