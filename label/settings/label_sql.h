#pragma once

#include "platform/xml_node.h"

#include <QString>
#include <QStringList>

namespace zentrik {

// The label's external database source: connection, read statement and write-back statement.
class TLabelSql {
public:
    void Save2Node(TXmlNode node) const;
    void Load4Node(TXmlNode node);

    // 0 Microsoft SQL Server, 1 Firebird, 2 MySQL.
    int DriverID = 0;
    QString Server = QStringLiteral("127.0.0.1");
    QString Database = QStringLiteral("NorthWind");
    QString UserName = DefaultUserName();
    QString Password = DefaultPassword();
    // 0 print from the first record, 1 from the current record.
    int BeginPos = 0;
    // Record to continue from; lives in memory only.
    int RecNo = 0;
    // 0 stay on the record, 1 move one record further after each printed record.
    int RecStep = 1;
    // 1 runs the write-back statement after each printed record.
    int EnableWrite = 0;
    QStringList SqlRead;
    QStringList SqlWrite;

    static QString DefaultUserName() { return QStringLiteral("sa"); }
    static QString DefaultPassword() { return QStringLiteral("sa"); }
};

} // namespace zentrik
