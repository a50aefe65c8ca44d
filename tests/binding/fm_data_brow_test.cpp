/*
 * Drives the record browsing window over a master database in a temporary folder, using a user's
 * gestures. The fixture saves five rows on four different days; the tests open the window on the
 * middle day, hand it a table name and the label items, and read its model back. Exported
 * workbooks are read by a separate Python process, so the code that wrote them does not also judge
 * them.
 */
#include "binding/lists/fm_data_brow.h"
#include "common/test_support.h"
#include "label/foundation/dm_master.h"
#include "label/settings/label_save_item.h"
#include "user_gestures.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

const QDate kToday(2024, 3, 5);

// Types the whole date in place of the shown one and leaves the field, as a person does.
void TypeDate(QDateEdit* edit, QDate date) {
    TypeOverAndLeave(edit, date.toString(edit->displayFormat()));
    // A failed ASSERT leaves only this helper, so the calling test still goes on to its next step.
    ASSERT_EQ(edit->date(), date) << "the typing did not reach the field";
}

class FmDataBrowTest : public testing::Test {
protected:
    FmDataBrowTest() {
        master.DataModuleCreate();
        master.CreateTable("记录");
        // The days sit on the edges of the six month limit: from 31 January it reaches 31 July, so
        // B4 is just inside and B5, one day later, is just outside. B2 and B3 share kToday.
        const QDate days[] = {QDate(2024, 1, 31), kToday, kToday, QDate(2024, 7, 31), QDate(2024, 8, 1)};
        int n = 0;
        for (const QDate& day : days) {
            // The day is captured by value because the function stays in master after this array
            // is gone. The clock must be set before SaveData, and its 10:00 comes back as the
            // print time in the export test.
            master.Now = [day] { return QDateTime(day, QTime(10, 0)); };
            const QString number = QString::number(++n);
            master.SaveData("记录", {{"SN_200", "箱号", "B" + number}, {"FIELD_50_03", "批次", "L" + number}},
                            QDateTime(day, QTime()), 0, n);
        }
        items.push_back(std::make_unique<TLabelSaveItem>("SN_200", "箱号", ""));
        items.push_back(std::make_unique<TLabelSaveItem>("FIELD_50_03", "批次", ""));
    }

    // The SN_200 values the grid shows.
    QStringList Shown(const TFmDataBrow& window) const {
        // Column 0 holds the row number, so SN_200 is found in column 1.
        QStringList shown;
        for (int row = 0; row < window.memData->rowCount(); ++row)
            shown << window.memData->item(row, 1)->text();
        return shown;
    }

    // Declared before master, so the folder exists when master is built and is removed only after
    // master is destroyed.
    TempProgramFolder folder;
    TdmMaster master;
    TOwnList<TLabelSaveItem> items;
};

TEST_F(FmDataBrowTest, OpensOnTodayWithTheItemsColumnsAndCaptions) {
    TFmDataBrow window(master.connData, kToday);
    window.SetList("记录", &items);
    EXPECT_EQ(Shown(window), QStringList({"B2", "B3"}));
    EXPECT_EQ(window.lblRowCount->text(), "2") << "the footer counts the rows";
    EXPECT_EQ(window.memData->item(1, 0)->text(), "2");
    // The grid keeps columns for fields that no item names and hides them, as column 2 shows
    // below. That is why the second item is in column 4 and not next to the first.
    EXPECT_EQ(window.memData->item(1, 4)->text(), "L3");
    EXPECT_EQ(window.memData->headerData(4, Qt::Horizontal).toString(), "批次");
    EXPECT_FALSE(window.viewD->isColumnHidden(1));
    EXPECT_FALSE(window.viewD->isColumnHidden(4));
    EXPECT_TRUE(window.viewD->isColumnHidden(2));
    EXPECT_FALSE(window.viewD->isColumnHidden(30));
}

TEST_F(FmDataBrowTest, RangeIsCutToSixMonthsAndAReversedRangeSearchesOneDay) {
    TFmDataBrow window(master.connData, kToday);
    window.SetList("记录", &items);
    window.show();
    TypeDate(window.dateStart, QDate(2024, 1, 31));
    TypeDate(window.dateEnd, QDate(2024, 12, 31));
    ClickAction(window.ActionSearch);
    // The typed end of 31 December is pulled back to start plus six months, and the field shows
    // the shortened range. Both end days count, since B1 and B4 are found.
    EXPECT_EQ(window.dateEnd->date(), QDate(2024, 7, 31));
    EXPECT_EQ(Shown(window), QStringList({"B1", "B2", "B3", "B4"}));
    EXPECT_EQ(window.lblRowCount->text(), "4");
    TypeDate(window.dateStart, QDate(2024, 8, 1));
    TypeDate(window.dateEnd, QDate(2024, 3, 1));
    ClickAction(window.ActionSearch);
    // An end before the start is raised to the start, which leaves the single day 1 August and so
    // only B5.
    EXPECT_EQ(window.dateEnd->date(), QDate(2024, 8, 1));
    EXPECT_EQ(Shown(window), QStringList({"B5"}));
    EXPECT_EQ(window.lblRowCount->text(), "1");
}

TEST_F(FmDataBrowTest, ATableNameHoldingSqlIsRefusedBeforeAnyQuery) {
    RecordedMessages messages;
    TFmDataBrow window(master.connData, kToday);
    window.SetList("记录 where 1=1; drop table 记录", &items);
    EXPECT_EQ(messages.Texts(), QStringList{"数据表名称只能由字母、数字和下划线组成，且不能以数字开头"});
    EXPECT_EQ(window.memData->rowCount(), 0);
    EXPECT_EQ(window.lblRowCount->text(), "0");
    // The name holds a second statement that would drop this table, so its survival shows that the
    // text did not reach the database.
    EXPECT_TRUE(master.IsTableExist("记录"));
}

// Reads the first sheet as a stranger's program would, one line per row, cells joined by "|".
QString ReadWorkbook(const QString& path) {
    // The ending picks the reader: openpyxl for .xlsx, xlrd for the rest. Empty cells come out as
    // empty text, so a missing value still leaves its separator.
    const char* script = R"(
import sys
path = sys.argv[1]
if path.endswith('.xlsx'):
    import openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    rows = [[c.value for c in row] for row in sheet.iter_rows()]
else:
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    rows = [sheet.row_values(i) for i in range(sheet.nrows)]
for row in rows:
    print('|'.join('' if v is None else str(v) for v in row))
)";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, path});
    python.waitForFinished();
    // Error output is appended so that a Python failure, such as a missing module, shows up in the
    // failed comparison.
    return QString::fromUtf8(python.readAllStandardOutput()) +
           QString::fromUtf8(python.readAllStandardError());
}

TEST_F(FmDataBrowTest, ExportWritesTheItemColumnsThenOperatorAndPrintTime) {
    RecordedMessages messages;
    TFmDataBrow window(master.connData, kToday);
    window.SetList("记录", &items);
    window.show();
    for (const char* suffix : {".xls", ".xlsx"}) {
        const QString path = folder.FilePath(QStringLiteral("export") + suffix);
        window.chooseFile = [&](const QString& filter) {
            EXPECT_TRUE(filter.startsWith("Excel文件(*.xls)"));
            return path;
        };
        ClickAction(window.ActionExport);
        // Only the two rows in the grid are exported. The operator is empty here, hence the two
        // bars in a row before the time.
        EXPECT_EQ(ReadWorkbook(path), "SN_200|FIELD_50_03|操作员|打印时间\n"
                                      "B2|L2||2024-03-05 10:00:00\n"
                                      "B3|L3||2024-03-05 10:00:00\n");
    }
    // An empty path stands for a cancelled chooser: the third export adds no message to the two
    // already recorded.
    window.chooseFile = [](const QString&) { return QString(); };
    ClickAction(window.ActionExport);
    EXPECT_EQ(messages.Texts(), QStringList({"导出完成", "导出完成"}));
}

} // namespace
