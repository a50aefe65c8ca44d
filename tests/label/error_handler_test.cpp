/*
 * Checks what a person sees and what the log receives when guarded code throws. RunGuarded runs a
 * function that throws; RecordedMessages collects the texts shown, and the log behind gLog writes
 * to a temporary folder under a fixed clock. Expected failures with a meaning for the user are
 * shown but not logged, the others are both shown and logged.
 */
#include "common/test_support.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/log.h"
#include "platform/exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zentrik;

namespace {

class ErrorHandlerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir, so it must be declared after it. The fixed clock gives the "14:05:09" of the
    // expected lines.
    TLog log{dir.path(), [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9)); }};
    test::RecordedMessages messages;

    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }

    QByteArray LogText() const {
        QFile file(log.GetFileName());
        // Drops the first three bytes, so the expected texts begin with the time. A log that was
        // never created reads as empty too.
        return file.open(QIODevice::ReadOnly) ? file.readAll().mid(3) : QByteArray();
    }
};

} // namespace

TEST_F(ErrorHandlerTest, DispatchesOnTheKindAndLogsOnlyTheOthers) {
    // A known kind replaces the exception's own text with a fixed message. A socket error without
    // a kind keeps its text and still stays out of the log. A logged line is time, type and
    // message parted by tabs; a thrown int has no type name or text to give, so it becomes
    // "unknown" with a general message.
    const struct {
        std::function<void()> raise;
        QString shown;
        QByteArray logged;
    } cases[] = {
        {[] { throw ESocketError("Socket Error # 11001 Host not found.", TErrorKind::HostNotFound); },
         "服务器无法访问", ""},
        {[] { throw ESocketError("Connection refused"); }, "Connection refused", ""},
        {[] { throw ESerialPortError("Error opening serial port /dev/ttyS9", TErrorKind::SerialPortOpen); },
         "打开串口失败", ""},
        {[] { throw EDatabaseError("row changed", TErrorKind::DataChangedByOtherUser); },
         "数据保存失败，其它用户已经更改了数据! 请刷新后再试！", ""},
        {[] { throw EDatabaseError("foreign key", TErrorKind::RecordInUse); }, "该记录已被使用，无法删除！",
         ""},
        {[] { throw EFileError("Cannot open file \"a.zlt\"."); }, "Cannot open file \"a.zlt\".",
         "14:05:09\tEFileError\tCannot open file \"a.zlt\".\r\n"},
        {[] { throw EDatabaseError("no such table"); }, "no such table",
         "14:05:09\tEDatabaseError\tno such table\r\n"},
        {[] { throw std::out_of_range("index 7"); }, "index 7", "14:05:09\tstd::out_of_range\tindex 7\r\n"},
        {[] { throw 42; }, "未知错误", "14:05:09\tunknown\t未知错误\r\n"},
    };
    for (const auto& c : cases) {
        // Log and messages are emptied for each case, so leftovers cannot pass for its result.
        QFile::remove(log.GetFileName());
        messages.shown.clear();
        RunGuarded(c.raise);
        EXPECT_EQ(messages.Texts(), QStringList{c.shown});
        EXPECT_EQ(LogText(), c.logged) << c.shown.toStdString();
    }
}

TEST_F(ErrorHandlerTest, ShowsTheErrorEvenWhenTheLogCannotBeWritten) {
    QTemporaryDir other;
    // An ordinary file stands where the log needs a folder, so no log file can be created under
    // that path.
    QFile blocker(other.filePath("Log"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TLog broken(other.filePath("Log"));
    gLog = &broken;
    RunGuarded([] { throw EFileError("disk full"); });
    EXPECT_EQ(messages.Texts(), QStringList{"disk full"});
}
