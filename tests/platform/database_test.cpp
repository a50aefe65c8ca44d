/*
 * Checks the database layer from its parameter texts up to real servers. A connection takes a list
 * of Name=Value texts, and queries on it replace !NAME macros in the statement itself and bind
 * :NAME parameters as values. ExerciseServer runs one sequence of statements on SQLite, MariaDB
 * and Firebird alike. SQLite tests work on a file in a temporary directory, while server tests are
 * skipped unless their environment variable is set.
 */
#include "platform/database.h"

#include "common/firebird_turn.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

using namespace zentrik;

namespace {

QStringList SqliteParams(const QString& file) {
    return {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + file,
            QStringLiteral("LockingMode=Normal"), QStringLiteral("StringFormat=Unicode")};
}

// The same statements against every kind of server: a table with a text and a number column.
void ExerciseServer(TDbConnection& conn, const QString& table) {
    TDbQuery drop(conn);
    drop.SetSQL(QStringLiteral("DROP TABLE !TB"));
    // A table name can't be bound as a parameter, so it goes into the statement as a macro.
    drop.SetMacro(QStringLiteral("TB"), table);
    try {
        drop.ExecSQL();
    } catch (const EDatabaseError&) {
        // The table is new on a fresh server.
    }
    TDbQuery create(conn);
    create.SetSQL(
        QStringLiteral("CREATE TABLE !TB (ID INTEGER NOT NULL, NAME VARCHAR(50), PRIMARY KEY (ID))"));
    create.SetMacro(QStringLiteral("TB"), table);
    create.ExecSQL();

    TDbQuery insert(conn);
    insert.SetSQL(
        QStringList{QStringLiteral("INSERT INTO !TB (ID, NAME)"), QStringLiteral("VALUES (:ID, :NAME)")});
    insert.SetMacro(QStringLiteral("TB"), table);
    // Quotes, SQL and texts that look like a parameter or a macro have to come back unchanged,
    // which shows that values are never pasted into the statement.
    const QStringList names = {QStringLiteral("O'Brien"), QStringLiteral("x'); DROP TABLE t; --"),
                               QStringLiteral("条码 :ID !TB")};
    for (int i = 0; i < names.size(); ++i) {
        // Parameter names ignore case: "id" fills :ID. The statement is set once and run again
        // with new values for each row.
        insert.SetParam(QStringLiteral("id"), i + 1);
        insert.SetParam(QStringLiteral("NAME"), names.at(i));
        EXPECT_EQ(insert.ExecSQL(), 1);
    }

    TDbQuery select(conn);
    select.SetSQL(QStringLiteral("SELECT ID, NAME FROM !TB WHERE ID >= :LO ORDER BY ID"));
    select.SetMacro(QStringLiteral("TB"), table);
    select.SetParam(QStringLiteral("LO"), 1);
    select.Open();
    // A failure leaves only this function and skips the final drop; the drop at the start then
    // clears the table on the next run.
    ASSERT_EQ(select.RecordCount(), 3);
    EXPECT_EQ(select.RecNo(), 1);
    for (int i = 0; i < names.size(); ++i) {
        // Records are numbered from 1, so row i of the list is record i + 1.
        select.SetRecNo(i + 1);
        EXPECT_EQ(select.FieldValue(QStringLiteral("name")).toString(), names.at(i));
        EXPECT_EQ(select.FieldValue(QStringLiteral("ID")).toInt(), i + 1);
    }
    // The query still holds its statement and macro from the start, so it can simply run again.
    drop.ExecSQL();
}

} // namespace

TEST(DatabaseParams, ValuesByNameIgnoringCaseLastWins) {
    // The value is what follows the first equals sign, so "Password=c=d" gives "c=d". It beats the
    // earlier entry in lower case, and "junk", having no equals sign, is passed over.
    const QStringList params = {QStringLiteral("DriverID=FB"), QStringLiteral("password=a=b"),
                                QStringLiteral("Password=c=d"), QStringLiteral("junk")};
    EXPECT_EQ(ParamValue(params, QStringLiteral("PASSWORD")), QStringLiteral("c=d"));
    EXPECT_EQ(ParamValue(params, QStringLiteral("Server")), QString());
}

TEST(DatabaseParams, OdbcConnectionStringQuotesEveryValue) {
    // The port is split off the server name. A closing brace within a value is doubled, so
    // "x};UID={admin" stays inside the password's braces and the user remains "sa".
    const QStringList params = {QStringLiteral("DriverID=MSSQL"), QStringLiteral("Server=db.local:1500"),
                                QStringLiteral("Database=Labels"), QStringLiteral("User_Name=sa"),
                                QStringLiteral("Password=x};UID={admin")};
    EXPECT_EQ(OdbcConnectionString(params),
              QStringLiteral("DRIVER={FreeTDS};SERVER={db.local};PORT={1500};DATABASE={Labels};UID={sa};"
                             "PWD={x}};UID={admin};ClientCharset=UTF-8"));
}

TEST(DatabaseQuery, MacroTakesOnlyPlainIdentifiers) {
    struct Case {
        QString name;
        bool ok;
    };
    // Macro text becomes part of the SQL, so only a letter or underscore followed by letters,
    // digits or underscores passes. Letters beyond ASCII count too.
    const Case cases[] = {{QStringLiteral("T1"), true},        {QStringLiteral("_print"), true},
                          {QStringLiteral("标签记录2"), true}, {QStringLiteral("1abc"), false},
                          {QStringLiteral(""), false},         {QStringLiteral("a b"), false},
                          {QStringLiteral("t;DROP"), false},   {QStringLiteral("t\"x"), false},
                          {QStringLiteral("a-b"), false},      {QStringLiteral("t]"), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(TDbQuery::IsPlainIdentifier(c.name), c.ok) << c.name.toStdString();
        // The connection has no parameters and is never opened: the name is already refused in
        // SetMacro, before any server is involved.
        TDbConnection conn;
        TDbQuery query(conn);
        query.SetSQL(QStringLiteral("SELECT * FROM !TB"));
        if (c.ok)
            EXPECT_NO_THROW(query.SetMacro(QStringLiteral("TB"), c.name));
        else
            EXPECT_THROW(query.SetMacro(QStringLiteral("TB"), c.name), EDatabaseError);
    }
}

TEST(DatabaseQuery, ParametersAreFoundOutsideQuotesAndComments) {
    TDbConnection conn;
    TDbQuery query(conn);
    // A and B stand in quotes, C in a comment that ends at the line break and D in a block
    // comment, so none of them is a parameter. :E and :e are one, leaving E and F.
    query.SetSQL(
        QStringLiteral("SELECT ':A', \":B\" -- :C\nFROM t /* :D */ WHERE x = :E AND y = :e AND z = :F"));
    EXPECT_EQ(query.ParamNames(), (QStringList{QStringLiteral("E"), QStringLiteral("F")}));
    EXPECT_THROW(query.SetParam(QStringLiteral("C"), 1), EDatabaseError);
}

TEST(DatabaseSqlite, StatementsOnAFile) {
    // Declared before the connection, so the directory is removed only after the connection object
    // is gone.
    QTemporaryDir dir;
    TDbConnection conn;
    conn.SetParams(SqliteParams(dir.filePath(QStringLiteral("t.db3"))));
    ExerciseServer(conn, QStringLiteral("记录"));
}

TEST(DatabaseSqlite, MissingMacroValueFails) {
    QTemporaryDir dir;
    TDbConnection conn;
    conn.SetParams(SqliteParams(dir.filePath(QStringLiteral("t.db3"))));
    TDbQuery query(conn);
    query.SetSQL(QStringLiteral("SELECT * FROM !TB"));
    // A macro without a value is reported when the query opens, not when its text is set.
    EXPECT_THROW(query.Open(), EDatabaseError);
}

TEST(DatabaseSqlite, RefreshKeepsTheRecord) {
    QTemporaryDir dir;
    TDbConnection conn;
    conn.SetParams(SqliteParams(dir.filePath(QStringLiteral("t.db3"))));
    TDbQuery query(conn);
    query.SetSQL(QStringLiteral("SELECT 1 AS N UNION ALL SELECT 2 UNION ALL SELECT 3"));
    query.Open();
    query.SetRecNo(2);
    query.Refresh();
    EXPECT_EQ(query.RecNo(), 2);
    EXPECT_EQ(query.FieldValue(QStringLiteral("n")).toInt(), 2);
    // A number past the end is limited to the last record: 9 becomes 3.
    query.SetRecNo(9);
    EXPECT_EQ(query.RecNo(), 3);
    EXPECT_THROW(query.FieldValue(QStringLiteral("M")), EDatabaseError);
}

// Next on the last record passes it: a refresh keeps it passed until new rows arrive, and then
// stands on the first of them.
TEST(DatabaseSqlite, PastTheLastRecordUntilNewRowsArrive) {
    QTemporaryDir dir;
    TDbConnection conn;
    conn.SetParams(SqliteParams(dir.filePath(QStringLiteral("t.db3"))));
    TDbQuery change(conn);
    change.SetSQL(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    change.ExecSQL();
    change.SetSQL(QStringLiteral("INSERT INTO T VALUES (1), (2)"));
    change.ExecSQL();
    TDbQuery query(conn);
    query.SetSQL(QStringLiteral("SELECT N FROM T ORDER BY N"));
    query.Open();
    query.Next();
    EXPECT_FALSE(query.PastEnd());
    // The second step passes record 2, yet RecNo stays at 2; only PastEnd tells this apart from
    // standing on the last record.
    query.Next();
    EXPECT_TRUE(query.PastEnd());
    EXPECT_EQ(query.RecNo(), 2);
    query.Refresh();
    EXPECT_TRUE(query.PastEnd());
    change.SetSQL(QStringLiteral("INSERT INTO T VALUES (3)"));
    change.ExecSQL();
    // The refresh now finds a third row and moves on to it, so a reader waiting at the end neither
    // misses a row nor sees the second one twice.
    query.Refresh();
    EXPECT_FALSE(query.PastEnd());
    EXPECT_EQ(query.FieldValue(QStringLiteral("N")).toInt(), 3);
}

// Several printing threads write into one file, each through its own connection; the busy timeout
// lets them wait for each other instead of failing with "database is locked".
TEST(DatabaseSqlite, ConcurrentWritersFromSeveralThreads) {
    QTemporaryDir dir;
    TDbConnection conn;
    conn.SetParams(SqliteParams(dir.filePath(QStringLiteral("t.db3"))));
    TDbQuery create(conn);
    create.SetSQL(QStringLiteral("CREATE TABLE R (ID INTEGER PRIMARY KEY, V TEXT)"));
    create.ExecSQL();

    constexpr int kThreads = 4;
    constexpr int kRows = 60;
    // Atomic, because all the threads count their failures in it.
    std::atomic<int> failures = 0;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread's number is captured by value, since the loop goes on changing t. The query
        // is created inside the thread that uses it.
        threads.emplace_back(QThread::create([&conn, &failures, t] {
            TDbQuery insert(conn);
            insert.SetSQL(QStringLiteral("INSERT INTO R (V) VALUES (:V)"));
            for (int i = 0; i < kRows; ++i) {
                // Caught for each row, because an exception leaving the thread's function would
                // end the process, and so that the remaining rows are still tried.
                try {
                    insert.SetParam(QStringLiteral("V"), QStringLiteral("%1-%2").arg(t).arg(i));
                    insert.ExecSQL();
                } catch (const EDatabaseError&) {
                    ++failures;
                }
            }
        }));
        threads.back()->start();
    }
    // The threads use the connection and the counter by reference, so they have to finish before
    // either is read or destroyed.
    for (auto& thread : threads)
        thread->wait();
    EXPECT_EQ(failures, 0);
    TDbQuery count(conn);
    count.SetSQL(QStringLiteral("SELECT COUNT(*) AS CNT FROM R"));
    count.Open();
    // 4 threads with 60 rows each make 240, so a row lost without an error would show here.
    EXPECT_EQ(count.FieldValue(QStringLiteral("CNT")).toInt(), kThreads * kRows);
}

TEST(DatabaseServer, MariaDb) {
    const QString server = qEnvironmentVariable("ZENTRIK_TEST_MARIADB");
    if (server.isEmpty())
        GTEST_SKIP() << "ZENTRIK_TEST_MARIADB is not set (the test command starts the server)";
    TDbConnection conn;
    conn.SetParams({QStringLiteral("DriverID=MySQL"), QStringLiteral("CharacterSet=utf8"),
                    QStringLiteral("Server=") + server, QStringLiteral("Database=zentrik"),
                    QStringLiteral("User_Name=zentrik"), QStringLiteral("Password=quillbark")});
    ExerciseServer(conn, QStringLiteral("label_rows"));
}

TEST(DatabaseServer, MariaDbWrongPasswordFails) {
    const QString server = qEnvironmentVariable("ZENTRIK_TEST_MARIADB");
    if (server.isEmpty())
        GTEST_SKIP() << "ZENTRIK_TEST_MARIADB is not set (the test command starts the server)";
    TDbConnection conn;
    conn.SetParams({QStringLiteral("DriverID=MySQL"), QStringLiteral("Server=") + server,
                    QStringLiteral("Database=zentrik"), QStringLiteral("User_Name=zentrik"),
                    QStringLiteral("Password=wrong")});
    // Here the connection is opened directly; the other tests leave that to their first statement.
    EXPECT_THROW(conn.Open(), EDatabaseError);
}

TEST(DatabaseServer, Firebird) {
    const QString server = qEnvironmentVariable("ZENTRIK_TEST_FIREBIRD");
    if (server.isEmpty())
        GTEST_SKIP() << "ZENTRIK_TEST_FIREBIRD is not set (the test command starts the server)";
    // Taken after the skip check and before connecting, so a skipped run doesn't ask for a turn.
    test::TakeFirebirdTurn();
    TDbConnection conn;
    conn.SetParams({QStringLiteral("DriverID=FB"), QStringLiteral("CharacterSet=UTF8"),
                    QStringLiteral("Server=") + server,
                    QStringLiteral("Database=") + qEnvironmentVariable("ZENTRIK_TEST_FIREBIRD_DB"),
                    QStringLiteral("User_Name=sysdba"), QStringLiteral("Password=quillbark")});
    ExerciseServer(conn, QStringLiteral("LABEL_ROWS"));
}
