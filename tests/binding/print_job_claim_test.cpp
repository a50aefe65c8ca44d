// A print job takes its serial numbers and rows before its first label: a service killed while it
// prints never prints or records one twice, and a job that fails before its first label sends no
// page to the printer.
#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "common/socket_client.h"
#include "label/cups_pdf_queue.h"
#include "label/disk_probe.h"
#include "label/document/label_data_table.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "label/foundation/dm_master.h"
#include "label/foundation/glang.h"
#include "label/foundation/printer.h"
#include "platform/message_texts.h"
#include "platform/table_bounds.h"
#include "print_service_support.h"
#include "service_child.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <linux/fs.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace zentrik;
using namespace zentrik::test;

namespace {

const QByteArray kPrinted = QStringLiteral("OK,打印完成").toUtf8();
constexpr auto kEventCeiling = std::chrono::seconds(120);

void AddText(TLabelPrint& label, const QString& text) {
    auto item = std::make_unique<TLabelText>(&label);
    item->SetText(text);
    label.Items.push_back(std::move(item));
}

bool HasRepeats(const QStringList& values) {
    return QSet<QString>(values.begin(), values.end()).size() != values.size();
}

// A label printing one row after the other with a serial number onto the service child's capture,
// each label recorded with its row in the unique column and its serial beside it.
void WriteRowLabel(const QString& path, int rows) {
    TLabelPrint label;
    label.IsDefPrinter = false;
    label.PrinterName = QStringLiteral("Capture");
    auto sn = std::make_unique<TLabelSN>(QStringLiteral("SN1"));
    sn->ValueLast = QStringLiteral("99999");
    label.SNs.push_back(std::move(sn));
    AddText(label, QStringLiteral("[#(field1)#] [#&SN1&#]"));
    QStringList values;
    for (int i = 1; i <= rows; ++i)
        values << QStringLiteral("row%1").arg(i, 5, 10, QLatin1Char('0'));
    AddRows(label.DataTable(), values);
    label.dataMoveStep1 = 1;
    label.dataPrintPos1 = 1;
    label.SaveTableName = QStringLiteral("rec");
    label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "Row", "[#(field1)#]"));
    label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("FIELD_50_01", "SN", "[#&SN1&#]"));
    label.SaveToFile(path);
}

// Tells when the print records of a program folder change: each commit writes the database file.
class RecordWatch {
public:
    explicit RecordWatch(const QString& folder) : fd_(inotify_init1(IN_CLOEXEC)), folder_(folder) {
        const QString database = QDir(folder).filePath(QStringLiteral("data.db3"));
        inotify_add_watch(fd_, QFile::encodeName(database).constData(), IN_MODIFY);
    }
    ~RecordWatch() { close(fd_); }

    qsizetype Count() const { return RecordedColumn(folder_, QStringLiteral("SN_200")).size(); }

    // Waits, within the ceiling, until the folder holds at least count records or done() is true;
    // whoever changes what done() sees writes to the event wake.
    bool WaitFor(qsizetype count, int wake, const std::function<bool()>& done) const {
        const auto deadline = std::chrono::steady_clock::now() + kEventCeiling;
        while (Count() < count && !done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd changed[] = {{fd_, POLLIN, 0}, {wake, POLLIN, 0}};
            if (left.count() <= 0 || poll(changed, 2, int(left.count())) <= 0)
                return false;
            char events[4096];
            for (const pollfd& p : changed)
                if (p.revents & POLLIN) {
                    [[maybe_unused]] const ssize_t n = read(p.fd, events, sizeof events);
                }
        }
        return true;
    }

private:
    const int fd_;
    const QString folder_;
};

// Sixteen clients print rows from a service that is killed twenty times: after another number of
// answers, or as soon as another number of labels is recorded, which is while their job prints.
// No request is refused, the records never hold a row or a serial twice, and the label prints
// again afterwards.
TEST(PrintServiceKillStorm, KillsWhilePrintingRowsRecordNothingTwiceAndNeverWedgeTheLabel) {
    constexpr int kClients = 16;
    constexpr int kKills = 20;
    ServiceFixture fixture;
    const QString label = fixture.folder.FilePath(QStringLiteral("rows.zlt"));
    WriteRowLabel(label, 3000);
    const QByteArray request = RequestFor(label, QStringLiteral(",\"PRINT_COUNT\":2"));
    const int wake = eventfd(0, EFD_CLOEXEC);
    for (int kill = 0; kill < kKills; ++kill) {
        ServiceChild child;
        ASSERT_NE(child.Port(), 0);
        const RecordWatch records(fixture.folder.Path());
        const qsizetype recorded = records.Count();
        std::mutex mutex;
        int answers = 0;
        QString refused;
        std::atomic<bool> stop = false;
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&] {
                while (!stop) {
                    const QByteArray reply = Request(child.Port(), request);
                    if (reply.isEmpty())
                        continue;
                    const std::lock_guard lock(mutex);
                    ++answers;
                    if (!reply.startsWith("OK,"))
                        refused = QString::fromUtf8(reply);
                    const uint64_t one = 1;
                    [[maybe_unused]] const ssize_t n = write(wake, &one, sizeof one);
                }
            });
        const int after = 1 + kill / 2 % 5;
        const auto done = [&] {
            const std::lock_guard lock(mutex);
            return !refused.isEmpty() || (kill % 2 == 1 && answers >= after);
        };
        EXPECT_TRUE(records.WaitFor(kill % 2 == 0 ? recorded + after : std::numeric_limits<qsizetype>::max(),
                                    wake, done))
            << "kill " << kill;
        child.Kill();
        stop = true;
        for (std::thread& client : clients)
            client.join();
        ASSERT_TRUE(refused.isEmpty()) << "kill " << kill << ": " << refused.toStdString();
    }
    close(wake);
    ServiceChild next;
    EXPECT_EQ(QString::fromUtf8(Request(next.Port(), request)), QString::fromUtf8(kPrinted));
    const QStringList rows = RecordedColumn(fixture.folder.Path(), QStringLiteral("SN_200"));
    const QStringList serials = RecordedColumn(fixture.folder.Path(), QStringLiteral("FIELD_50_01"));
    EXPECT_GT(rows.size(), kKills);
    EXPECT_FALSE(HasRepeats(rows));
    EXPECT_FALSE(HasRepeats(serials));
}

// Makes a folder where nobody may create a file, root included (it ignores the permissions; the
// immutable attribute stops it), and makes it writable again when it goes.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(QFile::encodeName(path)) {
        chmod(path_.constData(), 0555);
        if (Writable())
            SetImmutable(true);
    }
    ~ReadOnlyFolder() {
        SetImmutable(false);
        chmod(path_.constData(), 0755);
    }
    bool Writable() const {
        const QByteArray probe = path_ + "/probe";
        const int fd = open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        close(fd);
        unlink(probe.constData());
        return true;
    }

private:
    void SetImmutable(bool on) {
        const int fd = open(path_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        close(fd);
    }

    QByteArray path_;
};

// The stream of a label's data table of exactly the byte bound: a first row "A", with the marks of
// a printed row or none, then rows of long texts in field3 filling it up.
QByteArray TableAtTheBound(bool firstRowMarked) {
    const auto rowBytes = [](const QString& field1, qsizetype field3, bool marked) {
        auto table = NewLabelDataTable();
        const qsizetype header = table->StreamSize();
        table->Append();
        table->SetFieldValue(QStringLiteral("field1"), field1);
        if (field3 > 0)
            table->SetFieldValue(QStringLiteral("field3"), QString(field3, QLatin1Char('x')));
        if (marked) {
            table->SetFieldValue(QStringLiteral("print_cnt"), 1);
            table->SetFieldValue(QStringLiteral("print_time"), QStringLiteral("2026-03-04 05:06:07"));
        }
        table->Post();
        return table->SaveToStream().mid(header);
    };
    QByteArray stream =
        NewLabelDataTable()->SaveToStream() + rowBytes(QStringLiteral("A"), 0, firstRowMarked);
    const QByteArray big = rowBytes(QStringLiteral("B"), qsizetype(4) << 20, false);
    const qsizetype fillerBase = rowBytes(QStringLiteral("B"), 1, false).size() - 2;
    qsizetype bigRows = (TTableBounds::kMaxBytes - stream.size()) / big.size() - 1;
    // Every row takes an odd number of bytes; the filler's text makes up the rest, two bytes a
    // character.
    if ((TTableBounds::kMaxBytes - stream.size() - bigRows * big.size() - fillerBase) % 2 != 0)
        --bigRows;
    const qsizetype rest = TTableBounds::kMaxBytes - stream.size() - bigRows * big.size();
    stream.reserve(TTableBounds::kMaxBytes);
    for (qsizetype i = 0; i < bigRows; ++i)
        stream += big;
    stream += rowBytes(QStringLiteral("B"), (rest - fillerBase) / 2, false);
    return stream;
}

// Requests printed by the document's own printing, onto a page capture or the CUPS PDF queue.
class ClaimedJobTest : public DocumentServiceTest {
protected:
    ClaimedJobTest() : DocumentServiceTest(QStringLiteral("ClaimCapture"), 100, [this] { return jobTime; }) {}

    // The fixture's label with its parameter and serial number as text, for the capture.
    QString MakeLabel(const QString& name, const std::function<void(TLabelPrint&)>& change = {}) {
        const QString path = fixture.MakeLabel(name);
        TLabelPrint label;
        label.LoadFromFile(path);
        label.IsDefPrinter = false;
        label.PrinterName = capture->Name();
        AddText(label, QStringLiteral("[#%Lot%#] [#&SN1&#]"));
        if (change)
            change(label);
        label.SaveToFile(path);
        return path;
    }

    // A label printing field1 of a table at the byte bound.
    QString MakeBoundLabel(const QString& name, bool firstRowMarked) {
        return MakeLabel(name, [&](TLabelPrint& l) {
            l.DataTable().LoadFromStream(TableAtTheBound(firstRowMarked));
            EXPECT_EQ(l.DataTable().StreamSize(), TTableBounds::kMaxBytes);
            l.Items.clear();
            AddText(l, QStringLiteral("[#(field1)#] [#&SN1&#]"));
        });
    }

    QString Title() const {
        return QStringLiteral("Zentrik") + jobTime.toString(QStringLiteral("yyMMddHHmmsszzz"));
    }

    QDateTime jobTime{QDate(2026, 3, 4), QTime(5, 6, 7, 801)};
};

// Jobs refused before their first label, on the capture and on the CUPS queue: the answer names
// the fault, no page is printed, nothing is recorded and the serial number stays where it was.
TEST_F(ClaimedJobTest, AJobRefusedBeforeItsFirstLabelSendsNoPage) {
    CupsPdfQueue queue;
    QDir(fixture.folder.Path()).mkdir(QStringLiteral("locked"));
    const QString locked = MakeLabel(QStringLiteral("locked/a.zlt"));
    const QString recorded = MakeLabel(QStringLiteral("recorded.zlt"), [](TLabelPrint& l) {
        l.SaveTableName = QStringLiteral("rec");
        l.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "Lot", "[#%Lot%#]"));
    });
    dmMaster->CreateTable(QStringLiteral("rec"));
    dmMaster->SaveData(QStringLiteral("rec"), QList<TSaveValue>{{"SN_200", "Lot", "L1"}}, jobTime, 0, 0);
    const QString plain = MakeLabel(QStringLiteral("plain.zlt"));
    const QString bound = MakeBoundLabel(QStringLiteral("bound.zlt"), false);
    const struct {
        const char* fault;
        QString file;
        QString members;
        QString reply;
        // The job fails before it writes the label file.
        bool keepsFile;
    } cases[] = {
        {"read-only folder", locked, QString(), QString(), true},
        {"refused record", recorded, QString(), QStringLiteral("NG,不能重复打印,(Lot:L1)"), false},
        {"lone surrogate", plain, QStringLiteral(",\"P_Lot\":\"a\\ud800\""), QString(), true},
        {"marks past the table's bound", bound, QString(),
         QStringLiteral("NG,") + MessageText(TMsg::TableBytesBound).arg(256), true},
    };
    const ReadOnlyFolder readOnly(QFileInfo(locked).absolutePath());
    QStringList printers{capture->Name()};
    if (queue.Available())
        printers << queue.Name();
    // Each refused job has a title of its own, which names its PDF if it reached the queue.
    QStringList refused;
    for (const auto& c : cases)
        for (const QString& printer : printers) {
            if (c.file == locked && readOnly.Writable())
                continue;
            SCOPED_TRACE(std::string(c.fault) + " on " + printer.toStdString());
            jobTime = jobTime.addSecs(1);
            if (printer == queue.Name())
                refused << Title();
            const QByteArray before = fixture.FileBytes(c.file);
            const QString members =
                QStringLiteral(",\"PRINTER_NAME\":%1").arg(JsonQuote(printer)) + c.members;
            const QString reply = QString::fromUtf8(Request(server.Port(), RequestFor(c.file, members)));
            EXPECT_TRUE(reply.startsWith(QStringLiteral("NG,"))) << reply.toStdString();
            if (!c.reply.isEmpty()) {
                EXPECT_EQ(reply, c.reply);
            }
            EXPECT_EQ(capture->PageCount(), 0);
            EXPECT_EQ(RecordedSerials(fixture.folder.Path()), QStringList{"L1"});
            if (c.keepsFile) {
                EXPECT_TRUE(fixture.FileBytes(c.file) == before) << "the label file changed";
            } else {
                EXPECT_EQ(StoredSNValue(c.file, QStringLiteral("SN1")), QStringLiteral("1"));
            }
        }
    if (queue.Available()) {
        // The queue takes jobs in order: once a later job's PDF is written, a page of the refused
        // jobs would have been too.
        jobTime = jobTime.addSecs(1);
        const QString members = QStringLiteral(",\"PRINTER_NAME\":%1").arg(JsonQuote(queue.Name()));
        EXPECT_EQ(Request(server.Port(), RequestFor(plain, members)), kPrinted);
        EXPECT_FALSE(queue.WaitForPdf(Title()).isEmpty());
        for (const QString& title : refused)
            EXPECT_FALSE(queue.HasPdf(title)) << title.toStdString();
    }
    if (readOnly.Writable())
        GTEST_SKIP() << "the read-only folder was left out: no folder here can be made read-only";
}

// Clients parse the refusal of a value printed before: under English, whose windows translate
// it, the reply keeps its one text.
TEST_F(ClaimedJobTest, ARefusedRecordRepliesItsOneTextInEveryLanguage) {
    TGLang english;
    english.LoadFile(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/english.txt"));
    english.UpdateMsg();
    TGLang* const previous = std::exchange(gLang, &english);
    const QString recorded = MakeLabel(QStringLiteral("recorded.zlt"), [](TLabelPrint& l) {
        l.SaveTableName = QStringLiteral("rec");
        l.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "Lot", "[#%Lot%#]"));
    });
    dmMaster->CreateTable(QStringLiteral("rec"));
    dmMaster->SaveData(QStringLiteral("rec"), QList<TSaveValue>{{"SN_200", "Lot", "L1"}}, jobTime, 0, 0);
    const QString members = QStringLiteral(",\"PRINTER_NAME\":%1").arg(JsonQuote(capture->Name()));
    const QByteArray reply = Request(server.Port(), RequestFor(recorded, members));
    gLang = previous;
    EXPECT_EQ(reply, QStringLiteral("NG,不能重复打印,(Lot:L1)").toUtf8());
    EXPECT_EQ(capture->PageCount(), 0);
}

// A table at the byte bound whose printed row has its marks already keeps its size when printed
// again: it prints, saves and opens again.
TEST_F(ClaimedJobTest, ATableAtTheBoundPrintsAndSavesWhenItsMarksFit) {
    const QString file = MakeBoundLabel(QStringLiteral("marked.zlt"), true);
    EXPECT_EQ(Request(server.Port(), RequestFor(file)), kPrinted);
    EXPECT_EQ(capture->PageCount(), 1);
    TLabelPrint saved;
    saved.LoadFromFile(file);
    EXPECT_EQ(saved.DataTable().StreamSize(), TTableBounds::kMaxBytes);
    EXPECT_EQ(saved.DataTable().Value(0, saved.DataTable().FieldIndex(QStringLiteral("print_cnt"))).toInt(),
              2);
    EXPECT_EQ(saved.SNs.front()->ValueCur, QStringLiteral("2"));
}

// The claim reaches the disk before the job reaches the printer: its temporary file is synced,
// renamed over the label and the folder synced, so a power cut after labels print never brings back
// the file from before the job. A job of three labels that all print ends where its claim put the
// file, so it syncs once, for its claim.
TEST_F(ClaimedJobTest, TheClaimReachesTheDiskBeforeTheFirstLabelPrints) {
    QDir(fixture.folder.Path()).mkdir(QStringLiteral("synced"));
    const QString file = MakeLabel(QStringLiteral("synced/a.zlt"));
    // Watched: the job has reached the printer.
    const DiskProbe probe([this] { return Printer().Printing() || capture->PageCount() > 0; });
    EXPECT_EQ(Request(server.Port(), RequestFor(file, QStringLiteral(",\"PRINT_COUNT\":3"))), kPrinted);
    EXPECT_EQ(capture->PageCount(), 3);
    EXPECT_EQ(probe.Steps(file),
              QStringList({"fsync temporary", "rename temporary to label", "fsync folder"}));
}

// Another writer puts the label file from before the job back in place, at the same size, just
// after the claim was renamed over it and before the claim's save returns (within a time stamp's
// resolution on many disks). The job's end save finds the file no longer holding its claim and
// writes it again, so the next job goes on after this one and no serial prints twice.
TEST_F(ClaimedJobTest, AForeignWriteOfTheSameSizeDuringAJobIsSavedOver) {
    const QString file = MakeLabel(QStringLiteral("foreign.zlt"));
    // A first job writes what every save of the label holds, so the job's claim differs from the
    // file before it in the serial's digit only.
    EXPECT_EQ(Request(server.Port(), RequestFor(file)), kPrinted);
    const QByteArray before = fixture.FileBytes(file);
    QByteArray claim;
    // Every sync and rename of the process passes the probe's watch, the folder's sync after the
    // claim's rename among them: the first that finds the claim in the file writes the old bytes.
    const DiskProbe probe([&] {
        if (claim.isEmpty() && fixture.FileBytes(file) != before) {
            claim = fixture.FileBytes(file);
            QFile label(file);
            EXPECT_TRUE(label.open(QIODevice::WriteOnly) && label.write(before) == before.size());
        }
        return false;
    });
    EXPECT_EQ(Request(server.Port(), RequestFor(file, QStringLiteral(",\"PRINT_COUNT\":3"))), kPrinted);
    EXPECT_EQ(claim.size(), before.size());
    EXPECT_EQ(capture->PageCount(), 4);
    EXPECT_EQ(StoredSNValue(file, QStringLiteral("SN1")), QStringLiteral("5"));
}

// Before its first label a job names in the log the serial numbers and rows it takes, which a
// service killed before the job ends leaves unprinted.
TEST_F(ClaimedJobTest, TheLogNamesWhatAJobTakesBeforeItPrints) {
    const QString file = MakeLabel(QStringLiteral("rows.zlt"), [](TLabelPrint& l) {
        AddRows(l.DataTable(), {"R1", "R2", "R3", "R4"});
        l.DataTable().Next();
        l.dataMoveStep1 = 1;
        l.dataPrintPos1 = 1;
        l.Items.clear();
        AddText(l, QStringLiteral("[#(field1)#] [#&SN1&#]"));
    });
    EXPECT_EQ(Request(server.Port(), RequestFor(file, QStringLiteral(",\"PRINT_COUNT\":3"))), kPrinted);
    EXPECT_EQ(capture->PageCount(), 3);
    const TPrintServiceTexts texts = handler.Texts();
    EXPECT_TRUE(fixture.Logged(QStringLiteral("%1 %2: SN1 A-00001 - A-00003; %3 2 - 4")
                                   .arg(texts.sMsgJobClaimed, file, texts.sMsgClaimRows)));
}

} // namespace
