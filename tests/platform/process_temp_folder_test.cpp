#include "platform/process_temp_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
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
