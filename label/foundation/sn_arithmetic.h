#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace zentrik {

// Serial-number values are texts whose characters are digits of an alphabet chosen by a style;
// the leftmost character is the most significant and a character's value is the position of its
// first occurrence in the alphabet.
enum TSNStyle : int {
    snsDecimal = 0,
    snsHex = 1,
    snsBase36 = 2,
    snsBase34 = 3,
    snsCustom = 4,
};

// The built-in alphabet of styles 0 to 3; empty for any other style.
QString SNStyleChars(int style);

// Raises the illegal character error unless the alphabet has at least two distinct characters:
// with fewer there is no number system to count in.
void CheckSNAlphabet(const QString& alphabet);

// The value read as a number modulo 2^64; the empty text reads as 0. Raises "GetSNValue, 非法字符"
// for a character outside the alphabet.
uint64_t SNToInt(const QString& value, const QString& alphabet);
// The digits of n without leading zero digits (empty for 0).
QString IntToSN(const QString& alphabet, uint64_t n);
// value + delta, or false when the sum falls below zero or beyond 2^64 - 1.
bool SNAdd(uint64_t value, int64_t delta, uint64_t& sum);
// The digits of value + step without fill characters. An advance below zero raises sMsgSNBelowZero
// rather than wrapping to a huge value.
QString IncSN(const QString& value, int64_t step, const QString& alphabet);
// -1, 0 or 1 by numeric value.
int CompareSN(const QString& a, const QString& b, const QString& alphabet);
// -1, 0 or 1 comparing the texts as shown: both padded on the left to one length with the
// alphabet's first character, then compared digit by digit by position in the alphabet. Never
// raises: texts with characters outside the alphabet compare locale-aware instead.
int ComparePadded(const QString& a, const QString& b, const QString& alphabet);
// The value padded on the left to length with the alphabet's first character; never cut.
QString PadSN(const QString& value, const QString& alphabet, int length);
// base^count - 1 modulo 2^64; 0 for a count of 0 or less.
uint64_t SNMaxValue(const QString& alphabet, int count);
// Whole steps that still fit into count digits from value on; with skipFours one value of every
// base is discounted. A step of 0 raises sMsgSNStepZero.
uint64_t SNStepsLeft(const QString& value, const QString& alphabet, int count, int64_t step, bool skipFours);

// Three characters of the base-36 alphabet; n is clamped to 0..46655.
QString IntToBase36x3(int64_t n);
// Whole days from 2017-01-01 to date in three base-36 characters, clamped to 000..ZZZ.
QString DayCountSince2017Base36(const QDate& date);
// The distinct characters of text in ascending UTF-16 order.
QString UniqueSortedChars(const QString& text);

} // namespace zentrik
