#include "common/test_database_servers.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "label/foundation/sql_source.h"
#include "platform/database.h"
#include "platform/exception.h"
#include "print_job_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zentrik;
using namespace zentrik::test;

namespace {

void Exec(TDbConnection& conn, const QString& sql) {
    TDbQuery query(conn);
    query.SetSQL(sql);
    query.ExecSQL();
}

// A table of three items, made afresh on the server the settings name.
void CreateItems(const TLabelSql& settings) {
    TDbConnection conn;
    conn.SetParams(SqlConnectionParams(settings));
    try {
        Exec(conn, "DROP TABLE I9_ITEMS");
    } catch (const EDatabaseError&) {
        // The table is new on a fresh server.
    }
    Exec(conn,
         "CREATE TABLE I9_ITEMS (ID INTEGER NOT NULL, NAME VARCHAR(20), QTY INTEGER, PRIMARY KEY (ID))");
    Exec(conn, "INSERT INTO I9_ITEMS (ID, NAME, QTY) VALUES (1, 'a', 0)");
    Exec(conn, "INSERT INTO I9_ITEMS (ID, NAME, QTY) VALUES (2, 'b', 0)");
    Exec(conn, "INSERT INTO I9_ITEMS (ID, NAME, QTY) VALUES (3, '条码', 0)");
}

QStringList Quantities(const TLabelSql& settings) {
    TDbConnection conn;
    conn.SetParams(SqlConnectionParams(settings));
    TDbQuery query(conn);
    query.SetSQL("SELECT QTY FROM I9_ITEMS ORDER BY ID");
    query.Open();
    QStringList values;
    for (int i = 1; i <= query.RecordCount(); ++i) {
        query.SetRecNo(i);
        values << query.FieldValue("QTY").toString();
    }
    return values;
}

// A label printing the item name and a serial number, writing back after each record.
void SetUpLabel(TLabelPrint& label, const TLabelSql& settings) {
    *label.LabelSql = settings;
    label.LabelSql->SqlRead = QStringList{"SELECT ID, NAME, QTY", "FROM I9_ITEMS ORDER BY ID"};
    label.LabelSql->SqlWrite = QStringList{"UPDATE I9_ITEMS SET QTY = :QTY + 1", "WHERE ID = :ID"};
    label.LabelSql->EnableWrite = 1;
    AddSN(label, "S", "1");
    AddText(label, "[#$NAME$#]-[#&S&#]");
}

// Reads, positions and writes back through a real server; each print record advances the query.
void ExerciseDatabaseSource(const TLabelSql& settings) {
    CreateItems(settings);
    TLabelPrint label;
    SetUpLabel(label, settings);

    QStringList writeParas;
    label.LoadAllData();
    label.SetSqlWritePara(writeParas);
    EXPECT_EQ(writeParas, (QStringList{"QTY", "ID"}));

    EXPECT_EQ(RunJob(label, 2), (QStringList{"a-001", "b-002"}));
    EXPECT_EQ(Quantities(settings), (QStringList{"1", "1", "0"}));
    label.LabelSql->BeginPos = 1;
    EXPECT_EQ(RunJob(label, 9), QStringList{"条码-003"});
    EXPECT_EQ(Quantities(settings), (QStringList{"1", "1", "1"}));
    // The query is past its last row: the next job from the current row has nothing to print
    // instead of printing the last row again.
    EXPECT_EQ(ErrorOf([&] { RunJob(label, 1); }), GLangMsg(&TGLang::sMsgSqlDataIsEmpty));
    EXPECT_EQ(Quantities(settings), (QStringList{"1", "1", "1"}));
    label.LabelSql->BeginPos = 0;
    label.LabelSql->RecStep = 0;
    // A query that stays on its record does not cap the count, and every record writes back the
    // quantity the query read when the job opened it.
    EXPECT_EQ(RunJob(label, 4), (QStringList{"a-004", "a-005", "a-006", "a-007"}));
    EXPECT_EQ(Quantities(settings), (QStringList{"2", "1", "1"}));

    // Parameter names must match the read query's fields exactly.
    label.LabelSql->SqlWrite = QStringList{"UPDATE I9_ITEMS SET QTY = 0 WHERE ID = :id"};
    writeParas.clear();
    EXPECT_EQ(ErrorOf([&] { label.SetSqlWritePara(writeParas); }),
              GLangMsg(&TGLang::sMsgField) + "id" + GLangMsg(&TGLang::sMsgNotExist));

    // A failing write-back still moves the serial number and the query on for the printed label.
    label.LabelSql->SqlWrite = QStringList{"UPDATE I9_MISSING SET QTY = 0 WHERE ID = :ID"};
    label.LabelSql->RecStep = 1;
    const TPrintSources sources = label.LoadAllData();
    label.RewindSources(sources);
    writeParas.clear();
    label.SetSqlWritePara(writeParas);
    bool isEnd = false;
    EXPECT_THROW(label.NextRecord(sources, writeParas, isEnd), Exception);
    EXPECT_EQ(label.GetSNCur("S"), "009");
    EXPECT_EQ(label.DataContext().sqlSource->qrSql.RecNo(), 2);

    label.LabelSql->SqlRead = QStringList{"SELECT ID FROM I9_ITEMS WHERE ID < 0"};
    EXPECT_EQ(ErrorOf([&] { label.LoadAllData(); }), GLangMsg(&TGLang::sMsgSqlDataIsEmpty));
    label.LabelSql->Password = "wrong";
    EXPECT_TRUE(ErrorOf([&] { label.LoadAllData(); }).startsWith(GLangMsg(&TGLang::sMsgConnectToSqlError)));
}

} // namespace

TEST(PrintSourcesDatabase, MariaDb) {
    const std::optional<TLabelSql> sql = test::MariaDbServerSql();
    if (!sql)
        GTEST_SKIP() << "ZENTRIK_TEST_MARIADB is not set (the test command starts the server)";
    ExerciseDatabaseSource(*sql);
}

TEST(PrintSourcesDatabase, Firebird) {
    const std::optional<TLabelSql> sql = test::FirebirdServerSql();
    if (!sql)
        GTEST_SKIP() << "ZENTRIK_TEST_FIREBIRD is not set (the test command starts the server)";
    ExerciseDatabaseSource(*sql);
}
