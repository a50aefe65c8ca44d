#pragma once

#include <QByteArray>
#include <array>

namespace zentrik::bench {

// The text and one of the same length and kind (its last character changed): a barcode keeps its
// last encoding while its text stays, so a benchmark that alternates the two times real encodings.
inline std::array<QByteArray, 2> TwoTexts(const QByteArray& text) {
    QByteArray other = text;
    other.back() = other.back() == '0' ? '1' : '0';
    return {text, other};
}

} // namespace zentrik::bench
