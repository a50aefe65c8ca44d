/*
 * Builds the position and size fields of an inverted block and applies a typed width or height,
 * asking for a redraw and a ruler update.
 */
#include "designer/panels/fm_convert_prop.h"

namespace zentrik {

TFmConvertProp::TFmConvertProp(QWidget* parent) : TElementPanel(QStringLiteral("PropertyReverse"), parent) {
    auto* column = new QVBoxLayout(this);
    AddPosition(column);
    OnApply(txtWidth, [this] { ApplySize(txtWidth, true, aInvalidate | aUpdateRuler); });
    OnApply(txtHeight, [this] { ApplySize(txtHeight, false, aInvalidate | aUpdateRuler); });
    column->addStretch();
}

} // namespace zentrik
