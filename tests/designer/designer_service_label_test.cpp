// The designer and the print service of its own process on one label: prints from the window start
// from the serial numbers the service left in the file, and wait for the service's jobs with the
// window's events going on.
#include "binding/data_table/fm_data.h"
#include "binding/lists/fm_paras.h"
#include "binding/lists/fm_sn_edit.h"
#include "binding/lists/fm_sn_list.h"
#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "binding/scan/fm_scan_work.h"
#include "binding/scan/fm_search_work.h"
#include "common/print_records.h"
#include "common/socket_client.h"
#include "designer/dialogs/fm_preview.h"
#include "designer/dialogs/fm_print_count_data.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "dialog_fixture.h"
#include "label/document/label_file_locks.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "label/foundation/file_routines.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "label/foundation/printer.h"
#include "platform/exception.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace zentrik;

namespace {

const QString kPrinted = QStringLiteral("OK,打印完成");

// One request to print the label, as a client program sends it; the reply is everything before the
// server closes.
QString Request(uint16_t port, const QString& label) {
    return QString::fromUtf8(
        test::Request(port, QStringLiteral("{\"FILE_NAME\":\"%1\"}").arg(label).toUtf8()));
}

QString Serial(int n) {
    return QStringLiteral("A-%1").arg(n, 5, 10, QLatin1Char('0'));
}

// The print service of the window's own process, printing through the label's document.
class DocumentService {
public:
    DocumentService() { server_.Start(0); }
    uint16_t Port() const { return server_.Port(); }
    // count requests for the label, one after the other, each of them expected to print.
    void Print(const QString& label, int count) {
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(Request(Port(), label), kPrinted);
    }

private:
    TPrintRequestHandler handler_{*gSet, DocumentPrinter(), [](const QString&) {}};
    TPrintServer server_{handler_};
};

class DesignerServiceLabelTest : public ::testing::Test, public test::DialogFixture {
protected:
    void SetUp() override { Printer().InstallCapture(capture); }
    void TearDown() override {
        startUp.reset();
        Printer().RemoveCapture(capture);
    }

    // A label that prints its serial number onto the capture and records it in the unique column.
    QString WriteLabel(const QString& name, const QString& recordTable = "rec") {
        TLabelPrint label;
        label.IsDefPrinter = false;
        label.PrinterName = capture->Name();
        label.DPI = 50;
        label.Width = label.PaperWidth = Length::FromMm(40);
        label.Height = label.PaperHeight = Length::FromMm(20);
        for (const char* name : {"SN1", "SN2"}) {
            auto sn = std::make_unique<TLabelSN>(name);
            sn->Prefix = "A-";
            sn->ValueFirst = sn->ValueCur = "1";
            sn->ValueLast = "99999";
            label.SNs.push_back(std::move(sn));
        }
        label.Paras.push_back(std::make_unique<TLabelPara>("Code", "", 0));
        label.LabelScanSet->ParaName = "Code";
        auto text = std::make_unique<TLabelText>(&label);
        text->SetText("[#&SN1&#] [#&SN2&#] [#%Code%#]");
        label.Items.push_back(std::move(text));
        label.SaveTableName = recordTable;
        label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "SN", "[#&SN1&#]"));
        const QString path = folder.FilePath(name);
        label.SaveToFile(path);
        return path;
    }

    TFmMainDesign& Open(const QString& path) {
        startUp->CreateWindows({path});
        TFmMainDesign& main = *startUp->MainWindow();
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        return main;
    }

    // Eight clients print the label through the service while the window prints it its own way
    // (windowPrints returns the records it printed): every serial prints once, in one run.
    void PrintBesideServiceClients(const std::function<int(TFmMainDesign&)>& windowPrints);

    // The recorded serials in their order, whichever print wrote them first.
    QStringList Recorded() const {
        QStringList values = test::RecordedSerials(folder.Path());
        values.sort();
        return values;
    }

    std::shared_ptr<TPageCapture> capture = std::make_shared<TPageCapture>("DesignerCapture", 50, 50);
};

// Runs answer on the modal window of that class once it shows; other modal windows before it are
// left alone.
template <class T> void WhenShown(std::function<void(T&)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)]() mutable {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal) {
            WhenShown<T>(std::move(answer));
            return;
        }
        answer(*modal);
    });
}

// Answers the quantity dialog with the records typed in once it shows; a wait box before it is
// left to end by itself.
void AnswerRecordsWhenAsked(int records) {
    WhenShown<TFmPrintCountData>([records](TFmPrintCountData& dialog) {
        QTest::keyClick(dialog.txtRecordCount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog.txtRecordCount, QString::number(records));
        QTest::keyClick(dialog.txtRecordCount, Qt::Key_Return);
    });
}

// The busy box of a print or save that waits, when one shows: over the window it blocks, or beside
// a work window that goes on taking scans.
QProgressDialog* ShownWaitBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "PrintWaitBox" && widget->isVisible())
            return qobject_cast<QProgressDialog*>(widget);
    return nullptr;
}

// Clicks Cancel on the busy box once a print or save waits for the label.
void CancelTheWait() {
    WhenShown<QProgressDialog>([](QProgressDialog& box) {
        ASSERT_EQ(box.objectName(), "PrintWaitBox");
        QTest::mouseClick(box.findChild<QPushButton*>(), Qt::LeftButton);
    });
}

// Ctrl+P on the canvas, as a user starts a print.
void PressPrint(TFmMainDesign& main) {
    QApplication::setActiveWindow(&main);
    main.aDesigner->setFocus();
    QTest::keyClick(main.aDesigner, Qt::Key_P, Qt::ControlModifier);
}

void PressSave(TFmMainDesign& main) {
    QApplication::setActiveWindow(&main);
    main.aDesigner->setFocus();
    QTest::keyClick(main.aDesigner, Qt::Key_S, Qt::ControlModifier);
}

// Opens the serial-number list from its toolbar button, double-clicks the serial's row, types the
// new current value into the editor (after whileEditorOpen) and confirms it, then (after
// beforeClose) closes the list, which saves the label.
void EditSerial(TFmMainDesign& main, int row, const QString& value,
                const std::function<void()>& beforeClose = {},
                const std::function<void()>& whileEditorOpen = {}) {
    WhenShown<TFmSNList>([row, value, beforeClose, whileEditorOpen](TFmSNList& list) {
        WhenShown<TFmSNEdit>([value, whileEditorOpen](TFmSNEdit& edit) {
            if (whileEditorOpen)
                whileEditorOpen();
            QTest::keyClick(edit.ValueCur, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit.ValueCur, value);
            QTest::mouseClick(edit.btOK, Qt::LeftButton);
        });
        // The view only acts on a row it saw pressed, as after a person's first click.
        const QPoint at = list.viewS->visualRect(list.viewS->model()->index(row, 0)).center();
        QTest::mouseClick(list.viewS->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewS->viewport(), Qt::LeftButton, {}, at);
        if (beforeClose)
            beforeClose();
        test::ClickAction(list.ActionClose);
    });
    test::ClickAction(main.Action("ActionSNs"));
}

// Opens scan-and-print from its toolbar button, starts it, scans the codes as a keyboard scanner
// types them, then stops and closes it. Returns what the code field held after the last scan.
QString ScanCodes(TFmMainDesign& main, const QStringList& codes) {
    QString left;
    WhenShown<TFmScanWork>([&](TFmScanWork& work) {
        test::ClickAction(work.ActionStart);
        for (const QString& code : codes) {
            QTest::keyClicks(work.txtBar, code);
            QTest::keyClick(work.txtBar, Qt::Key_Return);
        }
        left = work.txtBar->text();
        test::ClickAction(work.ActionStop);
        test::ClickAction(work.ActionExit);
    });
    test::ClickAction(main.Action("ActionScanWork"));
    return left;
}

// The serial numbers' current values as the label file holds them.
QStringList StoredSerials(const QString& path) {
    TLabelPrint stored;
    stored.LoadFromFile(path);
    QStringList values;
    for (const auto& sn : stored.SNs)
        values.append(sn->ValueCur);
    return values;
}

// A second writer of the label file moves every serial number to value.
void MoveStoredSerials(const QString& path, const QString& value) {
    TLabelPrint other;
    other.LoadFromFile(path);
    for (const auto& sn : other.SNs)
        sn->ValueCur = value;
    other.SaveToFile(path);
}

void DesignerServiceLabelTest::PrintBesideServiceClients(
    const std::function<int(TFmMainDesign&)>& windowPrints) {
    constexpr int kClients = 8;
    constexpr int kRequests = 6;
    const QString path = WriteLabel("shared.zlt");
    TFmMainDesign& main = Open(path);
    DocumentService service;

    // The service prints first, so the window's copy of the label is behind the file.
    ASSERT_EQ(Request(service.Port(), path), kPrinted);
    std::mutex mutex;
    QStringList replies;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            for (int i = 0; i < kRequests; ++i) {
                const QString reply = Request(service.Port(), path);
                const std::lock_guard lock(mutex);
                replies.append(reply);
            }
        });
    const int windowRecords = windowPrints(main);
    for (std::thread& client : clients)
        client.join();

    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();
    EXPECT_EQ(replies.count(kPrinted), kClients * kRequests) << replies.filter("NG").value(0).toStdString();
    const int total = 1 + kClients * kRequests + windowRecords;
    QStringList expected;
    for (int i = 1; i <= total; ++i)
        expected.append(Serial(i));
    EXPECT_EQ(Recorded(), expected);
    EXPECT_EQ(StoredSerials(path).front(), QString::number(total + 1));
}

TEST_F(DesignerServiceLabelTest, DesignerPrintsBetweenServiceRequestsContinueTheSerialNumbers) {
    PrintBesideServiceClients([](TFmMainDesign& main) {
        constexpr int kPrints = 3;
        constexpr int kRecords = 2;
        for (int p = 0; p < kPrints; ++p) {
            AnswerRecordsWhenAsked(kRecords);
            PressPrint(main);
        }
        return kPrints * kRecords;
    });
}

TEST_F(DesignerServiceLabelTest, ScansBetweenServiceRequestsContinueTheSerialNumbers) {
    PrintBesideServiceClients([](TFmMainDesign& main) {
        const QStringList codes = {"c1", "c2", "c3", "c4", "c5"};
        EXPECT_EQ(ScanCodes(main, codes), "");
        return int(codes.size());
    });
}

// Ctrl+S and the serial-number list save what the service moved on, except a serial changed in
// the window, which keeps the user's value until it is saved and then moves on in the file.
TEST_F(DesignerServiceLabelTest, SavesTakeTheServicesSerialsExceptOneChangedInTheWindow) {
    const QString path = WriteLabel("saves.zlt");
    TFmMainDesign& main = Open(path);
    DocumentService service;

    service.Print(path, 3);
    PressSave(main);
    EXPECT_EQ(StoredSerials(path), QStringList({"4", "4"})) << "Ctrl+S without a change";
    EXPECT_EQ(messages.shown.size(), 1u) << "the saved message";

    service.Print(path, 2);
    EditSerial(main, 1, "50");
    EXPECT_EQ(StoredSerials(path), QStringList({"6", "50"})) << "the list's save";

    service.Print(path, 1);
    PressSave(main);
    EXPECT_EQ(StoredSerials(path), QStringList({"7", "51"})) << "Ctrl+S after the service went on";
    EXPECT_EQ(Recorded(), QStringList({Serial(1), Serial(2), Serial(3), Serial(4), Serial(5), Serial(6)}));
}

// The service prints on while the serial editor is open, past the value the user then types: the
// list's save asks before it moves the serial back, naming the values printed already, while it
// holds the label, so the service cannot print on between the question and the save; No keeps the
// file's progress. A value ahead of the file is stored without a question.
TEST_F(DesignerServiceLabelTest, ASerialSetBackBehindWhatTheFileHoldsAsksBeforeItIsStored) {
    const QString asked = QStringLiteral(
        "序列号 SN1 的 A-00006 至 A-00009（含）的值可能已经打印过。仍要退回到 A-00006，再次打印这些值吗？");
    const struct {
        const char* name;
        const char* typed;
        TMsgAnswer answer;
        QStringList questions;
        QStringList stored;
    } cases[] = {
        {"No keeps the stored progress", "6", TMsgAnswer::No, {asked}, {"9", "9"}},
        {"Yes moves the serial back", "6", TMsgAnswer::Yes, {asked}, {"6", "9"}},
        {"a value ahead of the file", "12", TMsgAnswer::No, {}, {"12", "9"}},
    };
    int labels = 0;
    for (const auto& c : cases) {
        startUp.reset();
        startUp.emplace();
        // Each label records into a table of its own, where its serials are new.
        ++labels;
        const QString path =
            WriteLabel(QStringLiteral("back%1.zlt").arg(labels), QStringLiteral("rec%1").arg(labels));
        TFmMainDesign& main = Open(path);
        DocumentService service;
        service.Print(path, 2);

        QStringList questions;
        bool askedUnheld = false;
        const TQuestionBoxRoutine recorder =
            SetQuestionBoxRoutine([&](const QString& text, const QString&, TMsgButtons, uint32_t) {
                TLockWait wait = TLockWait::Held;
                const TLabelFileLocks::THold taken =
                    LabelFileLocks().Acquire(path, TLabelFileLocks::Clock::now(), {}, wait);
                askedUnheld = askedUnheld || wait != TLockWait::TimedOut;
                questions.append(text);
                return c.answer;
            });
        EditSerial(main, 0, c.typed, {}, [&] { service.Print(path, 6); });
        SetQuestionBoxRoutine(recorder);
        EXPECT_EQ(questions, c.questions) << c.name;
        EXPECT_FALSE(askedUnheld) << c.name;
        EXPECT_EQ(StoredSerials(path), c.stored) << c.name;
    }
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();
}

// The service prints a serial's last value while the editor is open, and the user then types an
// earlier value or that last value itself: the list's save asks, naming the values from the typed
// one up to and including the stored one, and No keeps the serial used up, so the next request
// prints nothing and no serial prints twice.
TEST_F(DesignerServiceLabelTest, AUsedUpSerialSetBackAndAnsweredNoStaysUsedUp) {
    const struct {
        const char* typed;
        QString question;
    } cases[] = {
        {"6", QStringLiteral("序列号 SN1 的 A-00006 至 A-00008（含）的值可能已经打印过。仍要退回到 A-00006，"
                             "再次打印这些值吗？")},
        {"8", QStringLiteral("序列号 SN1 的 A-00008 至 A-00008（含）的值可能已经打印过。仍要退回到 A-00008，"
                             "再次打印这些值吗？")},
    };
    int labels = 0;
    for (const auto& c : cases) {
        startUp.reset();
        startUp.emplace();
        ++labels;
        const QString path =
            WriteLabel(QStringLiteral("last%1.zlt").arg(labels), QStringLiteral("rec%1").arg(labels));
        {
            TLabelPrint label;
            label.LoadFromFile(path);
            label.SNs.front()->ValueLast = "8";
            label.SaveToFile(path);
        }
        TFmMainDesign& main = Open(path);
        DocumentService service;
        service.Print(path, 2);

        QStringList questions;
        const TQuestionBoxRoutine recorder =
            SetQuestionBoxRoutine([&](const QString& text, const QString&, TMsgButtons, uint32_t) {
                questions.append(text);
                return TMsgAnswer::No;
            });
        EditSerial(main, 0, c.typed, {}, [&] { service.Print(path, 6); });
        SetQuestionBoxRoutine(recorder);
        EXPECT_EQ(questions, QStringList{c.question}) << c.typed;
        TLabelPrint stored;
        stored.LoadFromFile(path);
        EXPECT_EQ(stored.SNs.front()->ValueCur, "8") << c.typed;
        EXPECT_TRUE(stored.SNs.front()->UsedUp) << c.typed;
        EXPECT_TRUE(Request(service.Port(), path).startsWith("NG,")) << c.typed;
        const QStringList expected = {Serial(1), Serial(2), Serial(3), Serial(4),
                                      Serial(5), Serial(6), Serial(7), Serial(8)};
        EXPECT_EQ(test::RecordedSerials(folder.Path(), QStringLiteral("rec%1").arg(labels)), expected)
            << c.typed;
    }
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();
}

// The label's lock file is removed while the set-back question is open, and another program locks
// the one made anew and prints on to 40. Whatever the user answers, the save that follows finds its
// lock gone and writes nothing: the file keeps the other program's progress and the service goes
// on from 40.
TEST_F(DesignerServiceLabelTest, ASaveWhoseLockFileWentWhileItAskedWritesNothing) {
    for (const TMsgAnswer answer : {TMsgAnswer::No, TMsgAnswer::Yes}) {
        startUp.reset();
        startUp.emplace();
        const bool no = answer == TMsgAnswer::No;
        const QString table = no ? QStringLiteral("recNo") : QStringLiteral("recYes");
        const QString path = WriteLabel(no ? "goneNo.zlt" : "goneYes.zlt", table);
        const QString lockPath =
            QFileInfo(path).canonicalPath() + (no ? "/.goneNo.zlt.lock" : "/.goneYes.zlt.lock");
        TFmMainDesign& main = Open(path);
        DocumentService service;
        service.Print(path, 2);

        const TQuestionBoxRoutine recorder =
            SetQuestionBoxRoutine([&](const QString&, const QString&, TMsgButtons, uint32_t) {
                EXPECT_TRUE(QFile::remove(lockPath));
                // Another program's lock: it makes and locks a lock file of its own at the path. Its
                // save is written as that program's would be; this process's saves are refused while
                // its own lock is gone.
                TLabelFileLocks otherProgram;
                const TLabelFileLocks::THold held = otherProgram.Acquire(path);
                EXPECT_TRUE(held.StillLocked());
                TLabelPrint other;
                other.LoadFromFile(path);
                for (const auto& sn : other.SNs)
                    sn->ValueCur = "40";
                WriteFileReplacing(path, other.SaveToString().toUtf8());
                return answer;
            });
        // What the save throws reaches the user through the program's handler.
        QStringList told;
        try {
            EditSerial(main, 0, "6", {}, [&] { service.Print(path, 6); });
        } catch (const Exception& e) {
            told.append(e.Message());
        }
        SetQuestionBoxRoutine(recorder);
        told += messages.Texts();
        messages.shown.clear();
        EXPECT_EQ(told, QStringList{GLangMsg(&TGLang::sMsgLockFileReplaced).arg(lockPath)}) << no;
        EXPECT_EQ(StoredSerials(path), QStringList({"40", "40"})) << no;
        service.Print(path, 1);
        const QStringList expected = {Serial(1), Serial(2), Serial(3), Serial(4), Serial(5),
                                      Serial(6), Serial(7), Serial(8), Serial(40)};
        EXPECT_EQ(test::RecordedSerials(folder.Path(), table), expected) << no;
    }
}

// The label file's data table: every row as "field1/print_cnt", then the cursor.
QStringList StoredTable(const QString& path) {
    TLabelPrint stored;
    stored.LoadFromFile(path);
    TMemTable& table = stored.DataTable();
    QStringList rows;
    for (int r = 0; r < table.RecordCount(); ++r)
        rows.append(table.Value(r, table.FieldIndex("field1")).toString() + "/" +
                    QString::number(table.Value(r, table.FieldIndex("print_cnt")).toInt()));
    rows.append(QString::number(table.RecNo()));
    return rows;
}

// A label that prints each record of its data table, R1 to R5, once and records it; search-and-print
// finds a record by its first field.
QString WriteRowsLabel(const QString& path) {
    TLabelPrint label;
    label.LoadFromFile(path);
    label.SaveItems.front()->Text = "[#(field1)#]";
    label.dataPrintPos1 = 1;
    label.dataMoveStep1 = 1;
    label.dataPrintOnce1 = 1;
    label.LabelSearchSet->FieldName = "字段1";
    for (const char* value : {"R1", "R2", "R3", "R4", "R5"}) {
        label.DataTable().Append();
        label.DataTable().SetFieldValue("field1", value);
        label.DataTable().Post();
    }
    label.DataTable().First();
    label.SaveToFile(path);
    return path;
}

// Opens search-and-print from its toolbar button, enters each code as a keyboard scanner types it,
// then closes it. Returns what the code field held after the last code.
QString SearchCodes(TFmMainDesign& main, const QStringList& codes) {
    QString left;
    WhenShown<TFmSearchWork>([&](TFmSearchWork& work) {
        for (const QString& code : codes) {
            QTest::keyClicks(work.txtBar, code);
            QTest::keyClick(work.txtBar, Qt::Key_Return);
        }
        left = work.txtBar->text();
        test::ClickAction(work.ActionExit);
    });
    test::ClickAction(main.Action("ActionSearchWork"));
    return left;
}

// A label printing each record of its data table once: Ctrl+S in the window keeps the print marks
// and the position the service stored, so the service goes on with the next record and the open
// data window shows them.
TEST_F(DesignerServiceLabelTest, SavesKeepTheServicesPrintMarksAndDataPosition) {
    const QString path = WriteRowsLabel(WriteLabel("rows.zlt"));
    TFmMainDesign& main = Open(path);
    test::ClickAction(main.Action("ActionData"));
    ASSERT_NE(FmData, nullptr);
    DocumentService service;

    service.Print(path, 2);
    PressSave(main);
    EXPECT_EQ(StoredTable(path), QStringList({"R1/1", "R2/1", "R3/0", "R4/0", "R5/0", "3"}));
    const QAbstractItemModel& grid = *FmData->view1->model();
    EXPECT_EQ(grid.index(1, 1).data().toString(), "1") << "the data window shows the marks";
    EXPECT_EQ(FmData->view1->currentIndex().row(), 2) << "and the record printed next";

    service.Print(path, 2);
    EXPECT_EQ(Recorded(), QStringList({"R1", "R2", "R3", "R4"}));
    EXPECT_EQ(StoredTable(path), QStringList({"R1/1", "R2/1", "R3/1", "R4/1", "R5/0", "5"}));
    EXPECT_EQ(messages.shown.size(), 1u) << "the saved message";
}

// Search-and-print finds its record in the data table as the label file holds it, so the save after
// its print keeps the print marks and position the service stored.
TEST_F(DesignerServiceLabelTest, SearchAndPrintKeepsTheServicesPrintMarks) {
    const QString path = WriteRowsLabel(WriteLabel("search.zlt"));
    TFmMainDesign& main = Open(path);
    DocumentService service;

    service.Print(path, 2);
    EXPECT_EQ(SearchCodes(main, {"r4", "R9"}), "");
    EXPECT_EQ(StoredTable(path), QStringList({"R1/1", "R2/1", "R3/0", "R4/1", "R5/0", "5"}));
    service.Print(path, 1);
    EXPECT_EQ(Recorded(), QStringList({"R1", "R2", "R4", "R5"}));
    EXPECT_EQ(messages.shown.size(), 1u) << "the no-match message";
}

// The parameter list's value of the parameter, as its grid shows it.
QString ShownParaValue(TFmParas& paras, const QString& name) {
    const QAbstractItemModel& grid = *paras.viewS->model();
    for (int row = 0; row < grid.rowCount(); ++row)
        if (grid.index(row, 1).data().toString() == name)
            return grid.index(row, 2).data().toString();
    return "no such row";
}

// The print count the data window shows for a row.
QString ShownPrintCount(int row) {
    return FmData->view1->model()->index(row, 1).data().toString();
}

// The serial-number list and its editor, the parameter list and the data window open on what the
// label file holds after the service printed, and the data window follows the file while it is
// open.
TEST_F(DesignerServiceLabelTest, TheListsAndTheDataWindowShowWhatTheServiceStored) {
    const QString path = WriteRowsLabel(WriteLabel("views.zlt"));
    TFmMainDesign& main = Open(path);
    DocumentService service;
    const QByteArray withCode = QStringLiteral("{\"FILE_NAME\":\"%1\",\"P_Code\":\"X7\"}").arg(path).toUtf8();
    EXPECT_EQ(QString::fromUtf8(test::Request(service.Port(), withCode)), kPrinted);
    service.Print(path, 2);

    QString listShows;
    QString editorShows;
    WhenShown<TFmSNList>([&](TFmSNList& list) {
        listShows = list.viewS->model()->index(0, 7).data().toString();
        // The service prints on while the list is open; the editor opens on its value then.
        service.Print(path, 1);
        WhenShown<TFmSNEdit>([&](TFmSNEdit& edit) {
            editorShows = edit.ValueCur->text();
            QTest::mouseClick(edit.btCancel, Qt::LeftButton);
        });
        const QPoint at = list.viewS->visualRect(list.viewS->model()->index(0, 0)).center();
        QTest::mouseClick(list.viewS->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewS->viewport(), Qt::LeftButton, {}, at);
        test::ClickAction(list.ActionClose);
    });
    test::ClickAction(main.Action("ActionSNs"));
    EXPECT_EQ(listShows, "4") << "the list";
    EXPECT_EQ(editorShows, "5") << "the editor";
    EXPECT_EQ(StoredSerials(path), QStringList({"5", "5"})) << "the list's save";

    QString paraShows;
    WhenShown<TFmParas>([&](TFmParas& paras) {
        paraShows = ShownParaValue(paras, "Code");
        test::ClickAction(paras.ActionExit);
    });
    test::ClickAction(main.Action("ActionParas"));
    EXPECT_EQ(paraShows, "X7");

    test::ClickAction(main.Action("ActionData"));
    ASSERT_NE(FmData, nullptr);
    EXPECT_EQ(ShownPrintCount(3), "1") << "the window opens on the marks";
    EXPECT_EQ(FmData->view1->currentIndex().row(), 4) << "and on the record printed next";
    service.Print(path, 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return FmData && ShownPrintCount(4) == "1"; }, 120000))
        << "the open window follows the service";
    EXPECT_EQ(Recorded(), QStringList({"R1", "R2", "R3", "R4", "R5"}));
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();
}

// A print-once table the service printed while the data window was open: a click on a printed row
// and Ctrl+S keep every print mark, so that row is refused rather than printed again.
TEST_F(DesignerServiceLabelTest, ARowClickInTheDataWindowThenSaveKeepsEveryPrintMark) {
    const QString path = WriteRowsLabel(WriteLabel("click.zlt"));
    TFmMainDesign& main = Open(path);
    test::ClickAction(main.Action("ActionData"));
    ASSERT_NE(FmData, nullptr);
    DocumentService service;

    service.Print(path, 3);
    QTableView& grid = *FmData->view1;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(1, 1)).center());
    EXPECT_EQ(grid.currentIndex().row(), 1);
    PressSave(main);
    EXPECT_EQ(StoredTable(path), QStringList({"R1/1", "R2/1", "R3/1", "R4/0", "R5/0", "2"}));

    EXPECT_TRUE(Request(service.Port(), path).startsWith("NG")) << "the clicked row was printed";
    EXPECT_EQ(Recorded(), QStringList({"R1", "R2", "R3"}));
    EXPECT_EQ(messages.shown.size(), 1u) << "the saved message";
}

// A damaged or empty label file under the window's label's name: Ctrl+S writes the label over it
// and says so, where it refused before and the good label could not be saved under its name.
TEST_F(DesignerServiceLabelTest, SaveOverADamagedFileWritesTheLabelAndSaysSo) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"an empty file", ""},
        {"bytes that are no XML", "\x01\x02 half a label"},
        {"XML of another kind", "<?xml version=\"1.0\"?><Other/>"},
    };
    for (const auto& c : cases) {
        startUp.reset();
        startUp.emplace();
        messages.shown.clear();
        const QString path = WriteLabel("damaged.zlt");
        TFmMainDesign& main = Open(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();

        PressSave(main);
        TLabelPrint saved;
        ASSERT_NO_THROW(saved.LoadFromFile(path)) << c.name;
        EXPECT_EQ(StoredSerials(path), QStringList({"1", "1"})) << c.name;
        ASSERT_EQ(messages.shown.size(), 2u) << c.name;
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("标签文件 %1 已损坏，已用当前的标签替换").arg(path))
            << c.name;
        EXPECT_EQ(messages.shown[1].text, main.sMsgSaveComplete) << c.name;
    }
}

// A label file its owner made read-only: Ctrl+S says that it is write-protected and leaves it as it
// was, where the save replaced it before. Root may write any file, so the window's user is
// "nobody" while it saves, in a folder that user may write, with the label that user's.
TEST_F(DesignerServiceLabelTest, SaveOfAWriteProtectedLabelSaysSoAndKeepsIt) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() != 0)
        GTEST_SKIP() << "takes root, to save as another user";
    const QString path = WriteLabel("protected.zlt");
    TFmMainDesign& main = Open(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    const QByteArray file = QFile::encodeName(path);
    ASSERT_EQ(chmod(folder.constData(), 0777), 0);
    ASSERT_EQ(chown(file.constData(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(file.constData(), 0444), 0);
    QFile::remove(QFileInfo(path).path() + QStringLiteral("/.protected.zlt.lock"));
    QFile stored(path);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray before = stored.readAll();
    stored.close();

    // The program's handler shows what the command throws; the test's application lets it through.
    QString message;
    {
        ASSERT_EQ(seteuid(kNobody), 0);
        const auto root = qScopeGuard([] { [[maybe_unused]] const int back = seteuid(0); });
        try {
            PressSave(main);
        } catch (const Exception& e) {
            message = e.Message();
        }
    }
    EXPECT_EQ(message, GLangMsg(&TGLang::sMsgLabelWriteProtected).arg(path));
    EXPECT_EQ(messages.shown.size(), 0u) << "no saved message";
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), before);
    struct stat info {};
    ASSERT_EQ(stat(file.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0444));
}

// A serial changed in the window whose save the user cancelled while another writer held the label
// prints from the user's value; the other serials from the file.
TEST_F(DesignerServiceLabelTest, APrintStartsFromASerialChangedInTheWindow) {
    const QString path = WriteLabel("edited.zlt");
    TFmMainDesign& main = Open(path);
    MoveStoredSerials(path, "5");
    // The other writer takes the label once the value is typed, so the list's save waits for it.
    TLabelFileLocks::THold held;
    EditSerial(main, 0, "30", [&] {
        held = LabelFileLocks().Acquire(path);
        CancelTheWait();
    });
    held.Release();
    EXPECT_EQ(StoredSerials(path), QStringList({"5", "5"})) << "the cancelled save kept the file";

    AnswerRecordsWhenAsked(1);
    PressPrint(main);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();
    EXPECT_EQ(Recorded(), QStringList{Serial(30)});
    EXPECT_EQ(StoredSerials(path), QStringList({"31", "6"}));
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
    test::ClickAction(main.Action("ActionPreview"));

    EXPECT_FALSE(page.isNull());
    EXPECT_EQ(job.Reply(), kPrinted);
    EXPECT_EQ(capture->PageCount(), 0) << "the preview printed nothing";
    EXPECT_TRUE(messages.shown.empty());
}

// A service job that keeps the label, or only the printer, while the window prints or scans: a busy box
// waits with the window's events going on; Cancel prints nothing, the job's end lets the print go.
TEST_F(DesignerServiceLabelTest, APrintWaitsForALongServiceJobWithTheWindowResponsive) {
    const struct {
        const char* name;
        bool sameLabel;
        bool cancel;
        bool scan;
    } cases[] = {
        {"same label, cancelled", true, true, false},
        {"printer only, cancelled", false, true, false},
        {"printer only, job ends", false, false, false},
        {"scan, same label, cancelled", true, true, true},
        {"scan, printer only, cancelled", false, true, true},
        {"scan, printer only, job ends", false, false, true},
    };
    for (const auto& c : cases) {
        startUp.reset();
        startUp.emplace();
        // Each case records into a table of its own, since each starts its serial numbers again.
        const QString table = QStringLiteral("rec%1").arg(&c - cases);
        const QString path = WriteLabel("designer.zlt", table);
        const QString jobLabel = c.sameLabel ? path : WriteLabel("service.zlt", table);
        TFmMainDesign& main = Open(path);
        LongServiceJob job(jobLabel);

        int ticks = 0;
        int ticksWhileWaiting = 0;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            QProgressDialog* box = ShownWaitBox();
            if (!box)
                return;
            if (++ticksWhileWaiting != 3)
                return;
            if (c.cancel)
                QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
            else
                job.Finish();
        });
        timer.start();
        const int pagesBefore = capture->PageCount();
        if (c.scan) {
            EXPECT_EQ(ScanCodes(main, {"code"}), c.cancel ? "code" : "")
                << c.name << ": the code stays until printed";
        } else {
            if (!c.sameLabel)
                AnswerRecordsWhenAsked(1);
            PressPrint(main);
        }
        timer.stop();

        EXPECT_GE(ticksWhileWaiting, 3) << c.name << ": the timer fired while the print waited";
        EXPECT_EQ(job.Reply(), kPrinted) << c.name;
        EXPECT_EQ(capture->PageCount() - pagesBefore, c.cancel ? 0 : 1) << c.name;
        EXPECT_TRUE(messages.shown.empty()) << c.name << ": " << messages.shown.front().text.toStdString();
        EXPECT_EQ(StoredSerials(path).front(), c.cancel ? "1" : "2") << c.name;
    }
}

} // namespace
