#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

// Small pieces shared by the 1D encoders.
namespace zentrik::module_string {

// Throws the barcode failure with its fixed English message.
[[noreturn]] void Fail(const QString& message);
// The value of a decimal digit; anything else throws EConvertError.
int DigitOf(char c);
// The text left-padded with '0' to length characters; longer texts come back whole.
QByteArray PadLeft(const QByteArray& text, int length);
// The module character of count (1 to 4) at index i of a count string: bars at even indexes.
constexpr char CountModule(size_t i, char count) {
    return char((i % 2 == 0 ? '5' : '0') + (count - '1'));
}
// Appends module counts 1 to 4 (bar first) in the module notation: a count n becomes the bar or
// space of width class n - 1.
void AppendCounts(QByteArray& out, std::string_view counts);

inline void Append(QByteArray& out, std::string_view pattern) {
    out.append(pattern.data(), qsizetype(pattern.size()));
}

} // namespace zentrik::module_string
