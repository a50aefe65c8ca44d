/*
 * Checks how TdmMaster keeps printed labels in the SQLite file data.db3: creating tables, saving
 * records, refusing repeats and finding a day's largest label number. The fixture starts the
 * module in a temporary program folder with a fixed clock. Tests write through the module and
 * mostly read back through Rows, which opens a second connection, so they see what really reached
 * the file. The last test also follows a refusal through HandleException to the text that a person
 * sees.
 */
#include "common/test_support.h"
#include "label/foundation/dm_master.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/glang.h"
#include "label/settings/label_save_item.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <utility>

using namespace zentrik;

namespace {

class DmMasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed clock makes PRINT_TIME predictable. Its day differs from kLabelDate, so the two
        // date columns cannot be mistaken for each other.
        master.Now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
        master.DataModuleCreate();
    }

    // Reads the file as any SQLite program would, apart from the module's own connection.
    QList<QSqlRecord> Rows(const QString& sql) {
        QList<QSqlRecord> rows;
        {
            // The inner block destroys the query and the connection object before removeDatabase,
            // which Qt requires: a connection removed while still in use leaves its queries
            // broken.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("stranger"));
            db.setDatabaseName(folder.FilePath(QStringLiteral("data.db3")));
            EXPECT_TRUE(db.open());
            // This constructor runs the statement at once. A statement that fails gives an empty
            // list, just like one that finds nothing.
            QSqlQuery query(sql, db);
            while (query.next())
                rows << query.record();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("stranger"));
        return rows;
    }

    // Declared before the module, so the folder is there when the module starts and outlives it.
    test::TempProgramFolder folder;
    TdmMaster master;
};

// The late hour shows that just the day is stored: the record holds "2026-03-01".
const QDateTime kLabelDate(QDate(2026, 3, 1), QTime(23, 59, 0));

} // namespace

TEST_F(DmMasterTest, FreshFileGetsTheLabelTableWithItsColumns) {
    EXPECT_TRUE(QFile::exists(folder.FilePath(QStringLiteral("data.db3"))));
    EXPECT_FALSE(master.IsTableExist(QStringLiteral("标签记录")));
    master.CreateTable(QStringLiteral("标签记录"));
    // Creating a table that already exists is allowed and raises no error.
    master.CreateTable(QStringLiteral("标签记录"));
    EXPECT_TRUE(master.IsTableExist(QStringLiteral("标签记录")));

    QStringList columns;
    for (const QSqlRecord& row : Rows(QStringLiteral("PRAGMA table_info(\"标签记录\")")))
        columns << row.value(QStringLiteral("name")).toString();
    // Positions count from 0. ID and SN_200 take 0 and 1, FIELD_50_20 at 21 closes a run of
    // twenty, and FIELD_200_05 at 26 a run of five. The six names from position 28 on end the
    // table: 28 + 6 = 34.
    ASSERT_EQ(columns.size(), 34);
    EXPECT_EQ(columns.first(), QStringLiteral("ID"));
    EXPECT_EQ(columns.at(1), QStringLiteral("SN_200"));
    EXPECT_EQ(columns.at(21), QStringLiteral("FIELD_50_20"));
    EXPECT_EQ(columns.at(26), QStringLiteral("FIELD_200_05"));
    EXPECT_EQ(columns.mid(28), (QStringList{"FIELD_500_02", "USER_NAME", "LABEL_SN", "LABEL_DATE",
                                            "PRINT_TIME", "TRIGGER_CNT"}));
}

TEST_F(DmMasterTest, RecordInsertsAndRepeatedUniqueValueIsRefused) {
    master.CreateTable(QStringLiteral("T"));
    // Each item gives column, caption and value. The caption is not stored; it appears in the
    // refusal below as "序列号:0001".
    const QList<TSaveValue> items = {{"SN_200", "序列号", "0001"}, {"FIELD_50_01", "批次", "B7"}};
    master.SaveData(QStringLiteral("T"), items, kLabelDate, 3, 41);

    const QList<QSqlRecord> rows = Rows(QStringLiteral("SELECT * FROM T"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("SN_200").toString(), QStringLiteral("0001"));
    EXPECT_EQ(rows[0].value("FIELD_50_01").toString(), QStringLiteral("B7"));
    // Columns that no item names stay NULL and are not filled with empty text.
    EXPECT_TRUE(rows[0].value("FIELD_50_02").isNull());
    EXPECT_TRUE(rows[0].value("USER_NAME").isNull());
    EXPECT_EQ(rows[0].value("LABEL_SN").toLongLong(), 41);
    EXPECT_EQ(rows[0].value("LABEL_DATE").toString(), QStringLiteral("2026-03-01"));
    EXPECT_EQ(rows[0].value("PRINT_TIME").toString(), QStringLiteral("2026-03-04 05:06:07"));
    EXPECT_EQ(rows[0].value("TRIGGER_CNT").toInt(), 3);

    try {
        // Label number 42 is new, so the refusal rests on SN_200 alone.
        master.SaveData(QStringLiteral("T"), items, kLabelDate, 3, 42);
        FAIL() << "a repeated SN_200 was accepted";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("不能重复打印,(序列号:0001)"));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM T")).size(), 1);
}

TEST_F(DmMasterTest, SaveItemsOfALabel) {
    std::vector<std::unique_ptr<TLabelSaveItem>> items;
    items.push_back(std::make_unique<TLabelSaveItem>("SN_200", "箱号", "[#&S&#]"));
    // Value is what gets stored and quoted in the refusal, not the text in the constructor's third
    // argument.
    items.back()->Value = "B-01";
    master.CreateTable(QStringLiteral("T"));
    master.SaveData(QStringLiteral("T"), items, kLabelDate, 0, 1);
    try {
        master.SaveData(QStringLiteral("T"), items, kLabelDate, 0, 2);
        FAIL() << "a repeated SN_200 was accepted";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("不能重复打印,(箱号:B-01)"));
    }
}

TEST_F(DmMasterTest, RecordsWithoutSn200AreAllKept) {
    master.CreateTable(QStringLiteral("T"));
    // Without an SN_200 item the column is NULL, and SQLite counts NULLs in a unique column as
    // different from one another, so equal records may repeat.
    for (int i = 0; i < 3; ++i)
        master.SaveData(QStringLiteral("T"), {{"FIELD_500_02", "备注", "x"}}, kLabelDate, 0, i);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM T WHERE SN_200 IS NULL")).size(), 3);
}

TEST_F(DmMasterTest, UnknownFieldNameFailsAndWritesNothing) {
    master.CreateTable(QStringLiteral("T"));
    // One past FIELD_50_20, the last column of that run.
    EXPECT_THROW(master.SaveData(QStringLiteral("T"), {{"FIELD_50_21", "x", "y"}}, kLabelDate, 0, 1),
                 EDatabaseError);
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM T")).isEmpty());
}

TEST_F(DmMasterTest, TableNamesThatAreNotIdentifiersAreRefused) {
    // Each name breaks the identifier rule differently: SQL after a name, a closing quote, a
    // leading digit, a space, and no text at all. Both CreateTable and SaveData have to check, as
    // the name becomes part of the statement in each.
    const QString names[] = {"T(ID INTEGER); DROP TABLE X; --", "T\"; DROP TABLE X; --", "1T", "T X", ""};
    for (const QString& name : names) {
        EXPECT_THROW(master.CreateTable(name), EDatabaseError) << name.toStdString();
        EXPECT_THROW(master.SaveData(name, QList<TSaveValue>{}, kLabelDate, 0, 1), EDatabaseError)
            << name.toStdString();
    }
    // sqlite_master lists every table and index of the file, so an empty result shows that no part
    // of a refused name was executed.
    EXPECT_TRUE(Rows(QStringLiteral("SELECT name FROM sqlite_master")).isEmpty());
    // Needs no FAIL after the call, because the loop above has already shown that "1T" throws.
    try {
        master.CreateTable(QStringLiteral("1T"));
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("1T")));
        EXPECT_TRUE(error.Message().contains(QStringLiteral("表名")));
    }
}

TEST_F(DmMasterTest, LargestLabelNumberOfADay) {
    EXPECT_EQ(master.GetDataCount(QString(), QStringLiteral("2026-03-01")), 0);
    // An empty table name and a table that does not exist both count as 0, without an error.
    EXPECT_EQ(master.GetDataCount(QStringLiteral("T"), QStringLiteral("2026-03-01")), 0);
    // No CreateTable came before, so SaveData itself makes the missing table.
    master.SaveData(QStringLiteral("T"), QList<TSaveValue>{}, kLabelDate, 0, 7);
    master.SaveData(QStringLiteral("T"), QList<TSaveValue>{}, kLabelDate, 0, 5);
    master.SaveData(QStringLiteral("T"), QList<TSaveValue>{}, kLabelDate.addDays(1), 0, 90);
    // The result is the largest number of that day, not the latest or the number of records: 7 was
    // saved before 5, and the next day's 90 is left out.
    EXPECT_EQ(master.GetDataCount(QStringLiteral("T"), QStringLiteral("2026-03-01")), 7);
    EXPECT_EQ(master.GetDataCount(QStringLiteral("T"), QStringLiteral("2026-03-02")), 90);
    EXPECT_EQ(master.GetDataCount(QStringLiteral("T"), QStringLiteral("2026-03-03")), 0);
}

// Under English a person reads the refusal in English, while the message, which the print service
// replies with and its clients parse, keeps its one text whatever the language.
TEST_F(DmMasterTest, RefusalIsShownInTheLanguageWhileItsMessageStays) {
    TGLang english;
    english.LoadFile(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/english.txt"));
    english.UpdateMsg();
    TGLang* const previous = std::exchange(gLang, &english);
    test::RecordedMessages messages;
    master.CreateTable(QStringLiteral("T"));
    // The second case holds placeholders inside the user's texts. With a template like "(%1: %2)",
    // chained QString::arg calls would turn the caption "%2 Box" and the value "B%1" into "(B%1
    // Box: B%1)", because the inserted %2 would be filled in turn.
    const struct {
        TSaveValue item;
        const char* message;
        const char* shown;
    } cases[] = {
        {{"SN_200", "Lot", "L1"}, "不能重复打印,(Lot:L1)", "Already printed, cannot print again (Lot: L1)"},
        // Caption and value are the user's texts, taken as they stand.
        {{"SN_200", "%2 Box", "B%1"},
         "不能重复打印,(%2 Box:B%1)",
         "Already printed, cannot print again (%2 Box: B%1)"},
    };
    QStringList shown;
    for (const auto& c : cases) {
        shown << QString::fromUtf8(c.shown);
        master.SaveData(QStringLiteral("T"), {c.item}, kLabelDate, 0, 1);
        try {
            master.SaveData(QStringLiteral("T"), {c.item}, kLabelDate, 0, 2);
            // ADD_FAILURE lets the test run on, where FAIL would return before gLang is put back.
            ADD_FAILURE() << "a repeated SN_200 was accepted";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
            HandleException(error);
        }
    }
    // Put back before the local language object is destroyed.
    gLang = previous;
    EXPECT_EQ(messages.Texts(), shown);
}
