#include "cups_pdf_queue.h"

#include "label/foundation/printer.h"
#include "platform/process_temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zentrik {
namespace {

const char* const kChildVariable = "ZENTRIK_SPOOL_CHILD";
constexpr int kWaitMs = 30000;

// The child: starts as the program does, then keeps a print job open on the queue, as a process
// that is killed in the middle of a long job. Skipped in an ordinary run of the tests.
TEST(PrintSpoolChild, PrintAndWait) {
    const QString queue = qEnvironmentVariable(kChildVariable);
    if (queue.isEmpty())
        GTEST_SKIP() << "runs only as the child of a spool test";
    const TProcessTempFolder folder(QDir::tempPath());
    Printer().SelectPrinter(queue);
    Printer().SetTitle(QStringLiteral("killed job"));
    Printer().BeginDoc();
    Printer().Canvas().Painter().fillRect(0, 0, 500, 500, Qt::black);
    Printer().NewPage();
    std::printf("folder %s\n", qPrintable(folder.Path()));
    std::fflush(stdout);
    char c = 0;
    while (read(STDIN_FILENO, &c, 1) > 0) {
    }
    std::_Exit(0);
}

TEST(PrintSpool, AKilledPrintLeavesNoFileOnceTheProgramStartsAgain) {
    test::CupsPdfQueue queue;
    if (!queue.Available())
        GTEST_SKIP() << "no CUPS PDF queue (scripts/cups_server.sh)";
    QTemporaryDir root;
    // The child's test program starts Qt before it starts as the program does; Qt's runtime folder
    // goes elsewhere so that the root holds only what the program itself makes.
    QTemporaryDir runtime;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), root.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QString::fromLatin1(kChildVariable), queue.Name());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PrintSpoolChild.PrintAndWait")});
    QString folder;
    while (folder.isEmpty() && (child.canReadLine() || child.waitForReadyRead(kWaitMs))) {
        const QByteArray line = child.readLine().trimmed();
        if (line.startsWith("folder "))
            folder = QString::fromLocal8Bit(line.mid(7));
    }
    ASSERT_FALSE(folder.isEmpty()) << "the child began no job";
    EXPECT_FALSE(QDir(folder).isEmpty()) << "the job spools into the process's own folder";
    child.kill();
    child.waitForFinished(kWaitMs);

    const TProcessTempFolder next(root.path());
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QFileInfo(next.Path()).fileName()})
        << "nothing of the killed process is left";
}

} // namespace
} // namespace zentrik
