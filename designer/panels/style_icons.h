#pragma once

#include <QIcon>

namespace zentrik {

// Pictures for the dash-style and shape lists, painted here so they look the same on every desktop.
// style: 0 solid, 1 dashes, 2 dots, 3 dash-dot, 4 dash-dot-dot.
QIcon PenStyleIcon(int style);
// shape: 0 rectangle, 1 rounded rectangle, 2 ellipse.
QIcon ShapeIcon(int shape);

} // namespace zentrik
