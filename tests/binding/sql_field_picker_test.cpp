/*
 * Checks the dialog that picks a field of a label's read query, with the same routine for MariaDB
 * and Firebird, each skipped when its server is not configured. The routine recreates a table,
 * lets the picker open the query and answers the dialog through a handler registered beforehand,
 * because the picking call blocks. The global window pointer is shared state: it is null again
 * after a successful pick but keeps the window after a failed connection.
 */
#include "binding/pickers/list_pickers.h"
#include "binding/pickers/select_entries.h"
#include "common/modal_answer.h"
#include "common/test_database_servers.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "label/foundation/sql_source.h"
#include "platform/database.h"
#include "platform/exception.h"
#include "user_gestures.h"

#include <QPushButton>
#include <QTableView>

using namespace zentrik;
using namespace zentrik::test;

namespace {

// A failing statement throws, which the table's creation relies on for its first drop.
void Exec(TDbConnection& conn, const QString& sql) {
    TDbQuery query(conn);
    query.SetSQL(sql);
    query.ExecSQL();
}

// A table whose fields are not in name order, made afresh on the server.
void CreateTable(const TLabelSql& settings) {
    TDbConnection conn;
    conn.SetParams(SqlConnectionParams(settings));
    // Only the drop may fail; an error from the CREATE below still reaches the test.
    try {
        Exec(conn, "DROP TABLE PICKED_FIELDS");
    } catch (const EDatabaseError&) {
        // The table is new on a fresh server.
    }
    // Sorted by name the fields would be ID, NAME, QTY, so a picker that sorts fails the order
    // check.
    Exec(conn, "CREATE TABLE PICKED_FIELDS (QTY INTEGER, NAME VARCHAR(20), ID INTEGER)");
}

// Lists the read query's fields in query order, opening the query, and returns the chosen one.
void ExercisePicker(TLabelSql settings) {
    CreateTable(settings);
    settings.SqlRead = QStringList{"SELECT QTY, NAME, ID", "FROM PICKED_FIELDS"};
    TLabelPrint label;
    *label.LabelSql = settings;
    // The query starts closed, so finding it active later proves that the picker opened it.
    ASSERT_FALSE(label.DataContext().sqlSource->qrSql.Active());
    AnswerModal<TFmSqlFieldSelect>([](TFmSqlFieldSelect& w) {
        ASSERT_EQ(w.memData.RecordCount(), 3);
        // Names are compared in upper case so that the case a server reports does not matter.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(w.memData.Value(row, 0).toString().toUpper(), QStringList({"QTY", "NAME", "ID"})[row]);
        ClickRow(w.gridS, 1);
        Click(w.btOK);
    });
    EXPECT_EQ(SelectSqlFieldTag(label).Text.toUpper(), "[#$NAME$#]");
    EXPECT_TRUE(label.DataContext().sqlSource->qrSql.Active());
    // No row is clicked this time, so OK takes the first field, QTY; the NAME picked before is not
    // remembered.
    AnswerModal<TFmSqlFieldSelect>([](TFmSqlFieldSelect& w) { Click(w.btOK); });
    EXPECT_EQ(SelectSqlFieldName(label).Text.toUpper(), "QTY");
    EXPECT_EQ(FmSqlFieldSelect, nullptr);
}

TEST(SqlFieldPicker, MariaDb) {
    const std::optional<TLabelSql> sql = test::MariaDbServerSql();
    if (!sql)
        GTEST_SKIP() << "ZENTRIK_TEST_MARIADB is not set (the test command starts the server)";
    ExercisePicker(*sql);
}

TEST(SqlFieldPicker, Firebird) {
    const std::optional<TLabelSql> sql = test::FirebirdServerSql();
    if (!sql)
        GTEST_SKIP() << "ZENTRIK_TEST_FIREBIRD is not set (the test command starts the server)";
    ExercisePicker(*sql);
}

TEST(SqlFieldPicker, AnUnreachableServerFailsAndTheNextCallReusesTheWindow) {
    TLabelPrint label;
    label.LabelSql->DriverID = 2;
    label.LabelSql->Server = "127.0.0.1:1";
    label.LabelSql->Database = "none";
    label.LabelSql->SqlRead = QStringList{"SELECT 1"};
    // Turns the outcome into text, so a call that does not throw shows up as a plain mismatch with
    // the expected message.
    const auto failure = [&label] {
        try {
            SelectSqlFieldTag(label);
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("no failure");
    };
    EXPECT_EQ(failure(), TGLang::BuiltIn(&TGLang::sMsgConnectToSqlError));
    // The window outlives the failure, and the second call must fail the same way on this very
    // window rather than build another.
    TFmSqlFieldSelect* kept = FmSqlFieldSelect;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(failure(), TGLang::BuiltIn(&TGLang::sMsgConnectToSqlError));
    EXPECT_EQ(FmSqlFieldSelect, kept);
    // Clears the global before the window is deleted, so later tests in the process do not meet a
    // dangling pointer.
    delete std::exchange(FmSqlFieldSelect, nullptr);
}

} // namespace
