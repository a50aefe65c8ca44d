#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QAction;
class QWidget;

namespace zentrik::test {

// A person's gestures on a showing window, sent as Qt delivers them, so a test meets the signals
// and the focus changes a handler really sees rather than what a setter would cause.

// Clicks the middle of a widget with the left button.
void Click(QWidget* widget);

// Clicks the tool button that shows the action on its window's tool bar.
void ClickAction(QAction* action);

// Clicks the tool button whose drop-down menu holds the action, then the action in the open menu.
// The menu runs its own event loop, so what the action opens is answered by `afterward`, which
// runs once that window's event loop runs.
void ClickMenuAction(QAction* action, const std::function<void()>& afterward = {});

// Clicks a check box or radio button when its state differs from `checked`.
void ClickToState(QAbstractButton* box, bool checked);

// Clicks into a field, selects what it holds and types the text in its place, line breaks as
// Return; focus stays there.
void TypeInto(QWidget* field, const QString& text);

// Types the text in place of the field's text and leaves the field with Tab.
void TypeAndLeave(QWidget* field, const QString& text);

// Clicks a cell of a list or table.
void ClickCell(QAbstractItemView* view, int row, int column = 0);

// Double-clicks a cell of a list or table.
void DoubleClickCell(QAbstractItemView* view, int row, int column = 0);

} // namespace zentrik::test
