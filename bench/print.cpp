// Printing jobs of 10,000 labels (a text, a Code 128 and a QR code of the record's fields and a
// serial number, data from a table of 10,000 records) to the page capture at 203 dpi, in a
// temporary program folder, where every printed QR code also leaves its picture in the log folder
// of the process's log, as in the program. Every job starts at the table's first record, as a
// label prints by default, and its serial numbers go on from the job before. Targets: at least
// 5,000 labels per second on one core, and memory flat in the number of labels: the growth of the
// resident set over the timed jobs, per label, stays near zero. An untimed job over the same
// records comes first: it gives every record its print count and time, which the table keeps
// (data that grows with the records, not with the labels printed), and fills the caches.
#include "common/process_memory.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_bar2d.h"
#include "label/elements/label_text.h"
#include "label/foundation/log.h"
#include "label/foundation/printer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zentrik;
using namespace zentrik::bench;

namespace {

constexpr int kLabelsPerJob = 10000;
constexpr int kJobs = 3;
constexpr int kRows = kLabelsPerJob;

Length Mm(double mm) {
    return Length::FromMm(mm);
}

template <class T>
T& Add(TLabelPrint& doc, double left, double top, double right, double bottom, const QString& text) {
    auto item = std::make_unique<T>(&doc);
    item->Left = Mm(left);
    item->Top = Mm(top);
    item->Right = Mm(right);
    item->Bottom = Mm(bottom);
    item->SetText(text);
    doc.Items.push_back(std::move(item));
    return static_cast<T&>(*doc.Items.back());
}

void BuildLabel(TLabelPrint& doc, const QString& printer) {
    doc.IsDefPrinter = false;
    doc.PrinterName = printer;
    doc.DPI = 203;
    doc.PaperWidth = doc.Width = Mm(60);
    doc.PaperHeight = doc.Height = Mm(40);
    doc.dataMoveStep1 = 1;
    TMemTable& table = doc.DataTable();
    for (int i = 0; i < kRows; ++i) {
        table.Append();
        table.SetFieldValue("field1", QStringLiteral("P%1").arg(i, 6, 10, QChar('0')));
        table.SetFieldValue("field2", QStringLiteral("Lot %1").arg(i % 97));
        table.Post();
    }
    table.First();
    auto sn = std::make_unique<TLabelSN>(QStringLiteral("SN1"));
    sn->SNLen = 6;
    sn->ValueLast = QStringLiteral("999999");
    doc.SNs.push_back(std::move(sn));
    Add<TLabelText>(doc, 2, 2, 58, 8, "[#(field2)#] No.[#&SN1&#]");
    auto& bar = Add<TLabelBar1D>(doc, 2, 10, 38, 30, "[#(field1)#]-[#&SN1&#]");
    bar.IsGS1 = false;
    Add<TLabelBar2D>(doc, 40, 10, 58, 28, "[#(field1)#]/[#(field2)#]/[#&SN1&#]");
}

void BM_PrintLabels(benchmark::State& state) {
    QTemporaryDir folder;
    qputenv("ZENTRIK_PROGRAM_DIR", folder.path().toLocal8Bit());
    TLog log;
    gLog = &log;
    auto capture = std::make_shared<TPageCapture>(QStringLiteral("BenchCapture"), 203, 203);
    capture->KeepPages = false;
    Printer().InstallCapture(capture);
    TLabelPrint doc;
    BuildLabel(doc, capture->Name());
    doc.Print(1, kLabelsPerJob, false, 0, QDateTime::currentDateTime());
    const int64_t before = CurrentRss();
    for (auto _ : state)
        doc.Print(1, kLabelsPerJob, false, 0, QDateTime::currentDateTime());
    const int64_t growth = CurrentRss() - before;
    Printer().RemoveCapture(capture);
    gLog = nullptr;
    const double labels = double(state.iterations()) * kLabelsPerJob;
    state.SetItemsProcessed(int64_t(labels));
    state.counters["labels_per_s"] = benchmark::Counter(labels, benchmark::Counter::kIsRate);
    state.counters["rss_growth_bytes_per_label"] = double(growth) / labels;
}

} // namespace

BENCHMARK(BM_PrintLabels)->Iterations(kJobs)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
