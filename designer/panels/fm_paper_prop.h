#pragma once

#include "designer/panels/prop_panel.h"

class QToolButton;
class QVBoxLayout;

namespace zentrik {

class TFmMainDesign;
class TVecCurrenceEdit;
class TVecIntegerEdit;
class TVecNumberEdit;

// The panel shown when no element is current: the label's paper, label size and margins, the
// layout of labels on a sheet, the printer and its resolution, and the button to the label setup
// dialog. Its object is the document.
class TFmPaperProp : public TObjPanel<TLabelPrint> {
    Q_OBJECT
public:
    explicit TFmPaperProp(QWidget* parent = nullptr);

    // The printer list: the default-printer text, then every installed printer. Filled by the
    // main window when it creates the panel.
    void FillPrinters();

    TVecCurrenceEdit* txtPaperWidth;
    TVecCurrenceEdit* txtPaperHeight;
    QToolButton* bt1;
    TVecCurrenceEdit* txtWidth;
    TVecCurrenceEdit* txtHeight;
    TVecCurrenceEdit* txtLeft;
    TVecCurrenceEdit* txtTop;
    TVecCurrenceEdit* txtColumnCount;
    TVecCurrenceEdit* txtRowCount;
    TVecCurrenceEdit* txtColumnMargin;
    TVecCurrenceEdit* txtRowMargin;
    TCloseUpCombo* cbPrinter;
    TVecIntegerEdit* txtDPI;
    QToolButton* btSyncDPI;

protected:
    void ShowValues() override;
    void UpdateItems() override;

private:
    void BuildPaperGroup(QVBoxLayout* column);
    void BuildLabelGroup(QVBoxLayout* column);
    void BuildLayoutGroup(QVBoxLayout* column);
    void BuildPrinterGroup(QVBoxLayout* column);
    TVecCurrenceEdit* LengthEdit(const QString& name, Length TLabelPrint::*field, unsigned after,
                                 bool positive);
    TVecCurrenceEdit* CountEdit(const QString& name, int TLabelPrint::*field);
    void ApplyDPI();
    void cbPrinterCloseUp();
    void btSyncDPIClick();
    void bt1Click();
};

// Creates the paper panel on its page of the main window's property holder, wired to the canvas,
// the document controller and the language switch; the canvas's label setup opener runs the label
// setup dialog.
TFmPaperProp* CreatePaperPanel(TFmMainDesign& main);

} // namespace zentrik
