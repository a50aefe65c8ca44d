#pragma once

class QComboBox;

namespace zentrik::test {

// A person's choice in a drop-down list, sent as Qt delivers it: the list opens, and the item is
// chosen on the open list's view, which closes it. Qt hides the list before it sets the combo's
// index, so a test that sets the index itself hides the order a handler really sees. The combo's
// window must be showing.

// Clicks the combo (on its arrow when it is editable) and then the item's rectangle in the list,
// turning the mouse wheel over the list until the item shows.
void ChooseByMouse(QComboBox* combo, int index);

// Opens the list with Alt+Down, walks to the item with Home and the Down key, and presses Enter.
void ChooseByKeys(QComboBox* combo, int index);

// How a test chooses: by mouse or by keys.
enum class TChooseBy { Mouse, Keys };
void Choose(QComboBox* combo, int index, TChooseBy by);
const char* ChooseByName(TChooseBy by);

} // namespace zentrik::test
