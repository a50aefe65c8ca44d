#pragma once

#include "binding/lists/key_texts.h"
#include "binding/vexo_form.h"
#include "platform/mem_table.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zentrik {

// Edits the current row of the parameter list's table, which the caller has put into insert or
// edit. OK posts the row and closes; a refused row keeps the window open with the message.
class TFmParaEdit : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    TFmParaEdit(TMemTable& table, bool nameEnabled, QWidget* parent = nullptr);

    void ButtonOKClick();
    void ButtonCancelClick();
    void UpdateMsg();

    QLabel* LabelName;
    QLabel* LabelValue;
    QLineEdit* NAME;
    QLineEdit* VALUE;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

private:
    TMemTable& table_;
    TKeyTexts texts_;
};

} // namespace zentrik
