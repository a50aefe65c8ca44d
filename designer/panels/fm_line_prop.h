#pragma once

#include "designer/panels/element_panel.h"
#include "label/elements/label_line.h"

namespace zentrik {

// The panel of a line: position and size, line width, dash style and the three caps.
class TFmLineProp : public TElementPanel<TLabelLine> {
    Q_OBJECT
public:
    explicit TFmLineProp(QWidget* parent = nullptr);

    TVecCurrenceEdit* txtLineWidth = nullptr;
    TCloseUpCombo* cmbPenStyle = nullptr;
    TCloseUpCombo* cmbCapStart = nullptr;
    TCloseUpCombo* cmbCapEnd = nullptr;
    TCloseUpCombo* cmbCapDash = nullptr;

protected:
    void ShowValues() override;
    void UpdateItems() override;

private:
    TCloseUpCombo* AddList(QFormLayout* form, const char* name, const QString& key, const QString& caption,
                           int TLabelLine::*field);
};

} // namespace zentrik
