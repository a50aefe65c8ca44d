#pragma once

class QWidget;

namespace zentrik {

class TLabelPrint;
class TPrintClaim;

// Takes the claim for a print from a window. When another job holds what it needs, a busy box
// with Cancel stays up while the claim waits, and the window's events go on; false when the user
// cancelled.
bool ClaimWithProgress(QWidget* parent, TPrintClaim& claim);

// The same for a window that takes a scanner's input into field while it waits: the busy box,
// titled as the window, stands beside it and neither blocks it nor takes the keyboard from it, so
// the keys and the Enter of the next scan still reach the field, never the box's Cancel.
bool ClaimBesideInput(QWidget* field, TPrintClaim& claim);

// After a print that returned: a message says how many labels printed and why when it printed
// fewer than asked.
void ReportShortPrint(const TLabelPrint& label);

} // namespace zentrik
