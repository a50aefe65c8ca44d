#pragma once

#include "binding/vexo_form.h"
#include "platform/mem_table.h"

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTableView;

namespace zentrik {

class TMemTableFieldsModel;

// The frame of the pickers that list things to choose from: a read-only grid over an in-memory
// table, OK and Cancel. A double click on a row is OK; the first row is current after a fill.
class TFmGridPicker : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    // fields: the table's text fields in column order, each shown under its header.
    TFmGridPicker(const QStringList& fields, const QStringList& headers, QWidget* parent = nullptr);

    // The current row's value of a field; empty when the list is empty.
    QString CurrentValue(const QString& field) const;
    // Empties the list and appends one row per entry, values in field order.
    void SetRows(const std::vector<QStringList>& rows);
    void SelectRow(int row);
    void SetHeaders(const QStringList& headers);

    TMemTable memData;
    TMemTableFieldsModel* model;
    QTableView* gridS;
    QPushButton* btOK;
    QPushButton* btCancel;
};

} // namespace zentrik
