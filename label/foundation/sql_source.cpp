/*
 * Keeps one connection and its read query open across field reads, and connects again only when
 * the label's settings differ from those in use. Reads and refreshes both compare a signature made
 * of the connection lines and the read statement.
 */
#include "label/foundation/sql_source.h"

#include "label/settings/label_sql.h"

namespace zentrik {

QStringList SqlConnectionParams(const TLabelSql& sql) {
    QStringList params;
    if (sql.DriverID == 1)
        params << QStringLiteral("DriverID=FB") << QStringLiteral("CharacterSet=UTF8");
    else if (sql.DriverID == 2)
        params << QStringLiteral("DriverID=MySQL") << QStringLiteral("CharacterSet=utf8");
    else
        params << QStringLiteral("DriverID=MSSQL");
    params << QStringLiteral("Server=") + sql.Server << QStringLiteral("Database=") + sql.Database
           << QStringLiteral("User_Name=") + sql.UserName << QStringLiteral("Password=") + sql.Password;
    return params;
}

// Both commands are bound to conn, which is declared before them and therefore constructed first.
TSqlSource::TSqlSource() : qrSql(conn), cmdWrite(conn) {}

QStringList TSqlSource::Signature(const TLabelSql& sql) {
    // The "--" entry marks where the connection lines end and the statement begins.
    return SqlConnectionParams(sql) + QStringList{QStringLiteral("--")} + sql.SqlRead;
}

bool TSqlSource::IsOpenFor(const TLabelSql& sql) const {
    return qrSql.Active() && openedFor_ == Signature(sql);
}

void TSqlSource::Reopen(const TLabelSql& sql) {
    Close();
    conn.SetParams(SqlConnectionParams(sql));
    conn.Open();
    qrSql.SetSQL(sql.SqlRead);
    qrSql.Open();
    // Stored last: Close has emptied it, so a failed connect or open leaves no signature and the
    // next call tries again.
    openedFor_ = Signature(sql);
}

void TSqlSource::OpenFor(const TLabelSql& sql) {
    if (IsOpenFor(sql))
        qrSql.Refresh();
    else
        Reopen(sql);
}

QString TSqlSource::GetSqlFieldValue(const TLabelSql& sql, const QString& FieldName) {
    try {
        if (!IsOpenFor(sql))
            Reopen(sql);
        if (qrSql.RecordCount() == 0)
            return QString();
        return qrSql.FieldValue(FieldName).toString();
    } catch (const Exception&) {
        return QString();
    }
}

void TSqlSource::Close() {
    qrSql.Close();
    conn.Close();
    openedFor_.clear();
}

} // namespace zentrik
