#pragma once

#include "platform/database.h"

#include <QString>
#include <QStringList>

namespace zentrik {

class TLabelSql;

// The connection lines of a label's database source: Firebird (1), MySQL (2), otherwise SQL Server.
QStringList SqlConnectionParams(const TLabelSql& sql);

// The state of one data context's database source: the connection, the read query and the
// write-back command. A query stays bound to the settings it was opened with, so a label with other
// settings never reads another label's rows.
class TSqlSource {
public:
    TSqlSource();

    // Whether the read query is open for exactly these settings.
    bool IsOpenFor(const TLabelSql& sql) const;
    // Refreshes the query when it is open for these settings; otherwise connects with them and
    // opens their read statement. Failures raise the database's error.
    void OpenFor(const TLabelSql& sql);
    // The current record's field as text; empty when the query cannot be opened, has no rows or
    // has no such field.
    QString GetSqlFieldValue(const TLabelSql& sql, const QString& FieldName);
    void Close();

    TDbConnection conn;
    TDbQuery qrSql;
    TDbQuery cmdWrite;

private:
    static QStringList Signature(const TLabelSql& sql);
    void Reopen(const TLabelSql& sql);

    QStringList openedFor_;
};

} // namespace zentrik
