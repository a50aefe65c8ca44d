#pragma once

#include "label/document/label_print.h"
#include "platform/mem_table.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zentrik {

// Gives the current parameter of the list's table a new name and renames every placeholder of the
// old name in the document at once.
class TFmParaRename : public QDialog {
    Q_OBJECT
public:
    explicit TFmParaRename(QWidget* parent = nullptr);

    void SetPara(TLabelPrint* aLabelPrint, const QString& sOldName, TMemTable* aDataSet);
    void ButtonOKClick();

    QLineEdit* Edit_NewName;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

private:
    // Raises the first reason the name cannot be taken.
    void CheckNewName(const QString& name) const;

    TLabelPrint* m_LabelPrint = nullptr;
    QString m_OldName;
    TMemTable* m_DataSet = nullptr;
};

} // namespace zentrik
