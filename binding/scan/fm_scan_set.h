#pragma once

#include "binding/scan/scan_work_shell.h"
#include "binding/vexo_form.h"

#include <QDialog>
#include <QList>

class QAction;
class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zentrik {

class TLabelPrint;
class TLabelScanSet;

// The settings of scan-and-print; OK writes them into the label's scan settings.
class TFmScanSet : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmScanSet(const TWorkHooks& hooks, QWidget* parent = nullptr);

    void SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint);

    QAction* ActionSave;
    QAction* ActionCancel;
    QPlainTextEdit* cxMemo1;
    QLineEdit* txtParaName;
    QPushButton* btSelectPara;
    QSpinBox* txtCnt;
    QLineEdit* txtPrefix;
    QLineEdit* txtSuffix;
    QCheckBox* ckIsSave;
    QLineEdit* txtFileName;
    QPushButton* btSelectFile;
    QPushButton* btClearFile;
    QCheckBox* ckEnableCom;
    QComboBox* cmbCom;
    QComboBox* cmbBaud;

private:
    void BuildLayout();
    void UpdateMsg();
    void ReadSetting();
    void SaveSetting();
    void SelectPara();
    void SelectFile();

    TWorkHooks hooks_;
    TLabelScanSet* aSet = nullptr;
    TLabelPrint* aLabel = nullptr;
    QString sMsgFileType;
    QList<QLabel*> labels_;
};

} // namespace zentrik
