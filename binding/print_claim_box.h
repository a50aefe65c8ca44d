#pragma once

class QWidget;

namespace zentrik {

class TPrintClaim;

// Takes the claim for a print from a window. When another job holds what it needs, a busy box
// with Cancel stays up while the claim waits, and the window's events go on; false when the user
// cancelled.
bool ClaimWithProgress(QWidget* parent, TPrintClaim& claim);

} // namespace zentrik
