/*
 * Treats serial numbers as numbers written in a chosen alphabet, where a character's index is its
 * digit value and the alphabet's length is the base. Stepping converts text to a 64-bit integer,
 * adds, and converts back without leading zero digits, so a fixed width has to be restored by
 * padding afterwards. Illegal characters and unusable alphabets raise exceptions. The padded
 * comparison works on the text itself instead.
 */
#include "label/foundation/sn_arithmetic.h"

#include "label/foundation/glang.h"
#include "platform/exception.h"

#include <algorithm>

namespace zentrik {

namespace {

const QString kDigits = QStringLiteral("0123456789");
const QString kBase36 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

[[noreturn]] void RaiseIllegalChar() {
    throw Exception(QStringLiteral("GetSNValue, 非法字符"));
}

bool AllInAlphabet(const QString& text, const QString& alphabet) {
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return alphabet.contains(c); });
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

QString SNStyleChars(int style) {
    switch (style) {
    case snsDecimal:
        return kDigits;
    case snsHex:
        return QStringLiteral("0123456789ABCDEF");
    case snsBase36:
        return kBase36;
    case snsBase34:
        return QStringLiteral("0123456789ABCDEFGHJKLMNPQRSTUVWXYZ");
    default:
        return QString();
    }
}

// Guards the conversions: an empty alphabet would make IntToSN divide by zero, and a single
// character would make it divide by one forever. "AA" is refused too.
void CheckSNAlphabet(const QString& alphabet) {
    const QChar first = alphabet.isEmpty() ? QChar() : alphabet.front();
    const bool twoDistinct =
        std::any_of(alphabet.begin(), alphabet.end(), [&](QChar c) { return c != first; });
    if (!twoDistinct)
        RaiseIllegalChar();
}

// Takes the most significant digit first: hexadecimal "1A" gives 1 * 16 + 10 = 26. Empty text
// gives 0.
uint64_t SNToInt(const QString& value, const QString& alphabet) {
    CheckSNAlphabet(alphabet);
    const uint64_t base = uint64_t(alphabet.size());
    uint64_t n = 0;
    for (QChar c : value) {
        const qsizetype p = alphabet.indexOf(c);
        if (p < 0)
            RaiseIllegalChar();
        n = n * base + uint64_t(p);
    }
    return n;
}

// Zero gives an empty text, as the loop never runs; PadSN can turn that into "000".
QString IntToSN(const QString& alphabet, uint64_t n) {
    CheckSNAlphabet(alphabet);
    const uint64_t base = uint64_t(alphabet.size());
    QString text;
    while (n != 0) {
        text.prepend(alphabet.at(qsizetype(n % base)));
        n /= base;
    }
    return text;
}

// Returns false when the result leaves the unsigned 64-bit range; below zero, sum stays untouched.
bool SNAdd(uint64_t value, int64_t delta, uint64_t& sum) {
    if (delta >= 0) {
        sum = value + uint64_t(delta);
        return sum >= value;
    }
    // Negating as unsigned also works for the lowest int64_t, whose magnitude has no signed
    // counterpart.
    const uint64_t down = uint64_t(0) - uint64_t(delta);
    if (down > value)
        return false;
    sum = value - down;
    return true;
}

QString IncSN(const QString& value, int64_t step, const QString& alphabet) {
    const uint64_t n = SNToInt(value, alphabet);
    uint64_t sum = 0;
    if (!SNAdd(n, step, sum) && step < 0)
        throw Exception(GLangMsg(&TGLang::sMsgSNBelowZero));
    return IntToSN(alphabet, sum);
}

int CompareSN(const QString& a, const QString& b, const QString& alphabet) {
    const uint64_t x = SNToInt(a, alphabet);
    const uint64_t y = SNToInt(b, alphabet);
    return (x > y) - (x < y);
}

// Converts nothing to an integer, so texts too long for 64 bits still compare. Characters outside
// the alphabet switch the whole comparison to locale order.
int ComparePadded(const QString& a, const QString& b, const QString& alphabet) {
    const QChar pad = alphabet.isEmpty() ? QChar(u'0') : alphabet.front();
    const qsizetype length = std::max(a.size(), b.size());
    const QString x = a.rightJustified(length, pad);
    const QString y = b.rightJustified(length, pad);
    if (!AllInAlphabet(x, alphabet) || !AllInAlphabet(y, alphabet))
        return Sign(QString::localeAwareCompare(x, y));
    // A custom alphabet need not follow any collation: its order is the order of its characters.
    for (qsizetype i = 0; i < length; ++i) {
        const qsizetype p = alphabet.indexOf(x.at(i));
        const qsizetype q = alphabet.indexOf(y.at(i));
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

QString PadSN(const QString& value, const QString& alphabet, int length) {
    const QChar pad = alphabet.isEmpty() ? QChar(u'0') : alphabet.front();
    return value.rightJustified(length, pad);
}

// The highest value of count digits: two hexadecimal digits give 16 * 16 - 1 = 255.
uint64_t SNMaxValue(const QString& alphabet, int count) {
    CheckSNAlphabet(alphabet);
    if (count <= 0)
        return 0;
    uint64_t r = 1;
    for (int i = 0; i < count; ++i)
        r *= uint64_t(alphabet.size());
    return r - 1;
}

// Counts whole steps up to the highest value, or down to zero for a negative step: decimal "95"
// with two digits and step 2 has 4 / 2 = 2 left.
uint64_t SNStepsLeft(const QString& value, const QString& alphabet, int count, int64_t step, bool skipFours) {
    if (step == 0)
        throw Exception(GLangMsg(&TGLang::sMsgSNStepZero));
    const uint64_t v = SNToInt(value, alphabet);
    const uint64_t m = SNMaxValue(alphabet, count);
    uint64_t r = v;
    if (step > 0) {
        r = v < m ? m - v : 0;
        // Takes one value in each alphabet length off the distance, so 40 decimal values count as
        // 36.
        if (skipFours)
            r -= r / uint64_t(alphabet.size());
    }
    const uint64_t magnitude = step > 0 ? uint64_t(step) : uint64_t(0) - uint64_t(step);
    return r / magnitude;
}

QString IntToBase36x3(int64_t n) {
    // 46655 is 36 * 36 * 36 - 1, "ZZZ", the most three digits hold; 1300 gives "104".
    const int64_t clamped = std::clamp<int64_t>(n, 0, 46655);
    return QString() + kBase36.at(clamped / 1296) + kBase36.at(clamped % 1296 / 36) +
           kBase36.at(clamped % 36);
}

// The first day of 2017 and anything earlier give "000"; 365 days later gives "0A5".
QString DayCountSince2017Base36(const QDate& date) {
    return IntToBase36x3(QDate(2017, 1, 1).daysTo(date));
}

QString UniqueSortedChars(const QString& text) {
    QString chars;
    for (QChar c : text) {
        if (!chars.contains(c))
            chars.append(c);
    }
    // Orders by UTF-16 code unit, independent of locale: "BA1B" becomes "1AB".
    std::sort(chars.begin(), chars.end(), [](QChar x, QChar y) { return x.unicode() < y.unicode(); });
    return chars;
}

} // namespace zentrik
