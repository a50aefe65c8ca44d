/*
 * Runs the test program a second time as a print service, and holds both sides of that
 * arrangement. The parent passes its options in environment variables, starts the program filtered
 * to one test and reads the child's output until it learns the port. The child reads the same
 * variables, applies its limits and user before it opens anything, starts the server and then
 * blocks on its input. That input is the only control line afterwards: one byte releases the
 * printer, and closing it ends the child.
 */
#include "service_child.h"

#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "common/capped_child.h"
#include "label/foundation/dm_master.h"
#include "label/foundation/gset.h"
#include "label/foundation/printer.h"
#include "platform/open_files_limit.h"
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <cstdio>
#include <grp.h>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

namespace zentrik::test {

namespace {

// Its presence is what makes a process the child; its value carries the capture's resolution.
const char* const kChildVariable = "ZENTRIK_SERVICE_CHILD";
const char* const kMemoryVariable = "ZENTRIK_SERVICE_CHILD_MEMORY";
const char* const kUserVariable = "ZENTRIK_SERVICE_CHILD_USER";
const char* const kPrinterHeldVariable = "ZENTRIK_SERVICE_CHILD_PRINTER_HELD";
const char* const kRequestTimeoutVariable = "ZENTRIK_SERVICE_CHILD_REQUEST_TIMEOUT";
// Sent on the child's input: it lets its printer go.
constexpr char kReleasePrinter = 'p';
constexpr int kStartTimeoutMs = 120000;

// The limit counts from what is already mapped: with 200 MB mapped and 50 MB extra, the address
// space stops at 250 MB. Zero or less sets no limit.
void LimitMemory(int64_t extra) {
    if (extra <= 0)
        return;
    const rlim_t limit = rlim_t(MappedBytes() + extra);
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
}

// Gives up the test's user, groups included, for good; a child that cannot ends at once.
void BecomeUser(const QByteArray& user) {
    if (user.isEmpty())
        return;
    const auto id = user.toUInt();
    // The order matters: clearing the groups and changing the group id need the privilege that
    // setuid gives up, so setuid comes last.
    if (setgroups(0, nullptr) != 0 || setgid(gid_t(id)) != 0 || setuid(uid_t(id)) != 0) {
        std::perror("service child: cannot change its user");
        std::_Exit(1);
    }
}

} // namespace

// Each early return leaves the port at 0, which is how a caller learns that the service did not
// start.
ServiceChild::ServiceChild(int64_t memoryLimit, int dpi, const QString& programFolder, int user,
                           bool printerHeld, std::optional<rlimit> openFiles, int requestTimeoutMs) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!programFolder.isEmpty())
        environment.insert(QStringLiteral("ZENTRIK_PROGRAM_DIR"), programFolder);
    environment.insert(QString::fromLatin1(kChildVariable), QString::number(dpi));
    environment.insert(QString::fromLatin1(kMemoryVariable), QString::number(memoryLimit));
    // Without the variable the child reads an empty string and keeps its user.
    if (user >= 0)
        environment.insert(QString::fromLatin1(kUserVariable), QString::number(user));
    environment.insert(QString::fromLatin1(kPrinterHeldVariable), QString::number(int(printerHeld)));
    environment.insert(QString::fromLatin1(kRequestTimeoutVariable), QString::number(requestTimeoutMs));
    process_.setProcessEnvironment(environment);
    // The child's errors appear among the test's own, while its standard output stays a pipe from
    // which the port is read.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the new process before the program is loaded, so the limit binds the child and not
    // the test.
    if (openFiles)
        process_.setChildProcessModifier([limit = *openFiles] { setrlimit(RLIMIT_NOFILE, &limit); });
    process_.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=ServiceChildProcess.Serve")});
    if (!process_.waitForStarted(kStartTimeoutMs))
        return;
    // gtest prints lines of its own; the port comes on the line that starts with "port ".
    while (port_ == 0) {
        // Lines already buffered are taken first, since waiting reports only new data and the port
        // line may have arrived together with gtest's. A wait that fails means the child ended or
        // stayed silent too long.
        if (!process_.canReadLine() && !process_.waitForReadyRead(kStartTimeoutMs))
            return;
        if (!process_.canReadLine())
            continue;
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("port "))
            port_ = uint16_t(line.mid(5).toUInt());
    }
}

ServiceChild::~ServiceChild() {
    // The child's read then returns 0 and it exits by itself; killing is for a child that does
    // not.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(kStartTimeoutMs))
        Kill();
}

void ServiceChild::Kill() {
    process_.kill();
    process_.waitForFinished(kStartTimeoutMs);
}

// Returns once the byte is handed over, which may be before the child has unlocked its printer.
void ServiceChild::ReleasePrinter() {
    process_.write(&kReleasePrinter, 1);
    process_.waitForBytesWritten(kStartTimeoutMs);
}

// Reads the file afresh on each call. For "VmHWM:   20480 kB" the text after the colon is trimmed
// and cut at the space, giving 20480. Matching the colon too keeps a field from matching a longer
// name.
int64_t ServiceChild::Status(const QByteArray& field) const {
    QFile status(QStringLiteral("/proc/%1/status").arg(process_.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int ServiceChild::DescriptorsOn(const QString& path) const {
    // The links under /proc name resolved paths, so the path is resolved before comparing.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(process_.processId()));
    int count = 0;
    for (const QFileInfo& fd : descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        count += fd.symLinkTarget() == target ? 1 : 0;
    return count;
}

void RunServiceChildIfAsked() {
    const QByteArray dpi = qgetenv(kChildVariable);
    if (dpi.isEmpty())
        return;
    LimitMemory(qgetenv(kMemoryVariable).toLongLong());
    // As the program does at its start.
    RaiseOpenFilesLimit();
    // Comes before the settings, the database and the server, so all of these are opened with the
    // rights of the new user.
    BecomeUser(qgetenv(kUserVariable));
    TGSET settings(QDir(ProgramFolder()).filePath(QStringLiteral("Setting.ini")));
    // The globals point at locals of this function, which works because it ends the process and
    // never unwinds.
    gSet = &settings;
    TdmMaster master;
    master.DataModuleCreate();
    dmMaster = &master;
    auto capture = std::make_shared<TPageCapture>(QStringLiteral("Capture"), dpi.toInt(), dpi.toInt());
    capture->KeepPages = false;
    Printer().InstallCapture(capture);
    // Starts unlocked. When the parent asks for it, this thread takes the print lock of the same
    // settings the handler uses.
    std::unique_lock printer(settings.PrintLock(), std::defer_lock);
    if (qgetenv(kPrinterHeldVariable) == "1")
        printer.lock();
    TPrintRequestHandler handler(settings, DocumentPrinter(), [](const QString&) {});
    TPrintServerLimits limits;
    if (const int timeout = qgetenv(kRequestTimeoutVariable).toInt(); timeout > 0)
        limits.RequestTimeoutMs = timeout;
    TPrintServer server(handler, limits);
    // Port 0 lets the system pick a free port, so several children can run side by side.
    server.Start(0);
    std::printf("port %d\n", server.Port());
    // Output to a pipe is buffered, so without the flush the parent would wait for the port until
    // its timeout.
    std::fflush(stdout);
    char c = 0;
    // Ends on closed input and on a read error alike. The ownership check lets a repeated release
    // byte pass, as unlocking a lock not held would throw.
    while (read(STDIN_FILENO, &c, 1) > 0)
        if (c == kReleasePrinter && printer.owns_lock())
            printer.unlock();
    std::_Exit(0);
}

} // namespace zentrik::test
