#include "binding/print_claim_box.h"

#include "label/document/print_claim.h"
#include "label/foundation/glang.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

namespace zentrik {

bool ClaimWithProgress(QWidget* parent, TPrintClaim& claim) {
    if (claim.TryNow())
        return true;
    QProgressDialog box(GLangMsg(&TGLang::sMsgWaitForPrint), QProgressDialog::tr("Cancel"), 0, 0, parent);
    box.setObjectName(QStringLiteral("PrintWaitBox"));
    box.setWindowModality(Qt::WindowModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    const QPointer<QProgressDialog> guard(&box);
    claim.Wait([guard] {
        QMetaObject::invokeMethod(
            qApp,
            [guard] {
                if (guard)
                    guard->accept();
            },
            Qt::QueuedConnection);
    });
    box.exec();
    if (claim.Held())
        return true;
    claim.ReleasePrinter();
    claim.ThrowFailure();
    return false;
}

} // namespace zentrik
