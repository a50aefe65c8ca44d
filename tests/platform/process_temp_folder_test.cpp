#include "platform/process_temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zentrik;

namespace {

void MakeFolderWithFile(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path));
    QFile file(path + "/spool");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("left behind");
}

// Its process has ended: a pid no process holds (until the system hands it out again).
pid_t EndedProcess() {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace

TEST(ProcessTempFolder, TheNextStartRemovesTheFoldersOfGoneProcessesOnly) {
    QTemporaryDir root;
    QTemporaryDir outside;
    const QDir dir(root.path());
    const QString gone = QStringLiteral("zentrik-%1-aaaaaa").arg(EndedProcess());
    const QString running = QStringLiteral("zentrik-%1-bbbbbb").arg(getppid());
    const QString link = QStringLiteral("zentrik-%1-cccccc").arg(EndedProcess());
    MakeFolderWithFile(dir.filePath(gone));
    MakeFolderWithFile(dir.filePath(running));
    MakeFolderWithFile(dir.filePath("zentrik-cups.Ab12Cd"));
    MakeFolderWithFile(outside.filePath("target"));
    ASSERT_TRUE(QFile::link(outside.filePath("target"), dir.filePath(link)));
    const QByteArray before = qgetenv("TMPDIR");
    QString own;
    {
        const TProcessTempFolder folder(root.path());
        own = folder.Path();
        EXPECT_TRUE(own.startsWith(dir.filePath(QStringLiteral("zentrik-%1-").arg(getpid()))))
            << own.toStdString();
        QStringList left = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        QStringList expected{running, link, "zentrik-cups.Ab12Cd", QDir(own).dirName()};
        left.sort();
        expected.sort();
        EXPECT_EQ(left, expected);
        EXPECT_TRUE(QFile::exists(outside.filePath("target/spool"))) << "a link is never followed";
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        EXPECT_EQ(QFileInfo(file.fileName()).canonicalPath(), QDir(own).canonicalPath())
            << "temporary files go into the process's folder";
    }
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_EQ(qgetenv("TMPDIR"), before);
}

// A TMPDIR that cannot hold the folder (Qt's temporary path is empty for one that does not exist)
// gives way to the system's temporary folder: the folder goes there, never into the folder the
// program was started in, leftovers there are removed as usual, and the folder goes at the end.
TEST(ProcessTempFolder, ARootThatCannotHoldTheFolderGivesWayToTheSystemsFolder) {
    QTemporaryDir scratch;
    QTemporaryDir system;
    QTemporaryDir started;
    QFile file(scratch.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString roots[] = {QString(), scratch.filePath("missing"), file.fileName(), "relative"};
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started.path()));
    for (const QString& root : roots) {
        const QString gone =
            QDir(system.path()).filePath(QStringLiteral("zentrik-%1-aaaaaa").arg(EndedProcess()));
        MakeFolderWithFile(gone);
        QString own;
        {
            const TProcessTempFolder folder(root, system.path());
            own = folder.Path();
            EXPECT_EQ(QFileInfo(own).absolutePath(), system.path()) << root.toStdString();
            EXPECT_EQ(qgetenv("TMPDIR"), QFile::encodeName(own));
            EXPECT_FALSE(QFile::exists(gone)) << "leftovers in the system's folder go";
        }
        EXPECT_FALSE(own.isEmpty() || QFile::exists(own)) << root.toStdString();
        EXPECT_TRUE(QDir(started.path()).isEmpty()) << root.toStdString();
    }
    QDir::setCurrent(before);
}

namespace {

const char* const kChildVariable = "ZENTRIK_TEMP_FOLDER_CHILD";
constexpr int kWaitMs = 120000;

} // namespace

// The child: starts as the program does under the root it is given, and tells its folder.
// Skipped in an ordinary run of the tests.
TEST(ProcessTempFolderChild, Start) {
    const QString root = qEnvironmentVariable(kChildVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "runs only as the child of a temporary-folder test";
    const TProcessTempFolder folder(root);
    std::printf("folder %s\n", qPrintable(folder.Path()));
}

// A start in a PID namespace of its own, sharing the temporary folder, sees none of the process
// ids outside: the live process's folder stays all the same, by the lock that process holds, and
// the folder of a gone process still goes.
TEST(ProcessTempFolder, AStartInAnotherPidNamespaceKeepsTheFoldersOfLiveProcesses) {
    QProcess probe;
    probe.start(QStringLiteral("unshare"),
                {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("true")});
    if (!probe.waitForFinished(kWaitMs) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        GTEST_SKIP() << "unshare cannot make a PID namespace here: "
                     << probe.readAllStandardError().toStdString();
    QTemporaryDir root;
    const QString gone = QDir(root.path()).filePath(QStringLiteral("zentrik-%1-aaaaaa").arg(EndedProcess()));
    MakeFolderWithFile(gone);
    const TProcessTempFolder live(root.path());
    MakeFolderWithFile(live.Path());

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), root.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--pid"), QStringLiteral("--fork"), QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=ProcessTempFolderChild.Start")});
    ASSERT_TRUE(child.waitForFinished(kWaitMs));
    const QByteArray output = child.readAllStandardOutput();
    const qsizetype at = output.indexOf("folder ");
    ASSERT_GE(at, 0) << output.toStdString();
    const QString childFolder = QString::fromLocal8Bit(output.mid(at + 7).split('\n').front());
    EXPECT_TRUE(childFolder.startsWith(root.path())) << childFolder.toStdString();
    EXPECT_TRUE(QFile::exists(live.Path() + "/spool")) << "the live process keeps its folder";
    EXPECT_FALSE(QFile::exists(gone)) << "the gone process's folder goes";
}
