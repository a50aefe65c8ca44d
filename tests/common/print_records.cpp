/*
 * Reads one column of a print-record table straight from the folder's SQLite file, through a
 * connection under a fresh unique name that is removed again before the return. A database that
 * won't open gives an empty list.
 */
#include "print_records.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace zentrik::test {

QStringList RecordedSerials(const QString& folder, const QString& table) {
    return RecordedColumn(folder, QStringLiteral("SN_200"), table);
}

QStringList RecordedColumn(const QString& folder, const QString& column, const QString& table) {
    QStringList values;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("data.db3")));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT %1 FROM %2").arg(column, table), db);
            while (query.next())
                values.append(query.value(0).toString());
        }
    }
    // Qt wants a connection's handles and queries gone before its removal, which the inner scope
    // has seen to.
    QSqlDatabase::removeDatabase(name);
    return values;
}

} // namespace zentrik::test
