/*
 * Resolves the wanted field names to table indexes once, then answers each request of a view from
 * the live table, so no cell is kept here and the table must outlive the model.
 */
#include "platform/mem_table_fields_model.h"

namespace zentrik {

TMemTableFieldsModel::TMemTableFieldsModel(TMemTable& table, const QStringList& fieldNames, QObject* parent)
    : QAbstractTableModel(parent), table_(table), headers_(fieldNames) {
    // A name the table lacks gives -1 but still takes its place, so fields_ and headers_ stay
    // aligned by column.
    for (const QString& name : fieldNames)
        fields_.push_back(table.FieldIndex(name));
}

int TMemTableFieldsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.RecordCount();
}

int TMemTableFieldsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant TMemTableFieldsModel::data(const QModelIndex& index, int role) const {
    // The table may have shrunk since the last reset, so the row is checked against the present
    // count.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= table_.RecordCount())
        return QVariant();
    const int field = fields_[size_t(index.column())];
    return field < 0 ? QVariant() : table_.Value(index.row(), field);
}

QVariant TMemTableFieldsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
        return headers_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TMemTableFieldsModel::SetHeader(int column, const QString& caption) {
    headers_[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TMemTableFieldsModel::Reload() {
    // The reset makes views drop what they know and ask for counts and values again.
    beginResetModel();
    endResetModel();
}

} // namespace zentrik
