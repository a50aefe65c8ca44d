#pragma once

#include "binding/lists/key_texts.h"
#include "label/document/label_print.h"
#include "platform/mem_table.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QTableView;

namespace zentrik {

class TListTableModel;

// The label's print-record table name and its save items. It works on a copy in memItem; closing
// stores the items and the trimmed table name into the document, unless the name is not a plain
// identifier: then the window stays open with the message, since the name becomes a table of the
// print-record database.
class TFmSaveItems : public QDialog {
    Q_OBJECT
public:
    explicit TFmSaveItems(QWidget* parent = nullptr);
    ~TFmSaveItems() override;

    void SetLabelPrint(TLabelPrint* aLabelPrint);
    // Copies the list into the table; null leaves the table as it is.
    void SetList(TOwnList<TLabelSaveItem>* aList);

    void ActionAddExecute();
    void ActionEditExecute();
    void ActionDelExecute();
    void UpdateMsg();
    void done(int result) override;

    TMemTable memItem;
    TListTableModel* model;
    QTableView* viewS;
    QLabel* LabelTableName;
    QLineEdit* Edit_SaveTableName;
    QAction* ActionExit;
    QAction* ActionAdd;
    QAction* ActionDel;
    QAction* ActionEdit;
    TKeyTexts texts;

private:
    void RunEdit();
    void ShowRows();
    bool StoreList();

    TLabelPrint* mLabelPrint = nullptr;
    TOwnList<TLabelSaveItem>* list = nullptr;
};

} // namespace zentrik
