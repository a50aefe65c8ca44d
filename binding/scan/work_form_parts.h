#pragma once

#include <initializer_list>

class QAction;
class QWidget;

namespace zentrik {

// Pieces the scan windows and their settings dialogs share.

// A bar of buttons, one per action, left to right.
QWidget* MakeTopBar(QWidget* parent, std::initializer_list<QAction*> actions);

} // namespace zentrik
