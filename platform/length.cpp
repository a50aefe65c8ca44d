#include "platform/length.h"

#include "platform/round.h"

#include <QStringView>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace zentrik {

namespace {

constexpr double kMaxTextMm = 1e12;

} // namespace

Length Length::FromMm(double mm) {
    return Length(Round(mm * 10000.0));
}

// Written into a buffer of its own: a label file holds several lengths for each of its elements.
QString LengthToText(Length value) {
    const int64_t units = value.Units();
    const uint64_t magnitude = units < 0 ? uint64_t(-(units + 1)) + 1 : uint64_t(units);
    char buffer[32];
    char* end = buffer;
    if (units < 0)
        *end++ = '-';
    end = std::to_chars(end, buffer + sizeof buffer, magnitude / 10000).ptr;
    // Four decimals without their trailing zeros.
    uint64_t decimals = magnitude % 10000;
    if (decimals != 0)
        *end++ = '.';
    for (uint64_t unit = 1000; decimals != 0; unit /= 10) {
        *end++ = char('0' + decimals / unit);
        decimals %= unit;
    }
    return QString::fromLatin1(buffer, end - buffer);
}

namespace {

// Decimal text with an optional sign and at most one separator; more than four decimals are
// rounded to the nearest unit. Read without a pattern or a conversion: a label file holds several
// lengths for each of its elements.
template <class Chars> Length ReadLength(Chars trimmed, Length fallback, bool* ok) {
    std::string normal;
    bool digits = false;
    bool separator = false;
    bool valid = true;
    for (qsizetype i = 0; valid && i < trimmed.size(); ++i) {
        const char16_t c = trimmed[i].unicode();
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' || c == u',')
            valid = !std::exchange(separator, true);
        else
            valid = i == 0 && (c == u'+' || c == u'-');
        // from_chars takes no "+" and a "." alone.
        if (c != u'+')
            normal += c == u',' ? '.' : char(c);
    }
    double mm = 0;
    bool parsed = false;
    if (valid && digits) {
        const char* const end = normal.data() + normal.size();
        const std::from_chars_result result = std::from_chars(normal.data(), end, mm);
        parsed = result.ec == std::errc() && result.ptr == end;
    }
    // Beyond a million kilometres a text is no length; refusing it keeps sums of edges far from
    // the limits of the unit count.
    parsed = parsed && std::abs(mm) <= kMaxTextMm;
    if (ok)
        *ok = parsed;
    return parsed ? Length::FromMm(mm) : fallback;
}

} // namespace

// Blanks around the number are ignored.
Length TextToLength(const QString& text, Length fallback, bool* ok) {
    return ReadLength(QStringView(text).trimmed(), fallback, ok);
}

Length TextToLength(QLatin1StringView text, Length fallback, bool* ok) {
    return ReadLength(text.trimmed(), fallback, ok);
}

} // namespace zentrik
