/*
 * Sorts a caught exception into one of three outcomes: a text of the language, a plain message, or
 * a message that is also logged. RunGuarded catches whatever its work throws,
 * HandleCurrentException recovers the type by rethrowing, and HandleException chooses the outcome.
 */
#include "label/foundation/error_handler.h"

#include "label/foundation/dm_master.h"
#include "label/foundation/glang.h"
#include "label/foundation/log.h"
#include "platform/exception.h"
#include "platform/message_box.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace zentrik {

namespace {

QString TypeName(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, so it must be released with free.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

// Known failures have a text of the language; the others are logged and shown as they are.
QString KnownText(TErrorKind kind) {
    switch (kind) {
    case TErrorKind::HostNotFound:
        return GLangMsg(&TGLang::sMsgHostNotFound);
    case TErrorKind::SerialPortOpen:
        return GLangMsg(&TGLang::sMsgSerialPortOpen);
    case TErrorKind::DataChangedByOtherUser:
        return GLangMsg(&TGLang::sMsgDataChangedByOtherUser);
    case TErrorKind::RecordInUse:
        return GLangMsg(&TGLang::sMsgRecordInUse);
    case TErrorKind::Other:
        break;
    }
    // An empty text tells HandleException that the kind has no text of its own.
    return QString();
}

QString ShownMessage(const Exception& e) {
    if (const auto* repeated = dynamic_cast<const ERepeatedPrint*>(&e))
        return repeated->ShownMessage();
    return e.Message();
}

void LogAndShow(const QString& className, const QString& message) {
    // The log may not exist yet; the message is shown regardless.
    if (gLog)
        gLog->WriteString(className, message);
    ShowMsg(message);
}

} // namespace

void HandleException(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    if (!own) {
        LogAndShow(TypeName(typeid(e)), QString::fromLocal8Bit(e.what()));
        return;
    }
    // The kind is tested before the class, so a socket error of kind HostNotFound gets the
    // language's text.
    const QString known = KnownText(own->Kind());
    if (!known.isEmpty())
        ShowMsg(known);
    else if (dynamic_cast<const ESocketError*>(own))
        ShowMsg(own->Message()); // a server's own answer, shown without a log entry
    else
        LogAndShow(own->ClassName(), ShownMessage(*own));
}

void HandleCurrentException() {
    try {
        // With no exception in flight this statement ends the program.
        throw;
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        LogAndShow(QStringLiteral("unknown"), GLangMsg(&TGLang::sMsgUnknownError));
    }
}

// An exception that leaves a thread's function ends the process, hence the catch for every type.
// An empty work throws inside the try block and is reported too.
void RunGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        HandleCurrentException();
    }
}

} // namespace zentrik
