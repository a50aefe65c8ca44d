/*
 * Steps a serial number through its series: the current text becomes an integer, is advanced, and
 * is turned back into digits. IsEnd and NextValue call SelectAlphabet first, because the
 * conversions read CharsUsed; the const methods choose the alphabet without changing it. ActionEnd
 * 0 lets IsEnd report the end, 1 makes NextValue start again, and with other values neither
 * happens.
 */
#include "label/settings/label_sn.h"

#include "label/foundation/sn_arithmetic.h"
#include "platform/exception.h"

#include <algorithm>

namespace zentrik {

namespace {

// Relies on the built-in styles being numbered without gaps from snsDecimal to snsBase34.
bool IsBuiltInStyle(int style) {
    return style >= snsDecimal && style <= snsBase34;
}

} // namespace

TLabelSN::TLabelSN(const QString& aName) : Name(aName) {}

void TLabelSN::Save2Node(TXmlNode node) const {
    node.vecSetSonValue(QStringLiteral("Name"), Name);
    node.vecSetSonValue(QStringLiteral("Prefix"), Prefix);
    node.vecSetSonValue(QStringLiteral("Suffix"), Suffix);
    node.SetSonInt(QStringLiteral("SNLen"), SNLen);
    node.vecSetSonValue(QStringLiteral("ValueFirst"), ValueFirst);
    node.SetSonInt(QStringLiteral("ValueStep"), ValueStep);
    node.vecSetSonValue(QStringLiteral("ValueLast"), ValueLast);
    node.vecSetSonValue(QStringLiteral("ValueCur"), ValueCur);
    node.SetSonInt(QStringLiteral("ActionEnd"), ActionEnd);
    node.SetSonBool(QStringLiteral("LastJump4"), LastJump4);
    node.SetSonInt(QStringLiteral("Style"), Style);
    node.vecSetSonValue(QStringLiteral("CharsUsed"), CharsUsed);
    // Written only when set: every other file stays as it was, and older readers skip it.
    if (UsedUp)
        node.SetSonBool(QStringLiteral("UsedUp"), true);
}

void TLabelSN::Load4Node(TXmlNode node) {
    Name = node.vecGetSonValue(QStringLiteral("Name"));
    Prefix = node.vecGetSonValue(QStringLiteral("Prefix"));
    Suffix = node.vecGetSonValue(QStringLiteral("Suffix"));
    SNLen = node.GetSonInt(QStringLiteral("SNLen"), QStringLiteral("5"), 5);
    ValueFirst = node.vecGetSonValue(QStringLiteral("ValueFirst"), QStringLiteral("1"));
    ValueStep = node.GetSonInt(QStringLiteral("ValueStep"), QStringLiteral("1"), 1);
    ValueLast = node.vecGetSonValue(QStringLiteral("ValueLast"), QStringLiteral("999"));
    ValueCur = node.vecGetSonValue(QStringLiteral("ValueCur"), QStringLiteral("1"));
    ActionEnd = node.GetSonInt(QStringLiteral("ActionEnd"));
    LastJump4 = node.GetSonBool(QStringLiteral("LastJump4"));
    Style = node.GetSonInt(QStringLiteral("Style"));
    CharsUsed = node.vecGetSonValue(QStringLiteral("CharsUsed"));
    UsedUp = node.GetSonBool(QStringLiteral("UsedUp"));
}

// Value and used-up mark are replaced together, so the mark cannot outlive the value it belongs
// to.
void TLabelSN::SetPosition(const TPosition& position) {
    ValueCur = position.value;
    UsedUp = position.usedUp;
}

QString TLabelSN::Alphabet() const {
    if (IsBuiltInStyle(Style))
        return SNStyleChars(Style);
    // An unknown style gives an empty alphabet, which makes CheckSNValue refuse every text.
    return Style == snsCustom ? CharsUsed : QString();
}

QString TLabelSN::DisplayValue(const QString& value) const {
    return PadSN(value, IsBuiltInStyle(Style) ? SNStyleChars(Style) : CharsUsed, SNLen);
}

// Overwrites CharsUsed for built-in styles only; a custom alphabet stays as the user set it.
void TLabelSN::SelectAlphabet() {
    if (IsBuiltInStyle(Style))
        CharsUsed = SNStyleChars(Style);
}

bool TLabelSN::IsEnd() {
    SelectAlphabet();
    const int rc = CompareSN(ValueCur, ValueLast, CharsUsed);
    if (ActionEnd != 0)
        return false;
    // A rising series ends at or above ValueLast, a falling one at or below it, so a step that
    // jumps over the last value is noticed too.
    return ValueStep >= 1 ? rc >= 0 : rc <= 0;
}

// next := cur + delta, once more when the result ends in "4" and fours are skipped; false when
// the advance falls below zero.
bool TLabelSN::Advance(uint64_t cur, int64_t delta, uint64_t& next) const {
    // On false, next holds no usable result and callers must not read it.
    if (!SNAdd(cur, delta, next))
        return false;
    // In decimal, 13 advanced by 1 gives 14 and then 15. The second addition uses the whole delta
    // again, and next can be both input and output because SNAdd takes its value by copy.
    if (LastJump4 && IntToSN(CharsUsed, next).endsWith(u'4'))
        return SNAdd(next, delta, next);
    return true;
}

// With ActionEnd 1 the series starts again instead of reaching beyond its last value.
bool TLabelSN::Restarts(uint64_t cur, bool advanced, uint64_t next) const {
    const uint64_t last = SNToInt(ValueLast, CharsUsed);
    // The sum left the number range, so there is no next value to compare.
    if (!advanced)
        return true;
    // The first test catches a series already at its end, the second a step that would pass it:
    // with last 999, 998 advanced by 5 restarts.
    if (ValueStep >= 1)
        return cur >= last || next > last;
    return cur <= last || next < last;
}

void TLabelSN::NextValue(int nCnt) {
    SelectAlphabet();
    // An illegal character raises here, before ValueCur is touched.
    const uint64_t cur = SNToInt(ValueCur, CharsUsed);
    uint64_t next = 0;
    // Widened before multiplying, so a large count times the step does not overflow int.
    const bool advanced = Advance(cur, int64_t(nCnt) * ValueStep, next);
    if (ActionEnd == 1 && Restarts(cur, advanced, next)) {
        // Copied as text, so fill characters in ValueFirst survive, whereas an advanced value has
        // none: "0099" plus 1 becomes "100" until DisplayValue pads it.
        ValueCur = ValueFirst;
        return;
    }
    // Below zero the series ends at zero, the lowest value there is, rather than wrapping.
    ValueCur = advanced ? IntToSN(CharsUsed, next) : QString();
}

bool TLabelSN::CheckSNValue(const QString& sCur) const {
    const QString alphabet = Alphabet();
    // Empty text is refused here even though the arithmetic reads it as 0.
    if (sCur.isEmpty() || sCur.size() > SNLen)
        return false;
    if (!std::all_of(sCur.begin(), sCur.end(), [&](QChar c) { return alphabet.contains(c); }))
        return false;
    // Counts distinct characters: an alphabet of "00" has only one and cannot count.
    if (UniqueSortedChars(alphabet).size() < 2)
        return false;
    // Both ends are included. With first "1" and last "999", "0500" is accepted, since padding
    // makes the lengths equal before digits are compared.
    if (ValueStep > 0)
        return ComparePadded(sCur, ValueLast, alphabet) <= 0 &&
               ComparePadded(ValueFirst, sCur, alphabet) <= 0;
    if (ValueStep < 0)
        return ComparePadded(sCur, ValueLast, alphabet) >= 0 &&
               ComparePadded(ValueFirst, sCur, alphabet) >= 0;
    // With a step of 0 there is no direction, so the range is not tested.
    return true;
}

} // namespace zentrik
