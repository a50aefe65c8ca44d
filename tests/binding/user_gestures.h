#pragma once

#include "common/user_input.h"

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QAction;
class QLineEdit;
class QWidget;

namespace zentrik::test {

// Gestures of the binding windows beyond the shared ones, sent as Qt delivers them.

// Double-clicks the first cell of the view's row.
void DoubleClickRow(QAbstractItemView* view, int row);

// Types the text over what the field holds, line breaks as the Return key. A spin box is clicked
// on its text rather than its arrows, which a narrow box has in its middle.
void TypeOverField(QWidget* field, const QString& text);

// Types the text over what the field holds and leaves the field with Tab.
void TypeOverAndLeave(QWidget* field, const QString& text);

// Scans the codes into the field as a keyboard scanner does, each straight after the one before:
// its keys, then Enter. Returns what the field held after each, its selected part in brackets.
QStringList ScanByKeyboard(QLineEdit* field, const QStringList& codes);

} // namespace zentrik::test
