// Several users of one label: print services in processes of their own, in one program folder or
// in two, and requests that wait for a label another user holds.
#include "binding/print_service/json_reader.h"
#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "common/socket_client.h"
#include "label/document/label_file_locks.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "label/foundation/glang.h"
#include "print_service_support.h"
#include "service_child.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

const QString kPrinted = QStringLiteral("OK,打印完成");

// Every client sends its requests one after the other; all clients at once. Returns the replies.
QStringList RequestFromClients(const std::vector<uint16_t>& ports, int clientsPerPort, int requestsEach,
                               const QString& label) {
    std::mutex mutex;
    QStringList replies;
    std::vector<std::thread> clients;
    for (const uint16_t port : ports)
        for (int c = 0; c < clientsPerPort; ++c)
            clients.emplace_back([&, port] {
                for (int i = 0; i < requestsEach; ++i) {
                    const QString reply = QString::fromUtf8(Request(port, RequestFor(label)));
                    const std::lock_guard lock(mutex);
                    replies.append(reply);
                }
            });
    for (std::thread& client : clients)
        client.join();
    return replies;
}

int ThreadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Two stations on one label file: each gets the next serial number, whether they keep their print
// records in one database (one program folder) or in one each.
TEST(PrintServiceProcesses, TwoServicesOnOneLabelPrintEverySerialOnce) {
    constexpr int kClients = 8;
    constexpr int kRequests = 8;
    constexpr int kLabels = 2 * kClients * kRequests;
    for (const bool oneFolder : {true, false}) {
        ServiceFixture fixture;
        const QString label = MakeCaptureLabel(fixture, QStringLiteral("shared.zlt"), true);
        QTemporaryDir secondFolder;
        const QString second = oneFolder ? QString() : secondFolder.path();
        ServiceChild first;
        ServiceChild other(0, 50, second);
        ASSERT_NE(first.Port(), 0);
        ASSERT_NE(other.Port(), 0);
        const QStringList replies =
            RequestFromClients({first.Port(), other.Port()}, kClients, kRequests, label);
        EXPECT_EQ(replies.count(kPrinted), kLabels)
            << oneFolder << replies.filter("NG").value(0).toStdString();
        QStringList recorded = RecordedSerials(fixture.folder.Path());
        if (!oneFolder)
            recorded += RecordedSerials(second);
        recorded.sort();
        QStringList expected;
        for (int i = 1; i <= kLabels; ++i)
            expected.append(QStringLiteral("A-%1").arg(i, 5, 10, QLatin1Char('0')));
        EXPECT_EQ(recorded, expected) << "every serial once, none skipped; one folder: " << oneFolder;
        EXPECT_EQ(StoredSNValue(label, "SN1"), QString::number(kLabels + 1));
    }
}

// A label held by a job that does not end: requests for it give up when their clients leave or
// hear that it is busy, and requests for other labels are served beside them.
TEST(PrintServiceLabelWait, WaitersForAHeldLabelNeitherPileUpNorHoldUpOthers) {
    constexpr int kGivingUp = 2000;
    constexpr int kSenders = 4;
    ServiceFixture fixture;
    const QString held = fixture.MakeLabel(QStringLiteral("held.zlt"));
    const QString other = fixture.MakeLabel(QStringLiteral("other.zlt"));
    TPrintRequestHandler handler(*fixture.settings, fixture.printer.Routine(), fixture.Log());
    handler.SetLabelWait(std::chrono::milliseconds(300));
    TPrintServer server(handler);
    server.Start(0);
    TLabelFileLocks::THold hold = LabelFileLocks().Acquire(held);
    const int threadsBefore = ThreadCount();

    std::atomic<int> sent = 0;
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&] {
            for (int i = 0; i < kGivingUp / kSenders; ++i, ++sent) {
                SocketClient client(server.Port());
                client.Send(RequestFor(held));
                // Gives up hard: a plain close would only end the sending side, whose reply is
                // still awaited.
                client.Reset();
            }
        });
    int mostThreads = threadsBefore;
    int otherPrints = 0;
    while (sent < kGivingUp) {
        EXPECT_EQ(QString::fromUtf8(Request(server.Port(), RequestFor(other))), kPrinted)
            << "after " << sent << " gave up";
        mostThreads = std::max(mostThreads, ThreadCount());
        ++otherPrints;
    }
    for (std::thread& sender : senders)
        sender.join();
    // A quarter of the senders' requests: workers that noticed their client leave are gone again,
    // with room for a busy machine that schedules them late.
    EXPECT_LT(mostThreads - threadsBefore, kGivingUp / 4) << "workers of clients that left are free again";

    std::vector<QString> waiterReplies(4);
    std::vector<std::thread> waiters;
    for (QString& reply : waiterReplies)
        waiters.emplace_back([&] { reply = QString::fromUtf8(Request(server.Port(), RequestFor(held))); });
    for (std::thread& waiter : waiters)
        waiter.join();
    for (const QString& reply : waiterReplies)
        EXPECT_EQ(reply, "NG," + handler.Texts().sMsgLabelBusy + ": " + held) << reply.toStdString();

    hold.Release();
    EXPECT_EQ(QString::fromUtf8(Request(server.Port(), RequestFor(held))), kPrinted);
    EXPECT_EQ(fixture.printer.Calls().size(), size_t(otherPrints + 1)) << "no request that gave up printed";
    EXPECT_EQ(StoredSNValue(held, "SN1"), "2");
}

// The folder's entries, hidden ones too, sorted.
QStringList EntriesOf(const QString& folder) {
    QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    entries.sort();
    return entries;
}

// What a service is asked to print, and the one reply expected for it.
struct Asked {
    QString label;
    QString reply;
};

// Two services in processes of their own, the clients of each asking for their label all at once.
// Returns the replies that were not the one expected.
QStringList UnexpectedReplies(const Asked& first, const Asked& second,
                              const QString& programFolder = QString(), int user = -1) {
    constexpr int kClients = 4;
    constexpr int kRequests = 8;
    ServiceChild one(0, 50, programFolder, user);
    ServiceChild two(0, 50, programFolder, user);
    if (one.Port() == 0 || two.Port() == 0)
        return {QStringLiteral("a service did not start")};
    QStringList replies;
    std::thread other([&] { replies = RequestFromClients({two.Port()}, kClients, kRequests, second.label); });
    QStringList unexpected = RequestFromClients({one.Port()}, kClients, kRequests, first.label);
    other.join();
    unexpected.removeAll(first.reply);
    replies.removeAll(second.reply);
    return unexpected + replies;
}

// A lock path that is no regular file: a folder, a link to a file outside the label's folder, a
// link to nothing there; and a label file with a second name. No request prints without the lock,
// and nothing outside the folder is made or changed.
TEST(PrintServiceProcesses, NoLabelPrintsWithoutItsLock) {
    enum class Kind { Folder, LinkToFile, DanglingLink, HardLink };
    const struct {
        const char* what;
        Kind kind;
    } cases[] = {
        {"a folder at the lock path", Kind::Folder},
        {"a link to a file outside", Kind::LinkToFile},
        {"a link to nothing", Kind::DanglingLink},
        {"a second name of the label", Kind::HardLink},
    };
    for (const auto& c : cases) {
        ServiceFixture fixture;
        QTemporaryDir outside;
        const QString label = MakeCaptureLabel(fixture, QStringLiteral("shared.zlt"), true);
        const QString folder = QFileInfo(label).canonicalPath();
        const QString lockPath = folder + QStringLiteral("/.shared.zlt.lock");
        const QString victim = outside.filePath(QStringLiteral("victim"));
        QFile victimFile(victim);
        ASSERT_TRUE(victimFile.open(QIODevice::WriteOnly));
        victimFile.write("another user's file");
        victimFile.close();
        Asked first{label, "NG," + GLangMsg(&TGLang::sMsgLockFileNotRegular).arg(lockPath)};
        Asked second = first;
        switch (c.kind) {
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkdir(lockPath));
            break;
        case Kind::LinkToFile:
            ASSERT_TRUE(QFile::link(victim, lockPath));
            break;
        case Kind::DanglingLink:
            ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("made")), lockPath));
            break;
        case Kind::HardLink:
            second.label = folder + QStringLiteral("/second.zlt");
            ASSERT_EQ(link(QFile::encodeName(label).constData(), QFile::encodeName(second.label).constData()),
                      0);
            first.reply = "NG," + GLangMsg(&TGLang::sMsgLabelHardLinked).arg(folder + "/shared.zlt").arg(2);
            second.reply = "NG," + GLangMsg(&TGLang::sMsgLabelHardLinked).arg(second.label).arg(2);
            break;
        }
        const QStringList unexpected = UnexpectedReplies(first, second);
        EXPECT_TRUE(unexpected.isEmpty())
            << c.what << ": " << unexpected.size() << " other replies, e.g. "
            << unexpected.value(0).toStdString() << "\nexpected " << first.reply.toStdString();
        EXPECT_EQ(RecordedSerials(fixture.folder.Path()), QStringList()) << c.what;
        EXPECT_EQ(StoredSNValue(label, "SN1"), "1") << c.what;
        EXPECT_EQ(EntriesOf(outside.path()), QStringList{"victim"}) << c.what << ": nothing made outside";
        EXPECT_EQ(fixture.FileBytes(victim), "another user's file") << c.what;
    }
}

// Two services of a user that may write the label but not its lock file, which another user
// owns. The test runs as root, whom no permission stops, so its services serve as the user
// "nobody", and the lock file is root's, readable only.
TEST(PrintServiceProcesses, ALockFileOfAnotherUserRefusesThePrint) {
    constexpr int kNobody = 65534;
    if (geteuid() != 0)
        GTEST_SKIP() << "takes root, to serve as another user";
    ServiceFixture fixture;
    QTemporaryDir labels;
    QTemporaryDir programFolder;
    constexpr auto kOpen = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(labels.path(), kOpen));
    ASSERT_TRUE(QFile::setPermissions(programFolder.path(), kOpen));
    const QString label = QFileInfo(labels.path()).canonicalFilePath() + QStringLiteral("/shared.zlt");
    ASSERT_TRUE(QFile::copy(MakeCaptureLabel(fixture, QStringLiteral("shared.zlt"), true), label));
    ASSERT_TRUE(QFile::setPermissions(label, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther));
    const QString lockPath =
        QFileInfo(labels.path()).canonicalFilePath() + QStringLiteral("/.shared.zlt.lock");
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    ASSERT_TRUE(QFile::setPermissions(lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadOther));

    const Asked asked{label, "NG," + GLangMsg(&TGLang::sMsgLockFileFailed)
                                         .arg(lockPath, QString::fromLocal8Bit(std::strerror(EACCES)))};
    const QStringList unexpected = UnexpectedReplies(asked, asked, programFolder.path(), kNobody);
    EXPECT_TRUE(unexpected.isEmpty())
        << unexpected.size() << " other replies, e.g. " << unexpected.value(0).toStdString() << "\nexpected "
        << asked.reply.toStdString();
    EXPECT_EQ(RecordedSerials(programFolder.path()), QStringList());
    EXPECT_EQ(StoredSNValue(label, "SN1"), "1");
}

// Names of up to 255 bytes print and take new serial numbers: their lock files and temporary files
// stay within the limit, and two long names that differ only at their ends have locks of their own.
TEST(PrintServiceLabelWait, LabelsOfTheLongestNamesPrint) {
    ServiceFixture fixture;
    const QString head(244, QLatin1Char('n'));
    const QString first = fixture.MakeLabel(head + QStringLiteral("-first.zlt"));
    const QString second = fixture.MakeLabel(head + QStringLiteral("-other.zlt"));
    ASSERT_EQ(QFile::encodeName(QFileInfo(first).fileName()).size(), 254);
    TPrintRequestHandler handler(*fixture.settings, fixture.printer.Routine(), fixture.Log());
    TPrintServer server(handler);
    server.Start(0);
    for (const QString& label : {first, second}) {
        EXPECT_EQ(QString::fromUtf8(Request(server.Port(), RequestFor(label))), kPrinted);
        const QByteArray set =
            QStringLiteral("{\"FILE_NAME\":%1,\"SN_SET_SN1\":\"7\"}").arg(JsonQuote(label)).toUtf8();
        EXPECT_EQ(QString::fromUtf8(Request(server.Port(), set)), QStringLiteral("OK,7,A-00007"));
        EXPECT_EQ(StoredSNValue(label, "SN1"), "7");
    }
    const QStringList locks =
        QDir(fixture.folder.Path()).entryList({QStringLiteral(".*.lock")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(locks.size(), 2) << locks.join(' ').toStdString();
    for (const QString& lock : locks)
        EXPECT_LE(QFile::encodeName(lock).size(), 255);
}

} // namespace
