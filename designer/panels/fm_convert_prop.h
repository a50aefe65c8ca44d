#pragma once

#include "designer/panels/element_panel.h"
#include "label/elements/label_convert.h"

namespace zentrik {

// The panel of an inverted block: position and size only.
class TFmConvertProp : public TElementPanel<TLabelConvert> {
    Q_OBJECT
public:
    explicit TFmConvertProp(QWidget* parent = nullptr);

protected:
    void ShowValues() override { ShowPosition(); }
};

} // namespace zentrik
