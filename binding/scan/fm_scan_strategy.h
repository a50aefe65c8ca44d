#pragma once

#include "binding/scan/work_set_form.h"

#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace zentrik {

class TLabelPrint;
class TLabelScanStrategy;

// Edits the label's rule for splitting a scanned code into parameters. The table is a copy that
// Save writes back, renumbering the parts in row order.
class TFmScanStrategy : public TWorkSetForm {
    Q_OBJECT
public:
    explicit TFmScanStrategy(QWidget* parent = nullptr);

    void SetData(TLabelScanStrategy* aaLabelScanStrategy, TLabelPrint* aaLabelPrint);
    // The parameter names the PARA_NAME cells offer.
    const QStringList& ParaNames() const { return paraNames_; }

    QAction* ActionAdd;
    QAction* ActionDelete;
    QCheckBox* Check_Enable;
    QSpinBox* Edit_DivideCnt;
    QComboBox* Combo_DivideStyle;
    QComboBox* Combo_DivideSeparator;
    QTableWidget* viewM;

private:
    void BuildLayout();
    void UpdateMsg();
    void ReadSetting();
    void SaveSetting() override;
    void AddRow();
    void DeleteRow();
    void AppendRow(int idx, int len, const QString& paraName);
    int CellInt(int row, int column) const;

    TLabelScanStrategy* aLabelScanStrategy = nullptr;
    TLabelPrint* aLabelPrint = nullptr;
    QStringList paraNames_;
    QList<QLabel*> labels_;
};

} // namespace zentrik
