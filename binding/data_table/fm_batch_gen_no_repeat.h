#pragma once

#include "binding/vexo_form.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zentrik {

class TLabelBatchGenNoRepeat;
class TLabelPrint;

// Appends generated codes to one field of the document's data table: three prefixes, a counter
// padded to a length and three suffixes; the counter counts in a chosen alphabet by a step. The
// settings live in the document, so the next run goes on where the last one stopped; closing the
// window in any way stores them.
class TFmBatchGenNoRepeat : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmBatchGenNoRepeat(QWidget* parent = nullptr);

    void SetData(TLabelBatchGenNoRepeat* aLabelBatchGenNoRepeat, TLabelPrint* aLabelPrint);
    void ReadSetting();
    void SaveSetting();
    void UpdateMsg();
    // Throw the check's message when the input cannot be generated from.
    void CheckCharUsed();
    void CheckValue();
    void btGetDate1Click();
    void btGetDate2Click();
    // Checks, generates and closes with OK; a failed check throws and keeps the window open.
    void ActionOKExecute();

    // The clock of the date buttons (tests set a fixed one).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    QComboBox* cmbFieldName;
    std::array<QLineEdit*, 3> txtPrefix;
    std::array<QLineEdit*, 3> txtSuffix;
    QCheckBox* ckIsDate1;
    QCheckBox* ckIsDate2;
    QComboBox* cmbDateFmt1;
    QComboBox* cmbDateFmt2;
    QPushButton* btGetDate1;
    QPushButton* btGetDate2;
    QLineEdit* txtLen;
    QLineEdit* txtStart;
    QSpinBox* txtStep;
    QSpinBox* txtCnt;
    QComboBox* cmbStyle;
    QLineEdit* txtCharsUsed;
    QPushButton* btOK;
    QPushButton* btCancel;

    QString sMsgCharacterCannotEmpty;
    QString sMsgCharacterNum2;
    QString sMsgCurValueCannotEmpty;
    QString sMsgCurValueError;
    QString sMsgStepCannotEmpty;
    QString sMsgLengthError;

    void done(int result) override;

private:
    void BuildLayout();
    QString Alphabet();
    // The current date in the pattern of the list ("mm" is the month; "week" the ISO week).
    QString DateText(const QComboBox* format) const;
    void GetDate(int& isDate, const QComboBox* format, QLineEdit* target);
    void Generate();

    TLabelBatchGenNoRepeat* aSet = nullptr;
    TLabelPrint* aLabel = nullptr;
    std::array<QLabel*, 13> labels_{};
};

} // namespace zentrik
