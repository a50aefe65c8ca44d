// Feeds arbitrary bytes to the workbook readers and the delimited-lines loader. Bytes that start
// like an .xlsx package ("PK") or an .xls compound file (D0 CF 11 E0) are imported as a workbook,
// which either fails with a message or yields rows; anything else is read as lines. Nothing may
// crash, leak or overrun.
#include "binding/data_table/data_import_export.h"
#include "label/document/label_data_table.h"
#include "platform/mem_table.h"
#include "platform/message_box.h"

#include <QStringList>
#include <QTemporaryFile>
#include <cstdint>

using namespace zentrik;

namespace {

// Imports the first sheet as the data-table window does, into the twenty fields.
void ReadWorkbook(const QByteArray& bytes) {
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return;
    file.close();
    auto table = NewLabelDataTable();
    ImportExcelFile(file.fileName(), *table, DataFieldNames(), bytes.size() % 2, 0, false);
}

void ReadLines(const QByteArray& bytes) {
    QStringList fields = DataFieldNames();
    fields[3] = QStringLiteral("print_cnt");
    fields[5].clear();
    auto table = NewLabelDataTable();
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    LoadLinesToTable(lines, *table, fields, QStringLiteral("\t,"), bytes.isEmpty() ? 0 : bytes[0] % 3);
}

} // namespace

// A failed import reports in a message box; the fuzzer wants no output for it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetMessageBoxRoutine([](const QString&, const QString&, uint32_t) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.startsWith("PK") || bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0", 4)))
        ReadWorkbook(bytes);
    else
        ReadLines(bytes);
    return 0;
}
