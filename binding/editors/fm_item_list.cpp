/*
 * Shows a table of rows in a grid and runs an edit dialog on one row at a time. SetRows fills the
 * table, Add and Edit open a row and pass it to RunEdit, and the dialog posts or cancels that row.
 * The model is reloaded after each change, and done has the subclass save the table. Table records
 * count from 1 and grid rows from 0, hence the conversions between them.
 */
#include "binding/editors/fm_item_list.h"

#include "binding/editors/fm_item_edit.h"
#include "label/foundation/error_handler.h"
#include "platform/mem_table_fields_model.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

namespace zentrik {

TFmItemList::TFmItemList(const QStringList& fields, const QStringList& shown, QWidget* parent)
    : TVexoForm<QDialog>(parent), gridS(new QTableView(this)),
      ActionExit(new QAction(QStringLiteral("关闭"), this)),
      ActionAdd(new QAction(QStringLiteral("新增"), this)),
      ActionDel(new QAction(QStringLiteral("删除"), this)),
      ActionEdit(new QAction(QStringLiteral("编辑"), this)) {
    for (const QString& field : fields)
        memItem.AddField(field, TFieldType::ftWideString, 0);
    model = new TMemTableFieldsModel(memItem, shown, this);
    gridS->setModel(model);
    // A double click opens the edit dialog, so the grid's own cell editing, which the same gesture
    // could start, is switched off.
    gridS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridS->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridS->setSelectionMode(QAbstractItemView::SingleSelection);
    gridS->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    gridS->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({ActionExit, ActionAdd, ActionDel, ActionEdit});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(gridS);
    connect(ActionExit, &QAction::triggered, this, &TFmItemList::ActionExitExecute);
    connect(ActionAdd, &QAction::triggered, this, &TFmItemList::ActionAddExecute);
    connect(ActionDel, &QAction::triggered, this, &TFmItemList::ActionDelExecute);
    connect(ActionEdit, &QAction::triggered, this, &TFmItemList::ActionEditExecute);
    connect(gridS, &QTableView::doubleClicked, this, &TFmItemList::ActionEditExecute);
    connect(model, &QAbstractItemModel::modelReset, this, &TFmItemList::UpdateState);
    // Sets the state for the still empty table by hand: Edit and Delete start disabled.
    UpdateState();
}

// Defined here, where TFmItemEdit is a complete type, because the unique_ptr member needs that to
// destroy it.
TFmItemList::~TFmItemList() = default;

void TFmItemList::ActionAddExecute() {
    memItem.Append();
    RunEdit();
}

void TFmItemList::ActionEditExecute() {
    const int row = CurrentRow();
    if (row < 0)
        return;
    // The record must be made current before Edit opens it; grid row 2 is record 3.
    memItem.SetRecNo(row + 1);
    memItem.Edit();
    RunEdit();
}

void TFmItemList::ActionDelExecute() {
    const int row = CurrentRow();
    if (row < 0)
        return;
    memItem.SetRecNo(row + 1);
    memItem.Delete();
    model->Reload();
    // The selection follows the record that is current after the deletion. SelectRow ignores a row
    // out of range, so an emptied table is no special case.
    SelectRow(memItem.RecNo() - 1);
}

void TFmItemList::ActionExitExecute() {
    reject();
}

void TFmItemList::UpdateState() {
    const bool hasRows = !memItem.IsEmpty();
    ActionEdit->setEnabled(hasRows);
    ActionDel->setEnabled(hasRows);
}

// Both accept and reject end here, so every ordinary way of closing the list saves it; there is no
// way to drop all changes at once.
void TFmItemList::done(int result) {
    SaveList();
    QDialog::done(result);
}

std::vector<QStringList> TFmItemList::Rows() const {
    std::vector<QStringList> rows;
    for (int row = 0; row < memItem.RecordCount(); ++row) {
        QStringList values;
        for (size_t field = 0; field < memItem.Fields().size(); ++field)
            values << memItem.Value(row, int(field)).toString();
        rows.push_back(values);
    }
    return rows;
}

// Rows copied from the label are taken as they are: the row check is for rows the user edits.
void TFmItemList::SetRows(const std::vector<QStringList>& rows) {
    // Takes the check out and leaves none in its place. It has to be put back after the loop, or
    // rows edited later would be posted unchecked.
    const auto check = std::exchange(memItem.BeforePost, nullptr);
    memItem.EmptyTable();
    for (const QStringList& values : rows) {
        memItem.Append();
        // Values go to fields by position, so a row may hold fewer values than the table has
        // fields, but not more.
        for (qsizetype field = 0; field < values.size(); ++field)
            memItem.SetFieldValue(memItem.Fields()[size_t(field)].Name, values[field]);
        memItem.Post();
    }
    memItem.BeforePost = check;
    model->Reload();
    SelectRow(0);
}

void TFmItemList::SetHeaders(const QStringList& headers) {
    for (qsizetype column = 0; column < headers.size(); ++column)
        model->SetHeader(int(column), headers[column]);
}

void TFmItemList::RunEdit() {
    // Held in a member so that EditDialog can return it while exec runs; the reset afterwards
    // makes it null again.
    edit_ = NewEditDialog();
    edit_->SetLabelPrint(mLabelPrint);
    edit_->SetTable(&memItem);
    edit_->exec();
    edit_.reset();
    // Read before Reload and AfterEdit, as an override of AfterEdit may move the current record.
    const int row = memItem.RecNo() - 1;
    model->Reload();
    // A failure is handled here so that the row is still selected afterwards.
    try {
        AfterEdit();
    } catch (const std::exception& e) {
        HandleException(e);
    }
    SelectRow(row);
}

int TFmItemList::CurrentRow() const {
    return gridS->currentIndex().isValid() ? gridS->currentIndex().row() : -1;
}

void TFmItemList::SelectRow(int row) {
    if (row >= 0 && row < model->rowCount())
        gridS->setCurrentIndex(model->index(row, 0));
}

} // namespace zentrik
