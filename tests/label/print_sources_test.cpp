/*
 * Checks how many records a label may print and which values they show when its data table, a text
 * file and serial numbers supply them. Most tests build a label in memory, set where each source
 * starts and how it steps, then either call LoadAllData and CapRecordCnt or run a whole job
 * through RunJob. They compare the printed strings, the positions left behind and the text of
 * refusals. LoadAllData reads the sources, and what it returns is passed on to the calls that
 * count, restore or write back. Later jobs on the same label start from the positions the earlier
 * ones left.
 */
#include "common/capped_child.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "label/english_texts.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"
#include "platform/table_bounds.h"
#include "print_job_fixture.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

using namespace zentrik;
using namespace zentrik::test;

namespace {

// Writes the bytes without text translation, so byte-order marks and line ends reach the file as
// given. The file closes on return, so the contents are complete before a label reads the path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Numbers start at 1, so a row's text matches its record number: Rows(3, "r") gives r1, r2, r3. A
// count of 0 gives an empty list.
QStringList Rows(int count, const QString& prefix) {
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows << prefix + QString::number(i);
    return rows;
}

// A label that prints field1 of the data table, column 0 of a text file and/or a serial number.
struct SourcesLabel {
    // A negative count leaves the source out of the text, while 0 would still name it. Counts of 2
    // and 3 give the text "[#(field1)#][#T0T#]". With both negative the text prints serial number
    // S, which the test has to add itself.
    SourcesLabel(const QTemporaryDir& dir, int tableRows, int txtLines) {
        QString templ;
        if (tableRows >= 0) {
            AppendRows(label.DataTable(), Rows(tableRows, "r"));
            templ += "[#(field1)#]";
        }
        if (txtLines >= 0) {
            label.LabelTxtData->FileName =
                WriteFile(dir, "lines.txt", Rows(txtLines, "t").join('\n').toUtf8());
            templ += "[#T0T#]";
        }
        // The table advances by one row per record unless a test changes this afterwards.
        label.dataMoveStep1 = 1;
        AddText(label, templ.isEmpty() ? QStringLiteral("[#&S&#]") : templ);
    }
    TLabelPrint label;
};

} // namespace

// The record count is capped by every source that advances per record and by the serial numbers;
// a source that has nothing left refuses the print with its own message.
TEST(PrintSources, RecordCaps) {
    // The two sources count differently. tableRecNo starts at 1, so row 4 of 10 leaves 10 - 4 + 1
    // = 7 records; txtCurPos starts at 0, so position 2 of 5 leaves 5 - 2 = 3. A dataPrintPos1 or
    // txtBeginPos of 1 starts from the current position and 0 from the first. A step of 0 stays on
    // the record and sets no cap.
    struct Case {
        const char* what;
        int tableRows; // -1: not used
        int tableRecNo;
        int dataPrintPos1;
        int dataMoveStep1;
        int txtLines; // -1: not used
        int txtCurPos;
        int txtBeginPos;
        int txtRecStep;
        const char* sn; // nullptr: no serial number printed
        int requested;
        int expected; // 0: refused
        // Points to the text's member rather than holding the text, which GLangMsg looks up when
        // the case runs. Null wherever a count is expected.
        QString TGLang::*message;
    };
    // Where several sources advance, the one with the least left decides. Serial number 997 has
    // 999 - 997 + 1 = 3 values left and cuts ten rows to 3, while two rows cut the ten values from
    // 990 to 2. A value of 1000 is already past the last three-digit number and is refused.
    const Case cases[] = {
        {"table from current", 10, 4, 1, 1, -1, 0, 0, 1, nullptr, 100, 7, nullptr},
        {"table from first", 10, 4, 0, 1, -1, 0, 0, 1, nullptr, 100, 10, nullptr},
        {"table that stays", 10, 4, 1, 0, -1, 0, 0, 1, nullptr, 100, 100, nullptr},
        {"fewer requested", 10, 4, 1, 1, -1, 0, 0, 1, nullptr, 3, 3, nullptr},
        {"below 1 means 1", 10, 4, 1, 1, -1, 0, 0, 1, nullptr, -5, 1, nullptr},
        {"text from current with table", 10, 1, 0, 1, 5, 2, 1, 1, nullptr, 100, 3, nullptr},
        {"text from first", -1, 0, 0, 1, 5, 2, 0, 1, nullptr, 100, 5, nullptr},
        {"text that stays", -1, 0, 0, 1, 5, 2, 1, 0, nullptr, 100, 100, nullptr},
        {"text past its end", -1, 0, 0, 1, 5, 5, 1, 1, nullptr, 100, 0, &TGLang::sMsgTextFilePrintComplete},
        {"text far past its end", -1, 0, 0, 1, 5, 7, 1, 1, nullptr, 100, 0,
         &TGLang::sMsgTextFilePrintComplete},
        {"serial number of 3 digits", -1, 0, 0, 1, -1, 0, 0, 1, "995", 100, 5, nullptr},
        {"serial number below table", 10, 1, 0, 1, -1, 0, 0, 1, "997", 100, 3, nullptr},
        {"table below serial number", 2, 1, 0, 1, -1, 0, 0, 1, "990", 100, 2, nullptr},
        {"serial number past its end", 10, 1, 0, 1, -1, 0, 0, 1, "1000", 100, 0, &TGLang::sMsgSnEnd},
        {"serial number at its last", -1, 0, 0, 1, -1, 0, 0, 1, "999", 100, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Folder and label are new for each case, so no file or position carries over.
        QTemporaryDir dir;
        SourcesLabel s(dir, c.tableRows, c.txtLines);
        TLabelPrint& label = s.label;
        label.DataTable().SetRecNo(c.tableRecNo);
        label.dataPrintPos1 = c.dataPrintPos1;
        label.dataMoveStep1 = c.dataMoveStep1;
        label.LabelTxtData->CurPos = c.txtCurPos;
        label.LabelTxtData->BeginPos = c.txtBeginPos;
        label.LabelTxtData->RecStep = c.txtRecStep;
        // The number has to be in the printed text as well as in the label. Where neither table
        // nor file is used the text already names S and now prints it twice, which leaves the
        // count the same.
        if (c.sn) {
            AddSN(label, "S", c.sn);
            label.Items.front()->SetText(label.Items.front()->Text() + "[#&S&#]");
        }
        // Loading stands outside ErrorOf, so a refusal has to come from CapRecordCnt; an exception
        // while loading would fail the test.
        const TPrintSources sources = label.LoadAllData();
        if (c.expected == 0)
            EXPECT_EQ(ErrorOf([&] { label.CapRecordCnt(sources, c.requested); }), GLangMsg(c.message));
        else
            EXPECT_EQ(label.CapRecordCnt(sources, c.requested), c.expected);
    }
}

// Fixed text uses no source, so the maximum is the no-limit value and not 0. A requested count
// below 1 is still raised to 1, even with no sources passed.
TEST(PrintSources, NothingAdvancingMeansNoCap) {
    TLabelPrint label;
    AddText(label, "plain");
    // Starts as true so that the call is seen to clear it.
    bool active = true;
    EXPECT_EQ(label.GetMaxRecordCnt(label.LoadAllData(), active), kNoRecordLimit);
    EXPECT_FALSE(active);
    EXPECT_EQ(label.CapRecordCnt({}, 0), 1);
}

// Records print from the first or the current one and move on by the step; after the last row the
// position stands past it, so a job from the current position has nothing left.
TEST(PrintSources, DataTableJobs) {
    // endRecNo alone does not tell whether rows are left. From row 3 of 5, two records end on row
    // 5 with that row still to print; three records also end on row 5, but with it printed. Eof
    // makes the difference, as the second part of the test checks. The last case starts from the
    // first row with step 0, so the table moves from row 3 to row 1 and stays there.
    struct Case {
        int startRecNo;
        int dataPrintPos1;
        int dataMoveStep1;
        int requested;
        QStringList printed;
        int endRecNo;
    };
    const Case cases[] = {
        {3, 0, 1, 2, {"r1", "r2"}, 3},       {3, 1, 1, 2, {"r3", "r4"}, 5},
        {3, 1, 1, 9, {"r3", "r4", "r5"}, 5}, {3, 1, 0, 3, {"r3", "r3", "r3"}, 3},
        {3, 0, 0, 2, {"r1", "r1"}, 1},
    };
    for (const Case& c : cases) {
        TLabelPrint label;
        AppendRows(label.DataTable(), Rows(5, "r"));
        AddText(label, "[#(field1)#]");
        label.DataTable().SetRecNo(c.startRecNo);
        label.dataPrintPos1 = c.dataPrintPos1;
        label.dataMoveStep1 = c.dataMoveStep1;
        EXPECT_EQ(RunJob(label, c.requested), c.printed);
        EXPECT_EQ(label.DataTable().RecNo(), c.endRecNo);
    }

    // The job asks for five records, gets the two there are and leaves the table past its end. A
    // job from the current row is then refused, until First puts the table back on a row.
    TLabelPrint label;
    AppendRows(label.DataTable(), Rows(2, "r"));
    label.DataTable().First();
    AddText(label, "[#(field1)#]");
    label.dataPrintPos1 = 1;
    label.dataMoveStep1 = 1;
    EXPECT_EQ(RunJob(label, 5), (QStringList{"r1", "r2"}));
    EXPECT_TRUE(label.DataTable().Eof());
    EXPECT_EQ(ErrorOf([&] { RunJob(label, 5); }), GLangMsg(&TGLang::sMsgNoData));
    label.DataTable().First();
    EXPECT_EQ(RunJob(label, 1), QStringList{"r1"});
}

TEST(PrintSources, TextFileJobs) {
    QTemporaryDir dir;
    TLabelPrint label;
    label.LabelTxtData->FileName = WriteFile(dir, "a.txt", "a,1\nb,2\nc,3\n");
    AddText(label, "[#T0T#]-[#T1T#]");
    // Line positions start at 0, so position 1 is "b,2" and two of the nine requested records can
    // print. The job ends at position 3, the number of lines, which is one past the last line.
    label.LabelTxtData->BeginPos = 1;
    label.LabelTxtData->CurPos = 1;
    EXPECT_EQ(RunJob(label, 9), (QStringList{"b-2", "c-3"}));
    EXPECT_EQ(label.LabelTxtData->CurPos, 3);
    EXPECT_EQ(ErrorOf([&] { RunJob(label, 1); }), GLangMsg(&TGLang::sMsgTextFilePrintComplete));
    // Starting from the first line works although the last finished job left CurPos past the end.
    label.LabelTxtData->BeginPos = 0;
    EXPECT_EQ(RunJob(label, 1), QStringList{"a-1"});
    label.LabelTxtData->RecStep = 0;
    EXPECT_EQ(RunJob(label, 2), (QStringList{"a-1", "a-1"}));
}

// A serial number's job prints through its last value and stops there; the value stays at the
// last one and further jobs are refused.
TEST(PrintSources, SerialNumberEndAndRestartAcrossJobs) {
    // RecordCaps allows one record for a number set up at 999, yet here a job at 999 is refused.
    // The value alone therefore does not tell whether the last number has been printed; that is
    // remembered besides it, and the refused job leaves the value as it was.
    TLabelPrint stopping;
    AddSN(stopping, "S", "997");
    AddText(stopping, "[#&S&#]");
    EXPECT_EQ(RunJob(stopping, 10), (QStringList{"997", "998", "999"}));
    EXPECT_EQ(stopping.GetSNCur("S"), "999");
    EXPECT_EQ(ErrorOf([&] { RunJob(stopping, 10); }), GLangMsg(&TGLang::sMsgSnEnd));
    EXPECT_EQ(stopping.GetSNCur("S"), "999");

    TLabelPrint restarting;
    TLabelSN& sn = AddSN(restarting, "S", "998");
    // With this action the number goes on from ValueFirst after 999, so it does not cap the job at
    // two records. The first value "5" prints padded to three digits as 005.
    sn.ActionEnd = 1;
    sn.ValueFirst = "5";
    AddText(restarting, "[#&S&#]");
    EXPECT_EQ(RunJob(restarting, 4), (QStringList{"998", "999", "005", "006"}));
    // A value past the end is not refused here either: the job starts over at 005.
    sn.ValueCur = "1200";
    EXPECT_EQ(RunJob(restarting, 1), QStringList{"005"});
}

TEST(PrintSources, PositionsPutBackAfterAPreview) {
    QTemporaryDir dir;
    SourcesLabel s(dir, 3, 3);
    TLabelPrint& label = s.label;
    label.dataPrintPos1 = 1;
    label.LabelTxtData->BeginPos = 1;
    TLabelSN& sn = AddSN(label, "S", "1");
    // The text from SourcesLabel names only the table and the file; with the number added, the
    // label uses all three sources.
    label.Items.front()->SetText("[#(field1)#][#T0T#][#&S&#]");
    // Next from row 3 of 3 keeps the record number at 3 and sets Eof. Both have to come back:
    // restoring only the number would clear Eof, and the next job would print the last row again.
    label.DataTable().SetRecNo(3);
    label.DataTable().Next();
    const TPrintSources sources = label.LoadAllData();
    const TPrintPos pos = label.SaveCurPrintPos();
    // Moves each source away from its saved position, as a preview would, so that the checks below
    // cannot pass by chance.
    label.DataTable().First();
    label.LabelTxtData->CurPos = 2;
    sn.ValueCur = "9";
    label.LoadCurPrintPos(sources, pos);
    label.LoadSNs();
    EXPECT_EQ(label.DataTable().RecNo(), 3);
    EXPECT_TRUE(label.DataTable().Eof());
    EXPECT_EQ(label.LabelTxtData->CurPos, 0);
    EXPECT_EQ(sn.ValueCur, "1");
}

TEST(PrintSources, PrintedRowsAreMarked) {
    TLabelPrint label;
    AppendRows(label.DataTable(), {"a", "b"});
    label.DataTable().First();
    TLabelItem& item = AddText(label, "[#(field1)#] [#@yyyy-mm-dd@#]");
    // A fixed clock gives both the date in the text and the print_time mark a known value.
    label.Clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
    const TPrintSources sources = label.LoadAllData();
    label.UpdateTextValue();
    EXPECT_EQ(item.TextValue(), "a 2026-03-04");
    // Each call adds one to the current row's print_cnt and does not move the table, so two calls
    // make it 2 on row 1. The last check reads row index 1, counted from 0, which is the second
    // row and stays unmarked.
    label.WriteDataToDB(sources, {});
    label.WriteDataToDB(sources, {});
    EXPECT_EQ(label.DataTable().FieldValue("print_cnt").toInt(), 2);
    EXPECT_EQ(label.DataTable().FieldValue("print_time").toString(), "2026-03-04 05:06:07");
    EXPECT_EQ(label.DataTable().Value(1, label.DataTable().FieldIndex("print_cnt")).toInt(), 0);
}

TEST(PrintSources, SourcesThatCannotBeUsed) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.txt");
    const QString empty = WriteFile(dir, "empty.txt", "");
    struct Case {
        QString templ;
        QString fileName;
        QString expected;
    };
    // Just the sources named in the text are checked. The first case has no file name either, but
    // its text uses the table alone, so the message is about the table. The messages for a missing
    // and an empty file end with the path.
    const Case cases[] = {
        {"[#(field1)#]", "", GLangMsg(&TGLang::sMsgNoData)},
        {"[#T0T#]", "", GLangMsg(&TGLang::sMsgTextFileNameCannotEmpty)},
        {"[#T0T#]", missing, GLangMsg(&TGLang::sMsgTextFileNotExist) + ":" + missing},
        {"[#T0T#]", empty, GLangMsg(&TGLang::sMsgTextFileNameIsEmpty) + ":" + empty},
    };
    for (const Case& c : cases) {
        TLabelPrint label;
        AddText(label, c.templ);
        label.LabelTxtData->FileName = c.fileName;
        EXPECT_EQ(ErrorOf([&] { label.LoadAllData(); }), c.expected);
    }
}

// Text files are read in the encoding their byte-order mark names, else as UTF-8 when they are
// valid UTF-8, else GB18030; lines end at CR LF, LF or CR.
TEST(PrintSources, TextFileEncodingsAndLineEnds) {
    // The text mixes the three line ends, and the final CR LF must not add an empty fifth line.
    const QString text = QStringLiteral("条码,1\r\nβ,2\nc,3\rd,4\r\n");
    const QStringList lines{"条码,1", "β,2", "c,3", "d,4"};
    struct Case {
        const char* encoding;
        QByteArray bom;
    };
    // The fourth case is told from the fifth by validity: the GB18030 bytes of the Chinese
    // characters are not valid UTF-8, so the reader falls back.
    const Case cases[] = {{"UTF-8", "\xEF\xBB\xBF"},
                          {"UTF-16LE", "\xFF\xFE"},
                          {"UTF-16BE", "\xFE\xFF"},
                          {"UTF-8", ""},
                          {"GB18030", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        QTemporaryDir dir;
        QStringEncoder encode(c.encoding);
        TLabelPrint label;
        // The encoder writes no byte-order mark by default, so the case puts its own in front.
        label.LabelTxtData->FileName = WriteFile(dir, "src.txt", c.bom + QByteArray(encode(text)));
        AddText(label, "[#T0T#]");
        label.LoadAllData();
        EXPECT_EQ(label.listTxtData, lines);
        label.UpdateTextValue();
        EXPECT_EQ(label.Items.front()->TextValue(), "条码");
    }
}

// A text-file source naming a device, a pipe or a file past the bounds: opening the label leaves
// it unread, and printing gets a clear error naming the file within 5 seconds of work, in a
// process that may map no more than 1 GiB beyond the test's own.
TEST(PrintSources, HostileTextFilesAreRefusedWithinBoundedMemory) {
    // The cases compare English wording, so this stays in scope until the last check.
    const test::EnglishTexts english;
    QTemporaryDir dir;
    const QString sparse = dir.filePath("huge.txt");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sets the size without writing data, so on a file system with sparse files it takes
        // hardly any space. The file reads as 1 GiB, over the 256 MiB bound.
        ASSERT_TRUE(file.resize(kOneGiB));
    }
    const QString fifo = dir.filePath("pipe.txt");
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a reader
    // that opened it before checking its type would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // One line too many, in only about 2 MB, so the size bound cannot be what refuses it.
    const QString lines = WriteFile(dir, "lines.txt", QByteArray("x\n").repeated(TTableBounds::kMaxRows + 1));
    const QString characters = dir.filePath("characters.txt");
    {
        QFile file(characters);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A hundred such lines make 135,000,000 characters, over the 134 million allowed, yet the
        // file stays below 256 MiB and has few lines. Only the character bound can refuse it.
        const QByteArray line = QByteArray(1'350'000, 'c') + "\n";
        for (int i = 0; i < 100; ++i)
            file.write(line);
    }
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {sparse, "a text file is read up to 256 MiB"},
        {lines, "more than 1000000 lines or 134 million characters"},
        {characters, "more than 1000000 lines or 134 million characters"},
    };
    for (const auto& c : cases) {
        // The work runs in a child process, so a runaway read cannot take the test down. Its
        // returned string or exception message arrives as result.text, and threw tells which. Both
        // strings returned below therefore mean failure.
        const CappedResult result = RunCapped(kOneGiB, kRunawaySeconds, [&] {
            const QString file = dir.filePath("source.zlt");
            {
                TLabelPrint label;
                label.LabelTxtData->FileName = c.path;
                label.Items.push_back(std::make_unique<TLabelText>(&label));
                label.Items.back()->SetText(QStringLiteral("[#T0T#]"));
                label.SaveToFile(file);
            }
            TLabelPrint opened;
            opened.LoadFromFile(file);
            if (!opened.listTxtData.isEmpty())
                return QStringLiteral("opening read the file");
            opened.LoadAllData();
            return QStringLiteral("printable");
        });
        // Not finishing has two causes, a signal or the time limit, and the message says which.
        EXPECT_TRUE(result.finished) << qPrintable(c.path)
                                     << qPrintable(
                                            result.crashed
                                                ? QStringLiteral(" died by signal %1").arg(result.signal)
                                                : QStringLiteral(" waited five minutes"));
        EXPECT_TRUE(result.threw) << qPrintable(c.path + result.text);
        EXPECT_TRUE(result.text.startsWith(c.path + ": ")) << qPrintable(result.text);
        EXPECT_TRUE(result.text.contains(c.says)) << qPrintable(result.text);
    }
}

TEST(PrintSources, TextColumns) {
    QTemporaryDir dir;
    TLabelPrint label;
    label.LabelTxtData->FileName = WriteFile(dir, "cols.txt", "x\ny\nz\nw\na,,c\n");
    // The file has five lines, so position 7 is past the last one, and the text shows the last
    // line. In "a,,c" column 1 is empty and column 3 does not exist; both print as nothing, which
    // gives "a||c|".
    label.LabelTxtData->CurPos = 7;
    AddText(label, "[#T0T#]|[#T1T#]|[#T2T#]|[#T3T#]");
    label.LoadAllData();
    label.UpdateTextValue();
    EXPECT_EQ(label.Items.front()->TextValue(), "a||c|");
    struct Case {
        int delimeter;
        QString expected;
    };
    // Setting 1 splits at the tab, 2 at the semicolon and 3 at the bar. With 9 the line is not
    // split: column 0 is the whole line and column 1 is empty, so the bar at its end is followed
    // by the one from the text.
    const Case cases[] = {{1, "a|b;c|"}, {2, "a\tb|c|"}, {3, "a\tb;c|"}, {9, "a\tb;c||"}};
    for (const Case& c : cases) {
        // The lines are put in directly, without a file. Lines and delimiter are set before
        // SetText because no UpdateTextValue follows.
        label.listTxtData = QStringList{"a\tb;c|"};
        label.LabelTxtData->Delimeter = c.delimeter;
        label.Items.front()->SetText("[#T0T#]|[#T1T#]");
        EXPECT_EQ(label.Items.front()->TextValue(), c.expected) << c.delimeter;
    }
}

// Jobs rely on these rules to tell a last row still to print from one already printed. Next on an
// empty table sets Eof, and rows added later clear it. Next on the last row keeps the record
// number and sets Eof, while SetRecNo clears Eof even when the number stays the same.
TEST(PrintSources, TheDataTablePassesItsLastRow) {
    TLabelPrint label;
    TMemTable& table = label.DataTable();
    table.Next();
    EXPECT_TRUE(table.Eof());
    AppendRows(table, {"a", "b"});
    EXPECT_FALSE(table.Eof());
    table.First();
    table.Next();
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_FALSE(table.Eof());
    table.Next();
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_TRUE(table.Eof());
    table.SetRecNo(2);
    EXPECT_FALSE(table.Eof());
}
