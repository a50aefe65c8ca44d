// The designer and the print service of its own process on one label: prints from the window start
// from the serial numbers the service left in the file, and wait for the service's jobs with the
// window's events going on.
#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "designer/dialogs/fm_preview.h"
#include "designer/dialogs/fm_print_count_data.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "dialog_fixture.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "label/foundation/gset.h"
#include "label/foundation/printer.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace zentrik;

namespace {

const QString kPrinted = QStringLiteral("OK,打印完成");

// One request as a client program sends it; the reply is everything before the server closes.
QString Request(uint16_t port, const QString& label) {
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!client.waitForConnected(10000))
        return QString();
    client.write(QStringLiteral("{\"FILE_NAME\":\"%1\"}").arg(label).toUtf8());
    client.waitForBytesWritten(10000);
    while (client.state() == QAbstractSocket::ConnectedState && client.waitForReadyRead(10000)) {
    }
    return QString::fromUtf8(client.readAll());
}

QString Serial(int n) {
    return QStringLiteral("A-%1").arg(n, 5, 10, QLatin1Char('0'));
}

class DesignerServiceLabelTest : public ::testing::Test, public test::DialogFixture {
protected:
    void SetUp() override { Printer().InstallCapture(capture); }
    void TearDown() override {
        startUp.reset();
        Printer().RemoveCapture(capture);
    }

    // A label that prints its serial number onto the capture and records it in the unique column.
    QString WriteLabel(const QString& name) {
        TLabelPrint label;
        label.IsDefPrinter = false;
        label.PrinterName = capture->Name();
        label.DPI = 50;
        label.Width = label.PaperWidth = Length::FromMm(40);
        label.Height = label.PaperHeight = Length::FromMm(20);
        auto sn = std::make_unique<TLabelSN>("SN1");
        sn->Prefix = "A-";
        sn->ValueFirst = sn->ValueCur = "1";
        sn->ValueLast = "99999";
        label.SNs.push_back(std::move(sn));
        auto text = std::make_unique<TLabelText>(&label);
        text->SetText("[#&SN1&#]");
        label.Items.push_back(std::move(text));
        label.SaveTableName = "rec";
        label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "SN", "[#&SN1&#]"));
        const QString path = folder.FilePath(name);
        label.SaveToFile(path);
        return path;
    }

    TFmMainDesign& Open(const QString& path) {
        startUp->CreateWindows({path});
        return *startUp->MainWindow();
    }

    QStringList Recorded() const {
        QStringList values;
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(folder.FilePath("data.db3"));
            if (db.open()) {
                QSqlQuery query(QStringLiteral("SELECT SN_200 FROM rec ORDER BY SN_200"), db);
                while (query.next())
                    values.append(query.value(0).toString());
            }
        }
        QSqlDatabase::removeDatabase(name);
        return values;
    }

    std::shared_ptr<TPageCapture> capture = std::make_shared<TPageCapture>("DesignerCapture", 50, 50);
};

// Answers the quantity dialog with the records typed in once it shows; a wait box before it is
// left to end by itself.
void AnswerRecordsWhenAsked(int records) {
    QTimer::singleShot(0, [records] {
        auto* dialog = qobject_cast<TFmPrintCountData*>(QApplication::activeModalWidget());
        if (!dialog) {
            AnswerRecordsWhenAsked(records);
            return;
        }
        QTest::keyClick(dialog->txtRecordCount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->txtRecordCount, QString::number(records));
        QTest::keyClick(dialog->txtRecordCount, Qt::Key_Return);
    });
}

// Ctrl+P on the canvas, as a user starts a print.
void PressPrint(TFmMainDesign& main) {
    QApplication::setActiveWindow(&main);
    main.aDesigner->setFocus();
    QTest::keyClick(main.aDesigner, Qt::Key_P, Qt::ControlModifier);
}

TEST_F(DesignerServiceLabelTest, DesignerPrintsBetweenServiceRequestsContinueTheSerialNumbers) {
    constexpr int kClients = 8;
    constexpr int kRequests = 6;
    constexpr int kDesignerPrints = 3;
    constexpr int kRecords = 2;
    const QString path = WriteLabel("shared.zlt");
    TFmMainDesign& main = Open(path);
    TPrintRequestHandler handler(*gSet, DocumentPrinter(), [](const QString&) {});
    TPrintServer server(handler);
    server.Start(0);

    // The service prints first, so the window's copy of the label is behind the file.
    ASSERT_EQ(Request(server.Port(), path), kPrinted);
    std::mutex mutex;
    QStringList replies;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            for (int i = 0; i < kRequests; ++i) {
                const QString reply = Request(server.Port(), path);
                const std::lock_guard lock(mutex);
                replies.append(reply);
            }
        });
    for (int p = 0; p < kDesignerPrints; ++p) {
        AnswerRecordsWhenAsked(kRecords);
        PressPrint(main);
    }
    for (std::thread& client : clients)
        client.join();

    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();
    EXPECT_EQ(replies.count(kPrinted), kClients * kRequests) << replies.filter("NG").value(0).toStdString();
    const int total = 1 + kClients * kRequests + kDesignerPrints * kRecords;
    QStringList expected;
    for (int i = 1; i <= total; ++i)
        expected.append(Serial(i));
    EXPECT_EQ(Recorded(), expected);
    TLabelPrint stored;
    stored.LoadFromFile(path);
    EXPECT_EQ(stored.SNs.front()->ValueCur, QString::number(total + 1));
}

// A click on the command's button in a toolbar of the window.
void ClickCommand(TFmMainDesign& main, const char* name) {
    QAction* action = main.Action(name);
    for (auto* button : main.findChildren<QToolButton*>())
        if (button->defaultAction() == action && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << name << " has no visible button";
}

// A print-service job of the window's own process that keeps the printer, and its label, until it
// is finished.
class LongServiceJob {
public:
    explicit LongServiceJob(const QString& label)
        : handler_(
              *gSet,
              [this](TLabelPrint& printed, int, int, bool) {
                  const std::unique_lock<std::mutex> printer = printed.ClaimPrinter();
                  started_.set_value();
                  finished_.wait();
              },
              [](const QString&) {}),
          server_(handler_) {
        server_.Start(0);
        std::future<void> started = started_.get_future();
        client_ = std::thread([this, label] { reply_ = Request(server_.Port(), label); });
        started.wait();
    }
    ~LongServiceJob() { Reply(); }

    void Finish() {
        if (!finishSent_)
            finish_.set_value();
        finishSent_ = true;
    }
    // Finishes the job and waits for the reply its client got.
    QString Reply() {
        Finish();
        if (client_.joinable())
            client_.join();
        return reply_;
    }

private:
    std::promise<void> started_;
    std::promise<void> finish_;
    std::shared_future<void> finished_ = finish_.get_future().share();
    bool finishSent_ = false;
    TPrintRequestHandler handler_;
    TPrintServer server_;
    QString reply_;
    std::thread client_;
};

// The preview draws its pages while a service job holds the printer: it asks the label's
// printer for its resolution and neither waits for the job nor selects a printer under it.
TEST_F(DesignerServiceLabelTest, ThePreviewDrawsWhileAServiceJobHoldsThePrinter) {
    const QString path = WriteLabel("designer.zlt");
    const QString jobLabel = WriteLabel("service.zlt");
    TFmMainDesign& main = Open(path);
    LongServiceJob job(jobLabel);

    QImage page;
    AnswerRecordsWhenAsked(1);
    std::function<void()> takePageAndClose = [&] {
        auto* preview = qobject_cast<TFmPreview*>(QApplication::activeModalWidget());
        if (!preview) {
            QTimer::singleShot(0, takePageAndClose);
            return;
        }
        page = preview->Image1->Page();
        QTest::keyClick(preview, Qt::Key_Escape);
    };
    QTimer::singleShot(0, takePageAndClose);
    ClickCommand(main, "ActionPreview");

    EXPECT_FALSE(page.isNull());
    EXPECT_EQ(job.Reply(), kPrinted);
    EXPECT_EQ(capture->PageCount(), 0) << "the preview printed nothing";
    EXPECT_TRUE(messages.shown.empty());
}

// A service job that keeps the label, or only the printer, while the window prints: a busy box
// waits with the window's events going on; Cancel prints nothing, the job's end lets the print go.
TEST_F(DesignerServiceLabelTest, APrintWaitsForALongServiceJobWithTheWindowResponsive) {
    const struct {
        const char* name;
        bool sameLabel;
        bool cancel;
    } cases[] = {
        {"same label, cancelled", true, true},
        {"printer only, cancelled", false, true},
        {"printer only, job ends", false, false},
    };
    for (const auto& c : cases) {
        startUp.reset();
        startUp.emplace();
        const QString path = WriteLabel("designer.zlt");
        const QString jobLabel = c.sameLabel ? path : WriteLabel("service.zlt");
        TFmMainDesign& main = Open(path);
        LongServiceJob job(jobLabel);

        int ticks = 0;
        int ticksWhileWaiting = 0;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!box || box->objectName() != "PrintWaitBox")
                return;
            if (++ticksWhileWaiting != 3)
                return;
            if (c.cancel)
                QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
            else
                job.Finish();
        });
        timer.start();
        if (!c.sameLabel)
            AnswerRecordsWhenAsked(1);
        const int pagesBefore = capture->PageCount();
        PressPrint(main);
        timer.stop();

        EXPECT_GE(ticksWhileWaiting, 3) << c.name << ": the timer fired while the print waited";
        EXPECT_EQ(job.Reply(), kPrinted) << c.name;
        EXPECT_EQ(capture->PageCount() - pagesBefore, c.cancel ? 0 : 1) << c.name;
        EXPECT_TRUE(messages.shown.empty()) << c.name;
        TLabelPrint stored;
        stored.LoadFromFile(path);
        EXPECT_EQ(stored.SNs.front()->ValueCur, c.cancel ? "1" : "2") << c.name;
    }
}

} // namespace
