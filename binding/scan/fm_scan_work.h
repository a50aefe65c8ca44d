#pragma once

#include "binding/scan/scan_work_shell.h"

namespace zentrik {

class TLabelScanSet;

// Scan-and-print: every scanned code becomes the value of one label parameter and the label
// prints at once.
class TFmScanWork : public TScanWorkShell {
    Q_OBJECT
public:
    explicit TFmScanWork(TWorkHooks hooks, QWidget* parent = nullptr);

    void SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint);

private:
    void Start() override;
    void ShowSettings() override;
    void BarEntered() override;
    void ChunkReceived(const QByteArray& chunk) override;
    void ShowStopWork() override;
    // False when the user cancelled the print's wait.
    bool ScanKeyboard(const QString& code);
    void UpdateScanMsg();

    TLabelScanSet* aSet = nullptr;
    TLabelPrint* aLabel = nullptr;
    QString msgPrefix;
    QString msgContent;
    QString msgSuffix;
};

} // namespace zentrik
