// The lock file of a label: made so that every user who may write the label may lock it, and no
// longer counted as locked once it has gone; and a label file its owner protected, which no save
// replaces.
#include "common/capped_child.h"
#include "label/document/label_file_locks.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

mode_t ModeOf(const QString& path) {
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

void SetMode(const QString& path, mode_t mode) {
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

struct Label {
    QTemporaryDir dir;
    QString path = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/a.zlt");
    QString lockPath = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/.a.zlt.lock");

    Label() { TLabelPrint().SaveToFile(path); }
};

} // namespace

// Whatever the umask of the user who prints first, the lock file lets in every user the label
// lets write (reading added where writing is, as locking opens it for both); a lock file that was
// there before keeps its mode, since only a file made here is known to be a lock file alone.
TEST(LabelFileLocks, TheLockFileTakesTheLabelsPermissions) {
    const struct {
        mode_t label;
        mode_t umask;
        bool madeBefore;
        mode_t lock;
    } cases[] = {
        {0666, 022, false, 0666}, {0660, 077, false, 0660}, {0644, 000, false, 0644},
        {0620, 022, false, 0660}, {0602, 027, false, 0606}, {0666, 022, true, 0644},
    };
    for (const auto& c : cases) {
        Label label;
        SetMode(label.path, c.label);
        if (c.madeBefore) {
            QFile lock(label.lockPath);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.close();
            SetMode(label.lockPath, 0644);
        }
        const mode_t before = umask(c.umask);
        const auto restore = qScopeGuard([before] { umask(before); });
        const TLabelFileLocks::THold hold = LabelFileLocks().Acquire(label.path);
        EXPECT_TRUE(hold.Locked());
        EXPECT_EQ(ModeOf(label.lockPath), c.lock) << std::oct << "label " << c.label << ", umask " << c.umask;
    }
}

// Whatever stands at the lock path that is not an empty file of one name (another file of the
// user linked there, a file with content) is refused with the lock file's name, and neither that
// file's mode nor its content changes: a user who may link a file at the lock path must not make
// the label's permissions that file's.
TEST(LabelFileLocks, OnlyAnEmptyFileOfOneNameIsTakenAsTheLockFile) {
    const struct {
        const char* what;
        bool linked;
        QByteArray content;
    } cases[] = {
        {"a second name of a file of this user", true, ""},
        {"a second name of a file with content", true, "secret"},
        {"a file with content", false, "not a lock"},
    };
    for (const auto& c : cases) {
        Label label;
        SetMode(label.path, 0666);
        const QString other = label.dir.filePath(QStringLiteral("other"));
        QFile file(c.linked ? other : label.lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        SetMode(file.fileName(), 0660);
        if (c.linked) {
            ASSERT_EQ(
                link(QFile::encodeName(other).constData(), QFile::encodeName(label.lockPath).constData()), 0);
        }
        QString message;
        try {
            LabelFileLocks().Acquire(label.path);
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, GLangMsg(&TGLang::sMsgLockFileNotRegular).arg(label.lockPath)) << c.what;
        EXPECT_EQ(ModeOf(file.fileName()), mode_t(0660)) << c.what;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.content) << c.what;
    }
}

// A lock file removed, or replaced by another file, while the label is held: another user may then
// lock the file at the lock path, so the hold no longer counts as locked and says so, and no save of
// the label in this process writes the file until the hold is let go.
TEST(LabelFileLocks, AHoldWhoseLockFileWentIsNoLongerLocked) {
    for (const bool replaced : {false, true}) {
        Label label;
        const TLabelFileLocks::THold hold = LabelFileLocks().Acquire(label.path);
        EXPECT_TRUE(hold.StillLocked());
        ASSERT_TRUE(QFile::remove(label.lockPath));
        if (replaced) {
            const QString other = label.dir.filePath(QStringLiteral("other"));
            QFile file(other);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            ASSERT_EQ(
                rename(QFile::encodeName(other).constData(), QFile::encodeName(label.lockPath).constData()),
                0);
        }
        EXPECT_FALSE(hold.StillLocked()) << "replaced: " << replaced;
        QString message;
        try {
            hold.CheckStillLocked();
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, GLangMsg(&TGLang::sMsgLockFileReplaced).arg(label.lockPath));

        QFile file(label.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        TLabelPrint stale;
        stale.Width = Length::FromMm(77);
        message.clear();
        try {
            stale.SaveToFile(label.path);
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, GLangMsg(&TGLang::sMsgLockFileReplaced).arg(label.lockPath))
            << "replaced: " << replaced;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before) << "replaced: " << replaced;
    }
}

// A label file its owner made read-only is refused by a save, in a folder the user may write, and
// keeps its content and mode; a writable one in the same folder saves. Root may write any file, so
// the saves run as the user "nobody".
TEST(LabelFileLocks, AWriteProtectedLabelIsNotSaved) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() != 0)
        GTEST_SKIP() << "takes root, to save as another user";
    for (const mode_t mode : {mode_t(0444), mode_t(0666)}) {
        Label label;
        SetMode(label.dir.path(), 0777);
        SetMode(label.path, mode);
        QFile file(label.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const CappedResult saved = RunCapped(kOneGiB, kRunawaySeconds, [&] {
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                return QStringLiteral("cannot become nobody");
            TLabelPrint doc;
            doc.Width = Length::FromMm(77);
            doc.SaveToFile(label.path);
            return QStringLiteral("saved");
        });
        ASSERT_TRUE(saved.finished) << std::oct << mode;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (mode == 0444) {
            EXPECT_EQ(saved.text, GLangMsg(&TGLang::sMsgLabelWriteProtected).arg(label.path));
            EXPECT_EQ(file.readAll(), before) << "the protected file keeps its content";
        } else {
            EXPECT_EQ(saved.text, "saved");
            EXPECT_NE(file.readAll(), before);
        }
        EXPECT_EQ(ModeOf(label.path), mode);
    }
}
