/*
 * Moves two indexes inward until they meet or reach a kept character; a text of blanks alone
 * yields an empty string.
 */
#include "label/foundation/trim.h"

namespace zentrik {

QString Trim(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

} // namespace zentrik
