#pragma once

#include "platform/mem_table.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zentrik {

class TLabelPrint;
class TTemplateEdit;

// Edits the current row of the save-item list's table, which the caller has put into insert or
// edit: the column (only the 28 a print-record table has), the caption and the content template,
// whose insert buttons offer the document's placeholders.
class TFmSaveItemEdit : public QDialog {
    Q_OBJECT
public:
    TFmSaveItemEdit(TMemTable& table, QWidget* parent = nullptr);

    void SetLabelPrint(TLabelPrint* aLabelPrint);
    void ButtonOKClick();
    void ButtonCancelClick();
    // Reads the texts of the language section "FmSaveItemEdit"; without it the built-in texts stay.
    void UpdateMsg();

    QComboBox* FieldNameName;
    QLineEdit* Caption;
    TTemplateEdit* txtText;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QLabel* LabelFieldName;
    QLabel* LabelCaption;
    QLabel* LabelText;

private:
    TMemTable& table_;
};

} // namespace zentrik
