// The design canvas during a drag. Target: one repaint of an A4 label at 300 dpi with 50 mixed
// elements under 40 ms on one core (BM_CanvasRepaintDuringDrag), and resident memory flat over
// 1,000 repaints (BM_CanvasRepaintMemory: rss_growth_MB near 0).
#include "common/process_memory.h"
#include "designer/document_controller.h"
#include "designer/label_design.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_bar2d.h"
#include "label/elements/label_convert.h"
#include "label/elements/label_line.h"
#include "label/elements/label_rect.h"
#include "label/elements/label_text.h"

#include <QImage>
#include <benchmark/benchmark.h>

using namespace zentrik;

namespace {

// An A4 label at 300 dpi with ten each of texts, shapes, lines, inverted blocks, 1D and 2D codes
// spread over the page, one text selected for the drag, shown at a fitted zoom.
struct DragScene {
    TDocumentController controller{std::make_unique<TLabelPrint>()};
    TLabelPrint& doc = *controller.Document();
    TLabelDesign canvas{controller};
    QImage screen;

    DragScene() {
        doc.DPI = 300;
        doc.Width = Length::FromMm(210);
        doc.Height = Length::FromMm(297);
        for (int i = 0; i < 10; ++i) {
            const double y = 5 + i * 28;
            Place(std::make_unique<TLabelText>(&doc), 5, y, 60, y + 8, QStringLiteral("Item %1").arg(i));
            Place(std::make_unique<TLabelRect>(&doc), 65, y, 95, y + 20, QString());
            Place(std::make_unique<TLabelLine>(&doc), 100, y, 130, y + 20, QString());
            Place(std::make_unique<TLabelConvert>(&doc), 135, y, 150, y + 10, QString());
            Place(std::make_unique<TLabelBar1D>(&doc), 100, y + 21, 150, y + 27,
                  QStringLiteral("1234567%1").arg(i));
            Place(std::make_unique<TLabelBar2D>(&doc), 155, y, 180, y + 25,
                  QStringLiteral("Zentrik %1").arg(i));
        }
        doc.SelectObj(Length::FromMm(10), Length::FromMm(8));
        canvas.SetZoom(0.3L);
        canvas.resize(int(260 * 300 / 25.4 * 0.3), int(347 * 300 / 25.4 * 0.3));
        screen = QImage(canvas.size(), QImage::Format_RGB32);
        doc.StartMoving(Length::FromMm(10), Length::FromMm(8));
    }

    void Place(std::unique_ptr<TLabelItem> item, double left, double top, double right, double bottom,
               const QString& text) {
        TLabelItem* added = doc.AddItem(std::move(item));
        added->Left = Length::FromMm(left);
        added->Top = Length::FromMm(top);
        added->Right = Length::FromMm(right);
        added->Bottom = Length::FromMm(bottom);
        if (!text.isEmpty())
            added->SetText(text);
    }

    // One step of the drag and the repaint it causes.
    void Step(int i) {
        doc.DoingMoving(Length::FromMm(10 + i % 20), Length::FromMm(8));
        canvas.Invalidate();
        canvas.render(&screen);
    }
};

void BM_CanvasRepaintDuringDrag(benchmark::State& state) {
    DragScene scene;
    int i = 0;
    for (auto _ : state)
        scene.Step(i++);
}
BENCHMARK(BM_CanvasRepaintDuringDrag)->Unit(benchmark::kMillisecond);

void BM_CanvasRepaintMemory(benchmark::State& state) {
    DragScene scene;
    for (int i = 0; i < 20; ++i)
        scene.Step(i);
    const int64_t before = bench::CurrentRss();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            scene.Step(i);
    state.counters["rss_growth_MB"] = double(bench::CurrentRss() - before) / 1e6;
}
BENCHMARK(BM_CanvasRepaintMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
