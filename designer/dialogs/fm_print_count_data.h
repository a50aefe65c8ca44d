#pragma once

#include "binding/vexo_form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zentrik {

class TGSET;

// Asks how many records to print and how many copies of each before a print or a preview. The
// copies field can be hidden for good; the choice is a program setting written at once.
class TFmPrintCountData : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    // settings hold the choice to hide the copies field; null keeps it shown and unwritten.
    explicit TFmPrintCountData(TGSET* settings, QWidget* parent = nullptr);

    // Set when the dialog closes, whatever its result.
    int FRecordCnt = 1;
    int FRepeatCnt = 1;

    QLabel* lab1;
    QSpinBox* txtRecordCount;
    QLabel* lab2;
    QSpinBox* txtRepeatCount;
    QCheckBox* cbPrintAll;
    QCheckBox* ckHideRepeatCnt;
    QPushButton* bt1;
    QPushButton* bt2;

    void UpdateMsg();
    void done(int result) override;

private:
    void ckHideRepeatCntClick();
    void ShowRepeatCount(bool visible);

    TGSET* settings_;
};

} // namespace zentrik
