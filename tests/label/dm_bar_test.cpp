/*
 * Exercises the designer's data module, the SQL source that label fields read from, and the data
 * context that pairs a table with such a source. The module tests build a fresh TdmBar, and
 * several fill its in-memory table through AppendRow and then watch what a change of row or of
 * language does. The SQL tests pass a TLabelSql of settings to a function or to a TSqlSource and
 * compare the lines or field values that come back. Two of them need a running database server and
 * skip themselves when the test support returns no settings for one.
 */
#include "common/test_database_servers.h"
#include "common/test_support.h"
#include "label/foundation/dm_bar.h"
#include "label/foundation/glang.h"
#include "label/settings/label_sql.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

void AppendRow(TMemTable& table, int id, const QString& field1) {
    table.Append();
    table.SetFieldValue(QStringLiteral("id"), id);
    table.SetFieldValue(QStringLiteral("field1"), field1);
    table.Post();
}

// Colour does not matter: one pixel with alpha above zero is enough. A null image has no rows to
// walk, so it counts as having no ink.
bool HasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

TEST(DmBar, StartInAnEmptyFolderCreatesVexoDb) {
    // Declared before the module, so the module is destroyed first, while its folder still exists.
    test::TempProgramFolder folder;
    TdmBar bar;
    bar.DataModuleCreate();
    const QFileInfo file(folder.FilePath(QStringLiteral("vexo.db3")));
    EXPECT_TRUE(file.exists());
    // Zero bytes means that start-up creates the file but puts no table or other content into it.
    EXPECT_EQ(file.size(), 0);
}

TEST(DmBar, RowMoveRefreshesWithTheNewRowAtOnce) {
    TdmBar bar;
    for (int i = 1; i <= 4; ++i)
        AppendRow(*bar.qrData, i, QStringLiteral("row%1").arg(i));
    QStringList seen;
    // Set after the rows are appended, so the list holds moves alone and not the appends. The
    // callback reads the field during the call, so "row3" proves that the row is already current
    // by then, and the single entry proves one refresh per move.
    bar.RefreshLabel = [&] { seen << bar.qrData->FieldValue(QStringLiteral("field1")).toString(); };
    bar.qrData->SetRecNo(3);
    EXPECT_EQ(seen, QStringList{QStringLiteral("row3")});
}

TEST(DmBar, RowMoveOnAnotherThreadRefreshesOnTheApplicationThread) {
    TdmBar bar;
    AppendRow(*bar.qrData, 1, QStringLiteral("a"));
    AppendRow(*bar.qrData, 2, QStringLiteral("b"));
    QList<QThread*> threads;
    bar.RefreshLabel = [&] { threads << QThread::currentThread(); };
    std::unique_ptr<QThread> worker(QThread::create([&] { bar.qrData->SetRecNo(1); }));
    worker->start();
    worker->wait();
    // The worker has finished, so the move is done, yet no refresh has run. It waits in the
    // application thread's event queue until processEvents delivers it, which also means the list
    // is touched by one thread.
    EXPECT_TRUE(threads.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(threads, QList<QThread*>{QCoreApplication::instance()->thread()});
}

TEST(DmBar, CaptionsFromTheLanguageSection) {
    test::TempProgramFolder folder;
    TGLang lang;
    TGLang* previous = gLang;
    gLang = &lang;
    TdmBar bar;
    bar.UpdateMsg();
    // No language file is loaded yet, so the caption is the built-in text with the field's number
    // behind it.
    EXPECT_EQ(bar.DisplayLabel(QStringLiteral("field7")), QStringLiteral("字段7"));

    QFile file(folder.FilePath(QStringLiteral("lang.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One Field text serves all twenty numbered fields: "Column" becomes "Column7" for field7.
    // PrintTime is left out on purpose of the fallback check on print_time at the end.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language><DmBar><Field>Column</Field>"
               "<PrintCnt>Prints</PrintCnt></DmBar></Language>");
    file.close();
    lang.LoadFile(file.fileName());
    bar.UpdateMsg();
    // The captions were taken over by UpdateMsg, so the checks below hold although gLang no longer
    // points to this language. It must be put back before lang goes out of scope.
    gLang = previous;
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(bar.DisplayLabel(QStringLiteral("field%1").arg(i)), QStringLiteral("Column%1").arg(i));
    EXPECT_EQ(bar.DisplayLabel(QStringLiteral("print_cnt")), QStringLiteral("Prints"));
    EXPECT_EQ(bar.DisplayLabel(QStringLiteral("print_time")), QStringLiteral("打印时间"));
}

TEST(DmBar, PictureLibraryHas22ListsOfDrawableSvg) {
    EXPECT_EQ(TdmBar::SvgListCount(), 22);
    // Lists are numbered from 1 to 22; a number on either side of that range gives an empty list,
    // not an error.
    EXPECT_TRUE(TdmBar::SvgList(0).isEmpty());
    EXPECT_TRUE(TdmBar::SvgList(23).isEmpty());
    const QRegularExpression name(QStringLiteral("^\\d\\d-\\d\\d$"));
    for (int n = 1; n <= TdmBar::SvgListCount(); ++n) {
        const QList<TSvgLibraryPicture> pictures = TdmBar::SvgList(n);
        ASSERT_FALSE(pictures.isEmpty()) << n;
        for (const TSvgLibraryPicture& picture : pictures) {
            EXPECT_TRUE(name.match(picture.Name).hasMatch()) << picture.Name.toStdString();
            const QImage image = TdmBar::RenderSvg(picture.SvgText, 64);
            // Checked before the ink, since HasInk is false for a null image too and could not
            // tell a failed rendering from a blank one.
            ASSERT_FALSE(image.isNull()) << picture.Name.toStdString();
            EXPECT_TRUE(HasInk(image)) << picture.Name.toStdString();
        }
    }
    EXPECT_TRUE(TdmBar::RenderSvg("not svg", 64).isNull());
}

TEST(SqlSource, ConnectionLinesByDriver) {
    TLabelSql sql;
    sql.Server = QStringLiteral("db");
    sql.Database = QStringLiteral("labels");
    sql.UserName = QStringLiteral("u");
    sql.Password = QStringLiteral("p");
    const QStringList tail{"Server=db", "Database=labels", "User_Name=u", "Password=p"};
    // The lists are compared in order: the driver's own lines first, then the four common ones.
    // Number 7 stands for a driver number without lines of its own, which gets the same lines as
    // 0.
    const std::pair<int, QStringList> cases[] = {{0, {"DriverID=MSSQL"}},
                                                 {1, {"DriverID=FB", "CharacterSet=UTF8"}},
                                                 {2, {"DriverID=MySQL", "CharacterSet=utf8"}},
                                                 {7, {"DriverID=MSSQL"}}};
    for (const auto& [driver, head] : cases) {
        sql.DriverID = driver;
        EXPECT_EQ(SqlConnectionParams(sql), head + tail) << driver;
    }
}

// The read query of one label is never reused for another label's settings.
TEST(SqlSource, ChangedSettingsReopenTheQuery) {
    const std::optional<TLabelSql> server = test::MariaDbServerSql();
    if (!server)
        GTEST_SKIP() << "ZENTRIK_TEST_MARIADB is not set (the test command starts the server)";
    TSqlSource source;
    TLabelSql first = *server;
    first.SqlRead = QStringList{QStringLiteral("SELECT 'first' AS NAME UNION ALL SELECT 'second'")};
    TLabelSql other = *server;
    other.SqlRead = QStringList{QStringLiteral("SELECT 'other' AS NAME")};
    EXPECT_EQ(source.GetSqlFieldValue(first, QStringLiteral("NAME")), QStringLiteral("first"));
    source.qrSql.Next();
    // Same settings, so the query stays open and keeps its cursor: after Next the read gives the
    // second row. A reopened query would give "first" again.
    EXPECT_EQ(source.GetSqlFieldValue(first, QStringLiteral("NAME")), QStringLiteral("second"));
    EXPECT_EQ(source.GetSqlFieldValue(other, QStringLiteral("NAME")), QStringLiteral("other"));
    source.OpenFor(first);
    EXPECT_EQ(source.qrSql.RecordCount(), 2);
    source.qrSql.Next();
    source.OpenFor(first);
    // OpenFor with unchanged settings leaves the cursor on row 2 as well.
    EXPECT_EQ(source.qrSql.RecNo(), 2);
    EXPECT_EQ(source.GetSqlFieldValue(first, QStringLiteral("MISSING")), QString());
    TLabelSql wrong = first;
    wrong.Password = QStringLiteral("wrong");
    // The same failed login shows in two ways: GetSqlFieldValue gives an empty text, as for an
    // unknown column, while OpenFor throws.
    EXPECT_EQ(source.GetSqlFieldValue(wrong, QStringLiteral("NAME")), QString());
    EXPECT_THROW(source.OpenFor(wrong), EDatabaseError);
}

TEST(SqlSource, FirebirdLabelSource) {
    std::optional<TLabelSql> sql = test::FirebirdServerSql();
    if (!sql)
        GTEST_SKIP() << "ZENTRIK_TEST_FIREBIRD is not set (the test command starts the server)";
    // RDB$DATABASE is Firebird's system table of one row, so the query yields exactly one value.
    // The Chinese literal checks the character set on the way to the server and back.
    sql->SqlRead =
        QStringList{QStringLiteral("SELECT CAST('条码' AS VARCHAR(10)) AS NAME FROM RDB$DATABASE")};
    TSqlSource source;
    EXPECT_EQ(source.GetSqlFieldValue(*sql, QStringLiteral("NAME")), QStringLiteral("条码"));
}

TEST(DataContext, ARequestContextSharesNothingWithTheDesigner) {
    TdmBar bar;
    AppendRow(*bar.qrData, 1, QStringLiteral("designer"));
    const TDataContext shared = bar.SharedContext();
    EXPECT_EQ(shared.qrData, bar.qrData);
    EXPECT_EQ(shared.sqlSource, bar.sqlSource);

    const TDataContext request = TDataContext::New();
    EXPECT_NE(request.qrData, bar.qrData);
    EXPECT_NE(request.sqlSource, bar.sqlSource);
    // A new context has a table of its own with as many fields as the designer's, so the same
    // field names can be filled in below.
    EXPECT_EQ(request.qrData->Fields().size(), bar.qrData->Fields().size());
    AppendRow(*request.qrData, 1, QStringLiteral("request"));
    EXPECT_EQ(bar.qrData->RecordCount(), 1);
    EXPECT_EQ(bar.qrData->FieldValue(QStringLiteral("field1")).toString(), QStringLiteral("designer"));
}
