/*
 * Declares the scan settings dialog, which edits a settings object owned elsewhere.
 */
#pragma once

#include "binding/scan/scan_work_shell.h"
#include "binding/scan/work_set_form.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zentrik {

class TLabelPrint;
class TLabelScanSet;

// The settings of scan-and-print; OK writes them into the label's scan settings.
class TFmScanSet : public TScanPrintSetForm {
    Q_OBJECT
public:
    explicit TFmScanSet(const TWorkHooks& hooks, QWidget* parent = nullptr);

    // Call before showing the dialog; both pointers are kept, not owned, and must stay valid while
    // it is in use.
    void SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint);

    QLineEdit* txtParaName;
    QPushButton* btSelectPara;
    QLineEdit* txtPrefix;
    QLineEdit* txtSuffix;
    QCheckBox* ckIsSave;
    QLineEdit* txtFileName;
    QPushButton* btSelectFile;
    QPushButton* btClearFile;

private:
    void BuildLayout();
    void UpdateMsg();
    void ReadSetting();
    void SaveSetting() override;
    void SelectPara();
    void SelectFile();

    // A copy, so the caller's hooks object need not outlive the dialog.
    TWorkHooks hooks_;
    TLabelScanSet* aSet = nullptr;
    TLabelPrint* aLabel = nullptr;
    QString sMsgFileType;
    // Filled once by BuildLayout; UpdateMsg addresses the entries by position.
    QList<QLabel*> labels_;
};

} // namespace zentrik
