/*
 * Presents the table's current rows to a view through field indexes looked up at construction,
 * while captions are kept separately so that renaming a column does not change which field it
 * reads.
 */
#include "platform/mem_table_model.h"

namespace zentrik {

TMemTableModel::TMemTableModel(TMemTable& table, const QStringList& fieldNames, QObject* parent)
    : QAbstractTableModel(parent), table_(table), headers_(fieldNames) {
    for (const QString& name : fieldNames)
        fields_.push_back(table.FieldIndex(name));
}

int TMemTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : table_.RecordCount();
}

int TMemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant TMemTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= table_.RecordCount())
        return QVariant();
    const int field = fields_[size_t(index.column())];
    // A column whose name matched no field has index -1 and stays blank in every row.
    return field < 0 ? QVariant() : table_.Value(index.row(), field);
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
        return headers_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TMemTableModel::SetHeader(int column, const QString& caption) {
    // The column must already exist, since the list is indexed directly and does not grow.
    headers_[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TMemTableModel::Reload() {
    beginResetModel();
    endResetModel();
}

} // namespace zentrik
