#pragma once

#include "binding/lists/key_texts.h"
#include "binding/vexo_form.h"
#include "label/document/label_print.h"
#include "platform/mem_table.h"

#include <QDialog>
#include <functional>
#include <map>

class QAction;
class QTableView;

namespace zentrik {

class TListTableModel;

// The document's serial numbers in a grid. It works on a copy in memSN; closing the window, by
// any way, rebuilds the document's list from the table's rows.
class TFmSNList : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmSNList(QWidget* parent = nullptr);
    ~TFmSNList() override;

    // Copies the list into the table; null leaves the table as it is.
    void SetList(TOwnList<TLabelSN>* alist, TLabelPrint* aLabelPrint);

    void ActionAddExecute();
    void ActionEditExecute();
    void ActionDelExecute();
    void UpdateMsg();
    void done(int result) override;

    // Runs before a row's editor opens; false keeps it closed. The owner brings the document's
    // serial numbers up to its label file there, which a print service may have moved on while the
    // list was open; rows not changed in the list then show the new current values.
    std::function<bool()> beforeEdit;

    TMemTable memSN;
    TListTableModel* model;
    QTableView* viewS;
    QAction* ActionAdd;
    QAction* ActionEdit;
    QAction* ActionDel;
    QAction* ActionClose;
    TKeyTexts texts;

private:
    void NewRowDefaults();
    QString FreeName() const;
    int RunEdit(bool nameEnabled);
    void ShowRows();
    void UpdateState();
    void StoreList();
    void FollowListValues();
    // Whether the row keeps the value its serial number stands at, used up.
    bool IsRowUsedUp(int row) const;

    TOwnList<TLabelSN>* list = nullptr;
    TLabelPrint* m_LabelPrint = nullptr;
    // The current values as the rows took them from the list, by name.
    std::map<QString, QString> takenCur_;
};

} // namespace zentrik
