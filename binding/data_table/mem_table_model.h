#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <memory>

namespace zentrik {

class TMemTable;

// A read-only grid model over an in-memory table: the first column shows the row number (row
// index + 1), the others the named fields' texts. It does not follow the table by itself: after
// changing rows a caller runs Reload once, so bulk work redraws the grid once, not per row.
class TMemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // columns[0] names the row-number column; headers come from displayLabel.
    TMemTableModel(std::shared_ptr<TMemTable> table, QStringList columns,
                   std::function<QString(const QString&)> displayLabel, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Reload();
    // The header captions changed.
    void HeadersChanged();

private:
    std::shared_ptr<TMemTable> table_;
    QStringList columns_;
    std::vector<int> fields_;
    std::function<QString(const QString&)> displayLabel_;
    int rows_ = 0;
};

} // namespace zentrik
