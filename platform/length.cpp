#include "platform/length.h"

#include "platform/round.h"

#include <QRegularExpression>
#include <cmath>

namespace zentrik {

namespace {

constexpr double kMaxTextMm = 1e12;

} // namespace

Length Length::FromMm(double mm) {
    return Length(Round(mm * 10000.0));
}

QString LengthToText(Length value) {
    const int64_t units = value.Units();
    const uint64_t magnitude = units < 0 ? uint64_t(-(units + 1)) + 1 : uint64_t(units);
    QString text = QString::number(magnitude / 10000);
    QString decimals = QString::number(magnitude % 10000).rightJustified(4, '0');
    while (decimals.endsWith('0'))
        decimals.chop(1);
    if (!decimals.isEmpty())
        text += '.' + decimals;
    return units < 0 ? '-' + text : text;
}

Length TextToLength(const QString& text, Length fallback, bool* ok) {
    // Decimal text with an optional sign and at most one separator; more than four decimals are
    // rounded to the nearest unit.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?)(\\d*)(?:[.,](\\d*))?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
        if (ok)
            *ok = false;
        return fallback;
    }
    QString normal = m.captured(1) + (m.captured(2).isEmpty() ? "0" : m.captured(2));
    if (!m.captured(3).isEmpty())
        normal += '.' + m.captured(3);
    bool parsed = false;
    const double mm = normal.toDouble(&parsed);
    // Beyond a million kilometres a text is no length; refusing it keeps sums of edges far from
    // the limits of the unit count.
    parsed = parsed && std::abs(mm) <= kMaxTextMm;
    if (ok)
        *ok = parsed;
    return parsed ? Length::FromMm(mm) : fallback;
}

} // namespace zentrik
