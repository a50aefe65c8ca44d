#include "label/document/print_keeper.h"

#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace zentrik {

TPrintKeeper::TPrintKeeper(const TLabelFileLocks::THold& hold, QString path, TSave save)
    : hold_(hold), path_(std::move(path)), save_(std::move(save)), keeps_(hold.Locked()) {}

void TPrintKeeper::Keep(const TPrintJobClaim* claim) {
    if (claim)
        keeps_ = Keeps(*claim);
    if (!keeps_)
        return;
    save_(claim);
    // A lock file that went during the save let another user read the file before the claim
    // reached it: that user prints the labels claimed here, so this job prints none of them.
    hold_.CheckStillLocked();
}

void TPrintKeeper::SaveAfterPrint() {
    if (!keeps_ || !hold_.StillLocked())
        return;
    try {
        save_(nullptr);
    } catch (const Exception&) {
        // The lock file went between the look above and the save's own: the file is then left to
        // whoever holds the new lock, as when it went before, and the labels printed stand.
        if (hold_.StillLocked())
            throw;
    }
}

bool TPrintKeeper::Keeps(const TPrintJobClaim& claim) const {
    const bool writable = KeepsPrintState(hold_, path_);
    if (writable || claim.TakesNothing())
        return writable;
    RefuseUnkeptPrint(hold_, path_);
}

bool KeepsPrintState(const TLabelFileLocks::THold& hold, const QString& path) {
    return hold.StillLocked() && !IsWriteProtected(path);
}

namespace {

bool FolderWritable(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    return faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) == 0;
}

} // namespace

void RefuseUnkeptPrint(const TLabelFileLocks::THold& hold, const QString& path) {
    // The folder is named first: a copy of the label in it could not be kept either.
    if (!hold.Locked() && !FolderWritable(path))
        throw Exception(GLangMsg(&TGLang::sMsgLabelFolderReadOnly).arg(path));
    if (IsWriteProtected(path))
        throw EFileError(GLangMsg(&TGLang::sMsgLabelWriteProtected).arg(path));
    if (!hold.Locked())
        throw Exception(GLangMsg(&TGLang::sMsgLabelFolderReadOnly).arg(path));
    hold.CheckStillLocked();
    // The file became writable and its lock stayed between the two looks: the state this job
    // was judged on is gone, so it is refused all the same.
    throw EFileError(GLangMsg(&TGLang::sMsgLabelWriteProtected).arg(path));
}

} // namespace zentrik
