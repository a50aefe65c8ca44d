/*
 * Checks the log writer by reading its files back as raw bytes, so the byte order mark, tabs and
 * CRLF line ends count too. The fixture gives the log a temporary folder and a clock function that
 * returns a field of the test, so assigning that field before a write moves the log to another
 * hour. The tests without the fixture build their own log, for the default folder, a blocked
 * folder and the delivery of texts between threads.
 */
#include "common/test_support.h"
#include "label/foundation/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace zentrik;

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

QDateTime At(int h, int m, int s, int ms) {
    return QDateTime(QDate(2024, 3, 5), QTime(h, m, s, ms));
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class LogTest : public ::testing::Test {
protected:
    // Members are built in this order: the log takes its path from dir, and its clock reads now
    // through this, so both must stand before it.
    QTemporaryDir dir;
    QDateTime now = At(14, 5, 9, 23);
    TLog log{dir.filePath("Log"), [this] { return now; }};

    QByteArray File(const char* name) const { return ReadAll(dir.filePath(QString("Log/") + name)); }
};

} // namespace

TEST_F(LogTest, EachWriteFormProducesItsLine) {
    const struct {
        bool msec;
        std::function<void(TLog&)> write;
        QByteArray line;
    } cases[] = {
        {false, [](TLog& l) { l.WriteString("started"); }, "14:05:09\tstarted\r\n"},
        {true, [](TLog& l) { l.WriteString("started"); }, "14:05:09 023\tstarted\r\n"},
        {false, [](TLog& l) { l.WriteString("EFileError", "Cannot open"); },
         "14:05:09\tEFileError\tCannot open\r\n"},
        {false, [](TLog& l) { l.WriteString("", ""); }, "14:05:09\t\t\r\n"},
        {true, [](TLog& l) { l.WriteString("a", "b"); }, "14:05:09 023\ta\tb\r\n"},
        {false, [](TLog& l) { l.WriteStringNoTime("打印完成"); }, QString("打印完成\r\n").toUtf8()},
        {false, [](TLog& l) { l.WriteStringNoTime(""); }, "\r\n"},
    };
    for (const auto& c : cases) {
        // The byte order mark opens a new file only, so the file of the previous case has to go
        // before each write.
        QFile::remove(dir.filePath("Log/2024-03-05-14.txt"));
        log.SetHasMSec(c.msec);
        c.write(log);
        EXPECT_EQ(File("2024-03-05-14.txt"), kBom + c.line) << c.line.constData();
    }
}

TEST_F(LogTest, EmptyOneTextWriteCreatesNothing) {
    log.WriteString("");
    EXPECT_TRUE(QDir(dir.filePath("Log")).isEmpty());
}

TEST_F(LogTest, EachHourHasItsFileAndLaterWritesAppend) {
    now = At(14, 59, 59, 900);
    log.WriteString("one");
    log.WriteString("two");
    now = At(15, 0, 0, 100);
    log.WriteString("three");
    EXPECT_EQ(File("2024-03-05-14.txt"), kBom + "14:59:59\tone\r\n14:59:59\ttwo\r\n");
    EXPECT_EQ(File("2024-03-05-15.txt"), kBom + "15:00:00\tthree\r\n");
    EXPECT_EQ(log.GetFileName(), dir.filePath("Log/2024-03-05-15.txt"));
}

TEST_F(LogTest, BitmapNamesCarryTheMillisecond) {
    EXPECT_EQ(log.GetBmpFileName(), dir.filePath("Log/BMP-2024-03-05-140509023.bmp"));
}

TEST(Log, CreatesItsFolderUnderTheProgramFolder) {
    test::TempProgramFolder folder;
    TLog log;
    EXPECT_TRUE(QDir(folder.FilePath("Log")).exists());
    EXPECT_EQ(QDir(log.LogPath()), QDir(folder.FilePath("Log")));
}

TEST(Log, AFailingWriteDoesNotThrow) {
    QTemporaryDir dir;
    // A plain file takes the name of the log folder, so the folder cannot be created and the write
    // has nowhere to go.
    QFile blocker(dir.filePath("Log"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TLog log(dir.filePath("Log"));
    EXPECT_NO_THROW(log.WriteString("lost", "but harmless"));
}

TEST(Log, ServiceThreadTextReachesTheWindowOnTheGuiThread) {
    QTemporaryDir dir;
    TLog log(dir.path());
    QObject window;
    QStringList shown;
    QThread* shownOn = nullptr;
    QObject::connect(&log, &TLog::Logged, &window, [&](const QString& text) {
        shown.append(text);
        shownOn = QThread::currentThread();
    });
    std::thread service([&log] { log.WriteString("request", "FILE_NAME=a.zlt"); });
    service.join();
    // The signal was emitted on another thread than the one window lives in, so Qt queued the
    // call. It runs only when this thread delivers its posted events.
    EXPECT_TRUE(shown.isEmpty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(shown, QStringList{"request\tFILE_NAME=a.zlt"});
    EXPECT_EQ(shownOn, window.thread());
}
