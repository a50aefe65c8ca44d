#include "label/document/label_file_locks.h"
#include "label/document/label_print.h"
#include "label/document/print_claim.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// The message of what the call throws; empty when it throws nothing.
template <class Call> QString MessageOf(Call call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

// A label whose lock path is a folder is refused with the reason, whether at once or when a wait
// for another user of the label ends: the window then shows why nothing printed.
TEST(PrintClaim, ALabelWithoutItsLockFileIsRefusedWithTheReason) {
    QTemporaryDir dir;
    const QString label = dir.filePath(QStringLiteral("a.zlt"));
    TLabelPrint doc;
    doc.SaveToFile(label);
    const QString lockPath = QFileInfo(label).canonicalPath() + QStringLiteral("/.a.zlt.lock");
    const QString expected = GLangMsg(&TGLang::sMsgLockFileNotRegular).arg(lockPath);

    TLabelFileLocks::THold held = LabelFileLocks().Acquire(label);
    TPrintClaim waiting(label, nullptr);
    EXPECT_FALSE(waiting.TryNow());
    // The lock file gives way to a folder while the other user holds the label.
    ASSERT_TRUE(QFile::remove(lockPath));
    ASSERT_TRUE(QDir().mkdir(lockPath));
    std::promise<void> settled;
    waiting.Wait([&settled] { settled.set_value(); });
    held.Release();
    ASSERT_EQ(settled.get_future().wait_for(std::chrono::seconds(120)), std::future_status::ready);
    waiting.ReleasePrinter();
    EXPECT_FALSE(waiting.Held());
    EXPECT_EQ(MessageOf([&] { waiting.ThrowFailure(); }), expected);

    TPrintClaim now(label, nullptr);
    EXPECT_EQ(MessageOf([&] { now.TryNow(); }), expected);
    EXPECT_FALSE(now.Held());
}
