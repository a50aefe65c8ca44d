#pragma once

#include "platform/length.h"

#include <QString>
#include <QStringList>

namespace zentrik {

// The traditional type sizes that text and barcode lines offer: a Chinese name, the size in points
// and the font height each stands for.
constexpr int kTypeSizeCount = 18;

// The item as the text panel shows it in Chinese, blanks included.
QString TypeSizeItem(int index);
// The 18 items, in order.
QStringList TypeSizeItems();
// The item as the barcode panel shows it: the whole entry in Chinese, else the point size only.
QString TypeSizeItemFor(int index, bool chinese);
// The font height of a size; the values are the stored constants, not computed from points.
Length TypeSizeHeight(int index);

} // namespace zentrik
