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
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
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

// The serials A-00001 to A-<count>, each once.
QStringList SerialsUpTo(int count) {
    QStringList serials;
    for (int i = 1; i <= count; ++i)
        serials.append(QStringLiteral("A-%1").arg(i, 5, 10, QLatin1Char('0')));
    return serials;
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
        EXPECT_EQ(recorded, SerialsUpTo(kLabels))
            << "every serial once, none skipped; one folder: " << oneFolder;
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

// The user id that services of a test run as root serve as, whom file permissions then stop.
constexpr int kNobody = 65534;

void SetMode(const QString& path, mode_t mode) {
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

mode_t ModeOf(const QString& path) {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The capture label as shared.zlt, with that mode and text, in a folder open to all, and a program
// folder open to all for a service of another user.
struct SharedLabel {
    QTemporaryDir labels;
    QTemporaryDir programFolder;
    QString path;

    SharedLabel(ServiceFixture& fixture, mode_t mode, const QString& text = QStringLiteral("[#&SN1&#]")) {
        SetMode(labels.path(), 0777);
        SetMode(programFolder.path(), 0777);
        path = QFileInfo(labels.path()).canonicalFilePath() + QStringLiteral("/shared.zlt");
        QFile::copy(MakeCaptureLabel(fixture, QStringLiteral("shared.zlt"), true, text), path);
        SetMode(path, mode);
    }
};

// Two services of a user that may write the label but not its lock file, which another user
// owns. The test runs as root, whom no permission stops, so its services serve as the user
// "nobody", and the lock file is root's, readable only.
TEST(PrintServiceProcesses, ALockFileOfAnotherUserRefusesThePrint) {
    if (geteuid() != 0)
        GTEST_SKIP() << "takes root, to serve as another user";
    ServiceFixture fixture;
    const SharedLabel shared(fixture, 0606);
    const QString& label = shared.path;
    const QString lockPath = QFileInfo(label).path() + QStringLiteral("/.shared.zlt.lock");
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    ASSERT_TRUE(QFile::setPermissions(lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadOther));

    const Asked asked{label, "NG," + GLangMsg(&TGLang::sMsgLockFileFailed)
                                         .arg(lockPath, QString::fromLocal8Bit(std::strerror(EACCES)))};
    const QStringList unexpected = UnexpectedReplies(asked, asked, shared.programFolder.path(), kNobody);
    EXPECT_TRUE(unexpected.isEmpty())
        << unexpected.size() << " other replies, e.g. " << unexpected.value(0).toStdString() << "\nexpected "
        << asked.reply.toStdString();
    EXPECT_EQ(RecordedSerials(shared.programFolder.path()), QStringList());
    EXPECT_EQ(StoredSNValue(label, "SN1"), "1");
}

// Two operators of one station share a label that every user may write, in a folder open to all:
// the first one's print makes the lock file, with the label's permissions rather than that user's
// umask, and the other user's prints lock it too. The test's user, root, prints first, with its
// print records in the test's program folder; the other user is "nobody", with a folder of its own.
TEST(PrintServiceProcesses, EveryUserWhoMayWriteALabelMayLockIt) {
    constexpr int kRequests = 4;
    if (geteuid() != 0)
        GTEST_SKIP() << "takes root, to serve as another user";
    ServiceFixture fixture;
    const SharedLabel shared(fixture, 0666);
    const QString& label = shared.path;
    const QString otherFolder = shared.programFolder.path();
    const mode_t umaskBefore = umask(022);
    const auto restore = qScopeGuard([umaskBefore] { umask(umaskBefore); });
    ServiceChild first;
    ServiceChild other(0, 50, otherFolder, kNobody);
    ASSERT_NE(first.Port(), 0);
    ASSERT_NE(other.Port(), 0);
    EXPECT_EQ(QString::fromUtf8(Request(first.Port(), RequestFor(label))), kPrinted);
    EXPECT_EQ(QString::fromUtf8(Request(other.Port(), RequestFor(label))), kPrinted);
    const QStringList replies = RequestFromClients({first.Port(), other.Port()}, 2, kRequests, label);
    EXPECT_EQ(replies.count(kPrinted), replies.size()) << replies.filter("NG").value(0).toStdString();
    QStringList recorded = RecordedSerials(fixture.folder.Path()) + RecordedSerials(otherFolder);
    recorded.sort();
    EXPECT_EQ(recorded, SerialsUpTo(2 + 4 * kRequests));
    EXPECT_EQ(ModeOf(label), mode_t(0666));
}

// A label the services' user may not write: in a folder that user may only read (a central
// template folder), or made read-only by its owner. One that takes nothing from its file prints;
// one that would move its serial number on is refused with the reason before anything prints. The
// file keeps its content and mode, and no lock file is made: that user needs none.
TEST(PrintServiceProcesses, ALabelThatCannotBeWrittenPrintsOnlyWhatTakesNothing) {
    if (geteuid() != 0)
        GTEST_SKIP() << "takes root, to serve as another user";
    enum class Refusal { None, FolderReadOnly, WriteProtected };
    const struct {
        const char* what;
        mode_t folder;
        mode_t label;
        QString text;
        Refusal refusal;
    } cases[] = {
        {"read-only folder, no serial", 0755, 0666, QStringLiteral("[#%Lot%#]"), Refusal::None},
        {"read-only folder, a serial", 0755, 0666, QStringLiteral("[#&SN1&#]"), Refusal::FolderReadOnly},
        {"write-protected label, no serial", 0777, 0444, QStringLiteral("[#%Lot%#]"), Refusal::None},
        {"write-protected label, a serial", 0777, 0444, QStringLiteral("[#&SN1&#]"), Refusal::WriteProtected},
    };
    for (const auto& c : cases) {
        ServiceFixture fixture;
        const SharedLabel shared(fixture, c.label, c.text);
        SetMode(shared.labels.path(), c.folder);
        const QString& label = shared.path;
        const QString programFolder = shared.programFolder.path();
        const QByteArray before = fixture.FileBytes(label);
        ServiceChild service(0, 50, programFolder, kNobody);
        ASSERT_NE(service.Port(), 0);
        const QString reply = QString::fromUtf8(Request(service.Port(), RequestFor(label)));
        switch (c.refusal) {
        case Refusal::None:
            EXPECT_EQ(reply, kPrinted) << c.what;
            EXPECT_EQ(RecordedSerials(programFolder), QStringList{"L1"}) << c.what;
            break;
        case Refusal::FolderReadOnly:
            EXPECT_EQ(reply, "NG," + GLangMsg(&TGLang::sMsgLabelFolderReadOnly).arg(label)) << c.what;
            EXPECT_EQ(RecordedSerials(programFolder), QStringList()) << c.what << ": no page";
            break;
        case Refusal::WriteProtected:
            EXPECT_EQ(reply, "NG," + GLangMsg(&TGLang::sMsgLabelWriteProtected).arg(label)) << c.what;
            EXPECT_EQ(RecordedSerials(programFolder), QStringList()) << c.what << ": no page";
            break;
        }
        EXPECT_EQ(fixture.FileBytes(label), before) << c.what;
        EXPECT_EQ(ModeOf(label), c.label) << c.what;
        EXPECT_EQ(EntriesOf(shared.labels.path()), QStringList{"shared.zlt"}) << c.what;
    }
}

// In a folder open to all, a user who may not write a label prints it first: a serial label is
// refused as write-protected, a plain one prints. Neither leaves a lock file of that user's, so a
// second user prints the label afterwards: the serial label once its owner lets all write it, the
// plain one while it stays read-only to both, in a folder with the sticky bit (as /tmp), where
// only a file's owner may replace it.
TEST(PrintServiceProcesses, AUserWhoMayNotWriteALabelLocksNoOneOut) {
    constexpr int kSecondUser = 65533;
    if (geteuid() != 0)
        GTEST_SKIP() << "takes root, to serve as other users";
    const struct {
        const char* what;
        QString text;
        mode_t folder;
        bool firstPrints;
        mode_t sharedAs;
        QString recorded;
    } cases[] = {
        {"a serial label, then shared", QStringLiteral("[#&SN1&#]"), 0777, false, 0666,
         QStringLiteral("A-00001")},
        {"a plain label, read by both", QStringLiteral("[#%Lot%#]"), 01777, true, 0644, QStringLiteral("L1")},
    };
    for (const auto& c : cases) {
        ServiceFixture fixture;
        const SharedLabel shared(fixture, 0644, c.text);
        SetMode(shared.labels.path(), c.folder);
        const QString& label = shared.path;
        {
            ServiceChild first(0, 50, shared.programFolder.path(), kNobody);
            ASSERT_NE(first.Port(), 0);
            const QString reply = QString::fromUtf8(Request(first.Port(), RequestFor(label)));
            EXPECT_EQ(reply, c.firstPrints ? kPrinted
                                           : "NG," + GLangMsg(&TGLang::sMsgLabelWriteProtected).arg(label))
                << c.what;
        }
        EXPECT_EQ(EntriesOf(shared.labels.path()), QStringList{"shared.zlt"}) << c.what;
        SetMode(label, c.sharedAs);
        QTemporaryDir secondFolder;
        SetMode(secondFolder.path(), 0777);
        ServiceChild second(0, 50, secondFolder.path(), kSecondUser);
        ASSERT_NE(second.Port(), 0);
        EXPECT_EQ(QString::fromUtf8(Request(second.Port(), RequestFor(label))), kPrinted) << c.what;
        EXPECT_EQ(RecordedSerials(secondFolder.path()), QStringList{c.recorded}) << c.what;
    }
}

// Takes away the lock file at every third time a service opens it, until it goes: removes it, or
// renames another file over it. A service that holds the lock then holds a file no longer at the
// lock path, and the next service to open the path locks another one.
class LockFileThief {
public:
    LockFileThief(const QString& lockPath, bool replace)
        : lockPath_(QFile::encodeName(lockPath)), replace_(replace),
          other_(QFile::encodeName(QFileInfo(lockPath).dir().filePath(QStringLiteral("thief")))) {
        watch_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        inotify_add_watch(watch_, QFile::encodeName(QFileInfo(lockPath).path()).constData(), IN_OPEN);
        stop_ = eventfd(0, EFD_CLOEXEC);
        thread_ = std::thread([this] { Run(); });
    }
    ~LockFileThief() {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(stop_, &one, sizeof one);
        thread_.join();
        close(stop_);
        close(watch_);
    }
    int Taken() const { return taken_; }

private:
    void Run() {
        const QByteArray name = QFileInfo(QFile::decodeName(lockPath_)).fileName().toLocal8Bit();
        alignas(inotify_event) char buffer[4096];
        int opened = 0;
        for (;;) {
            pollfd fds[] = {{watch_, POLLIN, 0}, {stop_, POLLIN, 0}};
            poll(fds, 2, -1);
            if (fds[1].revents)
                return;
            const ssize_t size = read(watch_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name == event->name && ++opened % 3 == 0)
                    Take();
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }
    void Take() {
        if (replace_) {
            QFile other(QFile::decodeName(other_));
            other.open(QIODevice::WriteOnly);
            other.close();
            if (rename(other_.constData(), lockPath_.constData()) == 0)
                ++taken_;
        } else if (unlink(lockPath_.constData()) == 0) {
            ++taken_;
        }
    }

    const QByteArray lockPath_;
    const bool replace_;
    const QByteArray other_;
    int watch_ = -1;
    int stop_ = -1;
    std::atomic<int> taken_ = 0;
    std::thread thread_;
};

// Two stations print one label while its lock file is taken away under them, again and again. No
// serial number prints twice: a service that finds the file it locked gone takes the one there now,
// and one whose lock went while it held it prints nothing and keeps nothing; every request told
// "printed" printed one label, and the file's serial number is past all of them.
TEST(PrintServiceProcesses, NoSerialPrintsTwiceWhileTheLockFileIsTakenAway) {
    constexpr int kClients = 4;
    constexpr int kRequests = 8;
    for (const bool replace : {false, true}) {
        ServiceFixture fixture;
        const QString label = MakeCaptureLabel(fixture, QStringLiteral("shared.zlt"), true);
        // Print records of their own: each database's unique column would refuse a serial number
        // that it had already seen, but not one that the other service printed.
        QTemporaryDir otherFolder;
        ServiceChild first;
        ServiceChild other(0, 50, otherFolder.path());
        ASSERT_NE(first.Port(), 0);
        ASSERT_NE(other.Port(), 0);
        QStringList replies;
        int taken = 0;
        {
            const LockFileThief thief(QFileInfo(label).canonicalPath() + QStringLiteral("/.shared.zlt.lock"),
                                      replace);
            replies = RequestFromClients({first.Port(), other.Port()}, kClients, kRequests, label);
            taken = thief.Taken();
        }
        EXPECT_GT(taken, 0) << "replace: " << replace;
        const QStringList recorded =
            RecordedSerials(fixture.folder.Path()) + RecordedSerials(otherFolder.path());
        EXPECT_EQ(recorded.size(), replies.count(kPrinted)) << "replace: " << replace;
        EXPECT_GT(recorded.size(), 0) << "replace: " << replace;
        QStringList distinct = recorded;
        distinct.removeDuplicates();
        EXPECT_EQ(distinct.size(), recorded.size()) << "replace: " << replace << ", taken " << taken;
        const int next = StoredSNValue(label, "SN1").toInt();
        for (const QString& serial : recorded)
            EXPECT_LT(serial.mid(2).toInt(), next) << serial.toStdString();
    }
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
