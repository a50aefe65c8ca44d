/*
 * Builds the column names with two-digit numbers, FIELD_50_01 to FIELD_50_20 for the first group;
 * 1 + 20 + 5 + 2 makes 28.
 */
#include "binding/lists/save_columns.h"

namespace zentrik {

QStringList SaveItemColumns() {
    QStringList columns{QStringLiteral("SN_200")};
    const auto add = [&columns](int size, int count) {
        for (int i = 1; i <= count; ++i)
            columns.append(QStringLiteral("FIELD_%1_%2").arg(size).arg(i, 2, 10, QLatin1Char('0')));
    };
    add(50, 20);
    add(200, 5);
    add(500, 2);
    return columns;
}

} // namespace zentrik
