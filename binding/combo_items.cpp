/*
 * Relabels combo box items in place, because clearing and refilling the list would lose the chosen
 * index, and falls back to the first item for an invalid index.
 */
#include "binding/combo_items.h"

#include <QComboBox>

namespace zentrik {

void SetItemsKeepingChoice(QComboBox* combo, const QStringList& items) {
    if (combo->count() == 0) {
        combo->addItems(items);
        return;
    }
    for (int i = 0; i < items.size() && i < combo->count(); ++i)
        combo->setItemText(i, items[i]);
}

void ChooseIndexOrFirst(QComboBox* combo, int index) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
}

} // namespace zentrik
