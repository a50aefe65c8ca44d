#include "designer/panels/element_panel.h"

#include "label/foundation/gset.h"

namespace zentrik {

bool LanguageIsChinese() {
    return !gSet || gSet->Values().Language == QLatin1String("CHINESE");
}

void SetItemsKeepingChoice(QComboBox* combo, const QStringList& items) {
    const int chosen = combo->currentIndex();
    for (int i = 0; i < items.size() && i < combo->count(); ++i)
        combo->setItemText(i, items[i]);
    combo->setCurrentIndex(chosen);
}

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
