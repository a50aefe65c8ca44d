#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zentrik {

// Booleans and integers in the fixed forms of the program's files.
inline int BoolToInt(bool value) {
    return value ? 1 : 0;
}
inline bool IntToBool(int value) {
    return value != 0;
}
// "1" or "0".
QString BoolToStr01(bool value);
// True only for exactly "1".
bool StrToBool01(const QString& text);

// The variant's text as a decimal integer; the default when it is not one (or empty or null).
int VarAsIntDef(const QVariant& value, int defaultValue);
int VarAsInt(const QVariant& value);
// Empty for an empty or null variant, else its text.
QString VarAsStr(const QVariant& value);

// "0X" (upper-case X) followed by hexadecimal digits (blanks ignored), else a decimal integer
// (also "$1F" and "0x1F"); 0 for anything that does not parse, is negative or does not fit in
// 32 bits.
int HexOrDecToInt(const QString& text);

// A date and time in the form "yyyy-MM-dd hh:mm:ss" (the time, its seconds and milliseconds
// optional). Throws EConvertError when the text does not parse.
QDateTime StrToDateTimeStd(const QString& text);

// The text without the characters up to U+0020 (blanks and control characters) at both ends;
// other white space such as U+00A0 stays, unlike QString::trimmed.
QString TrimControls(const QString& text);

// True when one element equals the text exactly.
bool StrInArray(const QString& text, const QStringList& array);

// The ","-separated parts sorted ignoring case in the user's locale (equal parts keep their order)
// and joined with ",".
QString SortCommaList(const QString& text);

} // namespace zentrik
