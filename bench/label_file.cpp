// Saving and loading a label whose data table holds 100,000 rows (a table stream of about 34 MB).
// Targets: each in at most 300 ms, a load's peak memory at most twice the stream. Compression runs
// on several threads, so the times are real time.
// Loading labels of 1,000, 10,000 and 50,000 elements: the time and the peak memory per element
// stay flat as the label grows, 50,000 elements in well under a second.
#include "common/process_memory.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_line.h"
#include "label/elements/label_rect.h"
#include "label/elements/label_text.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <map>

using namespace zentrik;
using namespace zentrik::bench;

namespace {

constexpr int kRows = 100000;

void FillTable(TMemTable& table) {
    for (int i = 0; i < kRows; ++i) {
        table.Append();
        table.SetFieldValue("id", i + 1);
        for (int f = 1; f <= 8; ++f)
            table.SetFieldValue(QStringLiteral("field%1").arg(f),
                                QStringLiteral("R%1-F%2-%3").arg(i).arg(f).arg(i * 7919 % 100003));
        table.SetFieldValue("print_cnt", i % 3);
        table.SetFieldValue("print_time", QStringLiteral("2026-12-12 10:%1:%2")
                                              .arg(i / 60 % 60, 2, 10, QChar('0'))
                                              .arg(i % 60, 2, 10, QChar('0')));
        table.Post();
    }
}

struct LabelWithTable {
    QTemporaryDir dir;
    QString path = dir.filePath("big.zlt");
    TLabelPrint doc;
    int64_t tableBytes = 0;

    LabelWithTable() {
        doc.Items.push_back(std::make_unique<TLabelLine>(&doc));
        doc.Items.push_back(std::make_unique<TLabelRect>(&doc));
        FillTable(doc.DataTable());
        tableBytes = doc.DataTable().SaveToStream().size();
        doc.SaveToFile(path);
    }
};

LabelWithTable& Fixture() {
    static LabelWithTable fixture;
    return fixture;
}

void ReportMemory(benchmark::State& state, int64_t before) {
    const int64_t tableBytes = Fixture().tableBytes;
    state.counters["table_MB"] = double(tableBytes) / 1e6;
    state.counters["peak_over_table"] = double(PeakRss() - before) / double(tableBytes);
}

void BM_SaveLabel(benchmark::State& state) {
    LabelWithTable& f = Fixture();
    ResetPeakRss();
    const int64_t before = CurrentRss();
    for (auto _ : state)
        f.doc.SaveToFile(f.path);
    ReportMemory(state, before);
}

void BM_LoadLabel(benchmark::State& state) {
    LabelWithTable& f = Fixture();
    ResetPeakRss();
    const int64_t before = CurrentRss();
    for (auto _ : state) {
        TLabelPrint doc;
        doc.LoadFromFile(f.path);
        benchmark::DoNotOptimize(doc.DataTable().RecordCount());
    }
    ReportMemory(state, before);
}

// A label of that many elements, a mix of texts, barcodes, lines and rectangles.
struct LabelWithElements {
    QTemporaryDir dir;
    QString path = dir.filePath("elements.zlt");

    explicit LabelWithElements(int count) {
        TLabelPrint doc;
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<TLabelItem> item;
            switch (i % 4) {
            case 0:
                item = std::make_unique<TLabelText>(&doc);
                break;
            case 1:
                item = std::make_unique<TLabelBar1D>(&doc);
                break;
            case 2:
                item = std::make_unique<TLabelLine>(&doc);
                break;
            default:
                item = std::make_unique<TLabelRect>(&doc);
                break;
            }
            item->Name = QStringLiteral("E%1").arg(i);
            item->Order = i + 1;
            if (i % 4 < 2)
                item->SetText(QString::number(100000 + i));
            doc.Items.push_back(std::move(item));
        }
        doc.SaveToFile(path);
    }
};

LabelWithElements& ElementsFixture(int count) {
    static std::map<int, std::unique_ptr<LabelWithElements>> fixtures;
    auto& fixture = fixtures[count];
    if (!fixture)
        fixture = std::make_unique<LabelWithElements>(count);
    return *fixture;
}

// Each load starts as a program's first does: the memory freed before it has gone back to the
// system, so its time counts the pages it takes and every size is timed alike, and the peak
// counts the load alone.
void BM_LoadElements(benchmark::State& state) {
    const int count = int(state.range(0));
    LabelWithElements& f = ElementsFixture(count);
    malloc_trim(0);
    ResetPeakRss();
    const int64_t before = CurrentRss();
    for (auto _ : state) {
        {
            TLabelPrint doc;
            doc.LoadFromFile(f.path);
            benchmark::DoNotOptimize(doc.Items.size());
            state.PauseTiming();
        }
        malloc_trim(0);
        state.ResumeTiming();
    }
    // Seconds per element, shown with an SI prefix ("12u" is 12 microseconds).
    state.counters["s_per_element"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_kB_per_element"] = double(PeakRss() - before) / 1024.0 / count;
    state.counters["file_MB"] = double(QFile(f.path).size()) / 1e6;
}

} // namespace

BENCHMARK(BM_LoadElements)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveLabel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadLabel)->Unit(benchmark::kMillisecond)->UseRealTime();
