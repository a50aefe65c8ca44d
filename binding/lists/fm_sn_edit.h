#pragma once

#include "binding/lists/key_texts.h"
#include "binding/vexo_form.h"
#include "platform/mem_table.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zentrik {

// Edits the current row of the serial-number list's table, which the caller has put into insert
// or edit. OK posts the row; when the check refuses it the window stays open with the message
// and the user's values.
class TFmSNEdit : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    TFmSNEdit(TMemTable& table, const TKeyTexts& listTexts, bool nameEnabled, QWidget* parent = nullptr);

    // Marks the current value as used up, the last value having printed, until it is changed.
    void ShowUsedUp(bool usedUp);
    void btOKClick();
    void btCancelClick();
    void UpdateMsg();

    QLineEdit* NAME;
    QLineEdit* Prefix;
    QLineEdit* Suffix;
    QLineEdit* SNLen;
    QLineEdit* ValueFirst;
    QLineEdit* ValueLast;
    QLineEdit* ValueStep;
    QLineEdit* ValueCur;
    QComboBox* ActionName;
    QCheckBox* LastJump4;
    QComboBox* StyleName;
    QLineEdit* CharUsed;
    QPushButton* btOK;
    QPushButton* btCancel;
    // Beside the current value while that value is used up.
    QLabel* labUsedUp = nullptr;

private:
    void BuildLayout();
    void LoadRow();
    void StoreRow();

    TMemTable& table_;
    const TKeyTexts& listTexts_;
    TKeyTexts texts_;
    std::vector<std::pair<QLabel*, QString>> labels_;
    // The used-up value as the row stands at it; empty when it is not used up.
    QString usedUpValue_;
};

} // namespace zentrik
