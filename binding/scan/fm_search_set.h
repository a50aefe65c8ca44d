#pragma once

#include "binding/scan/scan_work_shell.h"
#include "binding/vexo_form.h"

#include <QDialog>
#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace zentrik {

class TLabelPrint;
class TLabelSearchSet;

// The settings of search-and-print; OK writes them into the label's search settings.
class TFmSearchSet : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmSearchSet(const TWorkHooks& hooks, QWidget* parent = nullptr);

    void SetData(TLabelSearchSet* aLabelSearchSet, TLabelPrint* aLabelPrint);

    QAction* ActionSave;
    QAction* ActionCancel;
    QAction* ActionSelectField;
    QPlainTextEdit* cxMemo1;
    QComboBox* cbTableIndex;
    QLineEdit* txtFieldName;
    QSpinBox* txtCnt;
    QCheckBox* ckEnableCom;
    QComboBox* cmbCom;
    QComboBox* cmbBaud;

private:
    void BuildLayout();
    void UpdateMsg();
    void ReadSetting();
    void SaveSetting();
    void SelectField();

    TWorkHooks hooks_;
    TLabelSearchSet* aSet = nullptr;
    TLabelPrint* aLabel = nullptr;
    QList<QLabel*> labels_;
};

} // namespace zentrik
