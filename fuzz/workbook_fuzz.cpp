// Feeds arbitrary bytes to the workbook readers and the delimited-lines loader. Bytes that start
// like an .xlsx package ("PK") or an .xls compound file (D0 CF 11 E0) go to the readers, which
// either refuse the file with an error or yield every cell of every sheet; anything else is read as
// lines. Nothing may crash, leak or overrun.
#include "binding/data_table/data_import_export.h"
#include "label/document/label_data_table.h"
#include "platform/exception.h"
#include "platform/mem_table.h"
#include "platform/workbook/workbook_reader.h"

#include <QStringList>
#include <QTemporaryFile>
#include <cstdint>

using namespace zentrik;

namespace {

void ReadWorkbook(const QByteArray& bytes) {
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return;
    file.close();
    try {
        const auto workbook = OpenWorkbook(file.fileName());
        for (int sheet = 0; sheet < workbook->SheetNames().size(); ++sheet) {
            const TUsedRange range = workbook->UsedRange(sheet);
            for (int r = 0; r < range.rowCount; ++r)
                for (int c = 0; c < range.columnCount; ++c)
                    workbook->CellText(sheet, range.firstRow + r, range.firstColumn + c);
        }
    } catch (const Exception&) {
    }
}

void ReadLines(const QByteArray& bytes) {
    QStringList fields;
    for (int i = 1; i <= 20; ++i)
        fields << QStringLiteral("field%1").arg(i);
    fields[3] = QStringLiteral("print_cnt");
    fields[5].clear();
    auto table = NewLabelDataTable();
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    LoadLinesToTable(lines, *table, fields, QStringLiteral("\t,"), bytes.isEmpty() ? 0 : bytes[0] % 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.startsWith("PK") || bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0", 4)))
        ReadWorkbook(bytes);
    else
        ReadLines(bytes);
    return 0;
}
