/*
 * Small helpers for the element panels: one turns a stored value into a list selection, so 5 in a
 * four-item list selects nothing; the other builds flat buttons.
 */
#include "designer/panels/element_panel.h"

namespace zentrik {

void ShowIndex(QComboBox* combo, int value) {
    combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}

QToolButton* MakeChoiceButton(QWidget* parent, const QString& objectName, const QString& glyph) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(glyph);
    button->setAutoRaise(true);
    return button;
}

} // namespace zentrik
