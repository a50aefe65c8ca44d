// Saving and loading a label whose data table holds 100,000 rows (a table stream of about 34 MB).
// Targets: each in at most 300 ms, a load's peak memory at most twice the stream. Compression runs
// on several threads, so the times are real time.
#include "common/process_memory.h"
#include "label/document/label_print.h"
#include "label/elements/label_line.h"
#include "label/elements/label_rect.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK(BM_SaveLabel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadLabel)->Unit(benchmark::kMillisecond)->UseRealTime();
