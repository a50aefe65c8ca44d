/*
 * Tests the print server window: automatic and manual start, the port rules, the log, the language
 * texts and the short name list. Each test stores its settings first and creates the window
 * afterwards, because the window starts from the stored values and may begin listening at once.
 * Log times come from a fixed clock, and the configuration folder is redirected to a temporary one
 * so the automatic start entry stays out of the user's own. Several checks connect to the service
 * over a real socket.
 */
#include "binding/print_service/fm_path_item_list.h"
#include "binding/print_service/fm_print_server.h"
#include "label/foundation/glang.h"
#include "platform/shell.h"
#include "print_service_support.h"
#include "common/socket_client.h"
#include "user_gestures.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

using namespace zentrik;
using namespace zentrik::test;

namespace {

// Makes log lines predictable: with this time each one begins with 13:05:09.
QDateTime FixedClock() {
    return QDateTime(QDate(2026, 3, 4), QTime(13, 5, 9));
}

class FmPrintServerTest : public testing::Test {
protected:
    // Set before any window exists, as the automatic start entry is looked up below this folder.
    // The destructor removes the variable so that later tests do not inherit a deleted folder.
    FmPrintServerTest() { qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); }
    ~FmPrintServerTest() override { qunsetenv("XDG_CONFIG_HOME"); }

    void StoreSettings(const QString& autoRun, int port) {
        fixture.settings->Change([&](TSettingValues& v) {
            v.AutoRun = autoRun;
            v.SvrPort = port;
        });
        // Written to disk, not just changed in memory, because MakeWindow does not hand these
        // settings to the window.
        fixture.settings->WriteSetting();
    }
    std::unique_ptr<TFmPrintServer> MakeWindow() {
        auto window = std::make_unique<TFmPrintServer>(fixture.printer.Routine(), nullptr, FixedClock);
        window->show();
        return window;
    }
    // Reads the file again through a new object, so it shows what was saved and not what is in
    // memory.
    TSettingValues Stored() const { return TGSET(fixture.settings->FileName()).Values(); }

    ServiceFixture fixture;
    RecordedMessages messages;
    QTemporaryDir config;
};

TEST_F(FmPrintServerTest, WithoutAutomaticStartTheServiceWaits) {
    StoreSettings("0", 12345);
    const auto window = MakeWindow();
    EXPECT_FALSE(window->IsActive());
    EXPECT_FALSE(window->AutoStarted());
    EXPECT_EQ(window->txtPort->value(), 12345);
    EXPECT_FALSE(window->cbAutoRun->isChecked());
    EXPECT_TRUE(window->ActStart->isEnabled());
    EXPECT_TRUE(window->txtPort->isEnabled());
    EXPECT_FALSE(window->ActStop->isEnabled());
    // Showing the stored values wrote nothing back.
    EXPECT_FALSE(QFile::exists(AutoRunEntryPath("Zentrik")));
}

TEST_F(FmPrintServerTest, AutomaticStartListensAndServes) {
    const int port = test::UnusedServicePort();
    StoreSettings("1", port);
    const auto window = MakeWindow();
    ASSERT_TRUE(window->IsActive());
    EXPECT_TRUE(window->AutoStarted());
    EXPECT_FALSE(window->ActStart->isEnabled());
    EXPECT_FALSE(window->txtPort->isEnabled());
    EXPECT_TRUE(window->ActStop->isEnabled());
    const QString label = fixture.MakeLabel("a.zlt");
    // Even a refusal proves that the service is listening and answering: a bare file name comes
    // back as a file that does not exist.
    EXPECT_EQ(QString::fromUtf8(Request(uint16_t(port), "{\"FILE_NAME\":\"a.zlt\"}")),
              QString::fromUtf8("NG,文件 a.zlt 不存在"));
    Click(window->btStop);
    EXPECT_FALSE(window->IsActive());
    // Stopping has to release the port, so that a new connection fails.
    EXPECT_FALSE(SocketClient(uint16_t(port)).Connected());
}

TEST_F(FmPrintServerTest, AutomaticStartLeavesAPortThatAnswersAlone) {
    QTcpServer other;
    // Port 0 lets the system pick a free port, which stays occupied as long as this server lives.
    ASSERT_TRUE(other.listen(QHostAddress::AnyIPv4, 0));
    StoreSettings("1", other.serverPort());
    const auto window = MakeWindow();
    // The port already answers, so the automatic start backs off, and the window comes up with its
    // service stopped.
    EXPECT_FALSE(window->IsActive());
    EXPECT_FALSE(window->AutoStarted());
}

TEST_F(FmPrintServerTest, AStoredPortBelowAThousandOnlyStopsTheService) {
    StoreSettings("1", 80);
    const auto window = MakeWindow();
    EXPECT_FALSE(window->IsActive());
    EXPECT_FALSE(window->AutoStarted());
    // During an automatic start the refusal goes to the log instead of a message box, which would
    // hold up an unattended start.
    EXPECT_EQ(window->txtRec->toPlainText(), QString::fromUtf8("13:05:09 端口号不能小于1000"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FmPrintServerTest, StartRefusesALowPortWithAMessage) {
    StoreSettings("0", 999);
    const auto window = MakeWindow();
    // The same rule as for the automatic start, but here the user clicked, so a message is shown.
    // 999 is the highest refused port.
    Click(window->btStart);
    EXPECT_FALSE(window->IsActive());
    EXPECT_EQ(messages.Texts(), QStringList({QString::fromUtf8("端口号不能小于1000")}));
}

TEST_F(FmPrintServerTest, PortAndAutomaticStartAreStoredAtOnce) {
    StoreSettings("0", 12345);
    const auto window = MakeWindow();
    // Neither the port nor the check box waits for the window to close; each change can be read
    // from the file right away.
    TypeOverField(window->txtPort, "23456");
    EXPECT_EQ(Stored().SvrPort, 23456);
    Tick(window->cbAutoRun, true);
    EXPECT_EQ(Stored().AutoRun, "1");
    // Ticking the box also creates the entry that starts the program with the session, and
    // clearing it removes the entry again.
    EXPECT_TRUE(QFile::exists(AutoRunEntryPath("Zentrik")));
    Tick(window->cbAutoRun, false);
    EXPECT_EQ(Stored().AutoRun, "0");
    EXPECT_FALSE(QFile::exists(AutoRunEntryPath("Zentrik")));
}

TEST_F(FmPrintServerTest, LinesFromConnectionThreadsReachTheWindow) {
    StoreSettings("0", 12345);
    const auto window = MakeWindow();
    window->LogMsg_self("first");
    // Joined before the events are processed, so the line is already on its way; the window then
    // shows it from its own thread, the only one allowed to touch widgets.
    std::thread([&] { window->LogMsg_self(QString::fromUtf8("从线程")); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->txtRec->toPlainText(), QString::fromUtf8("13:05:09 first\n13:05:09 从线程"));
}

// The window keeps the recent lines only, however long the service runs.
TEST_F(FmPrintServerTest, TheWindowKeepsABoundedNumberOfRecentLines) {
    StoreSettings("0", 12345);
    const auto window = MakeWindow();
    // Five lines more than fit: 0 to 4 fall off the top, and 5 becomes the first one. The line
    // break in the check below tells 5 from 50.
    for (int i = 0; i < TFmPrintServer::kMaxShownLines + 5; ++i)
        window->LogMsg_self(QString::number(i));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->txtRec->blockCount(), TFmPrintServer::kMaxShownLines);
    EXPECT_TRUE(window->txtRec->toPlainText().startsWith("13:05:09 5\n"));
}

TEST_F(FmPrintServerTest, LanguageSectionsOfEveryLanguageFile) {
    StoreSettings("0", 12345);
    for (const char* file : {"chinese.txt", "english.txt", "Korean.txt", "portugal.txt"}) {
        TGLang language;
        language.LoadFile(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/") + file);
        for (const char* section : {"FmPrintServer", "FmPathItemList", "TFmPathItemEdit"})
            EXPECT_FALSE(language.FindNode(section).IsNull()) << file << " " << section;
        // The default is an empty string, so a key missing from the file shows up as empty and is
        // named in the failure output.
        for (const TPrintServiceTexts::Key& key : TPrintServiceTexts::Keys())
            EXPECT_NE(language.Text("FmPrintServer", key.key, QString()), QString())
                << file << " " << key.key;
    }
    TGLang english;
    english.LoadFile(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/english.txt"));
    TGLang* previous = gLang;
    // Swapped in just while the window is built, as that is when it takes its texts, and put back
    // before the checks.
    gLang = &english;
    const auto window = MakeWindow();
    gLang = previous;
    EXPECT_EQ(window->windowTitle(), "Print Server");
    EXPECT_EQ(window->ActStart->text(), "Start");
    EXPECT_EQ(window->btStart->text(), "Start");
    // The words around the client's address keep their blanks.
    EXPECT_EQ(window->Texts().sMsgClient + "1.2.3.4" + window->Texts().sMsgConnected,
              "Client 1.2.3.4 connected");
    EXPECT_EQ(window->Texts().sMsgPrintCompleted, "Printing completed");
}

TEST_F(FmPrintServerTest, TheShortNameListOpensWithTheSettings) {
    StoreSettings("0", 12345);
    fixture.SetShortNames({{"a", "/x/a.zlt"}});
    const auto window = MakeWindow();
    QStringList shown;
    // Queued before the click because the list opens modally and holds it up. The rows are
    // collected while the list is open, and ActionExit then closes it so that the click can
    // return.
    QTimer::singleShot(0, [&] {
        for (const TPathItem& row : window->FmPathItemList()->Rows())
            shown.append(row.Name + '=' + row.Path);
        ClickAction(window->FmPathItemList()->ActionExit);
    });
    Click(window->btList);
    EXPECT_EQ(shown, QStringList({"a=/x/a.zlt"}));
    EXPECT_FALSE(window->FmPathItemList()->isVisible());
}

} // namespace
