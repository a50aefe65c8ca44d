#include "binding/print_service/print_request_framer.h"
#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "common/socket_client.h"
#include "label/document/label_data_table.h"
#include "label/document/label_file_locks.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "label/foundation/file_routines.h"
#include "label/foundation/glang.h"
#include "label/foundation/printer.h"
#include "platform/mem_table.h"
#include "platform/table_bounds.h"
#include "print_service_support.h"
#include "service_child.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <thread>

using namespace zentrik;
using namespace zentrik::test;

namespace {

const QByteArray kFormatError = QString::fromUtf8("数据格式不正确").toUtf8();
const QByteArray kPrinted = QString::fromUtf8("OK,打印完成").toUtf8();

// Changes a saved label file through a document and saves it again.
template <class Change> void EditLabel(const QString& path, Change change) {
    TLabelPrint label;
    label.LoadFromFile(path);
    change(label);
    label.SaveToFile(path);
}

// The label prints its serial number onto the capture, so the serial advances with every record.
void PrintToCapture(TLabelPrint& label) {
    label.IsDefPrinter = false;
    label.PrinterName = QStringLiteral("Capture");
    auto text = std::make_unique<TLabelText>(&label);
    text->SetText(QStringLiteral("[#&SN1&#]"));
    label.Items.push_back(std::move(text));
}

// The run of the child process; skipped in an ordinary run of the tests.
TEST(ServiceChildProcess, Serve) {
    RunServiceChildIfAsked();
    GTEST_SKIP() << "runs only as the child of a service test";
}

TEST(PrintRequestFramer, RequestsEndWhereTheirObjectCloses) {
    using S = TPrintRequestFramer::TState;
    const struct {
        QList<QByteArray> pieces;
        S state;
        QString request;
    } cases[] = {
        {{R"({"P_p1":"a})", R"(b"})"}, S::Complete, R"({"P_p1":"a}b"})"},
        {{R"({"a":{"b":"\"}"}})"}, S::Complete, R"({"a":{"b":"\"}"}})"},
        {{" \r\n{\"a\":", "1}\r\n"}, S::Complete, "{\"a\":1}"},
        {{"{\"a\":{}"}, S::Incomplete, QString()},
        {{"[1,2]"}, S::NotObject, QString()},
        {{"  x}"}, S::NotObject, QString()},
    };
    for (const auto& c : cases) {
        TPrintRequestFramer framer;
        S state = S::Incomplete;
        for (const QByteArray& piece : c.pieces)
            state = framer.Append(piece);
        EXPECT_EQ(state, c.state) << c.pieces.join("|").constData();
        if (state == S::Complete) {
            EXPECT_EQ(framer.TakeRequest(), c.request);
        }
    }
    // Two requests in one piece come out one after the other.
    TPrintRequestFramer framer;
    ASSERT_EQ(framer.Append("{\"a\":1}{\"b\":2}{\"c\""), S::Complete);
    EXPECT_EQ(framer.TakeRequest(), "{\"a\":1}");
    ASSERT_EQ(framer.Scan(), S::Complete);
    EXPECT_EQ(framer.TakeRequest(), "{\"b\":2}");
    EXPECT_EQ(framer.Scan(), S::Incomplete);
    EXPECT_TRUE(framer.HasPartialRequest());
}

class PrintServiceAttackTest : public testing::Test {
protected:
    explicit PrintServiceAttackTest(TPrintServerLimits limits = {})
        : handler(*fixture.settings, fixture.printer.Routine(), fixture.Log()), server(handler, limits) {
        label = fixture.MakeLabel("a.zlt");
        server.Start(0);
        port = server.Port();
    }

    ServiceFixture fixture;
    TPrintRequestHandler handler;
    TPrintServer server;
    QString label;
    uint16_t port = 0;
};

TEST_F(PrintServiceAttackTest, ARequestInPiecesIsAnsweredOnceWhateverItsPiecesEndWith) {
    SocketClient client(port);
    const QByteArray request = RequestFor(label, R"(,"P_Lot":"a}b","SN_SET_SN1":"5")");
    const qsizetype cut = request.indexOf("b\"}");
    client.Send(request.left(cut));
    client.Send(request.mid(cut));
    EXPECT_EQ(QString::fromUtf8(client.ReadUntilClosed()), QStringLiteral("OK,5,A-00005"));
}

TEST_F(PrintServiceAttackTest, NoObjectIsRefusedAtOnceAndEveryRequestOfAWriteIsAnswered) {
    SocketClient client(port);
    client.Send("[1,2]");
    EXPECT_EQ(client.Read(kFormatError.size()), kFormatError);
    client.Send("{\"PRINT_COUNT\":1}" + RequestFor(label) + RequestFor(label));
    EXPECT_EQ(QString::fromUtf8(client.ReadUntilClosed()),
              QString::fromUtf8("FILE_NAME为空OK,打印完成OK,打印完成"));
    EXPECT_EQ(fixture.printer.Calls().size(), 2u);
    EXPECT_EQ(StoredSNValue(label, "SN1"), "3");
}

TEST_F(PrintServiceAttackTest, LongRequestsReachTheLogAsAHeadAndTheirLength) {
    const QString lot(500'000, 'x');
    EXPECT_EQ(Request(port, RequestFor(label, ",\"P_Lot\":\"" + lot + "\"")), kPrinted);
    const std::lock_guard lock(fixture.logMutex);
    for (const QString& line : fixture.logged)
        EXPECT_LT(line.size(), 400) << line.left(80).toStdString();
    EXPECT_TRUE(fixture.logged.filter("(500006 characters)").size() == 1);
}

// A client that never reads its reply holds neither the print lock nor the other clients, and is
// closed when the send timeout passes.
class StalledClientTest : public PrintServiceAttackTest {
protected:
    StalledClientTest() : PrintServiceAttackTest({16, 30000, 300}) {}
};

TEST_F(StalledClientTest, AClientThatNeverReadsIsClosedAndOthersAreServedMeanwhile) {
    EditLabel(label, [](TLabelPrint& l) { l.Paras.front()->Value = QString(8 << 20, 'x'); });
    const int small = 4096;
    SocketClient stalled(port, small);
    stalled.Send(RequestFor(label, ",\"PARA_GET\":1"));
    // Answered while the stalled reply waits to be sent.
    EXPECT_EQ(QString::fromUtf8(Request(port, RequestFor(label, ",\"SN_GET_SN1\":1"))),
              QStringLiteral("OK,1,A-00001"));
    EXPECT_EQ(Request(port, RequestFor(label)), kPrinted);
    // The stalled connection ends by itself; its reply never arrives whole.
    const TPrintServiceTexts texts = handler.Texts();
    Eventually([&] { return fixture.Logged(texts.sMsgClient + "127.0.0.1" + texts.sMsgTimeout); });
    EXPECT_LT(stalled.ReadUntilClosed().size(), qsizetype(8 << 20));
}

// A thousand clients that connect and say nothing keep their connections, and the service still
// answers the next one.
TEST_F(PrintServiceAttackTest, AThousandIdleConnectionsHold) {
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit raised = saved;
    raised.rlim_cur = std::min<rlim_t>(saved.rlim_max, 4096);
    setrlimit(RLIMIT_NOFILE, &raised);
    {
        std::vector<std::unique_ptr<SocketClient>> idle;
        for (int i = 0; i < 1000; ++i)
            idle.push_back(std::make_unique<SocketClient>(port));
        EXPECT_EQ(Request(port, RequestFor(label)), kPrinted);
        idle.front()->Send("x");
        EXPECT_EQ(idle.front()->Read(kFormatError.size()), kFormatError);
    }
    setrlimit(RLIMIT_NOFILE, &saved);
}

class BoundedConnectionsTest : public PrintServiceAttackTest {
protected:
    BoundedConnectionsTest() : PrintServiceAttackTest({2, 30000, 30000}) {}
};

TEST_F(BoundedConnectionsTest, ANewClientOverTheCapTurnsAwayTheLongestIdleConnectionUnlessAllAreBusy) {
    SocketClient first(port);
    SocketClient second(port);
    // Both are served: each has had an answer.
    for (SocketClient* client : {&first, &second}) {
        client->Send("x");
        ASSERT_EQ(client->Read(kFormatError.size()), kFormatError);
    }
    const TPrintServiceTexts texts = handler.Texts();
    const QString tooMany = texts.sMsgClient + "127.0.0.1" + texts.sMsgTooManyClients;
    SocketClient third(port);
    third.Send("x");
    EXPECT_EQ(third.Read(kFormatError.size()), kFormatError);
    // Each connection closed for want of room is told so.
    const QByteArray busy = ("NG," + texts.sMsgServiceBusy).toUtf8();
    EXPECT_EQ(first.ReadUntilClosed(), busy);
    EXPECT_EQ(fixture.LoggedCount(tooMany), 1);
    // With a request in hand on every connection, one more is closed at once.
    TLabelFileLocks::THold hold = LabelFileLocks().Acquire(label);
    second.Send(RequestFor(label));
    third.Send(RequestFor(label));
    Eventually([&] { return fixture.LoggedCount(texts.sMsgRecv + "127.0.0.1:{") >= 2; });
    SocketClient fourth(port);
    EXPECT_EQ(fourth.ReadUntilClosed(), busy);
    EXPECT_EQ(fixture.LoggedCount(tooMany), 2);
    hold.Release();
    EXPECT_EQ(second.ReadUntilClosed(), kPrinted);
    EXPECT_EQ(third.ReadUntilClosed(), kPrinted);
}

class RequestDeadlineTest : public PrintServiceAttackTest {
protected:
    RequestDeadlineTest() : PrintServiceAttackTest({16, 300, 30000}) {}
};

TEST_F(RequestDeadlineTest, AConnectionWithoutAWholeRequestInTimeIsClosed) {
    // Nothing at all, part of a request, and nothing after a reply.
    for (const QByteArray& sent : {QByteArray(), QByteArray("{\"FILE_NAME\":"), QByteArray("x")}) {
        SocketClient client(port);
        client.Send(sent);
        if (sent == "x") {
            EXPECT_EQ(client.Read(kFormatError.size()), kFormatError);
        }
        EXPECT_TRUE(client.ClosedByServer()) << sent.constData();
    }
    const TPrintServiceTexts texts = handler.Texts();
    EXPECT_TRUE(fixture.Logged(texts.sMsgClient + "127.0.0.1" + texts.sMsgTimeout));
    EXPECT_TRUE(fixture.printer.Calls().empty());
}

// The print quantity dialog's ranges: records 1 to 100,000, copies of each 1 to 9,999.
TEST_F(PrintServiceAttackTest, CountsBeyondThePrintQuantityRangesAreRefusedBeforePrinting) {
    const QByteArray before = fixture.FileBytes(label);
    const QString over = "NG," + handler.Texts().sMsgCountOver;
    const struct {
        const char* members;
        QString reply;
    } refused[] = {
        {R"(,"PRINT_COUNT":100001)", over + ": PRINT_COUNT 1-100000"},
        {R"(,"PRINT_COUNT":"821474834")", over + ": PRINT_COUNT 1-100000"},
        {R"(,"PRINT_COUNT":123456789012345678901234567890)", over + ": PRINT_COUNT 1-100000"},
        {R"(,"PRINT_REPEAT":10000)", over + ": PRINT_REPEAT 1-9999"},
        {R"(,"PRINT_REPEAT":" 2147483647 ")", over + ": PRINT_REPEAT 1-9999"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(QString::fromUtf8(Request(port, RequestFor(label, QString::fromUtf8(c.members)))), c.reply)
            << c.members;
    EXPECT_TRUE(fixture.printer.Calls().empty());
    EXPECT_EQ(fixture.FileBytes(label), before);
    // The ends of the ranges print.
    EXPECT_EQ(Request(port, RequestFor(label, R"(,"PRINT_COUNT":"+100000","PRINT_REPEAT":9999)")), kPrinted);
    ASSERT_EQ(fixture.printer.Calls().size(), 1u);
    EXPECT_EQ(fixture.printer.Calls()[0].record, 100000);
    EXPECT_EQ(fixture.printer.Calls()[0].repeat, 9999);
}

// Labels printed through the document's own printing onto a page capture.
class AttackOnPrintingTest : public testing::Test {
protected:
    AttackOnPrintingTest()
        : capture(std::make_shared<TPageCapture>(QStringLiteral("Capture"), 50, 50)),
          handler(*fixture.settings, DocumentPrinter(), fixture.Log()), server(handler) {
        capture->KeepPages = false;
        Printer().InstallCapture(capture);
        server.Start(0);
        port = server.Port();
    }
    ~AttackOnPrintingTest() override { Printer().RemoveCapture(capture); }

    QString MakeLabel(const QString& name, int rows = 1, int columns = 1) {
        const QString path = fixture.MakeLabel(name, rows, columns);
        EditLabel(path, PrintToCapture);
        return path;
    }

    ServiceFixture fixture;
    std::shared_ptr<TPageCapture> capture;
    TPrintRequestHandler handler;
    TPrintServer server;
    uint16_t port = 0;
};

TEST_F(AttackOnPrintingTest, AHugeSheetIsAnsweredAndTheServiceLives) {
    const QString sheet = MakeLabel("sheet.zlt", 65536, 65536);
    const QByteArray reply = Request(port, RequestFor(sheet, ",\"PRINT_REPEAT\":3"));
    EXPECT_TRUE(reply.startsWith("OK,") || reply.startsWith("NG,")) << reply.constData();
    const QString label = MakeLabel("a.zlt");
    EXPECT_EQ(Request(port, RequestFor(label)), kPrinted);
    EXPECT_EQ(StoredSNValue(label, "SN1"), "2");
}

TEST_F(AttackOnPrintingTest, StoppingTheServiceEndsALongJobWithItsSerialCounted) {
    const QString label = MakeLabel("long.zlt", 1, 2);
    std::promise<void> printing;
    auto reply = std::async(std::launch::async, [&] {
        SocketClient client(port);
        client.Send(RequestFor(label, ",\"PRINT_COUNT\":99999,\"PRINT_REPEAT\":9999"));
        return client.ReadUntilClosed();
    });
    // The job is running once its first page is done.
    while (capture->PageCount() == 0 &&
           reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        std::this_thread::yield();
    server.Stop();
    // The client hears how many labels printed, as after a print that ends short.
    const QString text = QString::fromUtf8(reply.get());
    static const QRegularExpression shortPrint(
        QStringLiteral("^OK,打印完成; 只打印了(\\d+)张标签\\(要求999890001张\\):服务已停止,打印中止$"));
    const QRegularExpressionMatch match = shortPrint.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    // A record of 9999 copies, also one stopped among its copies, was printed: the file holds
    // the next serial.
    const int records = (match.captured(1).toInt() + 9998) / 9999;
    EXPECT_EQ(StoredSNValue(label, "SN1"), QString::number(records + 1));
}

// The zero bytes of a table stream of one field: each is an empty row.
QString ZeroRowsTable(int rows) {
    TMemTable table;
    table.AddField(QStringLiteral("field1"), TFieldType::ftWideString, 100);
    return PackBytes(table.SaveToStream() + QByteArray(rows, '\0'));
}

void ReplaceTableData(const QString& path, const QString& packed) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    static const QRegularExpression data(QStringLiteral("<Data>.*</Data>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    ASSERT_TRUE(text.contains(data));
    text.replace(data, "<Data>" + packed + "</Data>");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Each attack in a service of its own process under a memory limit: a clear error, and the
// service answers the next request.
TEST(PrintServiceMemory, HostileValuesGetAClearErrorAndTheServiceGoesOn) {
    ServiceFixture fixture;
    const QString good = fixture.MakeLabel("good.zlt");
    EditLabel(good, PrintToCapture);
    const QString longSN = fixture.MakeLabel("sn.zlt");
    EditLabel(longSN, [](TLabelPrint& l) {
        PrintToCapture(l);
        l.SNs.front()->SNLen = 1'000'000'000;
    });
    const QString zeros = fixture.MakeLabel("zeros.zlt");
    EditLabel(zeros, PrintToCapture);
    ReplaceTableData(zeros, ZeroRowsTable(2'000'000));
    // A label image under the bound for images but beyond the memory the child has left.
    const QString wide = fixture.MakeLabel("wide.zlt");
    EditLabel(wide, [](TLabelPrint& l) {
        PrintToCapture(l);
        l.Width = l.Height = Length::FromMm(300);
    });
    const QString huge =
        ",\"PAPER_WIDTH\":1500,\"PAPER_HEIGHT\":1500,\"LABEL_WIDTH\":1500,\"LABEL_HEIGHT\":1500";
    const struct {
        QByteArray request;
        QString replyPart;
    } cases[] = {
        {RequestFor(longSN), QStringLiteral("(255)")},
        // The service's texts are its language's; the bound and the size are in every language.
        {RequestFor(zeros), QString::number(TTableBounds::MaxRows(23))},
        // The label's image (a pixel of border each side) is drawn before the page is started.
        {RequestFor(good, huge), QStringLiteral("70868 x 70868")},
        {RequestFor(wide), GLangMsg(&TGLang::sMsgPageTooLarge)},
    };
    ServiceChild child(512 << 20, 1200);
    ASSERT_NE(child.Port(), 0);
    for (const auto& c : cases) {
        const QString reply = QString::fromUtf8(Request(child.Port(), c.request));
        EXPECT_TRUE(reply.startsWith("NG,")) << reply.left(200).toStdString();
        EXPECT_TRUE(reply.contains(c.replyPart)) << reply.left(200).toStdString();
        EXPECT_EQ(QString::fromUtf8(Request(child.Port(), RequestFor(good, ",\"SN_GET_SN1\":1"))),
                  QStringLiteral("OK,1,A-00001"));
    }
    // The label that could not be drawn was not printed: its serial stands where it stood.
    EXPECT_EQ(StoredSNValue(wide, "SN1"), "1");
}

// A service killed at random moments while it prints a label with print records: the next request
// always prints a fresh serial, and no serial is ever recorded twice.
TEST(PrintServiceKill, AKilledServiceNeverWedgesALabel) {
    ServiceFixture fixture;
    const QString label = fixture.MakeLabel("rec.zlt");
    EditLabel(label, [](TLabelPrint& l) {
        PrintToCapture(l);
        l.SaveTableName = QStringLiteral("rec");
        l.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "SN", "[#&SN1&#]"));
    });
    std::mt19937 random(26);
    for (int round = 0; round < 24; ++round) {
        {
            ServiceChild child;
            ASSERT_NE(child.Port(), 0);
            std::atomic<bool> stop = false;
            std::thread client([&] {
                while (!stop)
                    Request(child.Port(), RequestFor(label));
            });
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
            child.Kill();
            stop = true;
            client.join();
        }
        ServiceChild next;
        const QString before = StoredSNValue(label, "SN1");
        EXPECT_EQ(QString::fromUtf8(Request(next.Port(), RequestFor(label))), QString::fromUtf8(kPrinted))
            << "round " << round << " at serial " << before.toStdString();
        EXPECT_GT(StoredSNValue(label, "SN1").toInt(), before.toInt());
    }
    const QStringList recorded = RecordedSerials(fixture.folder.Path());
    EXPECT_EQ(QSet<QString>(recorded.begin(), recorded.end()).size(), recorded.size());
    // The temporary files of interrupted saves are gone after the last save.
    EXPECT_TRUE(QDir(fixture.folder.Path()).entryList({"rec.zlt.saving-*"}, QDir::Files).isEmpty());
}

} // namespace
