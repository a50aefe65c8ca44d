#include "binding/scan/fm_scan_set.h"
#include "binding/scan/fm_scan_work.h"
#include "common/combo_popup.h"
#include "label/print_fixture.h"
#include "label_holder_child.h"
#include "pty_scanner.h"
#include "user_gestures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace zentrik::test {

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A label whose Code 128 shows the parameter Code and the serial number SN1, saved to a file that
// the window saves again after every print.
class ScanWorkTest : public ::testing::Test {
protected:
    ScanWorkTest() {
        fx.doc.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("Code"), QString(), 0));
        fx.AddSN(QStringLiteral("00001"), QStringLiteral("99999"));
        fx.AddCode128(QStringLiteral("[#%Code%#]-[#&SN1&#]"));
        labelFile = fx.folder.FilePath(QStringLiteral("scan.vlbl"));
        fx.doc.SaveToFile(labelFile);
        set.ParaName = QStringLiteral("Code");
        set.Prefix = QStringLiteral("A");
        set.Suffix = QStringLiteral("Z");
        set.RepeatCnt = 2;
        set.IsSave = 1;
        set.FileName = fx.folder.FilePath(QStringLiteral("records.txt"));
        TWorkHooks hooks;
        hooks.saveAfterPrint = [this] { fx.doc.SaveToFile(labelFile); };
        hooks.labelFile = [this] { return labelFile; };
        hooks.saveAfterSettings = [this] { ++settingsSaves; };
        hooks.selectParaName = [](TLabelPrint&, QString& name) {
            name = QStringLiteral("Code");
            return true;
        };
        hooks.saveFileName = [this](QWidget*, const QString& filter, const QString&) {
            fileFilter = filter;
            return QStringLiteral("  scans.txt ");
        };
        window = std::make_unique<TFmScanWork>(hooks);
        window->SetData(&set, &fx.doc);
        window->show();
    }

    void Scan(const QString& text) {
        TypeOverField(window->txtBar, text);
        QTest::keyClick(window->txtBar, Qt::Key_Return);
    }

    QString StoredSN() const {
        TLabelPrint stored;
        stored.LoadFromFile(labelFile);
        return stored.GetSNCur(QStringLiteral("SN1"));
    }

    PrintFixture fx;
    RecordedMessages messages;
    TLabelScanSet set;
    QString labelFile;
    QString fileFilter;
    int settingsSaves = 0;
    std::unique_ptr<TFmScanWork> window;
};

} // namespace

TEST_F(ScanWorkTest, KeyboardScanSetsLogsRecordsPrintsAndSaves) {
    ClickAction(window->ActionStart);
    QTest::mouseClick(window->txtBar, Qt::LeftButton);
    QTest::keyClicks(window->txtBar, QStringLiteral(" 123 "));
    QTest::keyClick(window->txtBar, Qt::Key_Enter);
    EXPECT_EQ(fx.doc.GetParaValue(QStringLiteral("Code")), "A123Z");
    EXPECT_EQ(window->cxMemo1->toPlainText(),
              QStringList({"前缀:A", "扫描内容:123", "后缀:Z", QString(49, '-')}).join('\n'));
    EXPECT_EQ(ReadBytes(set.FileName), "A123Z\r\n");
    ASSERT_EQ(fx.capture->PageCount(), 1);
    EXPECT_EQ(fx.capture->Copies(), 2);
    EXPECT_EQ(fx.DecodeCells(), QStringList{"A123Z-00001"});
    EXPECT_EQ(StoredSN(), "00002");
    EXPECT_TRUE(window->txtBar->text().isEmpty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ScanWorkTest, RecordFileKeepsAnExistingByteOrderMark) {
    QFile file(set.FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFold\r\n");
    file.close();
    ClickAction(window->ActionStart);
    Scan(QStringLiteral("123"));
    Scan(QStringLiteral("4"));
    EXPECT_EQ(ReadBytes(set.FileName), "\xEF\xBB\xBFold\r\nA123Z\r\nA4Z\r\n");
}

TEST_F(ScanWorkTest, EnterWithoutACodeOrWhileNotWorkingDoesNothing) {
    struct Case {
        bool working;
        QString text;
    };
    for (const Case& c : {Case{true, ""}, Case{true, "   "}, Case{false, "123"}}) {
        if (c.working != window->IsWorking)
            ClickAction(c.working ? window->ActionStart : window->ActionStop);
        Scan(c.text);
        EXPECT_EQ(window->txtBar->text(), c.text);
    }
    EXPECT_TRUE(window->cxMemo1->toPlainText().isEmpty());
    EXPECT_EQ(fx.capture->PageCount(), 0);
    EXPECT_FALSE(QFile::exists(set.FileName));
}

TEST_F(ScanWorkTest, UnknownParameterStopsTheScanBeforeItsLog) {
    set.ParaName = QStringLiteral("X");
    ClickAction(window->ActionStart);
    Scan(QStringLiteral("123"));
    EXPECT_EQ(messages.Texts(), QStringList{"参数 [X] 不存在!"});
    EXPECT_TRUE(messages.shown.front().besideInput) << "the next scan's Enter must not close it";
    EXPECT_TRUE(window->cxMemo1->toPlainText().isEmpty());
    EXPECT_FALSE(QFile::exists(set.FileName));
    EXPECT_EQ(fx.capture->PageCount(), 0);
    EXPECT_EQ(window->txtBar->text(), "123");
}

TEST_F(ScanWorkTest, UnwritableRecordFileFailsAfterTheLogWithNothingPrinted) {
    set.FileName = fx.folder.Path();
    ClickAction(window->ActionStart);
    Scan(QStringLiteral("123"));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(window->cxMemo1->toPlainText().split('\n').size(), 4);
    EXPECT_EQ(fx.capture->PageCount(), 0);
    EXPECT_EQ(window->txtBar->text(), "123");
    EXPECT_EQ(StoredSN(), "00001");
}

TEST_F(ScanWorkTest, ActionsFollowTheWorkingStateAndClosingWaitsForStop) {
    const auto enabled = [this] {
        return QList<bool>{window->ActionStart->isEnabled(), window->ActionStop->isEnabled(),
                           window->ActionSetting->isEnabled(), window->ActionExit->isEnabled()};
    };
    EXPECT_EQ(enabled(), (QList<bool>{true, false, true, true}));
    ClickAction(window->ActionStart);
    EXPECT_EQ(enabled(), (QList<bool>{false, true, false, false}));
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(messages.Texts(), QStringList{"请先停止工作"});
    EXPECT_EQ(messages.shown.front().caption, "");
    EXPECT_FALSE(messages.shown.front().besideInput) << "not a scan's message: it waits for its OK";
    ClickAction(window->ActionStop);
    EXPECT_EQ(enabled(), (QList<bool>{true, false, true, true}));
    ClickAction(window->ActionExit);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
}

// The window decides from its state before the stop-work message: a click on Stop that comes in
// as the message's box closes stops the work, and the window stays open.
TEST_F(ScanWorkTest, StopClickedAsTheStopWorkMessageClosesKeepsTheWindowOpen) {
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"close request", [this] { window->close(); }},
        {"Escape in the field", [this] { QTest::keyClick(window->txtBar, Qt::Key_Escape); }},
    };
    messages.whileShown = [this] { ClickAction(window->ActionStop); };
    for (const auto& [name, closeWindow] : cases) {
        window->show();
        ClickAction(window->ActionStart);
        closeWindow();
        EXPECT_TRUE(window->isVisible()) << name;
        EXPECT_FALSE(window->IsWorking) << name;
    }
    EXPECT_EQ(messages.Texts(), QStringList(2, "请先停止工作"));
}

// A scan refused as a repeat leaves its code in sight but selected, so the scanner's next code,
// typed straight after the refusal, replaces it and prints on its own.
TEST_F(ScanWorkTest, TheCodeAfterARefusedRepeatReplacesTheRefusedOne) {
    set.Prefix.clear();
    set.Suffix.clear();
    set.IsSave = 0;
    set.RepeatCnt = 1;
    fx.AddSaveItem("SN_200", "Code", "[#%Code%#]");
    ClickAction(window->ActionStart);
    QTest::mouseClick(window->txtBar, Qt::LeftButton);
    EXPECT_EQ(ScanByKeyboard(window->txtBar, {"A004", "A004", "A007", "A007", "A009"}),
              QStringList({"", "[A004]", "", "[A007]", ""}));
    EXPECT_EQ(fx.Recorded("SN_200"), QStringList({"A004", "A007", "A009"}));
    EXPECT_EQ(fx.DecodeCells(), QStringList({"A004-00001", "A007-00002", "A009-00003"}));
    EXPECT_EQ(messages.Texts(), QStringList({"不能重复打印,(Code:A004)", "不能重复打印,(Code:A007)"}));
}

TEST_F(ScanWorkTest, TwoHundredScansPrintTwoHundredSerialValues) {
    set.IsSave = 0;
    set.RepeatCnt = 1;
    fx.capture->KeepPages = false;
    ClickAction(window->ActionStart);
    std::set<QString> serials;
    for (int i = 0; i < 200; ++i) {
        serials.insert(fx.doc.SNs.front()->ValueCur);
        Scan(QString::number(i));
    }
    EXPECT_EQ(fx.capture->PageCount(), 200);
    EXPECT_EQ(serials.size(), 200u);
    EXPECT_EQ(StoredSN(), "00201");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ScanWorkTest, SettingsDialogReadsAndWritesTheScanSettings) {
    set.ComPort = 3;
    set.ComBaud = 1;
    set.EnableCom = 1;
    QString shown;
    const QString recordFile = set.FileName;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFmScanSet*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = QStringList{dialog->txtParaName->text(),   dialog->txtCnt->text(),
                            dialog->cmbCom->currentText(), dialog->cmbBaud->currentText(),
                            dialog->txtPrefix->text(),     dialog->txtSuffix->text(),
                            dialog->txtFileName->text()}
                    .join('|');
        EXPECT_EQ(dialog->cmbCom->count(), 24);
        EXPECT_TRUE(dialog->ckEnableCom->isChecked());
        EXPECT_TRUE(dialog->ckIsSave->isChecked());
        dialog->txtParaName->clear();
        Click(dialog->btSelectPara);
        TypeOverAndLeave(dialog->txtCnt, "5");
        TypeOverAndLeave(dialog->txtPrefix, "  P ");
        TypeOverAndLeave(dialog->txtSuffix, " S");
        Tick(dialog->ckIsSave, false);
        Tick(dialog->ckEnableCom, false);
        ChooseByMouse(dialog->cmbBaud, 3);
        Click(dialog->btSelectFile);
        ClickAction(dialog->ActionSave);
    });
    ClickAction(window->ActionSetting);
    EXPECT_EQ(shown, QString::fromUtf8("Code|2|COM4|57600|A|Z|") + recordFile);
    EXPECT_EQ(fileFilter, "文本文件(*.txt)|*.txt");
    EXPECT_EQ(settingsSaves, 1);
    EXPECT_EQ(set.ParaName, "Code");
    EXPECT_EQ(set.RepeatCnt, 5);
    EXPECT_EQ(set.Prefix, "P");
    EXPECT_EQ(set.Suffix, "S");
    EXPECT_EQ(set.IsSave, 0);
    EXPECT_EQ(set.EnableCom, 0);
    EXPECT_EQ(set.ComPort, 3);
    EXPECT_EQ(set.ComBaud, 3);
    EXPECT_EQ(set.FileName, "scans.txt");
}

TEST_F(ScanWorkTest, SettingsCancelAndClearFile) {
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFmScanSet*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Click(dialog->btClearFile);
        EXPECT_TRUE(dialog->txtFileName->text().isEmpty());
        TypeOverAndLeave(dialog->txtPrefix, "Q");
        ClickAction(dialog->ActionCancel);
    });
    ClickAction(window->ActionSetting);
    EXPECT_EQ(settingsSaves, 0);
    EXPECT_EQ(set.Prefix, "A");
    EXPECT_EQ(set.FileName, fx.folder.FilePath(QStringLiteral("records.txt")));
}

namespace {

// A scanner on a pseudo-terminal pair that COM3 opens.
class SerialScanTest : public ScanWorkTest {
protected:
    SerialScanTest() {
        set.EnableCom = 1;
        set.ComPort = 2;
        set.ComBaud = 4;
        set.IsSave = 0;
        set.RepeatCnt = 1;
    }
    ~SerialScanTest() override { ClickAction(window->ActionStop); }

    void Send(const QByteArray& bytes) { scanner.Send(window->CommScan(), bytes); }

    // A keyboard-wedge scanner types the code into whatever has the keyboard and ends it with
    // Enter.
    void KeyboardScan(const QString& code) {
        QWidget* target = QApplication::focusWidget();
        EXPECT_EQ(target, window->txtBar) << "the keyboard stays in the code field";
        if (!target)
            return;
        TypeKeys(target, code);
        QTest::keyClick(target, Qt::Key_Return);
    }

    // Types the first code with the keyboard in the field while another program holds the label;
    // during runs inside that scan's wait for the label (its timer goes with the test if it never
    // does).
    void ScanFirstDuringTheWait(const QString& first, const std::function<void()>& during) {
        QApplication::setActiveWindow(window.get());
        QTest::mouseClick(window->txtBar, Qt::LeftButton);
        QTimer duringWait;
        duringWait.setSingleShot(true);
        QObject::connect(&duringWait, &QTimer::timeout, during);
        duringWait.start(0);
        KeyboardScan(first);
    }

    // The busy box of a print that waits for its label, when one shows.
    static QWidget* WaitBox() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "PrintWaitBox" && widget->isVisible())
                return widget;
        return nullptr;
    }

    PtyScanner scanner{QStringLiteral("COM3")};
};

} // namespace

// The run of the child process; skipped in an ordinary run of the tests.
TEST(LabelHolderProcess, Hold) {
    RunLabelHolderIfAsked();
    GTEST_SKIP() << "runs only as the child of a scan test";
}

// Another program prints the label while codes come from both scanners: every scan waits its turn
// and, once the label is free, prints once with its own code, in the order they came; the busy box
// took none of the scanner's keys, and the record file holds the keyboard scans that printed.
TEST_F(SerialScanTest, ScansWhileTheLabelIsHeldPrintInTurnWithTheirOwnCodes) {
    set.IsSave = 1;
    ClickAction(window->ActionStart);
    LabelHolderChild holder(labelFile);
    ASSERT_TRUE(holder.Holds());
    bool boxShown = false;
    ScanFirstDuringTheWait("K1", [&] {
        boxShown = WaitBox() != nullptr;
        Send("S1");
        KeyboardScan("K2");
        Send("S2");
        KeyboardScan("K3");
        EXPECT_EQ(fx.capture->PageCount(), 0) << "nothing prints while the label is held";
        EXPECT_FALSE(QFile::exists(set.FileName)) << "no scan is recorded before it prints";
        EXPECT_EQ(window->txtBar->text(), "") << "every code left the field with its Enter";
        holder.Release();
    });
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(WaitBox(), nullptr);
    EXPECT_EQ(fx.DecodeCells(),
              QStringList({"AK1Z-00001", "S1-00002", "AK2Z-00003", "S2-00004", "AK3Z-00005"}));
    EXPECT_EQ(ReadBytes(set.FileName), "AK1Z\r\nAK2Z\r\nAK3Z\r\n");
    EXPECT_EQ(StoredSN(), "00006");
    EXPECT_TRUE(window->ActionStop->isEnabled());
    EXPECT_EQ(messages.Texts(), QStringList());
}

// The busy box of a scan that waits for its label bears the scan window's caption and stands
// beside the window, where it stood untitled over the window and half its code field, so that the
// window looked hung.
TEST_F(SerialScanTest, TheBusyBoxStandsBesideTheWindowWithItsCaption) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->setGeometry(QRect(screen.topLeft(), QSize(screen.width() / 2, 272)));
    ClickAction(window->ActionStart);
    LabelHolderChild holder(labelFile);
    ASSERT_TRUE(holder.Holds());
    QString title;
    QRect box;
    ScanFirstDuringTheWait("K1", [&] {
        if (QWidget* shown = WaitBox()) {
            title = shown->windowTitle();
            box = shown->frameGeometry();
        }
        holder.Release();
    });
    ASSERT_FALSE(box.isNull()) << "the scan waited";
    EXPECT_EQ(title, "扫描打印");
    EXPECT_FALSE(box.intersects(window->frameGeometry()));
    EXPECT_EQ(fx.DecodeCells(), QStringList{"AK1Z-00001"});
}

// Cancelling the wait prints none of the scans that waited: the first keyboard code goes back
// into the field, a message names the others, and the record file gets no line.
TEST_F(SerialScanTest, ACancelledWaitDropsTheWaitingScansAndNamesThem) {
    set.IsSave = 1;
    ClickAction(window->ActionStart);
    LabelHolderChild holder(labelFile);
    ASSERT_TRUE(holder.Holds());
    ScanFirstDuringTheWait("K1", [&] {
        Send("S1");
        KeyboardScan("K2");
        QWidget* box = WaitBox();
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
    });
    holder.Release();
    EXPECT_EQ(fx.capture->PageCount(), 0);
    EXPECT_FALSE(QFile::exists(set.FileName));
    EXPECT_EQ(window->txtBar->text(), "K1");
    EXPECT_EQ(messages.Texts(), QStringList{"已取消等待,以下扫描未打印:S1, K2"});
    EXPECT_EQ(StoredSN(), "00001");
}

TEST_F(SerialScanTest, EveryQuietGapEndsOneScan) {
    ClickAction(window->ActionStart);
    ASSERT_TRUE(window->IsWorking);
    Send(QByteArray("12 3\r\n"));
    EXPECT_EQ(fx.doc.GetParaValue(QStringLiteral("Code")), "12 3\r\n");
    Send(QByteArray("456"));
    EXPECT_EQ(fx.doc.GetParaValue(QStringLiteral("Code")), "456");
    Send(QByteArray("78\0"
                    "9",
                    4));
    EXPECT_EQ(fx.doc.GetParaValue(QStringLiteral("Code")), "78");
    EXPECT_EQ(window->cxMemo1->toPlainText(), QStringLiteral("31 32 20 33 0d 0a \n34 35 36 \n37 38 00 39 "));
    EXPECT_EQ(fx.capture->PageCount(), 3);
    EXPECT_EQ(StoredSN(), "00004");
    ClickAction(window->ActionStop);
    EXPECT_FALSE(window->CommScan().IsOpen());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SerialScanTest, APortThatCannotOpenLeavesTheWindowNotWorking) {
    const std::vector<std::pair<int, QByteArray>> cases = {{36, QByteArray()}, {4, "/nonexistent/tty"}};
    for (const auto& [port, device] : cases) {
        set.ComPort = port;
        qputenv("ZENTRIK_COM5", device);
        ClickAction(window->ActionStart);
        EXPECT_FALSE(window->IsWorking);
        EXPECT_TRUE(window->ActionStart->isEnabled());
    }
    qunsetenv("ZENTRIK_COM5");
    ASSERT_EQ(messages.shown.size(), 2u);
    for (const auto& shown : messages.shown) {
        EXPECT_EQ(shown.text, "打开串口错误");
        EXPECT_EQ(shown.caption, "错误");
    }
}

// At most a hundred scans wait behind the one that waits for its label: one more is refused with
// a message naming it, and its code stays in the field; the others print.
TEST_F(SerialScanTest, AScanBeyondTheWaitingOnesIsRefusedByName) {
    fx.capture->KeepPages = false;
    ClickAction(window->ActionStart);
    LabelHolderChild holder(labelFile);
    ASSERT_TRUE(holder.Holds());
    ScanFirstDuringTheWait("0", [&] {
        for (int i = 1; i <= 101; ++i)
            KeyboardScan(QString::number(i));
        EXPECT_EQ(messages.Texts(), QStringList{"等待打印的扫描过多,此扫描未打印:101"});
        holder.Release();
    });
    EXPECT_EQ(fx.capture->PageCount(), 101);
    EXPECT_EQ(StoredSN(), "00102");
    EXPECT_EQ(window->txtBar->text(), "101");
}

} // namespace zentrik::test
