/*
 * Keeps one fixed table of type sizes and serves its texts and heights by index; an index must be
 * 0 to 17, as none is checked.
 */
#include "designer/panels/type_sizes.h"

namespace zentrik {

namespace {

struct TTypeSize {
    const char* item;
    int64_t units;
};

// TypeSizeItemFor cuts at the first blank, so a name must contain none and at least one must stand
// before the size.
const TTypeSize kTypeSizes[kTypeSizeCount] = {
    {"一英寸 72", 253050},    {"大特号 63", 221420},   {"特号   54 ", 189790},  {"初号   42 ", 147610},
    {"小初   36   ", 126530}, {"大一   31.5", 110710}, {"一号   28   ", 98410}, {"二号   21   ", 73810},
    {"小二   18   ", 63260},  {"三号   16   ", 56230}, {"四号   14   ", 49200}, {"小四   12   ", 42180},
    {"五号   10.5 ", 36900},  {"小五   9    ", 31630}, {"六号   8    ", 28120}, {"小六   6.875", 24160},
    {"七号   5.25  ", 18450}, {"八号   4.5", 15810},
};

} // namespace

QString TypeSizeItem(int index) {
    return QString::fromUtf8(kTypeSizes[index].item);
}

QStringList TypeSizeItems() {
    QStringList items;
    for (int i = 0; i < kTypeSizeCount; ++i)
        items << TypeSizeItem(i);
    return items;
}

QString TypeSizeItemFor(int index, bool chinese) {
    const QString entry = TypeSizeItem(index);
    if (chinese) {
        QString trimmed = entry;
        while (trimmed.endsWith(QLatin1Char(' ')))
            trimmed.chop(1);
        return trimmed;
    }
    // For "五号   10.5 " the first blank is at index 2, mid(3) takes the rest and trimmed leaves
    // "10.5".
    return entry.mid(entry.indexOf(QLatin1Char(' ')) + 1).trimmed();
}

Length TypeSizeHeight(int index) {
    return Length::FromUnits(kTypeSizes[index].units);
}

} // namespace zentrik
