#pragma once

#include "binding/vexo_form.h"
#include "platform/mem_table.h"

#include <QDialog>
#include <QStringList>
#include <memory>
#include <vector>

class QAction;
class QTableView;

namespace zentrik {

class TFmItemEdit;
class TLabelPrint;
class TMemTableFieldsModel;

// The frame of the lists that edit a copy of a label's expressions or checks in an in-memory table:
// a bar with Close, Add, Delete and Edit over a read-only grid (a double click edits the row).
// Add and Edit run the row's edit dialog; closing writes the table back to the label.
class TFmItemList : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    // fields: every text field of a row; shown: the fields of the grid's columns.
    TFmItemList(const QStringList& fields, const QStringList& shown, QWidget* parent = nullptr);
    ~TFmItemList() override;

    void SetLabelPrint(TLabelPrint* aLabelPrint) { mLabelPrint = aLabelPrint; }
    void ActionAddExecute();
    void ActionEditExecute();
    void ActionDelExecute();
    void ActionExitExecute();
    void UpdateState();
    // Writes the table back, then closes.
    void done(int result) override;

    // The rows' values in field order.
    std::vector<QStringList> Rows() const;
    // The edit dialog while it is shown, else null.
    TFmItemEdit* EditDialog() const { return edit_.get(); }

    TMemTable memItem;
    TMemTableFieldsModel* model;
    QTableView* gridS;
    QAction* ActionExit;
    QAction* ActionAdd;
    QAction* ActionDel;
    QAction* ActionEdit;

protected:
    virtual std::unique_ptr<TFmItemEdit> NewEditDialog() = 0;
    // After every edit dialog, whatever its result; a failure is shown and the table kept.
    virtual void AfterEdit() {}
    // Rebuilds the label's list from the table; the label is marked modified when that changed it.
    virtual void SaveList() = 0;
    // Empties the table and appends the rows (values in field order).
    void SetRows(const std::vector<QStringList>& rows);
    void SetHeaders(const QStringList& headers);

    TLabelPrint* mLabelPrint = nullptr;

private:
    void RunEdit();
    int CurrentRow() const;
    void SelectRow(int row);

    std::unique_ptr<TFmItemEdit> edit_;
};

} // namespace zentrik
