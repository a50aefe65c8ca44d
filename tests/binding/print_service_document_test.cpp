// Requests printed by the document's own printing: onto a page capture, and through the CUPS PDF
// queue when the test command started one.
#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "common/socket_client.h"
#include "label/counting_print_system.h"
#include "label/cups_pdf_queue.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_text.h"
#include "label/foundation/dm_master.h"
#include "label/foundation/glang.h"
#include "label/foundation/printer.h"
#include "print_service_support.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace zentrik;
using namespace zentrik::test;

namespace {

const QByteArray kPrinted = QStringLiteral("OK,打印完成").toUtf8();

// A Code 128 of the template across the label.
void AddCode128(TLabelPrint& label, const QString& text) {
    auto bar = std::make_unique<TLabelBar1D>(&label);
    bar->SetBarcodeType(bcCode128);
    bar->IsGS1 = false;
    bar->ShowText = false;
    bar->Left = Length::FromMm(5);
    bar->Top = Length::FromMm(4);
    bar->Right = Length::FromMm(55);
    bar->Bottom = Length::FromMm(26);
    bar->SetText(text);
    label.Items.push_back(std::move(bar));
}

// A 60 x 30 mm label on paper of its size at 203 dpi, for that printer.
void SizeFor(TLabelPrint& label, const QString& printer) {
    label.IsDefPrinter = false;
    label.PrinterName = printer;
    label.DPI = 203;
    label.Width = label.PaperWidth = Length::FromMm(60);
    label.Height = label.PaperHeight = Length::FromMm(30);
}

class DocumentPrintingTest : public DocumentServiceTest {
protected:
    DocumentPrintingTest() : DocumentServiceTest(QStringLiteral("ServiceCapture"), 203) {}
};

// The label's embedded rows print and advance in the request's own document; the rows a designer
// document shares stay as they were.
TEST_F(DocumentPrintingTest, ARequestPrintsTheRowsOfItsOwnDocument) {
    const QString file = fixture.folder.FilePath("rows.zlt");
    {
        TLabelPrint label;
        SizeFor(label, capture->Name());
        AddCode128(label, "[#(field1)#]-[#%Lot%#]");
        label.Paras.push_back(std::make_unique<TLabelPara>("Lot", "L1", 0));
        AddRows(label.DataTable(), {"R1", "R2", "R3"});
        label.dataMoveStep1 = 1;
        label.SaveToFile(file);
    }
    const std::shared_ptr<TMemTable> designerRows = TDataContext::New().qrData;
    AddRows(*designerRows, {"D1", "D2"});
    TLabelPrint designer(designerRows);

    EXPECT_EQ(Request(server.Port(), RequestFor(file, ",\"P_Lot\":\"X9\",\"PRINT_COUNT\":2")), kPrinted);

    ASSERT_EQ(capture->Pages().size(), 2u);
    EXPECT_EQ(ZbarDecode(capture->Pages()[0]), QStringList{"R1-X9"});
    EXPECT_EQ(ZbarDecode(capture->Pages()[1]), QStringList{"R2-X9"});
    TLabelPrint saved;
    saved.LoadFromFile(file);
    EXPECT_EQ(saved.DataTable().RecNo(), 3);
    EXPECT_EQ(saved.GetParaValue("Lot"), "X9");
    EXPECT_EQ(designerRows->RecordCount(), 2);
    EXPECT_EQ(designerRows->RecNo(), 1);
    EXPECT_EQ(designerRows->FieldValue("field1").toString(), "D1");
    EXPECT_EQ(designerRows->FieldValue("print_cnt").toInt(), 0);
}

TEST_F(DocumentPrintingTest, APrinterThatIsNotInstalledPrintsAndSavesNothing) {
    // A print system that shows a printer, so that a printer it lacks is named as missing.
    const CountedPrintSystem system(
        std::make_shared<CountingPrintSystem>(fixture.folder.Path(), QStringList{"Office"}));
    const QString file = fixture.folder.FilePath("absent.zlt");
    {
        TLabelPrint label;
        SizeFor(label, capture->Name());
        AddCode128(label, "A1");
        label.SaveToFile(file);
    }
    const QByteArray before = fixture.FileBytes(file);
    EXPECT_EQ(QString::fromUtf8(Request(server.Port(), RequestFor(file, ",\"PRINTER_NAME\":\"Nowhere\""))),
              QStringLiteral("NG,指定的打印机不存在"));
    EXPECT_TRUE(capture->Pages().empty());
    EXPECT_EQ(fixture.FileBytes(file), before);
}

// A printer that is not found is named as missing while the print system shows printers; while it
// shows none at all, the reply says whether the print system cannot be reached or answers with no
// printer set up.
TEST_F(DocumentPrintingTest, AMissingPrinterSaysWhetherThePrintSystemAnswers) {
    const struct {
        QStringList printers;
        TPrintSystemState state;
        QString reply;
    } cases[] = {
        {{QStringLiteral("Office")}, TPrintSystemState::HasQueues, QStringLiteral("NG,指定的打印机不存在")},
        {{}, TPrintSystemState::Unreachable, QStringLiteral("NG,无法连接打印系统:没有找到任何打印机")},
        {{}, TPrintSystemState::NoQueues, QStringLiteral("NG,打印系统中没有设置任何打印机")},
    };
    const QString file = fixture.folder.FilePath("missing.zlt");
    {
        TLabelPrint label;
        SizeFor(label, QStringLiteral("Nowhere"));
        AddCode128(label, "A1");
        label.SaveToFile(file);
    }
    const QByteArray before = fixture.FileBytes(file);
    for (const auto& c : cases) {
        const CountedPrintSystem system(
            std::make_shared<CountingPrintSystem>(fixture.folder.Path(), c.printers));
        system->SetState(c.state);
        EXPECT_EQ(QString::fromUtf8(Request(server.Port(), RequestFor(file))), c.reply);
    }
    EXPECT_TRUE(capture->Pages().empty());
    EXPECT_EQ(fixture.FileBytes(file), before);
}

// A job that fails after some labels printed: the file keeps the serial numbers and rows those
// labels used, so the next request goes on after them instead of printing them again.
TEST_F(DocumentPrintingTest, AJobFailingAfterItsFirstLabelsSavesWhatTheyUsed) {
    const QString file = fixture.folder.FilePath("partial.zlt");
    {
        TLabelPrint label;
        SizeFor(label, capture->Name());
        auto sn = std::make_unique<TLabelSN>("SN1");
        sn->ValueLast = "99999";
        label.SNs.push_back(std::move(sn));
        AddCode128(label, "[#(field1)#]-[#&SN1&#]");
        AddRows(label.DataTable(), {"R1", "R2", "R3"});
        label.DataTable().Next();
        label.DataTable().Edit();
        label.DataTable().SetFieldValue(QStringLiteral("print_cnt"), 1);
        label.DataTable().Post();
        label.DataTable().First();
        label.dataMoveStep1 = 1;
        label.dataPrintOnce1 = 1;
        label.SaveToFile(file);
    }

    EXPECT_EQ(QString::fromUtf8(Request(server.Port(), RequestFor(file, ",\"PRINT_COUNT\":3"))),
              QStringLiteral("NG,该笔记录已打印"));

    ASSERT_EQ(capture->Pages().size(), 1u);
    EXPECT_EQ(ZbarDecode(capture->Pages()[0]), QStringList{"R1-00001"});
    TLabelPrint saved;
    saved.LoadFromFile(file);
    EXPECT_EQ(StoredSNValue(file, "SN1"), "2");
    EXPECT_EQ(saved.DataTable().RecNo(), 2);
    saved.DataTable().First();
    EXPECT_EQ(saved.DataTable().FieldValue("print_cnt").toInt(), 1);
}

// A request for more labels than its serial number has left prints those it can, through the last
// value, and the reply says how many and why after the completion; the serial number then answers
// and stays at its last value, and the next request is refused.
TEST_F(DocumentPrintingTest, AJobEndedByItsSerialNumberSaysHowManyPrinted) {
    const QString file = fixture.folder.FilePath("ending.zlt");
    {
        TLabelPrint label;
        SizeFor(label, capture->Name());
        auto sn = std::make_unique<TLabelSN>("SN1");
        sn->ValueCur = "998";
        sn->ValueLast = "999";
        label.SNs.push_back(std::move(sn));
        AddCode128(label, "[#&SN1&#]");
        label.SaveToFile(file);
    }
    const QByteArray replies[] = {
        QStringLiteral("OK,打印完成; 只打印了2张标签(要求5张):序列号已到达终点").toUtf8(),
        QStringLiteral("NG,序列号已到达终点").toUtf8()};
    for (const QByteArray& reply : replies) {
        EXPECT_EQ(Request(server.Port(), RequestFor(file, ",\"PRINT_COUNT\":5")), reply);
        EXPECT_EQ(Request(server.Port(), RequestFor(file, ",\"SN_GET_SN1\":0")), QByteArray("OK,999,00999"));
    }
    ASSERT_EQ(capture->Pages().size(), 2u);
    EXPECT_EQ(ZbarDecode(capture->Pages()[0]), QStringList{"00998"});
    EXPECT_EQ(ZbarDecode(capture->Pages()[1]), QStringList{"00999"});
}

// Sixteen clients at once against one label with a serial number and a print-record table whose
// unique column holds the serial value: the print lock must hand every value to exactly one
// request, or the table refuses the repeat and a request fails.
TEST_F(DocumentPrintingTest, SixteenClientsPrintEverySerialValueOnceWithItsRecord) {
    constexpr int kClients = 16;
    constexpr int kRequests = 50;
    capture->KeepPages = false;
    const QString file = fixture.folder.FilePath("load.zlt");
    {
        TLabelPrint label;
        SizeFor(label, capture->Name());
        auto sn = std::make_unique<TLabelSN>("SN1");
        sn->ValueLast = "99999";
        label.SNs.push_back(std::move(sn));
        auto text = std::make_unique<TLabelText>(&label);
        text->SetText("[#&SN1&#]");
        label.Items.push_back(std::move(text));
        label.SaveTableName = "LoadRecords";
        label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "SN", "[#&SN1&#]"));
        label.SaveToFile(file);
    }
    fixture.SetShortNames({{"load", file}});

    std::atomic<int> unexpected = 0;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            for (int r = 0; r < kRequests; ++r)
                if (Request(server.Port(), "{\"FILE_NAME\":\"load\"}") != kPrinted)
                    ++unexpected;
        });
    for (std::thread& client : clients)
        client.join();

    EXPECT_EQ(unexpected, 0);
    EXPECT_EQ(capture->PageCount(), kClients * kRequests);
    QSqlQuery query(master.connData.Database());
    ASSERT_TRUE(query.exec("SELECT SN_200 FROM LoadRecords"));
    QSet<QString> recorded;
    int rows = 0;
    for (; query.next(); ++rows)
        recorded.insert(query.value(0).toString());
    EXPECT_EQ(rows, kClients * kRequests);
    EXPECT_EQ(recorded.size(), kClients * kRequests);
    EXPECT_TRUE(recorded.contains("00001") && recorded.contains("00800"));
    EXPECT_EQ(StoredSNValue(file, "SN1"), "801");
    EXPECT_TRUE(server.IsActive());
}

// Only a print job waits for the printer: while another job holds it, serial numbers are read and
// set, and a label whose value fails its checks is refused without asking for the printer.
TEST_F(DocumentPrintingTest, WorkWithoutThePrinterGoesOnWhileAJobHoldsIt) {
    using namespace std::chrono_literals;
    const QString file = fixture.folder.FilePath("held.zlt");
    {
        TLabelPrint label;
        SizeFor(label, capture->Name());
        label.Paras.push_back(std::make_unique<TLabelPara>("Lot", "L1", 0));
        auto sn = std::make_unique<TLabelSN>("SN1");
        sn->ValueLast = "99999";
        label.SNs.push_back(std::move(sn));
        AddCode128(label, "[#%Lot%#]-[#&SN1&#]");
        label.SaveToFile(file);
    }
    const struct {
        const char* members;
        const char* reply;
    } cases[] = {
        {",\"SN_GET_SN1\":1", "OK,1,00001"},
        {",\"SN_SET_SN1\":\"7\"", "OK,7,00007"},
        {",\"PARA_GET\":1", R"(OK,{"paras":[{"value":"L1","name":"Lot"}]})"},
        {",\"P_Lot\":\"中\"", "NG,条码内容错误"},
    };
    std::unique_lock printer(fixture.settings->PrintLock());
    for (const auto& c : cases) {
        const QString request = QString::fromUtf8(RequestFor(file, QString::fromUtf8(c.members)));
        auto reply = std::async(std::launch::async, [&] { return handler.Handle(request, "peer").Bytes; });
        const bool answered = reply.wait_for(30s) == std::future_status::ready;
        EXPECT_TRUE(answered) << c.members;
        // Frees a request that waits after all, so that a failure ends the test.
        if (!answered && printer.owns_lock())
            printer.unlock();
        EXPECT_EQ(QString::fromUtf8(reply.get()), QString::fromUtf8(c.reply)) << c.members;
    }
    EXPECT_TRUE(capture->Pages().empty());
    if (printer.owns_lock())
        printer.unlock();
    EXPECT_EQ(Request(server.Port(), RequestFor(file, QString())), kPrinted);
    ASSERT_EQ(capture->Pages().size(), 1u);
    EXPECT_EQ(ZbarDecode(capture->Pages()[0]), QStringList{"L1-00007"});
    EXPECT_EQ(StoredSNValue(file, "SN1"), "8");
}

// Requests for the page capture and for the system's default printer, one after another: the
// printer list is asked for once and the default printer's object built once; a printer that
// appears later is found when a request names it.
TEST_F(DocumentPrintingTest, ThePrintSystemIsAskedOnceForManyRequests) {
    const CountedPrintSystem system(
        std::make_shared<CountingPrintSystem>(fixture.folder.FilePath("."), QStringList{"Office"}));
    const QString onCapture = fixture.folder.FilePath("capture.zlt");
    const QString onDefault = fixture.folder.FilePath("default.zlt");
    for (const QString& file : {onCapture, onDefault}) {
        TLabelPrint label;
        SizeFor(label, capture->Name());
        label.IsDefPrinter = file == onDefault;
        AddCode128(label, "A1");
        label.SaveToFile(file);
    }
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Request(server.Port(), RequestFor(i % 2 ? onDefault : onCapture, "")), kPrinted) << i;
    EXPECT_LE(system->ListsAsked(), 1);
    EXPECT_EQ(system->PrintersBuilt(), 1);
    EXPECT_EQ(capture->PageCount(), 50);
    EXPECT_GT(QFileInfo(system->PdfOf("Office")).size(), 0);

    system->AddPrinter("Added");
    EXPECT_EQ(Request(server.Port(), RequestFor(onCapture, ",\"PRINTER_NAME\":\"Added\"")), kPrinted);
    EXPECT_GT(QFileInfo(system->PdfOf("Added")).size(), 0);
}

// A queue that refuses jobs (cupsreject) takes nothing: the request is answered "NG," naming the
// printer before any label, no record is kept and the serial number stays where it was.
TEST_F(DocumentPrintingTest, AQueueThatRefusesJobsIsAnsweredNgAndKeepsNothing) {
    const QString rejecting = qEnvironmentVariable("ZENTRIK_TEST_REJECTING_QUEUE");
    if (rejecting.isEmpty())
        GTEST_SKIP() << "no CUPS queue that refuses jobs (scripts/cups_server.sh)";
    const QString file = fixture.folder.FilePath("rejected.zlt");
    {
        TLabelPrint label;
        SizeFor(label, rejecting);
        AddCode128(label, "[#&SN1&#]");
        auto sn = std::make_unique<TLabelSN>("SN1");
        sn->ValueFirst = sn->ValueCur = "41";
        sn->ValueLast = "99999";
        label.SNs.push_back(std::move(sn));
        label.SaveTableName = "RejectedRecords";
        label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "SN", "[#&SN1&#]"));
        label.SaveToFile(file);
    }

    EXPECT_EQ(Request(server.Port(), RequestFor(file, ",\"PRINT_COUNT\":3")),
              ("NG," + GLangMsg(&TGLang::sMsgPrinterRefusesJobs).arg(rejecting)).toUtf8());

    EXPECT_EQ(StoredSNValue(file, "SN1"), "41");
    QSqlQuery query(master.connData.Database());
    const bool recorded =
        query.exec("SELECT COUNT(*) FROM RejectedRecords") && query.next() && query.value(0).toInt() > 0;
    EXPECT_FALSE(recorded);
}

TEST(PrintServiceCups, ARequestPrintsThroughThePdfQueue) {
    CupsPdfQueue queue;
    if (!queue.Available())
        GTEST_SKIP() << "no CUPS PDF queue (scripts/cups_server.sh)";
    ServiceFixture fixture;
    const QString file = fixture.folder.FilePath("cups.zlt");
    {
        TLabelPrint label;
        SizeFor(label, QStringLiteral("Capture"));
        AddCode128(label, "[#%Lot%#]-[#&SN1&#]");
        label.Paras.push_back(std::make_unique<TLabelPara>("Lot", "L1", 0));
        auto sn = std::make_unique<TLabelSN>("SN1");
        sn->ValueFirst = sn->ValueCur = "41";
        sn->ValueLast = "99999";
        label.SNs.push_back(std::move(sn));
        label.SaveToFile(file);
    }
    // A time of its own names the job, so the PDF is this test's and no other's.
    const QDateTime jobTime(QDate(2026, 1, 2), QTime(3, 4, 5, 701));
    TPrintRequestHandler handler(*fixture.settings, DocumentPrinter([jobTime] { return jobTime; }),
                                 fixture.Log());
    TPrintServer server(handler);
    server.Start(0);

    const QString members = QStringLiteral(",\"PRINTER_NAME\":%1,\"P_Lot\":\"Q7\",\"PRINT_COUNT\":2")
                                .arg(JsonQuote(queue.Name()));
    EXPECT_EQ(Request(server.Port(), RequestFor(file, members)), kPrinted);

    const QString pdf = queue.WaitForPdf("Zentrik" + jobTime.toString("yyMMddHHmmsszzz"));
    ASSERT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF";
    QStringList decoded;
    for (const QImage& page : CupsPdfQueue::Pages(pdf, 300))
        decoded << ZbarDecode(page);
    EXPECT_EQ(decoded, (QStringList{"Q7-00041", "Q7-00042"}));
    EXPECT_EQ(StoredSNValue(file, "SN1"), "43");
}

// A label set to the default printer follows the system's default: the administrator makes the
// second queue the default between two requests, and once the printer's recheck period has passed
// (its clock stands still otherwise) the next request prints there.
TEST(PrintServiceCups, ALabelOnTheDefaultPrinterFollowsAChangedSystemDefault) {
    CupsPdfQueue queue;
    const QString second = QStringLiteral("OrvalinkPrinter");
    if (!queue.Available() || !CupsPdfQueue::HasQueue(second))
        GTEST_SKIP() << "no CUPS PDF queues (scripts/cups_server.sh)";
    ASSERT_TRUE(CupsPdfQueue::MakeDefault(queue.Name()));
    const auto restoreDefault = qScopeGuard([&] { CupsPdfQueue::MakeDefault(queue.Name()); });
    auto now = std::chrono::steady_clock::now();
    const TPrinter::Clock previousClock = Printer().SetClock([&now] { return now; });
    const std::shared_ptr<TPrintSystem> previousSystem =
        Printer().SetPrintSystem(std::make_shared<TPrintSystem>());
    const auto restorePrinter = qScopeGuard([&] {
        Printer().SetPrintSystem(previousSystem);
        Printer().SetClock(previousClock);
    });
    ServiceFixture fixture;
    const QString file = fixture.folder.FilePath("default.zlt");
    {
        TLabelPrint label;
        SizeFor(label, QString());
        label.IsDefPrinter = true;
        AddCode128(label, "D1");
        label.SaveToFile(file);
    }
    // A time of its own names each job, so the PDFs are this test's and no other's.
    QDateTime jobTime(QDate(2026, 1, 3), QTime(4, 5, 6, 101));
    TPrintRequestHandler handler(*fixture.settings, DocumentPrinter([&jobTime] { return jobTime; }),
                                 fixture.Log());
    TPrintServer server(handler);
    server.Start(0);
    const auto printedOn = [&] {
        EXPECT_EQ(Request(server.Port(), RequestFor(file, QString())), kPrinted);
        const QString pdf = queue.WaitForPdf("Zentrik" + jobTime.toString("yyMMddHHmmsszzz"));
        return pdf.isEmpty() ? QStringLiteral("(no PDF)") : CupsPdfQueue::QueueOfJob(pdf);
    };

    EXPECT_EQ(printedOn(), queue.Name());
    ASSERT_TRUE(CupsPdfQueue::MakeDefault(second));
    now += TPrinter::kDefaultRecheck;
    jobTime = jobTime.addMSecs(1);
    EXPECT_EQ(printedOn(), second);
}

} // namespace
