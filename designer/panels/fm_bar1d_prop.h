#pragma once

#include "designer/panels/element_panel.h"
#include "label/elements/label_bar1d.h"

class QCheckBox;
class QLabel;

namespace zentrik {

// The module width line: printer dots per narrow module, cut to whole dots when the print is
// optimised, as millimetres and mils. A symbol without modules reads zero.
QString ModuleWidthLine(Length width, int modules, int dpi, bool printBetter);

// The panel of a 1D barcode: position and size, symbology, rotation, print optimisation, the
// human-readable line's font, size, spacing, alignment and weight, and the module width.
class TFmBar1DProp : public TElementPanel<TLabelBar1D> {
    Q_OBJECT
public:
    explicit TFmBar1DProp(QWidget* parent = nullptr);

    QLabel* Label_mil = nullptr;
    TCloseUpCombo* cb1 = nullptr;
    TCloseUpCombo* cbRotate = nullptr;
    QCheckBox* ckPrintBetter = nullptr;
    QCheckBox* ckShowText = nullptr;
    QFontComboBox* txtFontName = nullptr;
    TCloseUpCombo* ckFontSize = nullptr;
    TVecCurrenceEdit* txtFontHeight = nullptr;
    TVecCurrenceEdit* txtFontWidth = nullptr;
    TVecCurrenceEdit* txtCharSpace = nullptr;
    std::vector<QToolButton*> btHAlign;
    QToolButton* btBold = nullptr;

protected:
    void ShowValues() override;
    void UpdateItems() override;

private:
    void BuildBarcodeGroup(QVBoxLayout* column);
    void BuildTextGroup(QVBoxLayout* column);
    QCheckBox* AddCheck(QFormLayout* form, const char* name, const QString& key, const QString& builtIn);
    void ChooseSize();
};

} // namespace zentrik
