#include "label/document/print_keeper.h"

#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"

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
    if (keeps_ && hold_.StillLocked())
        save_(nullptr);
}

bool TPrintKeeper::Keeps(const TPrintJobClaim& claim) const {
    const bool writable = hold_.StillLocked() && !IsWriteProtected(path_);
    if (writable || claim.TakesNothing())
        return writable;
    if (IsWriteProtected(path_))
        throw EFileError(GLangMsg(&TGLang::sMsgLabelWriteProtected).arg(path_));
    if (!hold_.Locked())
        throw Exception(GLangMsg(&TGLang::sMsgLabelFolderReadOnly).arg(path_));
    hold_.CheckStillLocked();
    return false;
}

} // namespace zentrik
