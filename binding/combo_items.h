#pragma once

#include <QStringList>

class QComboBox;

namespace zentrik {

// Renames a list's items in order, as far as both go, and keeps its chosen index; an empty list is
// filled and chooses its first item.
void SetItemsKeepingChoice(QComboBox* combo, const QStringList& items);

// Chooses the item at index, or the first item when the list has no such item.
void ChooseIndexOrFirst(QComboBox* combo, int index);

} // namespace zentrik
