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

void AppendCounts(QByteArray& out, std::string_view counts) {
    bool bar = true;
    for (char n : counts) {
        out += char((bar ? '5' : '0') + (n - '1'));
        bar = !bar;
    }
}

} // namespace zentrik::module_string
