/*
 * Presents a TMemTable's rows as a Qt model by reading the table at each call and keeping no copy,
 * so whoever changes rows or columns must call Refresh afterwards. The table must outlive the
 * model.
 */
#include "binding/lists/list_table_model.h"

namespace zentrik {

TListTableModel::TListTableModel(TMemTable& table, std::vector<TColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns)) {}

int TListTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.RecordCount();
}

int TListTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TListTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const TColumn& column = columns_[index.column()];
    const QVariant value = table_.Value(index.row(), table_.FieldIndex(column.Field));
    QVariant shown = value;
    if (!column.Lookup.isEmpty()) {
        // An empty value becomes -1 and so shows blank instead of the text for 0; with two lookup
        // texts, 0 and 1 find theirs and 2 is blank too.
        const int key = value.isValid() ? value.toInt() : -1;
        shown = key >= 0 && key < column.Lookup.size() ? QVariant(column.Lookup[key]) : QVariant();
    }
    return Show ? Show(index.row(), index.column(), shown) : shown;
}

QVariant TListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return columns_[section].Caption;
}

void TListTableModel::Refresh() {
    beginResetModel();
    endResetModel();
}

} // namespace zentrik
