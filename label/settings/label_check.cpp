/*
 * Judges one evaluated text by the rule named in CheckAction and stores that rule as XML children.
 * DoCheck picks a helper by name and passes it ParaA_Value, with the bounds where the rule uses
 * them; ParaA_Value must therefore be filled in before the call.
 */
#include "label/settings/label_check.h"

#include "label/settings/label_exp.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <functional>

namespace zentrik {

namespace {

// Parallel to CheckFields: entry i names the child that holds field i, so both lists must keep one
// order and length.
const char* const kCheckChildren[] = {"Name", "CheckAction", "ParaA", "MinV", "MaxV", "ParaA_Value"};

std::array<QString TLabelCheck::*, 6> CheckFields() {
    return {&TLabelCheck::Name, &TLabelCheck::CheckAction, &TLabelCheck::ParaA,
            &TLabelCheck::MinV, &TLabelCheck::MaxV,        &TLabelCheck::ParaA_Value};
}

// Bounds that are not integers read as 0.
int BoundValue(const QString& bound) {
    // A non-numeric minimum thus demands nothing, while a non-numeric maximum admits only the
    // empty text.
    return IntFromText(bound, 0);
}

bool LengthWithin(const QString& value, const QString& minV, const QString& maxV) {
    // Length counts UTF-16 units, so a character outside the basic plane counts as two.
    if (!minV.isEmpty() && value.size() < BoundValue(minV))
        return false;
    return maxV.isEmpty() || value.size() <= BoundValue(maxV);
}

bool TextWithin(const QString& value, const QString& minV, const QString& maxV) {
    // The order is textual, not numeric: "10" sorts before "9", so it fails a minimum of "9".
    if (!minV.isEmpty() && QString::compare(value, minV) < 0)
        return false;
    return maxV.isEmpty() || QString::compare(value, maxV) <= 0;
}

bool EveryCodePoint(const QString& value, const std::function<bool(char32_t)>& test) {
    const QList<uint> points = value.toUcs4();
    // Testing whole code points keeps surrogate pairs together. An empty text passes, as there is
    // nothing to reject.
    return std::all_of(points.begin(), points.end(), [&](uint c) { return test(char32_t(c)); });
}

bool Mod10Valid(const QString& value, const QString& minV, const QString& maxV) {
    // At least two characters are needed: one of content and the check digit. The bounds apply to
    // the length including that digit.
    if (value.size() < 2 || !LengthWithin(value, minV, maxV))
        return false;
    // For "123" the digit computed over "12" is 3, which equals the last character, so the text
    // passes.
    return CalcCheckSumMod10(value.chopped(1)) == value.right(1);
}

} // namespace

void TLabelCheck::Save2Node(TXmlNode node) const {
    const auto fields = CheckFields();
    for (size_t i = 0; i < fields.size(); ++i)
        node.vecSetSonValue(QString::fromLatin1(kCheckChildren[i]), this->*fields[i]);
}

void TLabelCheck::Load4Node(TXmlNode node) {
    const auto fields = CheckFields();
    for (size_t i = 0; i < fields.size(); ++i)
        this->*fields[i] = node.vecGetSonValue(QString::fromLatin1(kCheckChildren[i]));
}

bool TLabelCheck::DoCheck(QString& sErr) const {
    sErr.clear();
    // An action that matches no name below leaves this true, so an unknown rule does not block
    // printing.
    bool passes = true;
    if (CheckAction == u"Check_Length")
        passes = LengthWithin(ParaA_Value, MinV, MaxV);
    else if (CheckAction == u"Check_Value")
        passes = TextWithin(ParaA_Value, MinV, MaxV);
    else if (CheckAction == u"Check_IsDigit")
        passes = EveryCodePoint(ParaA_Value, [](char32_t c) { return QChar::isDigit(c); });
    else if (CheckAction == u"Check_IsLetter")
        passes = EveryCodePoint(ParaA_Value, [](char32_t c) { return QChar::isLetter(c); });
    else if (CheckAction == u"Check_IsLetterOrDigit")
        passes =
            EveryCodePoint(ParaA_Value, [](char32_t c) { return QChar::isLetter(c) || QChar::isDigit(c); });
    else if (CheckAction == u"Check_Mod10")
        passes = Mod10Valid(ParaA_Value, MinV, MaxV);
    if (!passes)
        sErr = Name + QStringLiteral(" Fail");
    return passes;
}

} // namespace zentrik
