/*
 * Drives TPrintRequestHandler directly with JSON request texts, no socket involved, and checks the
 * reply bytes, the log lines, the recorded print calls and the label file left on disk. A request
 * goes through Handle, which answers with text and a KeepOpen flag; a print request loads the
 * label, applies members, calls the print routine and saves the label with its serial number
 * advanced. The ServiceFixture shares one settings object, one recording printer and one log among
 * the steps of a test, so serial values carry over from one request to the next. The later tests
 * run requests on several threads to show that the lock on a label file spans load to save.
 */
#include "binding/print_service/print_request_handler.h"
#include "label/document/label_print.h"
#include "label/foundation/gset.h"
#include "label/foundation/sn_arithmetic.h"
#include "platform/exception.h"
#include "print_service_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

// Common ground for the tests that send requests one after another on a single thread. GoogleTest
// builds a new object for each test, so every test starts with its own label, log and list of
// calls.
class PrintRequestHandlerTest : public testing::Test {
protected:
    PrintRequestHandlerTest()
        : handler(*fixture.settings, fixture.printer.Routine(), fixture.Log()),
          label(fixture.MakeLabel("a.zlt")) {}

    // The reply text of a request naming the given files.
    QString Reply(const QString& members, const QString& files) {
        // The members text must bring its own leading comma, as in ,"PRINT_COUNT":2, and may be
        // empty. Both values go into one arg call, which replaces in a single pass, so a percent
        // sign with a digit inside a path is not taken for a placeholder.
        return Ask(QStringLiteral("{\"FILE_NAME\":%1%2}").arg(JsonQuote(files), members));
    }
    // Keeps the whole reply in last, because the returned text alone does not tell whether the
    // connection stays open.
    QString Ask(const QString& request) {
        last = handler.Handle(request, QStringLiteral("127.0.0.1"));
        return QString::fromUtf8(last.Bytes);
    }

    // Replies leave with the print lock free, so a slow reader holds up nobody.
    bool LockIsFree() {
        // Trying instead of waiting turns a lock that is still held into a failed expectation
        // rather than a hanging test. The guard lets go again on return, so the next request is
        // not held up by the check.
        std::unique_lock lock(fixture.settings->PrintLock(), std::try_to_lock);
        return lock.owns_lock();
    }

    // Must stay declared before handler and label: members are initialised in declaration order,
    // the handler is built from the fixture's settings, printer and log, and it has to be
    // destroyed before them.
    ServiceFixture fixture;
    TPrintRequestHandler handler;
    QString label;
    TPrintReply last;
};

TEST_F(PrintRequestHandlerTest, MalformedRequestsKeepTheConnection) {
    // Two kinds of refusal are told apart here. Text that does not parse gets the format reply,
    // while valid JSON without a usable FILE_NAME gets the other one: the key is case-sensitive,
    // and an object inside an array does not count.
    const struct {
        const char* request;
        const char* reply;
    } cases[] = {
        {"not json}", "数据格式不正确"},
        {"{\"FILE_NAME\":}", "数据格式不正确"},
        {"{\"file_name\":\"a\"}", "FILE_NAME为空"},
        {"[{\"FILE_NAME\":\"a\"}]", "FILE_NAME为空"},
        // An empty value names no label: nothing printed must not read as success.
        {"{\"FILE_NAME\":\"\"}", "FILE_NAME为空"},
        {"{\"FILE_NAME\":\"\",\"SN_GET_SN1\":\"\"}", "FILE_NAME为空"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ask(QString::fromUtf8(c.request)), QString::fromUtf8(c.reply)) << c.request;
        EXPECT_TRUE(last.KeepOpen);
        EXPECT_TRUE(LockIsFree());
    }
    // Checked once after the loop, since the printer collects the calls of all the cases.
    EXPECT_TRUE(fixture.printer.Calls().empty());
}

TEST_F(PrintRequestHandlerTest, PrintsAppliesMembersAndSavesTheAdvancedLabel) {
    // Counts are accepted both as numbers and as strings, and a decimal comma works like a point.
    // The two heights are the rejected values: "x" is no number and "2" is too small, so both stay
    // at 40 mm, while 2.0001 is just large enough to be taken.
    const QString reply =
        Reply(QStringLiteral(R"(,"P_Lot":"L\u4e2d/9","PRINT_COUNT":3,"PRINT_REPEAT":"2",)"
                             R"("PRINTER_NAME":"Office","PAPER_WIDTH":"100,5",)"
                             R"("PAPER_HEIGHT":"2","LABEL_WIDTH":2.0001,"LABEL_HEIGHT":"x")"),
              label);
    EXPECT_EQ(reply, QString::fromUtf8("OK,打印完成"));
    EXPECT_FALSE(last.KeepOpen);
    EXPECT_TRUE(LockIsFree());
    const auto calls = fixture.printer.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The request spells this character as a JSON escape, so the match shows that escapes are
    // decoded before the value reaches the label.
    EXPECT_EQ(calls[0].paras.value("Lot"), QString::fromUtf8("L中/9"));
    EXPECT_EQ(calls[0].record, 3);
    EXPECT_EQ(calls[0].repeat, 2);
    EXPECT_TRUE(calls[0].systemCopy);
    // One call covers all three records; the serial number moves on within it, from 1 to 3, rather
    // than once per request.
    EXPECT_EQ(calls[0].printed, QStringList({"A-00001", "A-00002", "A-00003"}));
    EXPECT_FALSE(calls[0].isDefPrinter);
    EXPECT_EQ(calls[0].printerName, "Office");
    EXPECT_EQ(calls[0].paperWidth, Length::FromMm(100.5));
    EXPECT_EQ(calls[0].paperHeight, Length::FromMm(40));
    // Lengths are held in units of a ten-thousandth of a millimetre, so 2.0001 mm is exactly 20001
    // units and nothing is lost to rounding.
    EXPECT_EQ(calls[0].width, Length::FromUnits(20001));
    EXPECT_EQ(calls[0].height, Length::FromMm(40));

    // Reads the file back into a new document, so that the checks below see what was stored and
    // not what the handler had in memory.
    TLabelPrint saved;
    saved.LoadFromFile(label);
    // The stored value is the next one to print: starting at 1, three printed records leave 4.
    EXPECT_EQ(saved.SNs[0]->ValueCur, "4");
    EXPECT_EQ(saved.Paras[0]->Value, QString::fromUtf8("L中/9"));
    EXPECT_EQ(saved.PrinterName, "Office");
    // Naming a printer in the request also ends the use of the default printer, and both facts are
    // saved together.
    EXPECT_FALSE(saved.IsDefPrinter);
    EXPECT_EQ(saved.PaperWidth, Length::FromMm(100.5));
}

TEST_F(PrintRequestHandlerTest, CountsBelowOneOrNotIntegersPrintOnce) {
    // The pieces are raw JSON, so the quoted ones arrive as strings and the others as numbers.
    // Neither 1.5 nor -5 is rounded or refused; each falls back to 1 and the request still prints.
    for (const char* count : {"\"x\"", "0", "-5", "\"\"", "1.5"}) {
        Reply(QStringLiteral(",\"PRINT_COUNT\":%1,\"PRINT_REPEAT\":%1").arg(QString::fromUtf8(count)), label);
        // Takes the newest call, since every pass adds one to the same printer.
        const PrintCall call = fixture.printer.Calls().back();
        EXPECT_EQ(call.record, 1) << count;
        EXPECT_EQ(call.repeat, 1) << count;
    }
}

TEST_F(PrintRequestHandlerTest, SheetsOfSeveralLabelsLeaveTheCopiesToThePrintCall) {
    // The counterpart of the single label above, for which the same flag is true.
    Reply(QString(), fixture.MakeLabel("sheet.zlt", 2, 3));
    EXPECT_FALSE(fixture.printer.Calls().back().systemCopy);
}

TEST_F(PrintRequestHandlerTest, FailuresReplyNGAndLeaveTheLabelFile) {
    // An existing, readable file that is no label, to separate that failure from the one for a
    // missing file.
    QFile text(fixture.folder.FilePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("<LablePrint2/>");
    text.close();
    // Comparing whole files at the end catches any save, even one that would leave the serial
    // number and parameters as they were.
    const QByteArray before = fixture.FileBytes(label);
    // A folder is answered like a missing file. The names "lot" and "sn1" differ from the label's
    // own only in case, which shows that parameters and serial numbers are matched
    // case-sensitively.
    const struct {
        QString members;
        QString files;
        QString reply;
    } cases[] = {
        {QString(), "missing.zlt", QString::fromUtf8("NG,文件 missing.zlt 不存在")},
        {QString(), fixture.folder.Path(), QString::fromUtf8("NG,文件 %1 不存在").arg(fixture.folder.Path())},
        {",\"P_Nope\":\"1\"", label, QString::fromUtf8("NG,参数 [Nope] 不存在!")},
        {",\"P_lot\":\"1\"", label, QString::fromUtf8("NG,参数 [lot] 不存在!")},
        {",\"SN_GET_SN9\":0", label, QString::fromUtf8("NG,序列号 \"SN9\" 不存在!")},
        {",\"SN_SET_sn1\":\"5\"", label, QString::fromUtf8("NG,序列号 \"sn1\" 不存在!")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reply(c.members, c.files), c.reply) << c.members.toStdString();
        EXPECT_FALSE(last.KeepOpen);
    }
    // Only the start of the reply is fixed here; the full text goes into the failure message.
    const QString notLabel = Reply(QString(), text.fileName());
    EXPECT_TRUE(notLabel.startsWith(QString::fromUtf8("NG,不是标签文件"))) << notLabel.toStdString();
    EXPECT_EQ(fixture.FileBytes(text.fileName()), QByteArray("<LablePrint2/>"));
    EXPECT_TRUE(fixture.printer.Calls().empty());
    EXPECT_EQ(fixture.FileBytes(label), before);
}

TEST_F(PrintRequestHandlerTest, APrintFailureIsNotSaved) {
    const QByteArray before = fixture.FileBytes(label);
    fixture.printer.FailWith(QString::fromUtf8("指定的打印机不存在"));
    EXPECT_EQ(Reply(QStringLiteral(",\"PRINTER_NAME\":\"Gone\""), label),
              QString::fromUtf8("NG,指定的打印机不存在"));
    // The printer name had already been given for this print, yet neither it nor an advanced
    // serial number reaches the file, so the same request can be repeated without skipping a
    // number.
    EXPECT_EQ(fixture.FileBytes(label), before);
    EXPECT_TRUE(fixture.logged.contains(QString::fromUtf8("NG,指定的打印机不存在")));
}

TEST_F(PrintRequestHandlerTest, FileListsShortNamesAndEmptyPieces) {
    const QString b = fixture.MakeLabel("b.zlt");
    // The name "first" is listed twice with different files, and the path of b is itself a short
    // name for the other label. Both collisions are needed for the check below.
    fixture.SetShortNames({{"first", label}, {b, label}, {"first", b}});

    // The first short name wins, and a short name that reads as a path still means its own file.
    EXPECT_EQ(Reply(QString(), "first;" + b + ";"), QString::fromUtf8("OK,打印完成"));
    // Both pieces lead to the same label, so it prints twice and goes from 1 to 3, while b keeps
    // 1. The empty piece after the last semicolon is ignored.
    EXPECT_EQ(StoredSNValue(label, "SN1"), "3");
    EXPECT_EQ(StoredSNValue(b, "SN1"), "1");

    // An empty piece in the middle is an error, unlike one at the end. The first piece has printed
    // and been saved by then, taking the label from 3 to 4, and that is not undone; b is never
    // reached. The reply quotes the whole list, not the piece that failed.
    const QString files = "first;;" + b;
    EXPECT_EQ(Reply(QString(), files), QString::fromUtf8("NG,文件 %1 不存在").arg(files));
    EXPECT_EQ(StoredSNValue(label, "SN1"), "4");
    EXPECT_EQ(fixture.printer.Calls().size(), 3u);
}

TEST_F(PrintRequestHandlerTest, ShortNamesEditedMeanwhileApply) {
    // A second settings object on the same file plays another program's part: the handler's own
    // object is not told of the change, so the request succeeds only if the file is read again.
    TGSET other(fixture.settings->FileName());
    other.Change([this](TSettingValues& v) { v.PathItems = {{"late", label}}; });
    other.WriteSetting();
    EXPECT_EQ(Reply(QString(), "late"), QString::fromUtf8("OK,打印完成"));
}

TEST_F(PrintRequestHandlerTest, ParaGetAnswersInTheFixedFormAndChangesNothing) {
    const QByteArray before = fixture.FileBytes(label);
    fixture.SetShortNames({{"short", label}});
    // P_Lot comes before PARA_GET in member order and shows; P_Code and P_Qty come after it and
    // are never applied, so an unknown name there does not fail.
    EXPECT_EQ(Reply(QString::fromUtf8(R"(,"P_Code":"x","PARA_GET":"","P_Lot":"a\"b\\/中\n","P_Batch":"1")"),
                    "short"),
              QString::fromUtf8(
                  R"(OK,{"paras":[{"value":"a\"b\\/中\n","name":"Lot"},{"value":"5","name":"Qty"}]})"));
    EXPECT_FALSE(last.KeepOpen);
    EXPECT_TRUE(LockIsFree());
    EXPECT_TRUE(fixture.printer.Calls().empty());
    // The reply showed the lot from the request, but that value lived only in the loaded document;
    // the file still has its old one.
    EXPECT_EQ(fixture.FileBytes(label), before);
}

TEST_F(PrintRequestHandlerTest, ParaGetOfALabelWithoutParameters) {
    const QString bare = fixture.folder.FilePath("bare.zlt");
    // A new document has no parameters, which must give an empty array and not a failure.
    TLabelPrint().SaveToFile(bare);
    EXPECT_EQ(Reply(",\"PARA_GET\":1", bare), QStringLiteral(R"(OK,{"paras":[]})"));
}

TEST_F(PrintRequestHandlerTest, SerialNumberGetAndSet) {
    // The reply holds the stored value first and then the text as it would print: 1 becomes
    // A-00001. Once 00042 is set, its leading zeros stay in the stored value too.
    EXPECT_EQ(Reply(",\"SN_GET_SN1\":\"\"", label), QStringLiteral("OK,1,A-00001"));
    EXPECT_TRUE(LockIsFree());
    // The label uses no serial-number placeholder; the new value is stored all the same.
    EXPECT_EQ(Reply(",\"SN_SET_SN1\":\"00042\"", label), QStringLiteral("OK,00042,A-00042"));
    EXPECT_EQ(StoredSNValue(label, "SN1"), "00042");
    EXPECT_EQ(Reply(",\"SN_GET_SN1\":0", label), QStringLiteral("OK,00042,A-00042"));
    EXPECT_TRUE(fixture.printer.Calls().empty());
}

// A serial number that printed its last value answers that value; a value set for it is the next
// to print, so the file loses the used-up mark.
TEST_F(PrintRequestHandlerTest, SerialNumberSetGivesAUsedUpSerialItsNextValue) {
    TLabelPrint doc;
    doc.LoadFromFile(label);
    // The highest value this serial number takes; 100000 is refused as out of range.
    doc.SNs.front()->ValueCur = QStringLiteral("99999");
    doc.SNs.front()->UsedUp = true;
    doc.SaveToFile(label);
    EXPECT_EQ(Reply(",\"SN_GET_SN1\":0", label), QStringLiteral("OK,99999,A-99999"));
    EXPECT_TRUE(fixture.FileBytes(label).contains("<UsedUp>1</UsedUp>"));
    // Setting the very value already stored is still a real change, because it clears the mark:
    // 99999 turns from already printed into next to print.
    EXPECT_EQ(Reply(",\"SN_SET_SN1\":\"99999\"", label), QStringLiteral("OK,99999,A-99999"));
    EXPECT_FALSE(fixture.FileBytes(label).contains("<UsedUp>"));
    EXPECT_EQ(StoredSNValue(label, "SN1"), "99999");
}

// The data table of a label file as a stranger's program reads it, with Python's own XML reader:
// a digest of the packed text, the cursor and its mark, and the serial number's current value.
QString TableAndSerialByPython(const QString& path) {
    // The keys are sorted so that two outputs can be compared as plain strings, and the packed
    // text is reduced to a digest and a length to keep a failure message readable.
    const char* script = R"(
import hashlib, json, sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
table = root.find('Table1')
print(json.dumps({'data': hashlib.sha256((table.findtext('Data') or '').encode()).hexdigest(),
                  'size': len(table.findtext('Data') or ''), 'recNo': table.findtext('RecNo'),
                  'eof': table.findtext('Eof'), 'sn': root.find('SNs')[0].findtext('ValueCur')},
                 sort_keys=True))
)";
    QProcess python;
    // The path is passed as its own argument, without a shell, so blanks or quotes in it need no
    // escaping.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Serial-number requests never unpack the data table: a table packed as another program may pack
// it (its Base64 in one line, where this program writes lines of 76) keeps its bytes through
// SN_GET and SN_SET, cursor and mark too, and the file still opens with every row.
TEST_F(PrintRequestHandlerTest, SerialNumberRequestsKeepThePackedTableAsItWas) {
    constexpr int kRows = 40000;
    TLabelPrint doc;
    doc.LoadFromFile(label);
    TMemTable& table = doc.DataTable();
    for (int i = 0; i < kRows; ++i) {
        table.Append();
        table.SetFieldValue("id", i + 1);
        // The second number jumps about, giving rows that differ in more than their counter: row 1
        // holds 7919 and row 13 holds 2944. The largest product, 39999 times 7919, still fits an
        // int.
        table.SetFieldValue("field1", QStringLiteral("row %1 / %2").arg(i).arg(i * 7919 % 100003));
        table.Post();
    }
    // After the last Post the cursor stands on the last row; one step further sets the end mark
    // while the record number stays at the last row. That gives the test a cursor state worth
    // preserving.
    table.Next();
    ASSERT_TRUE(table.Eof());
    doc.SaveToFile(label);
    QByteArray bytes = fixture.FileBytes(label);
    // Six is the length of the opening tag. If the tag were missing, indexOf would give -1 and the
    // sum 5, which the check below rejects.
    const qsizetype from = bytes.indexOf("<Data>") + 6;
    const qsizetype to = bytes.indexOf("</Data>");
    ASSERT_TRUE(from > 6 && to > from);
    // Line ends inside the packed text are stored as an escaped carriage return followed by a
    // newline; dropping both leaves the Base64 in one line.
    bytes.replace(from, to - from, bytes.mid(from, to - from).replace("&#13;\n", ""));
    QFile file(label);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    const QString before = TableAndSerialByPython(label);
    // These two checks guard the later comparison: if the serial text were not found in this form,
    // the replacement below would change nothing and the expected string would be wrong.
    ASSERT_TRUE(before.contains(QStringLiteral("\"eof\": \"1\""))) << before.toStdString();
    ASSERT_TRUE(before.contains(QStringLiteral("\"sn\": \"1\""))) << before.toStdString();

    EXPECT_EQ(Reply(",\"SN_GET_SN1\":\"\"", label), QStringLiteral("OK,1,A-00001"));
    // Reading a serial number must not write the file at all, hence the comparison of every byte.
    // After a set, only the parsed content can be compared.
    EXPECT_EQ(fixture.FileBytes(label), bytes);
    EXPECT_EQ(Reply(",\"SN_SET_SN1\":\"00042\"", label), QStringLiteral("OK,00042,A-00042"));
    QString expected = before;
    // The serial value is the only difference allowed; digest, size, record number and end mark
    // must come out as before.
    expected.replace(QStringLiteral("\"sn\": \"1\""), QStringLiteral("\"sn\": \"00042\""));
    EXPECT_EQ(TableAndSerialByPython(label), expected);
    EXPECT_EQ(Reply(",\"SN_GET_SN1\":\"\"", label), QStringLiteral("OK,00042,A-00042"));

    TLabelPrint reloaded;
    reloaded.LoadFromFile(label);
    // An unchanged digest does not prove that the data can still be unpacked, so the table is
    // opened here as well.
    EXPECT_EQ(reloaded.DataTable().RecordCount(), kRows);
    EXPECT_EQ(reloaded.DataTable().RecNo(), kRows);
    EXPECT_TRUE(reloaded.DataTable().Eof());
    EXPECT_TRUE(fixture.printer.Calls().empty());
}

TEST_F(PrintRequestHandlerTest, SerialNumberSetRefusals) {
    // The order of the checks shows in the replies. Both 100000 and 000001 have six characters,
    // but the first is reported as out of range and only the second, whose value 1 is in range, as
    // too long. The minus sign of -1 already fails as a character, before any range is looked at.
    const struct {
        const char* value;
        const char* reply;
    } cases[] = {
        {"", "NG,序列号不能为空"},  {"12a", "NG,序列号存在不合法字符"}, {"100000", "NG,序列号超出范围"},
        {"0", "NG,序列号超出范围"}, {"000001", "NG,序列号长度太长"},    {"-1", "NG,序列号存在不合法字符"},
    };
    const QByteArray before = fixture.FileBytes(label);
    for (const auto& c : cases)
        EXPECT_EQ(Reply(QStringLiteral(",\"SN_SET_SN1\":\"%1\"").arg(QString::fromUtf8(c.value)), label),
                  QString::fromUtf8(c.reply))
            << c.value;
    EXPECT_EQ(fixture.FileBytes(label), before);
}

TEST(PrintRequestHandlerSave, SerialNumberSetThatCannotBeSavedFails) {
    ServiceFixture fixture;
    ASSERT_TRUE(QDir(fixture.folder.Path()).mkdir("sub"));
    const QString label = fixture.MakeLabel("sub/a.zlt");
    // The member's log line comes after the load and before the save: taking the folder away
    // then makes the save fail for any user, the super-user too.
    TPrintRequestHandler handler(*fixture.settings, fixture.printer.Routine(), [&](const QString& text) {
        if (text.startsWith("SN_SET_"))
            QDir(fixture.folder.FilePath("sub")).removeRecursively();
    });
    const QByteArray request =
        QStringLiteral("{\"FILE_NAME\":%1,\"SN_SET_SN1\":\"7\"}").arg(JsonQuote(label)).toUtf8();
    const QString reply = QString::fromUtf8(handler.Handle(QString::fromUtf8(request), "peer").Bytes);
    // The reason after the prefix is left open; what matters is that a value which was accepted
    // but not stored is not answered with OK.
    EXPECT_TRUE(reply.startsWith("NG,")) << reply.toStdString();
}

// Calls the static check on serial numbers built in memory, so no label file or request is needed
// to reach settings the fixture's label does not have.
TEST(PrintRequestHandlerCheck, StepsDownwardAndCustomAlphabets) {
    TPrintServiceTexts texts;
    TLabelSN down;
    // With a negative step the first value is the upper bound and the last the lower one: 500 lies
    // between 900 and 100, 901 is above the start and 099 below the end.
    down.ValueStep = -1;
    down.ValueFirst = "900";
    down.ValueLast = "100";
    EXPECT_NO_THROW(TPrintRequestHandler::CheckSNValue(down, "500", texts));
    EXPECT_THROW(TPrintRequestHandler::CheckSNValue(down, "901", texts), Exception);
    EXPECT_THROW(TPrintRequestHandler::CheckSNValue(down, "099", texts), Exception);
    TLabelSN custom;
    custom.Style = snsCustom;
    // Only the listed characters are legal, and case counts: ZZZ passes while zz is refused. The
    // zero step shows that a serial number which never moves can still be checked.
    custom.CharsUsed = "XYZ";
    custom.ValueStep = 0;
    EXPECT_NO_THROW(TPrintRequestHandler::CheckSNValue(custom, "ZZZ", texts));
    EXPECT_THROW(TPrintRequestHandler::CheckSNValue(custom, "zz", texts), Exception);
}

// Fulfils the promise when it goes, so that a failing test never leaves a thread waiting on it.
class FulfilOnExit {
public:
    explicit FulfilOnExit(std::promise<void>& promise) : promise_(promise) {}
    // A promise can be fulfilled only once, and an exception leaving a destructor ends the
    // process, so nothing else may set this promise.
    ~FulfilOnExit() { promise_.set_value(); }

private:
    // Held by reference, so the promise must be declared before this object and outlive it.
    std::promise<void>& promise_;
};

// Requests for one label file take turns from its load to its save, whatever the spelling of its
// path, so no serial number prints twice; a request for another file goes on meanwhile.
TEST(PrintRequestHandlerTurns, OneFileTakesTurnsWhileAnotherPrintsBeside) {
    using namespace std::chrono_literals;
    ServiceFixture fixture;
    const QString a = fixture.MakeLabel("a.zlt");
    const QString b = fixture.MakeLabel("b.zlt");
    ASSERT_TRUE(QDir(fixture.folder.Path()).mkdir("sub"));
    // Two signals in opposite directions: holding tells the test that the first request is inside
    // its print, and release lets that print return.
    std::promise<void> holding;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const TLabelPrinter print = fixture.printer.Routine();
    // The request with the lot "hold" stays in its print, its file's lock held, until released.
    TPrintRequestHandler handler(
        *fixture.settings,
        [&](TLabelPrint& label, int repeat, int record, bool systemCopy) {
            // Recording comes before the wait, so the held request is the first in the list of
            // calls. Only one request may carry the lot "hold", since setting the promise a second
            // time would throw.
            print(label, repeat, record, systemCopy);
            if (label.GetParaValue("Lot") == "hold") {
                holding.set_value();
                released.wait();
            }
        },
        fixture.Log());
    const auto ask = [&handler](const QString& file, const QString& lot) {
        const QString request =
            QStringLiteral("{\"FILE_NAME\":%1,\"P_Lot\":%2}").arg(JsonQuote(file), JsonQuote(lot));
        return QString::fromUtf8(handler.Handle(request, "peer").Bytes);
    };

    auto held = std::async(std::launch::async, ask, a, QStringLiteral("hold"));
    // Declared outside the inner block on purpose. The future of an async call waits for its
    // thread when destroyed, so if an assertion leaves the block early, the release has to happen
    // first or the test would hang.
    std::future<QString> sameFile;
    std::future<QString> otherFile;
    bool otherWhileHeld = false;
    {
        const FulfilOnExit releaseHeld(release);
        // Without this wait the other requests could start before the lock is taken, and the order
        // checked below would be chance. The 30 seconds are only an upper limit.
        ASSERT_EQ(holding.get_future().wait_for(30s), std::future_status::ready);
        // Names the same file through the sub folder, which was created so that this path
        // resolves. A lock keyed on the plain path text would let this request run beside the
        // first and print A-00001 again.
        sameFile = std::async(std::launch::async, ask, fixture.folder.Path() + "/sub/../a.zlt",
                              QStringLiteral("same"));
        otherFile = std::async(std::launch::async, ask, b, QStringLiteral("other"));
        // Evaluated before the block ends, so a true result means the other file was finished
        // while the first was still held.
        otherWhileHeld = otherFile.wait_for(30s) == std::future_status::ready;
    }
    EXPECT_TRUE(otherWhileHeld);
    const QString printed = QString::fromUtf8("OK,打印完成");
    EXPECT_EQ(held.get(), printed);
    EXPECT_EQ(sameFile.get(), printed);
    EXPECT_EQ(otherFile.get(), printed);

    const auto calls = fixture.printer.Calls();
    ASSERT_EQ(calls.size(), 3u);
    // The order is certain: "hold" is recorded before it waits, "other" ends before the release,
    // and "same" can load only after the first request has saved 2. It therefore prints A-00002
    // and leaves 3 in the file.
    const struct {
        const char* lot;
        const char* serial;
    } order[] = {{"hold", "A-00001"}, {"other", "A-00001"}, {"same", "A-00002"}};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].paras.value("Lot"), order[i].lot) << i;
        EXPECT_EQ(calls[i].printed, QStringList{order[i].serial}) << i;
    }
    EXPECT_EQ(StoredSNValue(a, "SN1"), "3");
    EXPECT_EQ(StoredSNValue(b, "SN1"), "2");
}

TEST_F(PrintRequestHandlerTest, LogsTheRequestAndEachMember) {
    Reply(",\"PRINT_COUNT\":2", label);
    // The whole list is compared, so an extra line fails as well. FILE_NAME is logged after
    // PRINT_COUNT although the request has it first: the log follows the handler's order of
    // members, not that of the text.
    const QStringList expected = {
        QStringLiteral("收到127.0.0.1:{\"FILE_NAME\":%1,\"PRINT_COUNT\":2}").arg(JsonQuote(label)),
        "PRINT_COUNT:2", "FILE_NAME:" + label, QStringLiteral("开始打印"), QStringLiteral("OK,打印完成")};
    EXPECT_EQ(fixture.logged, expected);
}

TEST_F(PrintRequestHandlerTest, EveryReplyIsLogged) {
    const struct {
        QString request;
        QString reply;
    } cases[] = {
        {"{\"FILE_NAME\":" + JsonQuote(label) + ",\"SN_GET_SN1\":\"\"}", "OK,1,A-00001"},
        {"{\"FILE_NAME\":" + JsonQuote(label) + ",\"SN_SET_SN1\":\"7\"}", "OK,7,A-00007"},
        {"{\"FILE_NAME\":" + JsonQuote(label) + ",\"PARA_GET\":\"\"}",
         "OK,{\"paras\":[{\"value\":\"L1\",\"name\":\"Lot\"},{\"value\":\"5\",\"name\":\"Qty\"}]}"},
        {"{\"FILE_NAME\":}", "数据格式不正确"},
        {"{\"FILE_NAME\":\"\"}", "FILE_NAME为空"},
    };
    for (const auto& c : cases) {
        // Emptied for each case so that the first entry is this request and the last its reply.
        // The value calls give an empty string for a missing entry, where an index would be out of
        // bounds.
        fixture.logged.clear();
        EXPECT_EQ(Ask(c.request), c.reply);
        EXPECT_EQ(fixture.logged.value(0), "收到127.0.0.1:" + c.request);
        EXPECT_EQ(fixture.logged.value(fixture.logged.size() - 1), c.reply) << c.request.toStdString();
    }
    // Both calls answer with the same bytes as a failed parse, but they log the client's address
    // with the text, as no request line stands before them.
    EXPECT_EQ(handler.FormatError(QStringLiteral("10.0.0.2")).Bytes, QString("数据格式不正确").toUtf8());
    EXPECT_EQ(handler.TooLong(QStringLiteral("10.0.0.3")).Bytes, QString("数据格式不正确").toUtf8());
    EXPECT_EQ(fixture.logged.mid(fixture.logged.size() - 2),
              QStringList({"客户端10.0.0.2:数据格式不正确", "客户端10.0.0.3:数据格式不正确"}));
}

TEST_F(PrintRequestHandlerTest, TextsOfTheLanguageApply) {
    TPrintServiceTexts texts;
    texts.sMsgFormatError = "Bad format";
    texts.sMsgPrintCompleted = "Done";
    handler.SetTexts(texts);
    // The texts replace only the wording; the OK prefix in the next reply stays fixed whatever the
    // language.
    EXPECT_EQ(Ask("{"), "Bad format");
    EXPECT_EQ(Reply(QString(), label), "OK,Done");
}

} // namespace
