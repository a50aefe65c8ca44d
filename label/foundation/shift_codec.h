#pragma once

#include <QString>
#include <functional>

namespace zentrik {

// The position-shift text codec of the expressions "JFEncode" and "JFDecode". Each character of a
// fixed 72-character table moves by its 1-based position times the shift; two random digits are
// inserted after the first two characters and the shift and "05" appended. Failures come back as
// the texts "xxxxxxx:Err1" (too short), "xxxxxxx:Err2" (no "05" at the end), "xxxxxxx:Err3" (no
// shift digit 1-9) and "xxxxxxx:Err4" (a character outside the table).

// A source of numbers from 0 to 99 for the inserted digits.
using TRandom = std::function<int()>;

QString ShiftEncode(const QString& text, int shift, const TRandom& random = {});
QString ShiftEncodeDefault(const QString& text, const TRandom& random = {});
QString ShiftDecode(const QString& text);

} // namespace zentrik
