#pragma once

#include "binding/lists/key_texts.h"
#include "binding/vexo_form.h"
#include "label/document/label_print.h"
#include "platform/mem_table.h"

#include <QDialog>

class QAction;
class QSortFilterProxyModel;
class QTableView;

namespace zentrik {

class TListTableModel;

// The document's parameters in a grid sorted by their order numbers. It works on a copy in
// memPara; closing the window, by any way, rebuilds the document's list in the table's row order
// and marks the document modified when the list changed.
class TFmParas : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmParas(QWidget* parent = nullptr);
    ~TFmParas() override;

    // Copies the list into the table; null leaves the table as it is.
    void SetList(TLabelPrint* aLabelPrint, TOwnList<TLabelPara>* alist);

    void ActionAddExecute();
    void ActionEditExecute();
    void ActionDelExecute();
    void ActionUpExecute();
    void ActionDownExecute();
    void ActionRenameExecute();
    void UpdateMsg();
    void done(int result) override;

    // Selects the row of the table (0-based) in the grid.
    void SelectRow(int row);

    TMemTable memPara;
    TListTableModel* model;
    QSortFilterProxyModel* sorted;
    QTableView* viewS;
    QAction* ActionExit;
    QAction* ActionAdd;
    QAction* ActionDel;
    QAction* ActionEdit;
    QAction* ActionDown;
    QAction* ActionUp;
    QAction* ActionRename;
    TKeyTexts texts;

private:
    void CheckRow(TMemTable& table) const;
    QString FreeName() const;
    int NextIdx() const;
    void RunEdit(bool nameEnabled);
    void Move(int direction);
    void ShowRows();
    void StoreList();

    TLabelPrint* m_LabelPrint = nullptr;
    TOwnList<TLabelPara>* list = nullptr;
};

} // namespace zentrik
