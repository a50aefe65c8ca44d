/*
 * Presents the rows of an in-memory table to a Qt view without copying cell values. Column names
 * are resolved to field indexes once, at construction. The row count is a snapshot renewed by
 * Reload, while cell texts are read from the table at each request, so Reload must run after rows
 * come or go.
 */
#include "binding/data_table/mem_table_model.h"

#include "label/foundation/conversions.h"
#include "platform/mem_table.h"

namespace zentrik {

TMemTableModel::TMemTableModel(std::shared_ptr<TMemTable> table, QStringList columns,
                               std::function<QString(const QString&)> displayLabel, QObject* parent)
    : QAbstractTableModel(parent), table_(std::move(table)), columns_(std::move(columns)),
      displayLabel_(std::move(displayLabel)) {
    // The row-number column gets an entry too, so that fields_ and columns_ share positions. A
    // negative entry makes data return an empty cell.
    for (const QString& name : columns_)
        fields_.push_back(table_->FieldIndex(name));
    rows_ = table_->RecordCount();
}

int TMemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TMemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TMemTableModel::data(const QModelIndex& index, int role) const {
    // The table may have shrunk since the last Reload: with rows_ still 10 and 7 records left,
    // rows 7 to 9 come out empty instead of being read past the end.
    if (!index.isValid() || index.row() >= table_->RecordCount())
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (index.column() == 0)
        return index.row() + 1;
    const int field = fields_[size_t(index.column())];
    return field < 0 ? QVariant() : VarAsStr(table_->Value(index.row(), field));
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole)
        return displayLabel_ ? displayLabel_(columns_[section]) : columns_[section];
    return {};
}

void TMemTableModel::Reload() {
    beginResetModel();
    rows_ = table_->RecordCount();
    endResetModel();
}

void TMemTableModel::HeadersChanged() {
    emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

} // namespace zentrik
