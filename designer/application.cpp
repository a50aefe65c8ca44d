/*
 * Catches exceptions thrown during event delivery and passes them to HandleCurrentException; the
 * event then counts as not handled.
 */
#include "designer/application.h"

#include "label/foundation/error_handler.h"

namespace zentrik {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleCurrentException();
        return false;
    }
}

} // namespace zentrik
