#pragma once

#include <QString>
#include <QStringList>

namespace zentrik::test {

// The serials that the print records of a program folder's "data.db3" hold in the column SN_200 of
// the table "rec" (or another), in the order they were written.
QStringList RecordedSerials(const QString& folder, const QString& table = QStringLiteral("rec"));
// The values of any column of that table, in the order they were written.
QStringList RecordedColumn(const QString& folder, const QString& column,
                           const QString& table = QStringLiteral("rec"));

} // namespace zentrik::test
