#pragma once

#include "designer/panels/element_panel.h"
#include "label/elements/label_rect.h"

class QCheckBox;

namespace zentrik {

// The panel of a shape: position and size, line width, dash style, shape, corner radius and fill.
class TFmRectProp : public TElementPanel<TLabelRect> {
    Q_OBJECT
public:
    explicit TFmRectProp(QWidget* parent = nullptr);

    TVecCurrenceEdit* txtLineWidth = nullptr;
    TCloseUpCombo* cmbPenStyle = nullptr;
    TCloseUpCombo* cmbShape = nullptr;
    TVecCurrenceEdit* txtRadius = nullptr;
    QCheckBox* cbIsFill = nullptr;

protected:
    void ShowValues() override;
};

} // namespace zentrik
