#include "binding/print_claim_box.h"

#include "binding/place_beside.h"
#include "label/document/label_print.h"
#include "label/document/print_claim.h"
#include "label/foundation/glang.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <functional>
#include <utility>

namespace zentrik {

namespace {

// Once the claim's wait settles, settled runs on the window's thread, unless the object that
// waits for it is gone by then.
void WhenSettled(TPrintClaim& claim, QObject* waiting, std::function<void()> settled) {
    const QPointer<QObject> guard(waiting);
    claim.Wait([guard, settled = std::move(settled)] {
        QMetaObject::invokeMethod(
            qApp,
            [guard, settled] {
                if (guard)
                    settled();
            },
            Qt::QueuedConnection);
    });
}

} // namespace

bool ClaimWithProgress(QWidget* parent, TPrintClaim& claim) {
    if (claim.TryNow())
        return true;
    QProgressDialog box(GLangMsg(&TGLang::sMsgWaitForPrint), QProgressDialog::tr("Cancel"), 0, 0, parent);
    box.setObjectName(QStringLiteral("PrintWaitBox"));
    if (parent)
        box.setWindowTitle(parent->window()->windowTitle());
    box.setWindowModality(Qt::WindowModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    WhenSettled(claim, &box, [&box] { box.accept(); });
    box.exec();
    if (claim.Held())
        return true;
    claim.ReleasePrinter();
    claim.ThrowFailure();
    return false;
}

bool ClaimBesideInput(QWidget* field, TPrintClaim& claim) {
    if (claim.TryNow())
        return true;
    QWidget* window = field->window();
    QProgressDialog box(GLangMsg(&TGLang::sMsgWaitForPrint), QString(), 0, 0, window);
    box.setObjectName(QStringLiteral("PrintWaitBox"));
    // Titled as the window whose scan waits, as its messages are.
    box.setWindowTitle(window->windowTitle());
    // A click cancels; no key does, since no key ever goes to the box.
    auto* cancel = new QPushButton(QProgressDialog::tr("Cancel"), &box);
    cancel->setFocusPolicy(Qt::NoFocus);
    cancel->setAutoDefault(false);
    box.setCancelButton(cancel);
    box.setWindowModality(Qt::NonModal);
    box.setAttribute(Qt::WA_ShowWithoutActivating);
    box.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    box.setAutoClose(false);
    box.setAutoReset(false);
    QEventLoop wait;
    QObject::connect(&box, &QProgressDialog::canceled, &wait, &QEventLoop::quit);
    WhenSettled(claim, &wait, [&wait] { wait.quit(); });
    box.show();
    // Over the window it would hide the field the scanner types into and the window would look
    // hung.
    PlaceBesideWindow(&box, field);
    // Some window systems activate every new window whatever it asks; the keyboard goes back to
    // the window the scanner types into.
    window->activateWindow();
    wait.exec();
    if (claim.Held())
        return true;
    claim.ReleasePrinter();
    return false;
}

void ReportShortPrint(const TLabelPrint& label) {
    const QString text = label.LastPrint.ShortText();
    if (!text.isEmpty())
        ShowMsg(text);
}

} // namespace zentrik
