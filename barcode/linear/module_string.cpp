/*
 * Helpers for the encoders: bad input is reported by throwing, and patterns are appended to the
 * caller's string.
 */
#include "barcode/linear/module_string.h"

#include "platform/exception.h"

namespace zentrik::module_string {

void Fail(const QString& message) {
    throw Exception(message);
}

int DigitOf(char c) {
    if (c < '0' || c > '9')
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(QLatin1Char(c)));
    return c - '0';
}

QByteArray PadLeft(const QByteArray& text, int length) {
    if (text.size() >= length)
        return text;
    return QByteArray(length - text.size(), '0') + text;
}

// Bar and space alternate from the start of counts, whatever out already holds: "212222" becomes
// "606161".
void AppendCounts(QByteArray& out, std::string_view counts) {
    const qsizetype start = out.size();
    out.resize(start + qsizetype(counts.size()));
    // Taken after the resize, which may move the buffer.
    char* p = out.data() + start;
    for (size_t i = 0; i < counts.size(); ++i)
        p[i] = CountModule(i, counts[i]);
}

} // namespace zentrik::module_string
