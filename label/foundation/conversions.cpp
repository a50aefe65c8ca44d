/*
 * Converts texts and variants to integers, dates and cleaned or sorted texts. Integers that cannot
 * be read come back as 0 or as the caller's default, while a bad date throws. HexOrDecToInt picks
 * one of two parsers by the prefix: HexAfterPrefix for "0X", PlainInteger for the rest. Nothing is
 * kept between calls except the two compiled patterns, built at first use.
 */
#include "label/foundation/conversions.h"

#include "platform/exception.h"
#include "platform/xml_node.h"

#include <QCollator>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace zentrik {

namespace {

constexpr qint64 kIntMax = std::numeric_limits<int>::max();

// Lower-case letters give -1 as well, so the caller upper-cases the text first.
int HexDigit(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// "0X" form: a character that is not a hexadecimal digit counts as -1 ("0X1G" reads 15), so
// control-character placeholders already stored in labels keep their meaning.
int HexAfterPrefix(const QString& text) {
    QString digits = text;
    digits.remove(u' ');
    digits = digits.toUpper();
    qint64 value = 0;
    for (qsizetype i = 2; i < digits.size(); ++i) {
        value = value * 16 + HexDigit(digits[i]);
        // Checked after each digit, so the next multiplication by 16 stays far inside 64 bits. A
        // bad first digit ends here: "0XG" makes the value -1 and the result 0.
        if (value < 0 || value > kIntMax)
            return 0;
    }
    return int(value);
}

// The plain integer forms: optional sign, then decimal digits or "$" / "0x" / "0X" and
// hexadecimal digits.
qint64 PlainInteger(const QString& text, bool* ok) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*([+-]?)(?:(\\d+)|(?:\\$|0[xX])([0-9A-Fa-f]+))$"));
    const QRegularExpressionMatch m = form.match(text);
    *ok = false;
    if (!m.hasMatch())
        return 0;
    const bool hex = m.capturedLength(3) > 0;
    // Digits that overflow 64 bits match the pattern but leave *ok false.
    const qint64 value = hex ? m.captured(3).toLongLong(ok, 16) : m.captured(2).toLongLong(ok, 10);
    return m.captured(1) == u'-' ? -value : value;
}

} // namespace

QString BoolToStr01(bool value) {
    return BoolToText(value);
}

bool StrToBool01(const QString& text) {
    return BoolFromText(text);
}

int VarAsIntDef(const QVariant& value, int defaultValue) {
    if (value.isNull() || !value.isValid())
        return defaultValue;
    bool ok = false;
    // Goes through the text, so a variant holding 2.5 gives the default and not 2.
    const int result = value.toString().trimmed().toInt(&ok, 10);
    return ok ? result : defaultValue;
}

int VarAsInt(const QVariant& value) {
    return VarAsIntDef(value, 0);
}

QString VarAsStr(const QVariant& value) {
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

int HexOrDecToInt(const QString& text) {
    // The test is exact: "0x1F", or " 0X1F" with a leading blank, goes to PlainInteger.
    if (text.startsWith(QLatin1String("0X")))
        return HexAfterPrefix(text);
    bool ok = false;
    const qint64 value = PlainInteger(text, &ok);
    return ok && value >= 0 && value <= kIntMax ? int(value) : 0;
}

QDateTime StrToDateTimeStd(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\."
                       "(\\d{1,3}))?)?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    const auto number = [&m](int group) {
        return m.captured(group).isEmpty() ? 0 : m.captured(group).toInt();
    };
    const QDate date = m.hasMatch() ? QDate(number(1), number(2), number(3)) : QDate();
    // Parts left out read as 0, so a date alone means midnight. A text that does not match also
    // gives a valid 00:00 here; the null date is what reports it.
    const QTime time(number(4), number(5), number(6), number(7));
    if (!date.isValid() || !time.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return QDateTime(date, time);
}

bool StrInArray(const QString& text, const QStringList& array) {
    return array.contains(text, Qt::CaseSensitive);
}

QString SortCommaList(const QString& text) {
    // Empty parts and duplicates stay, so the number of commas never changes.
    QStringList parts = text.split(u',');
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(parts.begin(), parts.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return parts.join(u',');
}

QString TrimControls(const QString& text) {
    const auto kept = [](QChar c) { return c.unicode() > 0x20; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && !kept(text[start]))
        ++start;
    // For a text of blanks only, start has already reached end, so this loop does not run and the
    // result is empty.
    while (end > start && !kept(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace zentrik
