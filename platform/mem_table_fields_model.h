#pragma once

#include "platform/mem_table.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace zentrik {

// A read-only Qt model that shows chosen fields of an in-memory table, one column per field, so a
// QTableView can be the table's grid. The table does not signal its changes: whoever changes it
// calls Reload.
class TMemTableFieldsModel : public QAbstractTableModel {
public:
    TMemTableFieldsModel(TMemTable& table, const QStringList& fieldNames, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The caption of a column; the field name until one is set.
    void SetHeader(int column, const QString& caption);
    void Reload();

private:
    TMemTable& table_;
    std::vector<int> fields_;
    QStringList headers_;
};

} // namespace zentrik
