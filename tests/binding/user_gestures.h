#pragma once

#include "common/user_input.h"

#include <QString>
#include <functional>

class QAbstractItemView;
class QAction;
class QWidget;

namespace zentrik::test {

// Gestures of the binding windows beyond the shared ones, sent as Qt delivers them.

// Clicks the tool button whose drop-down menu holds the action, then the action in the open menu.
// The menu runs its own event loop, so what the action opens is answered by `afterward`, which
// runs once that window's event loop runs.
void ClickMenuAction(QAction* action, const std::function<void()>& afterward = {});

// Double-clicks the first cell of the view's row.
void DoubleClickRow(QAbstractItemView* view, int row);

// Types the text over what the field holds, line breaks as the Return key. A spin box is clicked
// on its text rather than its arrows, which a narrow box has in its middle.
void TypeOverField(QWidget* field, const QString& text);

// Types the text over what the field holds and leaves the field with Tab.
void TypeOverAndLeave(QWidget* field, const QString& text);

} // namespace zentrik::test
