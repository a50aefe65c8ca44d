// The print-service window at start-up: created hidden, its automatic start, the main window it
// minimises, the main window's command and tray rule, and requests printed by the document.
#include "binding/print_service/fm_print_server.h"
#include "common/socket_client.h"
#include "common/test_support.h"
#include "designer/dialog_fixture.h"
#include "designer/fm_main_design.h"
#include "designer/start_up.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/foundation/printer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <optional>

using namespace zentrik;

namespace {

// Holds what each test needs around a TStartUp. The usual order is to write Setting.ini, and a
// label where one is used, and only then call Start, because the start-up takes its port, language
// and automatic start from that file.
class StartUpPrintServiceTest : public testing::Test {
protected:
    // Opening with WriteOnly truncates, so a second call in the same test replaces the earlier
    // settings completely. The text reaches the disk when the local QFile is destroyed on return,
    // which is before a caller can go on to Start. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void WriteSettings(const QString& autoRun, int port) {
        QFile settings(folder.FilePath("Setting.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("<Zentrik><FirstRun>0</FirstRun><Language>CHINESE</Language>"
                                      "<AutoRun>%1</AutoRun><SvrPort>%2</SvrPort></Zentrik>")
                           .arg(autoRun)
                           .arg(port)
                           .toUtf8());
    }

    // A label printing a Code 128 of its parameter Lot on the printer of that name.
    QString WriteLabel(const QString& printer) {
        // The bar is 50 mm wide and 22 mm high (5 to 55 and 4 to 26) inside a 60 by 30 mm label.
        // At 203 dpi that is about 400 dots across, enough for a decoder to read the printed page
        // back.
        TLabelPrint label;
        label.IsDefPrinter = false;
        label.PrinterName = printer;
        label.DPI = 203;
        label.Width = label.PaperWidth = Length::FromMm(60);
        label.Height = label.PaperHeight = Length::FromMm(30);
        // L1 is the stored value; a request that brings its own Lot must print that instead, so
        // the two can be told apart in the result.
        label.Paras.push_back(std::make_unique<TLabelPara>("Lot", "L1", 0));
        auto bar = std::make_unique<TLabelBar1D>(&label);
        bar->SetBarcodeType(bcCode128);
        bar->ShowText = false;
        bar->Left = Length::FromMm(5);
        bar->Top = Length::FromMm(4);
        bar->Right = Length::FromMm(55);
        bar->Bottom = Length::FromMm(26);
        bar->SetText("[#%Lot%#]");
        label.Items.push_back(std::move(bar));
        // The blank in the name makes the path prove itself both as a start-up argument and inside
        // a JSON request.
        const QString path = folder.FilePath("service label.zlt");
        label.SaveToFile(path);
        return path;
    }

    // Builds a new TStartUp, destroying one that is still held, and creates the windows. The
    // returned reference belongs to startUp and dangles once that is reset or Start is called
    // again.
    TFmMainDesign& Start(const QStringList& arguments = {}) {
        startUp.emplace();
        startUp->CreateWindows(arguments);
        return *startUp->MainWindow();
    }

    // Members are destroyed in reverse order, so startUp has to stay last: its windows go while
    // the message recorder and the temporary folder still exist.
    test::TempProgramFolder folder;
    test::RecordedMessages messages;
    std::optional<TStartUp> startUp;
};

// Follows one service window through its whole life: created hidden, shown by the command, closed,
// shown again, started and stopped, then destroyed with the TStartUp that owns it.
TEST_F(StartUpPrintServiceTest, TheWindowWaitsHiddenUntilTheCommandShowsItAndLivesToTheEnd) {
    WriteSettings("0", test::UnusedServicePort());
    TFmMainDesign& main = Start();
    TFmPrintServer* server = startUp->PrintServer();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(FmPrintServer, server);
    EXPECT_FALSE(server->isVisible());
    EXPECT_FALSE(server->IsActive());
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.isMinimized());

    test::ClickCommand(main.Action("ActionPrintService"));
    EXPECT_TRUE(server->isVisible());
    server->close();
    EXPECT_FALSE(server->isVisible());
    EXPECT_EQ(FmPrintServer, server) << "closing only hides it";

    // The tray rule asks the service whether it runs.
    ASSERT_TRUE(main.IsPrintServiceActive);
    // The member is tested as a condition first and then called: calling an empty std::function
    // would throw instead of failing the check.
    EXPECT_FALSE(main.IsPrintServiceActive());
    // The window was closed above, so the command shows it again before its own buttons are
    // clicked.
    test::ClickCommand(main.Action("ActionPrintService"));
    test::Click(server->btStart);
    EXPECT_TRUE(main.IsPrintServiceActive());
    test::Click(server->btStop);
    EXPECT_FALSE(main.IsPrintServiceActive());

    // From here main and server point to destroyed windows; only the global may still be looked
    // at.
    startUp.reset();
    EXPECT_EQ(FmPrintServer, nullptr);
}

TEST_F(StartUpPrintServiceTest, TheLanguageSwitchReachesTheServiceWindow) {
    // QFile::copy creates no directories, so the folder has to exist before the language file is
    // copied into it.
    QDir().mkpath(folder.FilePath("Language"));
    QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/english.txt",
                folder.FilePath("Language/english.txt"));
    WriteSettings("0", test::UnusedServicePort());
    TFmMainDesign& main = Start();
    // The settings say CHINESE, which gives the title to compare with. The window is never shown
    // here, so the switch must also reach a hidden one.
    EXPECT_EQ(startUp->PrintServer()->windowTitle(), "打印服务器");
    test::ClickCommand(main.Action("ActionEnglish"));
    EXPECT_EQ(startUp->PrintServer()->windowTitle(), "Print Server");
}

// Whether the service runs after start-up and how the main window then starts.
TEST_F(StartUpPrintServiceTest, AutomaticStartDecidesHowTheMainWindowStarts) {
    // Free takes an unused port, Answering a port on which the test itself listens, and
    // BelowAThousand keeps the initial 500.
    enum class Port { Free, Answering, BelowAThousand };
    const struct {
        const char* name;
        QString autoRun;
        Port port;
        bool withFile;
        bool serviceRuns;
        bool minimised;
    } cases[] = {
        {"automatic start without a file", "1", Port::Free, false, true, true},
        {"automatic start with a file", "1", Port::Free, true, true, false},
        {"no automatic start", "0", Port::Free, false, false, false},
        {"another program answers on the port", "1", Port::Answering, false, false, false},
        {"a stored port below 1000", "1", Port::BelowAThousand, false, false, false},
    };
    // No case prints, so the label may name a printer that does not exist; it serves only as the
    // file to open.
    const QString label = WriteLabel("Nowhere");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that its port is released after each case. It outlives that
        // case's start-up, which is reset at the end of the body.
        QTcpServer other;
        int port = 500;
        if (c.port == Port::Answering) {
            // Port 0 lets the system choose a free port, which serverPort then reports.
            ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
            port = other.serverPort();
        } else if (c.port == Port::Free) {
            port = test::UnusedServicePort();
        }
        WriteSettings(c.autoRun, port);
        TFmMainDesign& main = Start(c.withFile ? QStringList{label} : QStringList{});
        EXPECT_EQ(startUp->PrintServer()->IsActive(), c.serviceRuns);
        // Minimising needs both a running service and no file: with a file the service runs too,
        // but the user wants to see the label.
        EXPECT_EQ(main.isMinimized(), c.minimised);
        // Hidden only behind a tray icon: without a tray it could not be brought back.
        EXPECT_EQ(main.isVisible(), !c.minimised || !main.TrayIcon());
        EXPECT_FALSE(startUp->PrintServer()->isVisible());
        EXPECT_TRUE(messages.shown.empty()) << "nothing stops the start-up";
        if (c.port == Port::BelowAThousand) {
            // The refusal is written into the service window's own text field, which is why no
            // message box was recorded above.
            EXPECT_TRUE(startUp->PrintServer()->txtRec->toPlainText().contains("端口号不能小于1000"));
        }
        // Ends the service and its windows before the next case rewrites the settings.
        startUp.reset();
    }
}

// The service of a started program prints each request through the label's own printing.
TEST_F(StartUpPrintServiceTest, RequestsPrintThroughTheDocument) {
    const auto capture = std::make_shared<TPageCapture>(QStringLiteral("StartUpCapture"), 203, 203);
    // The capture stands in for a printer under its own name, and the label is written with that
    // name below, so the printed page lands in memory.
    Printer().InstallCapture(capture);
    const int port = test::UnusedServicePort();
    WriteSettings("1", port);
    const QString label = WriteLabel(capture->Name());
    Start();
    ASSERT_TRUE(startUp->PrintServer()->IsActive());

    // The key P_Lot carries the value for the parameter Lot.
    const QByteArray request = QStringLiteral("{\"FILE_NAME\":\"%1\",\"P_Lot\":\"S5\"}").arg(label).toUtf8();
    EXPECT_EQ(QString::fromUtf8(test::Request(uint16_t(port), request)), QStringLiteral("OK,打印完成"));
    ASSERT_EQ(capture->Pages().size(), 1u);
    // Decoding the page proves that S5 went into the bars and not the stored L1. The file is then
    // loaded afresh to show that the printed value was also saved.
    EXPECT_EQ(test::ZbarDecode(capture->Pages()[0]), QStringList{"S5"});
    TLabelPrint saved;
    saved.LoadFromFile(label);
    EXPECT_EQ(saved.GetParaValue("Lot"), "S5");
    // The designer's own label is not the request's.
    EXPECT_TRUE(startUp->MainWindow()->FileName.isEmpty());
    EXPECT_TRUE(startUp->MainWindow()->LabelPrint()->Paras.empty());
    // The service has to end before the capture it prints on is taken away.
    startUp.reset();
    Printer().RemoveCapture(capture);
}

} // namespace
