/*
 * Runs the SQL source dialog against live MariaDB and Firebird servers, and once against a port
 * where nothing listens. For each server test the fixture takes a lock shared between processes,
 * builds two small tables, and opens the dialog on a data context that the test can inspect.
 * Gestures then go through the dialog, and the results are read from its grid, the context's query
 * and table, the recorded messages, or the server over a second connection. Tests are skipped when
 * their server is not set up.
 */
#include "binding/sources/fm_data_sql.h"
#include "common/combo_popup.h"
#include "common/test_database_servers.h"
#include "common/test_support.h"
#include "label/foundation/data_context.h"
#include "platform/exception.h"
#include "platform/user_message.h"
#include "user_gestures.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

using namespace zentrik;
using namespace zentrik::test;

namespace {

// One test parameter. The function is called in SetUp rather than when the tests are registered,
// and an empty result means that there is no server to test; the variable's name serves only the
// skip message.
struct Server {
    const char* name;
    const char* serverVariable;
    std::optional<TLabelSql> (*sql)();
};

// Counts the refresh requests the dialog sends to the main form.
class Receiver : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == UserMessageType(UM_REFRESHLABEL))
            ++refreshes;
        // The event is only counted, then handled as usual.
        return QObject::event(event);
    }
    int refreshes = 0;
};

// Each test program process has tables of its own, and the tests of this suite take turns: run side
// by side, one process's table changes on the Firebird server made another's fail.
QString Wide() {
    return QStringLiteral("WIDE_%1").arg(QCoreApplication::applicationPid());
}

QString Items() {
    return QStringLiteral("ITEMS_%1").arg(QCoreApplication::applicationPid());
}

class FmDataSqlTest : public testing::TestWithParam<Server> {
protected:
    void SetUp() override {
        // The order matters: the lock comes before the first table change, the tables before the
        // query text that names them, and the settings before the window that reads them.
        const Server& server = GetParam();
        const std::optional<TLabelSql> started = server.sql();
        // Skipping returns from SetUp and leaves out the test body, but TearDown still runs. It
        // copes, since resetting an empty optional and unlocking a lock not held both do nothing.
        if (!started)
            GTEST_SKIP() << server.serverVariable << " is not set (the test command starts the server)";
        settings = *started;
        // Only a dead holder frees the turn, however long a test takes.
        serverTurn.setStaleLockTime(0);
        serverTurn.lock();
        // Removes what an earlier test of this process left behind. The first time there is no
        // such table, so the error is allowed.
        Exec("DROP TABLE " + Wide(), true);
        QStringList columns;
        // There are 25 columns so that the table exceeds the 20 that a copy takes, and column n
        // holds the value n, so a misplaced column would show.
        for (int i = 1; i <= 25; ++i)
            columns << QStringLiteral("C%1 INTEGER").arg(i);
        Exec("CREATE TABLE " + Wide() + " (" + columns.join(", ") + ")");
        QStringList values;
        for (int i = 1; i <= 25; ++i)
            values << QString::number(i);
        Exec("INSERT INTO " + Wide() + " VALUES (" + values.join(", ") + ")");
        Exec("DROP TABLE " + Items(), true);
        Exec("CREATE TABLE " + Items() +
             " (ID INTEGER NOT NULL, NAME VARCHAR(20), QTY INTEGER, PRIMARY KEY (ID))");
        Exec("INSERT INTO " + Items() + " (ID, NAME, QTY) VALUES (1, 'a', 5)");
        Exec("INSERT INTO " + Items() + " (ID, NAME, QTY) VALUES (2, 'b', 7)");
        // The query is given as two lines on purpose: the cancel test tells the untouched settings
        // from the typed single line by this size.
        settings.SqlRead = QStringList{"SELECT ID, NAME, QTY", "FROM " + Items() + " ORDER BY ID"};
        window.emplace(*context.sqlSource, *context.qrData);
        window->SetData(&settings);
        window->show();
        // The receiver is a member of the fixture, so TearDown has to clear this pointer before
        // the fixture is destroyed.
        SetMainFormReceiver(&receiver);
    }
    void TearDown() override {
        SetMainFormReceiver(nullptr);
        window.reset();
        serverTurn.unlock();
    }

    void Exec(const QString& sql, bool mayFail = false) {
        // A connection of its own keeps these statements apart from the dialog's open query.
        TDbConnection conn;
        conn.SetParams(SqlConnectionParams(settings));
        TDbQuery query(conn);
        query.SetSQL(sql);
        try {
            query.ExecSQL();
        } catch (const EDatabaseError&) {
            // Only database errors can be forgiven; other exceptions pass through even with
            // mayFail set.
            if (!mayFail)
                throw;
        }
    }

    QStringList Column(const QString& sql) {
        // Reads over a fresh connection, so a test sees what the dialog's write left on the server
        // and not what the dialog holds in memory. Only the first field of each row is returned.
        TDbConnection conn;
        conn.SetParams(SqlConnectionParams(settings));
        TDbQuery query(conn);
        query.SetSQL(sql);
        query.Open();
        QStringList values;
        // Record numbers start at 1, unlike the row indexes of the grid.
        for (int i = 1; i <= query.RecordCount(); ++i) {
            query.SetRecNo(i);
            values << query.FieldValue(query.FieldNames().first()).toString();
        }
        return values;
    }

    QStringList Headers() const {
        QStringList headers;
        // Names are raised to upper case so that the servers may report them in different case.
        for (int i = 0; i < window->gridData->columnCount(); ++i)
            headers << window->gridData->headerData(i, Qt::Horizontal).toString().toUpper();
        return headers;
    }

    // The row counts from 0 while RecNo counts from 1, so ClickRow(1) puts the query on record 2.
    void ClickRow(int row) { ClickCell(window->viewS, window->gridData->index(row, 1)); }

    // Opens the window as its caller does and sends the gestures once it shows; returns how it closed.
    int Run(const std::function<void()>& gestures) {
        // The timer is queued before exec and fires inside its event loop. The gestures must close
        // the window, or exec does not return.
        QTimer::singleShot(0, gestures);
        return window->exec();
    }

    // The file has one fixed name in the temporary folder, so separate test processes contend for
    // the same lock.
    QLockFile serverTurn{QDir::tempPath() + "/zentrik-fm-data-sql.lock"};
    TLabelSql settings;
    TDataContext context = TDataContext::New();
    // Optional because it is built only once the server is known. It works on objects owned by the
    // context, which is declared earlier and so outlives it.
    std::optional<TFmDataSql> window;
    Receiver receiver;
    RecordedMessages messages;
};

void SaveScreenshot(QWidget* window, const QString& name) {
    const QString dir = QStringLiteral(ZENTRIK_ARTIFACT_DIR);
    QDir().mkpath(dir);
    // The platform name keeps screenshots taken on different Qt platforms from overwriting each
    // other.
    const QString file = dir + "/" + name + "-" + QGuiApplication::platformName() + ".png";
    ASSERT_TRUE(window->grab().toImage().save(file));
    std::cout << "Screenshot: " << file.toStdString() << std::endl;
}

TEST_P(FmDataSqlTest, ConnectGetDataAndClickARow) {
    ClickAction(window->ActionTest);
    EXPECT_EQ(messages.Texts(), QStringList{"连接成功"});
    // A working connection alone is not enough to copy rows; the action waits for fetched data.
    EXPECT_FALSE(window->ActionSaveAs1->isEnabled());
    ClickAction(window->ActionGetData);
    // The first ID heads the grid's own row number column; the query's three columns follow it.
    EXPECT_EQ(Headers(), QStringList({"ID", "ID", "NAME", "QTY"}));
    EXPECT_EQ(window->gridData->rowCount(), 2);
    ClickRow(1);
    EXPECT_EQ(context.sqlSource->qrSql.RecNo(), 2);
    // One click on a row sends exactly one refresh request to the main form.
    EXPECT_EQ(receiver.refreshes, 1);
    TypeOverField(window->txtSqlRead, "SELECT NAME FROM " + Items());
    ClickAction(window->ActionGetData);
    EXPECT_EQ(Headers(), QStringList({"ID", "NAME"}));
}

TEST_P(FmDataSqlTest, WriteBackBindsEveryParameterFromTheCurrentRow) {
    ClickAction(window->ActionGetData);
    ClickRow(1);
    // The current row is 2, with QTY 7, so the new value is 7 + 2 + 2 = 11. The parameter ID
    // occurs three times and has to be bound at each place; row 1 keeps its 5.
    TypeOverField(window->txtSqlWrite, "UPDATE " + Items() + " SET QTY = :QTY + :ID + :ID\nWHERE ID = :ID");
    ClickAction(window->ActionTestWrite);
    EXPECT_EQ(Column("SELECT QTY FROM " + Items() + " ORDER BY ID"), QStringList({"5", "11"}));
    // Parameter names are matched with their case: the field is ID, so :id is reported as missing.
    TypeOverField(window->txtSqlWrite, "UPDATE " + Items() + " SET QTY = 0 WHERE ID = :id");
    ClickAction(window->ActionTestWrite);
    // A statement without parameters runs as it stands, and without a WHERE it changes both rows.
    TypeOverField(window->txtSqlWrite, "UPDATE " + Items() + " SET QTY = 1");
    ClickAction(window->ActionTestWrite);
    EXPECT_EQ(messages.Texts(), QStringList({"执行成功", "字段 id 不存在", "执行成功"}));
    EXPECT_EQ(Column("SELECT QTY FROM " + Items() + " ORDER BY ID"), QStringList({"1", "1"}));
}

TEST_P(FmDataSqlTest, CopiesAtMost20ColumnsWithoutEmptyingTheTable) {
    ClickAction(window->ActionGetData);
    ClickRow(1);
    ClickAction(window->ActionSaveAs1);
    // Copying walks through the rows but leaves the query on the record that was chosen before.
    EXPECT_EQ(context.sqlSource->qrSql.RecNo(), 2);
    TypeOverField(window->txtSqlRead, "SELECT * FROM " + Wide());
    ClickAction(window->ActionGetData);
    ClickAction(window->ActionSaveAs1);
    TMemTable& table = *context.qrData;
    // Two rows from the first copy plus one from the wide table: the second copy appends and does
    // not replace.
    ASSERT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.Value(1, table.FieldIndex("field2")).toString(), "b");
    // The first query has three columns, so the fields from field4 on stay empty in its rows.
    EXPECT_TRUE(table.Value(1, table.FieldIndex("field4")).toString().isEmpty());
    EXPECT_EQ(table.Value(2, table.FieldIndex("field20")).toString(), "20");
    EXPECT_EQ(messages.Texts(), QStringList({"转存完成", "转存完成"}));
    TypeOverField(window->txtSqlRead, "SELECT * FROM " + Items() + " WHERE ID = 0");
    ClickAction(window->ActionGetData);
    // A query without rows leaves nothing to copy, so the action is disabled again.
    EXPECT_FALSE(window->ActionSaveAs1->isEnabled());
}

TEST_P(FmDataSqlTest, CancelKeepsTheSettingsAndTheQueryOpenSaveWritesThem) {
    // SetUp has already shown the window, while Run has to open it through exec as a dialog.
    window->hide();
    EXPECT_EQ(Run([&] {
                  TypeOverField(window->txtSqlRead, "SELECT NAME FROM " + Items());
                  ClickAction(window->ActionGetData);
                  ClickAction(window->ActionCancel);
              }),
              QDialog::Rejected);
    // Still the two lines from SetUp: fetching data ran the typed query without storing it in the
    // settings, and cancelling did not store it either.
    EXPECT_EQ(settings.SqlRead.size(), 2);
    EXPECT_TRUE(context.sqlSource->qrSql.Active());
    // SetData is not called again, so the text typed before the cancel is still in the field, and
    // this save stores it.
    EXPECT_EQ(Run([&] {
                  ChooseByMouse(window->cmbRecStep, 0);
                  ClickAction(window->ActionSave);
              }),
              QDialog::Accepted);
    EXPECT_EQ(settings.SqlRead, QStringList{"SELECT NAME FROM " + Items()});
    EXPECT_EQ(settings.RecStep, 0);
}

// Not a pixel comparison: the dialog with the server's rows, for a person to look at.
TEST_P(FmDataSqlTest, ScreenshotShowsTheServersRows) {
    ClickAction(window->ActionGetData);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&*window));
    SaveScreenshot(&*window, QStringLiteral("database_dialog-") + GetParam().name);
}

// A loopback port that nothing listens on: one the system just gave out and took back.
quint16 ClosedLoopbackPort() {
    QTcpServer server;
    // Port 0 lets the system choose a free port, which is then read back.
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// The kind a new source starts with is SQL Server, through the FreeTDS ODBC driver that the
// scripts install and register: its test connection to a port where no server listens reaches
// the driver, which says that it cannot connect to the server; not that a library is missing, nor
// that the connection string holds what it cannot take.
TEST(FmDataSqlServer, TheDefaultKindsTestConnectionSaysTheServerCannotBeReached) {
    TDataContext context = TDataContext::New();
    TLabelSql settings;
    TFmDataSql window(*context.sqlSource, *context.qrData);
    window.SetData(&settings);
    window.show();
    RecordedMessages messages;
    EXPECT_EQ(window.cmbDriverID->currentText(), "MS SQL Server");
    TypeOverField(window.txtServer, QStringLiteral("127.0.0.1:%1").arg(ClosedLoopbackPort()));
    ClickAction(window.ActionTest);
    // Must be fatal, because front() on an empty list is undefined.
    ASSERT_EQ(messages.Texts().size(), 1);
    const QString text = messages.Texts().front();
    EXPECT_TRUE(text.startsWith("[FreeTDS][SQL Server]Unable to connect")) << text.toStdString();
}

// The last argument turns each server's name into the ending of the test name, which may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, FmDataSqlTest,
                         testing::Values(Server{"MariaDb", "ZENTRIK_TEST_MARIADB", test::MariaDbServerSql},
                                         Server{"Firebird", "ZENTRIK_TEST_FIREBIRD",
                                                test::FirebirdServerSql}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
