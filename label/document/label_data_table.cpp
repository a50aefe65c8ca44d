#include "label/document/label_data_table.h"

#include "label/foundation/file_routines.h"

namespace zentrik {

std::shared_ptr<TMemTable> NewLabelDataTable() {
    auto table = std::make_shared<TMemTable>();
    table->AddField(QStringLiteral("id"), TFieldType::ftInteger, 4);
    for (const QString& name : DataFieldNames())
        table->AddField(name, TFieldType::ftWideString, 100);
    table->AddField(QStringLiteral("print_cnt"), TFieldType::ftInteger, 4);
    table->AddField(QStringLiteral("print_time"), TFieldType::ftWideString, 30);
    return table;
}

QStringList DataFieldNames() {
    QStringList names;
    for (int i = 1; i <= 20; ++i)
        names << QStringLiteral("field%1").arg(i);
    return names;
}

QByteArray SaveTableToText(const TMemTable& table) {
    table.CheckBounds();
    return PackToAscii(table.SaveToStream());
}

void LoadTableFromText(TMemTable& table, const QString& text) {
    table.ReplaceRows(text.isEmpty() ? TMemTable::Rows() : table.ParseStream(UnpackText(text)));
}

} // namespace zentrik
