#pragma once

#include <QByteArray>

// Code 128 text handling. Texts carry escape tokens: "&A;", "&B;", "&C;" (code set), "&S;"
// (shift), "&1;" to "&4;" (FNC1 to FNC4), with the letter in either case; "&FNC1;" is another
// form of "&1;".
namespace zentrik::code128 {

// The upper-case letter or digit of the escape token at position p, or 0 when none starts there.
char EscapeAt(const QByteArray& text, qsizetype p);
// The text without any escape token (what is left must be data).
QByteArray RemoveEscapes(const QByteArray& text);
// The text with every "&FNC1;" written "&1;".
QByteArray WithShortFnc1(const QByteArray& text);
// Chooses the code sets for a text: digit runs of four digits or more go to set C, the rest to
// set B unless it needs control characters; a single character of the other set is shifted.
// Returns the text with the chosen code-set and shift tokens.
QByteArray AutoSets(const QByteArray& text);
// The module string of a text that starts with a code-set token, with check character and stop.
// Throws "Invalid Barcode" for a character or escape the current set cannot write.
QByteArray Modules(const QByteArray& text);

} // namespace zentrik::code128
