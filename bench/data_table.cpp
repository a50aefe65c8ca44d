// Importing a 100,000-row CSV file and a 100,000-row .xlsx workbook into the data table, and
// exporting such a table to .xlsx, each the way the data-table window does it. Targets: the CSV
// import under 1 second, the .xlsx import and the export each under 3 seconds.
#include "binding/data_table/data_import_export.h"
#include "label/document/label_data_table.h"
#include "platform/mem_table.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zentrik;

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;

QStringList Fields() {
    QStringList names;
    for (int i = 1; i <= 20; ++i)
        names << QStringLiteral("field%1").arg(i);
    return names;
}

QStringList RowValues(int row) {
    QStringList values;
    for (int c = 0; c < kColumns; ++c)
        values << QStringLiteral("R%1-C%2-%3").arg(row).arg(c).arg(row * 7919 % 100003);
    return values;
}

struct Files {
    QTemporaryDir dir;
    QString csv = dir.filePath("rows.csv");
    QString xlsx = dir.filePath("rows.xlsx");

    Files() {
        QFile file(csv);
        file.open(QIODevice::WriteOnly);
        TExportData data;
        for (int c = 0; c < kColumns; ++c) {
            data.headers << QStringLiteral("C%1").arg(c);
            data.widths.push_back(12);
        }
        for (int r = 0; r < kRows; ++r) {
            const QStringList values = RowValues(r);
            file.write(values.join(QLatin1Char(',')).toUtf8() + "\r\n");
            data.rows.push_back(values);
        }
        WriteXlsxWorkbook(ExportSheetLayout(QString(), data), xlsx);
    }
};

Files& Fixture() {
    static Files files;
    return files;
}

// Reads into a fresh table and swaps the rows into the shared one, as an import does.
template <class Read> void Import(benchmark::State& state, Read read) {
    auto table = NewLabelDataTable();
    for (auto _ : state) {
        TMemTable fresh = FreshCopy(*table);
        read(fresh);
        ReplaceRowsFrom(*table, fresh);
    }
    if (table->RecordCount() < kRows - 1)
        state.SkipWithError("rows missing");
}

void BM_ImportCsv(benchmark::State& state) {
    const QString path = Fixture().csv;
    Import(state, [&](TMemTable& t) { ImportTextFile(path, t, Fields(), QStringLiteral(","), 0); });
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ImportXlsx(benchmark::State& state) {
    const QString path = Fixture().xlsx;
    Import(state, [&](TMemTable& t) { ImportExcelFile(path, t, Fields(), 1, 0, false); });
}
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ExportXlsx(benchmark::State& state) {
    auto table = NewLabelDataTable();
    ImportTextFile(Fixture().csv, *table, Fields(), QStringLiteral(","), 0);
    const QStringList fields = QStringList{"print_cnt", "print_time"} + Fields();
    const QString path = Fixture().dir.filePath("export.xlsx");
    for (auto _ : state)
        ExportExcelFile(path, QString(), *table, fields);
}
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
