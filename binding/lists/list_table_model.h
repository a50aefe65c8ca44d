#pragma once

#include "platform/mem_table.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zentrik {

// A read-only view of a list editor's in-memory table for a QTableView: one column per shown field, captioned
// by its display label. A column may show a text looked up from its field's value instead.
class TListTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct TColumn {
        QString Field;
        QString Caption;
        // Texts by the field's integer value; empty shows the value itself.
        QStringList Lookup;
    };

    TListTableModel(TMemTable& table, std::vector<TColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    std::vector<TColumn>& Columns() { return columns_; }
    // Shows a cell its own way instead of as shown, its value or the value's looked-up text.
    std::function<QVariant(int row, int column, const QVariant& shown)> Show;
    // Shows the table's rows again after they changed.
    void Refresh();

private:
    TMemTable& table_;
    std::vector<TColumn> columns_;
};

} // namespace zentrik
