#pragma once

#include "designer/panels/element_panel.h"
#include "label/elements/label_bar2d.h"

#include <functional>
#include <optional>

class QPushButton;
class QStackedWidget;

namespace zentrik {

// The panel of a 2D barcode: position and size (the other side follows the symbol), symbology,
// rotation, and one page of options for each symbology.
class TFmBar2DProp : public TElementPanel<TLabelBar2D> {
    Q_OBJECT
public:
    explicit TFmBar2DProp(QWidget* parent = nullptr);

    TCloseUpCombo* cb1 = nullptr;
    TCloseUpCombo* cbRotate = nullptr;
    // PDF417, DataMatrix and QR pages, in the order of the symbology list.
    QStackedWidget* pages = nullptr;
    TCloseUpCombo* cmbPDFErrorCorrection = nullptr;
    TCloseUpCombo* cmbPDFCompactionMode = nullptr;
    QLineEdit* txtPDFCodePage = nullptr;
    QPushButton* bt1 = nullptr;
    TCloseUpCombo* cmbDMSymbolSize = nullptr;
    TCloseUpCombo* cmbDMEncoding = nullptr;
    QLineEdit* txtDMCodePage = nullptr;
    QPushButton* bt2 = nullptr;
    TCloseUpCombo* cmbQREncoding = nullptr;
    TCloseUpCombo* cmbQRErrorLevels = nullptr;

protected:
    void ShowValues() override;
    void UpdateItems() override;

private:
    void BuildBarcodeGroup(QVBoxLayout* column);
    void BuildPdfPage();
    void BuildDataMatrixPage();
    void BuildQrPage();
    QFormLayout* AddPage(const QString& key, const QString& builtIn);
    TCloseUpCombo* AddOption(QFormLayout* form, const char* name, const QString& key, const QString& builtIn,
                             const QStringList& items, int TLabelBar2D::*field);
    QLineEdit* AddCodePage(QFormLayout* form, const char* name, const QString& key, QPushButton*& button,
                           int TLabelBar2D::*field);
    void ChangeSymbology(int index);
    void ChangeSymbolSize(int index);
};

} // namespace zentrik
