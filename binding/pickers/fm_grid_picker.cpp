/*
 * Shows rows of text in a grid and gives back values of the current one. Data goes from SetRows
 * into memData, through the model to the view; CurrentValue goes the other way, from the view's
 * current index to the table. The model does not learn of changes to memData by itself, so a fill
 * ends with a reload.
 */
#include "binding/pickers/fm_grid_picker.h"

#include "platform/mem_table_fields_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zentrik {

TFmGridPicker::TFmGridPicker(const QStringList& fields, const QStringList& headers, QWidget* parent)
    : TVexoForm<QDialog>(parent), gridS(new QTableView(this)),
      btOK(new QPushButton(QStringLiteral("确定"), this)),
      btCancel(new QPushButton(QStringLiteral("取消"), this)) {
    // The fields have to exist before the model below is built over them, and their order fixes
    // the column order that SetRows and SetHeaders count on.
    for (const QString& field : fields)
        memData.AddField(field, TFieldType::ftWideString, 0);
    model = new TMemTableFieldsModel(memData, fields, this);
    SetHeaders(headers);
    gridS->setModel(model);
    // Without this a double click could open a cell editor as well as accept the dialog.
    gridS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridS->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridS->setSelectionMode(QAbstractItemView::SingleSelection);
    gridS->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    gridS->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridS);
    layout->addLayout(buttons);
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(gridS, &QTableView::doubleClicked, this, &QDialog::accept);
    resize(640, 400);
}

QString TFmGridPicker::CurrentValue(const QString& field) const {
    const QModelIndex current = gridS->currentIndex();
    if (!current.isValid())
        return QString();
    // The view's row number is used directly as the table's row, so a sorting or filtering proxy
    // in between would return values of the wrong row.
    return memData.Value(current.row(), memData.FieldIndex(field)).toString();
}

// A row must not hold more values than there are fields, since the position indexes the field
// list. A shorter row leaves its last fields unset.
void TFmGridPicker::SetRows(const std::vector<QStringList>& rows) {
    memData.EmptyTable();
    for (const QStringList& values : rows) {
        memData.Append();
        for (int field = 0; field < values.size(); ++field)
            memData.SetFieldValue(memData.Fields()[size_t(field)].Name, values[field]);
        memData.Post();
    }
    // The reload must come before the selection, because SelectRow checks against the model's row
    // count.
    model->Reload();
    SelectRow(0);
}

// A row out of range is ignored, which lets SetRows ask for row 0 even when the list is empty.
void TFmGridPicker::SelectRow(int row) {
    if (row >= 0 && row < model->rowCount())
        gridS->setCurrentIndex(model->index(row, 0));
}

// Headers are matched by position; with a shorter list the columns after it keep their header.
void TFmGridPicker::SetHeaders(const QStringList& headers) {
    for (int column = 0; column < headers.size(); ++column)
        model->SetHeader(column, headers[column]);
}

} // namespace zentrik
