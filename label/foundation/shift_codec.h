#pragma once

#include <QString>

namespace zentrik {

// A position-shift text codec over a fixed table of 72 characters: each character moves forward
// in the table by its 1-based position times the shift; two random digits and the shift travel
// with the text. Errors are returned as texts "xxxxxxx:Err1" to "xxxxxxx:Err4", not raised.
QString ShiftEncode(const QString& text, int shift);
QString ShiftEncodeDefault(const QString& text);
QString ShiftDecode(const QString& text);

} // namespace zentrik
