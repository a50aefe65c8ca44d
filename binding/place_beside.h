#pragma once

class QWidget;

namespace zentrik {

// Moves a shown box next to the window of the field a scanner types into, so the field and what
// is typed into it stay in sight: right of the window, else left of it, below or above it, as the
// screen has room; without room anywhere, over the window below the field.
void PlaceBesideWindow(QWidget* box, const QWidget* field);

} // namespace zentrik
