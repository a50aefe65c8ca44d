#pragma once

#include "label/settings/label_sql.h"

#include "common/firebird_turn.h"

#include <QString>
#include <optional>

namespace zentrik::test {

// The connection settings of the private database servers the test command starts. Their
// addresses come from the environment; nothing when a server was not started, and a test then
// skips.
inline std::optional<TLabelSql> MariaDbServerSql() {
    const QString server = qEnvironmentVariable("ZENTRIK_TEST_MARIADB");
    if (server.isEmpty())
        return std::nullopt;
    TLabelSql sql;
    sql.DriverID = 2;
    sql.Server = server;
    sql.Database = QStringLiteral("zentrik");
    sql.UserName = QStringLiteral("zentrik");
    sql.Password = QStringLiteral("quillbark");
    return sql;
}

inline std::optional<TLabelSql> FirebirdServerSql() {
    const QString server = qEnvironmentVariable("ZENTRIK_TEST_FIREBIRD");
    if (server.isEmpty())
        return std::nullopt;
    TakeFirebirdTurn();
    TLabelSql sql;
    sql.DriverID = 1;
    sql.Server = server;
    sql.Database = qEnvironmentVariable("ZENTRIK_TEST_FIREBIRD_DB");
    sql.UserName = QStringLiteral("sysdba");
    sql.Password = QStringLiteral("quillbark");
    return sql;
}

} // namespace zentrik::test
