/*
 * Takes label data through import and export and compares what comes out: text lines and files,
 * workbook sheets, query rows, and files written as text, .xls or .xlsx. RowTexts turns a table
 * into string lists, the form in which expected rows are written. Exported workbooks are read by
 * outside programs, a Python script and libfreexl, as well as by the project's own reader. Failure
 * tests look at the error and at what must survive it, the old rows or the old file. Tests that
 * compare English messages hold an EnglishTexts object while they run.
 */
#include "binding/data_table/data_import_export.h"
#include "binding/data_table/fm_select_sheet.h"
#include "common/capped_child.h"
#include "common/combo_popup.h"
#include "common/test_support.h"
#include "label/document/label_data_table.h"
#include "label/english_texts.h"
#include "platform/database.h"
#include "platform/exception.h"
#include "platform/mem_table.h"
#include "platform/table_bounds.h"
#include "platform/workbook/workbook_reader.h"
#include "user_gestures.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <freexl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

QStringList Fields(int count = 20) {
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("field%1").arg(i);
    return names;
}

// The rows' texts of the first `count` fields, trailing empty fields dropped.
std::vector<QStringList> RowTexts(const TMemTable& table, const QStringList& fields = Fields()) {
    std::vector<QStringList> rows;
    for (int r = 0; r < table.RecordCount(); ++r) {
        QStringList texts;
        for (const QString& f : fields)
            texts << table.Value(r, table.FieldIndex(f)).toString();
        // Only the tail is cut, so a gap as in {"a", "", "c"} stays visible, and a wholly empty
        // row becomes an empty list instead of disappearing.
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        rows.push_back(texts);
    }
    return rows;
}

QString Fixture(const QString& name) {
    return QStringLiteral(ZENTRIK_SOURCE_DIR "/tests/binding/fixtures/") + name;
}

// Returns void because ASSERT_TRUE needs it. A failure here ends this function but not the calling
// test.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing with expected contents also fails when
// the file is missing.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the next sheet chooser: picks the sheet at index (or cancels with -1) and records the
// names it offered.
void AnswerSheetChooser(int index, QStringList* offered) {
    // The import blocks in the chooser's own event loop, and that loop runs this timer. So the
    // call must come before the import, and the list behind offered must still exist when the
    // dialog opens.
    QTimer::singleShot(0, [index, offered] {
        auto* chooser = qobject_cast<TFmSelectSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        // The names are collected before the box is used, so they are recorded for a cancelled
        // chooser too.
        for (int i = 0; i < chooser->ComboBox1->count(); ++i)
            *offered << chooser->ComboBox1->itemText(i);
        if (index < 0) {
            Click(chooser->btnCancel);
            return;
        }
        ChooseByMouse(chooser->ComboBox1, index);
        Click(chooser->btnOK);
    });
}

// One call of LoadLinesToTable: startLine is the number of lines skipped at the top, and expected
// is in the form RowTexts returns.
struct LinesCase {
    const char* name;
    QStringList lines;
    QString separators;
    int startLine;
    std::vector<QStringList> expected;
};

TEST(LoadLinesToTable, SplitsTrimsAndSkipsAsLinesDemand) {
    QStringList many;
    // Two more parts than there are fields, so the expected row ends at 20.
    for (int i = 1; i <= 22; ++i)
        many << QString::number(i);
    QStringList first20 = many.mid(0, 20);
    // Lines are skipped before blank ones are dropped: with startLine 1, the lines "", "head", "a"
    // lose the blank one and "head" still becomes a row.
    const LinesCase cases[] = {
        {"blank lines give no row", {"a\tb", "", "   \t ", "c"}, "\t", 0, {{"a", "b"}, {"c"}}},
        {"empty parts stay empty", {"a\t\tc"}, "\t", 0, {{"a", "", "c"}}},
        {"a trailing separator adds no part", {"a\tb\t"}, "\t", 0, {{"a", "b"}}},
        {"parts beyond twenty are ignored", {many.join('\t')}, "\t", 0, {first20}},
        {"quotes neither protect nor vanish", {"\"x,y\",z"}, ",", 0, {{"\"x", "y\"", "z"}}},
        {"parts are trimmed", {"  a  , b "}, ",", 0, {{"a", "b"}}},
        {"first line skipped before blanks drop", {"", "head", "a"}, "\t", 1, {{"head"}, {"a"}}},
        {"skipping the header line", {"head", "a"}, "\t", 1, {{"a"}}},
    };
    for (const LinesCase& c : cases) {
        auto table = NewLabelDataTable();
        LoadLinesToTable(c.lines, *table, Fields(), c.separators, c.startLine);
        EXPECT_EQ(RowTexts(*table), c.expected) << c.name;
    }
}

TEST(LoadLinesToTable, IntegerFieldsReadTrueOnlyInExactCase) {
    auto table = NewLabelDataTable();
    // "True" counts as 1, but "true" and "False" as 0. "12" is read as a number, and "1x" gives 0
    // rather than its leading 1.
    LoadLinesToTable({"True,x", "true,y", "False,z", "12,w", "1x,v"}, *table, {"print_cnt", "field1"}, ",",
                     0);
    std::vector<int> counts;
    for (int r = 0; r < table->RecordCount(); ++r)
        counts.push_back(table->Value(r, table->FieldIndex("print_cnt")).toInt());
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 0, 12, 0}));
}

TEST(LoadLinesToTable, EmptyNamesSkipAndUnknownNamesThrow) {
    auto table = NewLabelDataTable();
    // An empty name uses up its part without storing it: "b" is lost and "c" goes to field2, not
    // "b".
    LoadLinesToTable({"a,b,c"}, *table, {"field1", "", "field2"}, ",", 0);
    EXPECT_EQ(RowTexts(*table), (std::vector<QStringList>{{"a", "c"}}));
    EXPECT_THROW(LoadLinesToTable({"a"}, *table, {"nofield"}, ",", 0), Exception);
}

TEST(ImportTextFile, ReadsByByteOrderMarkAndAnyLineEnd) {
    QTemporaryDir dir;
    // Mixes the line ends CR LF, CR and LF in one text. The last line end must not add a fifth
    // row.
    const QString text = QStringLiteral("甲\t乙\r\nb1\tb2\rc1\nd1\r\n");
    QStringEncoder gb("GB18030");
    // The GB18030 file has no byte order mark, so it covers the reading of unmarked files. The
    // utf16le bytes are copied from the string's memory, which matches the mark only on a
    // little-endian machine.
    const std::pair<const char*, QByteArray> files[] = {
        {"utf8", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf16le",
         QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)},
        {"utf16be", QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom).encode(text)},
        {"gb18030", gb.encode(text)},
    };
    for (const auto& [name, bytes] : files) {
        const QString path = dir.filePath(QString::fromLatin1(name) + ".txt");
        WriteBytes(path, bytes);
        auto table = NewLabelDataTable();
        ImportTextFile(path, *table, Fields(), "\t", 0);
        EXPECT_EQ(RowTexts(*table), (std::vector<QStringList>{{"甲", "乙"}, {"b1", "b2"}, {"c1"}, {"d1"}}))
            << name;
    }
}

TEST(ImportTextFile, MissingFileThrows) {
    auto table = NewLabelDataTable();
    EXPECT_THROW(ImportTextFile("/nonexistent/file.txt", *table, Fields(), "\t", 0), EFileError);
}

// Files that would never end or take all memory: each gets a clear error naming the file within 5
// seconds of work, in a process that may map no more than 1 GiB beyond the test's own, and the
// table keeps its rows.
TEST(ImportTextFile, HostileFilesAreRefusedAtOnceWithinBoundedMemory) {
    const test::EnglishTexts english;
    QTemporaryDir dir;
    const QString sparse = dir.filePath("huge.csv");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Growing the file by resize writes no data, so on file systems with sparse files it takes
        // next to no disk space.
        ASSERT_TRUE(file.resize(test::kOneGiB));
    }
    const QString fifo = dir.filePath("pipe.csv");
    // Nobody writes to this pipe, so an ordinary open for reading would wait without end. The
    // import has to look at the kind of file first.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The row limit depends on the number of fields; a label data table has 23, as the expected
    // message below says.
    const qsizetype maxRows = TTableBounds::MaxRows(23);
    const QString rows = dir.filePath("rows.csv");
    // One line too many, so the error must name line maxRows + 1, the first that does not fit.
    WriteBytes(rows, QByteArray("x\n").repeated(maxRows + 1));
    // Within the file bound, but two bytes a character take the table past its byte bound.
    const QString bytes = dir.filePath("bytes.csv");
    {
        QFile file(bytes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 100 lines of 1,400,001 bytes make a file of about 134 MiB, below the 256 MiB allowed for
        // a text file. At two bytes a character the same text needs about 267 MiB, above the 224
        // MiB allowed for a table.
        const QByteArray line = QByteArray(1'400'000, 'y') + "\n";
        for (int i = 0; i < 100; ++i)
            file.write(line);
    }
    const struct {
        QString path;
        QString says;
    } cases[] = {
        {sparse, "MiB; a text file is read up to 256 MiB"},
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {rows,
         QStringLiteral("line %1: A table holds at most %2 rows of 23 fields").arg(maxRows + 1).arg(maxRows)},
        {bytes, "A table holds at most 224 MiB of data"},
    };
    for (const auto& c : cases) {
        const test::CappedResult result = test::RunCapped(test::kOneGiB, test::kRunawaySeconds, [&] {
            auto table = NewLabelDataTable();
            LoadLinesToTable({"kept"}, *table, Fields(), ",", 0);
            // The import fills a copy with the same fields, so a failure halfway leaves the real
            // table as it was.
            TMemTable fresh = FreshCopy(*table);
            try {
                ImportTextFile(c.path, fresh, Fields(), ",", 0);
            } catch (const EFileError&) {
                // Returning a text instead of throwing again leaves the threw check below unmet,
                // and that check prints the text.
                if (RowTexts(*table) != std::vector<QStringList>{{"kept"}})
                    return QStringLiteral("the table lost its rows");
                throw;
            }
            return QStringLiteral("imported");
        });
        EXPECT_TRUE(result.finished) << qPrintable(c.path)
                                     << qPrintable(
                                            result.crashed
                                                ? QStringLiteral(" died by signal %1").arg(result.signal)
                                                : QStringLiteral(" waited five minutes"));
        EXPECT_TRUE(result.threw) << qPrintable(c.path + result.text);
        // The message starts with the path and a colon, so the user sees which file was refused.
        EXPECT_TRUE(result.text.startsWith(c.path + ": ")) << qPrintable(result.text);
        EXPECT_TRUE(result.text.contains(c.says)) << qPrintable(result.text);
    }
}

// The rows of the sheet "Data" below its heading, as the table should hold them: dates in ISO
// form, logical values as True and False, a cell error as its text. Empty cells at the end of a
// row are left out, as RowTexts does.
const std::vector<QStringList> kDataSheet{
    {"A1", "42", "3.5", "2024-05-06", "2024-05-06 07:08:09", "True", "False"},
    {"中文", "-7", "0.1"},
    {"Bold tail", "shared"},
    {"inline", "xy", "#DIV/0!"},
};

TEST(ImportExcelFile, ChosenSheetFromItsFirstUsedColumn) {
    test::RecordedMessages messages;
    auto table = NewLabelDataTable();
    QStringList offered;
    AnswerSheetChooser(1, &offered);
    // The 1 skips one row at the top, so the heading is not among the rows. The .xls test below
    // passes 0 there and gets the "head" row.
    EXPECT_TRUE(ImportExcelFile(Fixture("sheets.xlsx"), *table, Fields(), 1, 0, true));
    EXPECT_EQ(offered, (QStringList{"First", "Data", "Third"}));
    EXPECT_EQ(RowTexts(*table), kDataSheet);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(ImportExcelFile, XlsWrittenByAnotherProgram) {
    auto table = NewLabelDataTable();
    QStringList offered;
    AnswerSheetChooser(1, &offered);
    EXPECT_TRUE(ImportExcelFile(Fixture("sheets.xls"), *table, Fields(), 0, 1, true));
    EXPECT_EQ(offered, (QStringList{"First", "Data", "Third"}));
    // skipTail drops the last used row ("中文").
    EXPECT_EQ(RowTexts(*table),
              (std::vector<QStringList>{
                  {"head", "qty", "price", "day", "moment", "yes", "no"},
                  {"A1", "42", "3.5", "2024-05-06", "2024-05-06 07:08:09", "True", "False"}}));
}

TEST(ImportExcelFile, WithoutChooserReadsTheFirstSheetWhateverTheName) {
    auto table = NewLabelDataTable();
    // No answer is queued for a chooser: with false as the last argument the first sheet is read
    // without asking.
    EXPECT_TRUE(ImportExcelFile(Fixture("xlsx_named.xls"), *table, Fields(), 0, 0, false));
    EXPECT_EQ(RowTexts(*table), (std::vector<QStringList>{{"first sheet"}}));
}

// In a compound file, a stream shorter than 4096 bytes is kept in the mini stream, in sectors of
// 64 bytes with their own allocation table. A very small workbook therefore needs a way of reading
// that larger streams do not use.
TEST(ImportExcelFile, SmallXlsFromTheMiniStream) {
    auto table = NewLabelDataTable();
    EXPECT_TRUE(ImportExcelFile(Fixture("small.xls"), *table, Fields(), 0, 0, false));
    EXPECT_EQ(RowTexts(*table), (std::vector<QStringList>{{"tiny"}}));
}

TEST(ImportExcelFile, CancelledOrBadWorkbooksReportAndReturnFalse) {
    test::RecordedMessages messages;
    auto table = NewLabelDataTable();
    QStringList offered;
    AnswerSheetChooser(-1, &offered);
    EXPECT_FALSE(ImportExcelFile(Fixture("sheets.xlsx"), *table, Fields(), 0, 0, true));
    // Cancelling returns false like an error but shows no message, since the user chose it.
    EXPECT_TRUE(messages.shown.empty());
    for (const char* name : {"corrupt.xlsx", "missing.xlsx", "make_workbooks.py"}) {
        EXPECT_FALSE(ImportExcelFile(Fixture(name), *table, Fields(), 0, 0, false)) << name;
        // Protects back() on the first pass. On later passes the list is already filled, and the
        // file name in the text shows that the message is a new one.
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown.back().caption, "导入数据");
        // The message names the file the user chose, not the private copy read in its place.
        EXPECT_TRUE(messages.shown.back().text.startsWith(QDir::toNativeSeparators(Fixture(name)) + ": "))
            << messages.shown.back().text.toStdString();
    }
    // Neither the cancelled import nor the failed ones may leave rows behind.
    EXPECT_EQ(table->RecordCount(), 0);
}

TEST(FreshCopy, ReplacesRowsOnlyWhenAsked) {
    auto table = NewLabelDataTable();
    LoadLinesToTable({"old"}, *table, Fields(), ",", 0);
    // Takes over the fields but not the rows: after the exchange below the table holds n1 and n2
    // without "old".
    TMemTable fresh = FreshCopy(*table);
    LoadLinesToTable({"n1", "n2"}, fresh, Fields(), ",", 0);
    EXPECT_EQ(RowTexts(*table), (std::vector<QStringList>{{"old"}}));
    ReplaceRowsFrom(*table, fresh);
    EXPECT_EQ(RowTexts(*table), (std::vector<QStringList>{{"n1"}, {"n2"}}));
}

TEST(ExportTextFile, WritesTabbedLinesThatImportBackUnchanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    WriteBytes(path, "old contents that must go");
    auto table = NewLabelDataTable();
    table->Append();
    // A line break or tab inside a value would start a new row or field at import. So breaks are
    // removed, "c\rd\ne" becoming "cde", and a tab becomes a space, "t\tab" becoming "t ab".
    table->SetFieldValue("field1", "a\r\nb");
    table->SetFieldValue("field2", "c\rd\ne");
    table->SetFieldValue("field3", "t\tab");
    table->SetFieldValue("field20", "last");
    table->Post();
    table->Append();
    table->SetFieldValue("field2", "中");
    table->Post();
    ExportTextFile(path, *table, Fields(), false, '\t');
    const QByteArray bytes = ReadBytes(path);
    // The file is expected in the system's encoding and without a byte order mark, which
    // QStringEncoder writes only when asked.
    QStringEncoder encode(QStringEncoder::System);
    // 20 fields need 19 tabs in each line. The first line has 2 + 16 + 1, the second 1 + 18, which
    // gives the 38 counted below; empty fields at the end keep their tabs.
    const QString expected =
        "ab\tcde\tt ab" + QString(16, '\t') + "\tlast\r\n" + "\t中" + QString(18, '\t') + "\r\n";
    EXPECT_EQ(bytes, QByteArray(encode(expected)));
    EXPECT_EQ(bytes.count('\t'), 38);
    auto back = NewLabelDataTable();
    ImportTextFile(path, *back, Fields(), "\t", 0);
    EXPECT_EQ(back->RecordCount(), 2);
    // The last field shows that the run of empty fields before it was counted right on the way
    // back.
    EXPECT_EQ(back->Value(0, back->FieldIndex("field20")).toString(), "last");
}

TEST(ExportTextFile, EmptyTableDeletesTheFileAndUnwritableFolderThrows) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    WriteBytes(path, "old");
    auto table = NewLabelDataTable();
    // With no rows to write, the old file is removed rather than left looking like the result of
    // this export.
    ExportTextFile(path, *table, Fields(), false, '\t');
    EXPECT_FALSE(QFile::exists(path));
    LoadLinesToTable({"x"}, *table, Fields(), ",", 0);
    // A folder that cannot be written, also for a test run with every right: a plain file.
    WriteBytes(dir.filePath("ro"), "not a folder");
    EXPECT_THROW(ExportTextFile(dir.filePath("ro/out.txt"), *table, Fields(), false, '\t'), EFileError);
    EXPECT_THROW(ExportExcelFile(dir.filePath("ro/out.xls"), "", *table, Fields()), EFileError);
    EXPECT_THROW(ExportExcelFile(dir.filePath("ro/out.xlsx"), "", *table, Fields()), EFileError);
}

TEST(ExportTextFile, ACharacterTheCodePageCannotHoldStopsTheExportAndKeepsTheOldFile) {
    const test::EnglishTexts english;
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    WriteBytes(path, "old");
    auto table = NewLabelDataTable();
    LoadLinesToTable({"fine", "x"}, *table, Fields(), ",", 0);
    // Record numbers start at 1 here, so this is the second row, "x".
    table->SetRecNo(2);
    table->Edit();
    // Half of a surrogate pair is no character by itself, so no encoding can write it, UTF-8
    // included. The test thus works whatever the system's encoding is.
    table->SetFieldValue("field2", QString(QChar(0xD800)));
    table->Post();
    try {
        ExportTextFile(path, *table, Fields(), true, '\t');
        ADD_FAILURE() << "a lone surrogate was exported";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains("line 3")) << qPrintable(e.Message());
    }
    EXPECT_EQ(ReadBytes(path), "old");
}

// Reads a workbook with an independent reader (openpyxl for .xlsx, xlrd with formatting for .xls)
// and returns what it saw as JSON.
QJsonObject ReadBack(const QString& path) {
    const QString script = QStringLiteral(ZENTRIK_SOURCE_DIR "/tests/binding/fixtures/read_workbook.py");
    QProcess python;
    python.start("/usr/bin/python3", {script, path});
    // The script has to finish before its output and exit code are taken; after 60 seconds the
    // wait gives up.
    python.waitForFinished(60000);
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // If the script fails, its output is no valid JSON and the object is empty, so the caller's
    // comparisons fail as well.
    return QJsonDocument::fromJson(out).object();
}

// Two rows with text outside ASCII, an empty field between filled ones and a number in print_cnt
// of the first row. First must come before Edit, because the edit applies to the current record.
std::shared_ptr<TMemTable> ExportSample() {
    auto table = NewLabelDataTable();
    LoadLinesToTable({"中文\tb", "1\t\t3"}, *table, Fields(), "\t", 0);
    table->First();
    table->Edit();
    table->SetFieldValue("print_cnt", 2);
    table->Post();
    return table;
}

TEST(ExportExcelFile, BothFormatsHoldTheSameFormattedSheet) {
    QTemporaryDir dir;
    auto table = ExportSample();
    // print_cnt and print_time take columns 0 and 1, which moves field1 to column 2 and field20 to
    // column 21, 22 columns in all.
    const QStringList fields = QStringList{"print_cnt", "print_time"} + Fields();
    for (const char* name : {"out.xls", "out.xlsx", "upper.XLS"}) {
        const QString path = dir.filePath(name);
        ExportExcelFile(path, "", *table, fields);
        // The file must open with the .xls signature exactly when its name ends in .xls.
        // "upper.XLS" shows that the case of the extension does not matter.
        const QByteArray head = ReadBytes(path).left(4);
        EXPECT_EQ(head == QByteArray("\xD0\xCF\x11\xE0", 4),
                  QString(name).endsWith(".xls", Qt::CaseInsensitive))
            << name;
        const QJsonObject sheet = ReadBack(path);
        EXPECT_EQ(sheet["name"].toString(), "001") << name;
        // The heading and two records; an empty title adds no row.
        EXPECT_EQ(sheet["rows"].toArray().size(), 3);
        const QJsonArray header = sheet["rows"][0].toArray();
        EXPECT_EQ(header.size(), 22);
        EXPECT_EQ(header[0].toString(), "print_cnt");
        EXPECT_EQ(header[21].toString(), "field20");
        EXPECT_EQ(sheet["rows"][1].toArray()[0].toString(), "2");
        EXPECT_EQ(sheet["rows"][1].toArray()[2].toString(), "中文");
        EXPECT_EQ(sheet["rows"][2].toArray()[4].toString(), "3");
        // print_cnt is a number in the table but is written as a text cell.
        EXPECT_EQ(sheet["types"][1].toArray()[0].toString(), "text") << name;
        EXPECT_DOUBLE_EQ(sheet["heights"][0].toDouble(), 38.25) << name;
        EXPECT_DOUBLE_EQ(sheet["heights"][1].toDouble(), 18.75) << name;
        EXPECT_EQ(sheet["header_fill"].toString(), "FFC000") << name;
        EXPECT_EQ(sheet["data_fill"].toString(), "") << name;
        EXPECT_TRUE(sheet["centred"].toBool()) << name;
        EXPECT_TRUE(sheet["bordered"].toBool()) << name;
        EXPECT_NEAR(sheet["widths"][0].toDouble(), 10, 1) << name;
        EXPECT_NEAR(sheet["widths"][2].toDouble(), 100, 1) << name;
        EXPECT_DOUBLE_EQ(sheet["header_font"].toDouble(), 10) << name;
    }
}

TEST(ExportExcelFile, TitleIsMergedOverEveryColumnBeyondTwentySix) {
    QTemporaryDir dir;
    TExportData data;
    // 30 columns go past Z to AD, so a column name of two letters is needed for the merged range.
    for (int c = 0; c < 30; ++c) {
        data.headers << QStringLiteral("列%1").arg(c);
        data.widths.push_back(8);
    }
    // The data row repeats the headings, so with the title in row 0, both rows 1 and 2 must end in
    // "列29".
    data.rows.push_back(data.headers);
    for (const char* name : {"title.xls", "title.xlsx"}) {
        const QString path = dir.filePath(name);
        WriteExportWorkbook(path, ExportSheetLayout("标题", data));
        const QJsonObject sheet = ReadBack(path);
        EXPECT_EQ(sheet["rows"][0].toArray()[0].toString(), "标题") << name;
        EXPECT_EQ(sheet["rows"][1].toArray()[29].toString(), "列29") << name;
        EXPECT_EQ(sheet["rows"][2].toArray()[29].toString(), "列29") << name;
        // One merged range, covering row 0 from column 0 to column 29.
        EXPECT_EQ(sheet["merged"].toArray(), QJsonArray({QJsonArray({0, 0, 0, 29})})) << name;
        EXPECT_DOUBLE_EQ(sheet["heights"][0].toDouble(), 30) << name;
        EXPECT_DOUBLE_EQ(sheet["title_font"].toDouble(), 14) << name;
    }
}

TEST(ExportExcelFile, OurReadersReadBothFormatsBack) {
    QTemporaryDir dir;
    auto table = ExportSample();
    for (const char* name : {"back.xls", "back.xlsx"}) {
        const QString path = dir.filePath(name);
        ExportExcelFile(path, "T", *table, Fields());
        const auto workbook = OpenWorkbook(path);
        EXPECT_EQ(workbook->SheetNames(), QStringList{"001"});
        const TUsedRange range = workbook->UsedRange(0);
        // The title "T", the headings and two records make four rows, so the first record is in
        // row 2, counted from 0.
        EXPECT_EQ(range.rowCount, 4) << name;
        EXPECT_EQ(range.columnCount, 20) << name;
        EXPECT_EQ(workbook->CellText(0, 0, 0), "T");
        EXPECT_EQ(workbook->CellText(0, 2, 0), "中文") << name;
        EXPECT_EQ(workbook->CellText(0, 3, 2), "3") << name;
    }
}

TEST(ExportExcelFile, XlsReadsBackThroughLibfreexl) {
    QTemporaryDir dir;
    const QString path = dir.filePath("freexl.xls");
    // The table made by ExportSample lives until the end of this statement, long enough for the
    // export.
    ExportExcelFile(path, "", *ExportSample(), Fields());
    const void* handle = nullptr;
    ASSERT_EQ(freexl_open(QFile::encodeName(path).constData(), &handle), FREEXL_OK);
    const char* name = nullptr;
    ASSERT_EQ(freexl_get_worksheet_name(handle, 0, &name), FREEXL_OK);
    EXPECT_STREQ(name, "001");
    ASSERT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    unsigned int rows = 0;
    unsigned short columns = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(handle, &rows, &columns), FREEXL_OK);
    // Without a title there are the headings and two records.
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(columns, 20u);
    // A cell that is not stored as shared text comes back as an empty string and fails the
    // comparison. The text is copied here because freexl keeps the original with the handle, which
    // is closed below.
    const auto text = [&](unsigned r, unsigned short c) {
        FreeXL_CellValue cell;
        EXPECT_EQ(freexl_get_cell_value(handle, r, c, &cell), FREEXL_OK);
        return cell.type == FREEXL_CELL_SST_TEXT ? QString::fromUtf8(cell.value.text_value) : QString();
    };
    EXPECT_EQ(text(0, 19), "field20");
    EXPECT_EQ(text(1, 0), "中文");
    EXPECT_EQ(text(2, 2), "3");
    freexl_close(handle);
}

// The refusal of a sheet a format cannot hold: the message names what does not fit, and the file
// that was there stays as it was.
void ExpectRefused(const QString& path, const TExportData& data, const QString& says) {
    // The old contents are the marker: they must still be there after the refusal, so nothing may
    // have been written over them.
    WriteBytes(path, "old");
    try {
        WriteExportWorkbook(path, ExportSheetLayout("", data));
        ADD_FAILURE() << qPrintable(path) << " written";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(says)) << qPrintable(e.Message());
        // Here the path closes the message, unlike the text import errors, which begin with it.
        EXPECT_TRUE(e.Message().endsWith(path)) << qPrintable(e.Message());
    }
    EXPECT_EQ(ReadBytes(path), "old");
}

// Counted with the header row. The check comes before anything is written, so the refusal of a
// million rows takes no time to write them.
TEST(ExportExcelFile, RefusesMoreRowsThanTheFormatHolds) {
    const test::EnglishTexts english;
    QTemporaryDir dir;
    const struct {
        const char* file;
        int rows;
        const char* says;
    } cases[] = {
        {"big.xls", 65536, "The sheet has 65537 rows, and an .xls sheet holds at most 65536"},
        {"big.xlsx", 1048576, "The sheet has 1048577 rows, and an .xlsx sheet holds at most 1048576"},
    };
    for (const auto& c : cases) {
        const TExportData data{{"a"}, {10}, std::vector<QStringList>(size_t(c.rows), QStringList{"x"})};
        ExpectRefused(dir.filePath(c.file), data, c.says);
    }
}

// Values of every length a cell holds and with a NUL are written whole where the format can store
// them and read back so by xlrd and openpyxl; anything else is refused with the cell named.
TEST(ExportExcelFile, EveryValueIsWrittenWholeOrRefused) {
    const test::EnglishTexts english;
    QTemporaryDir dir;
    // Ends at the limit exactly: 32766 wide characters and a "z", 32767 together. The "z" shows
    // whether the end was cut off. At two bytes a character the text is far longer than the 8224
    // bytes one .xls record holds, so it has to be continued over several.
    const QString longest = QString(kMaxCellCharacters - 1, QChar(u'长')) + QStringLiteral("z");
    // XML has no way to write U+0000, so .xlsx must refuse this value while .xls stores it. The
    // position in the message counts from 1, which makes the NUL number 2.
    const QString nul = QStringLiteral("x") + QChar(0) + QStringLiteral("y");
    const struct {
        const char* file;
        QString value;
        // Empty: the value is written.
        QString refusal;
    } cases[] = {
        {"long.xls", longest, {}},
        {"long.xlsx", longest, {}},
        {"toolong.xls", longest + "!",
         "Cell B2 holds 32768 characters, and a cell of an .xls workbook holds at most 32767"},
        {"toolong.xlsx", longest + "!",
         "Cell B2 holds 32768 characters, and a cell of an .xlsx workbook holds at most 32767"},
        {"nul.xls", nul, {}},
        {"nul.xlsx", nul,
         "Cell B2 holds the character U+0000 at position 2, which an .xlsx workbook cannot store"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.file);
        // The value is in column b below the heading, hence cell B2. The cells after it, in the
        // same row and the next, show that a long value does not disturb what follows.
        const TExportData data{{"a", "b", "c"}, {10, 10, 10}, {{"before", c.value, "after"}, {"next"}}};
        if (!c.refusal.isEmpty()) {
            ExpectRefused(path, data, c.refusal);
            continue;
        }
        WriteExportWorkbook(path, ExportSheetLayout("", data));
        const QJsonObject sheet = ReadBack(path);
        EXPECT_EQ(sheet["rows"][1].toArray()[1].toString(), c.value) << c.file;
        EXPECT_EQ(sheet["rows"][1].toArray()[2].toString(), "after") << c.file;
        EXPECT_EQ(sheet["rows"][2].toArray()[0].toString(), "next") << c.file;
    }
}

// New exports get the permissions the user's umask gives, as any other program's files; a file
// written over keeps its own.
TEST(ExportExcelFile, FilesTakeTheUsersPermissions) {
    QTemporaryDir dir;
    auto table = ExportSample();
    // The umask belongs to the whole process, so it is put back at the end for the tests that
    // follow. New files ask for 0666, and 027 takes that down to 0640.
    const mode_t previous = umask(027);
    const auto mode = [](const QString& path) {
        struct stat info {};
        stat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 0777;
    };
    for (const char* name : {"new.xls", "new.xlsx", "new.txt"}) {
        const QString path = dir.filePath(name);
        const auto write = [&] {
            if (QString(name).endsWith(".txt"))
                ExportTextFile(path, *table, Fields(), false, '\t');
            else
                ExportExcelFile(path, "", *table, Fields());
        };
        write();
        EXPECT_EQ(mode(path), 0640u) << name;
        // 0604 is a mode this umask would not give, so finding it after the second write shows
        // that the old permissions were kept rather than made anew.
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0604), 0);
        write();
        EXPECT_EQ(mode(path), 0604u) << name;
    }
    umask(previous);
}

TEST(CopyQueryToTable, AppendsEachQueryRowFromTheTargetField) {
    QTemporaryDir dir;
    TDbConnection connection;
    connection.SetParams({"DriverID=SQLite", "Database=" + dir.filePath("copy.db")});
    TDbQuery command(connection);
    for (const char* sql : {"CREATE TABLE T (CODE TEXT, QTY INTEGER, NOTE TEXT)",
                            "INSERT INTO T VALUES ('A', 3, NULL)", "INSERT INTO T VALUES ('B', 5, 'x')"}) {
        command.SetSQL(QString::fromLatin1(sql));
        command.ExecSQL();
    }
    TDbQuery query(connection);
    // Without ORDER BY the order of the rows would be left to the database, and the comparison
    // below depends on it.
    query.SetSQL("SELECT CODE, QTY, NOTE FROM T ORDER BY CODE");
    query.Open();
    EXPECT_EQ(GetQueryFieldNames(query), (QStringList{"CODE", "QTY", "NOTE"}));
    auto table = NewLabelDataTable();
    LoadLinesToTable({"kept"}, *table, Fields(), ",", 0);
    // Three query columns go into consecutive fields from field2 on, so field1 stays empty in the
    // new rows and "kept" stays the first row. The NULL in NOTE becomes an empty field, which
    // RowTexts drops from the end of row A.
    CopyQueryToTable(query, *table, 3, table->FieldIndex("field2"));
    EXPECT_EQ(RowTexts(*table), (std::vector<QStringList>{{"kept"}, {"", "A", "3"}, {"", "B", "5", "x"}}));
    EXPECT_THROW(CopyQueryToTable(query, *table, 3, table->FieldIndex("print_time")), Exception);
}

} // namespace
