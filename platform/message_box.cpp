#include "platform/message_box.h"

#include <QCoreApplication>
#include <QThread>
#include <QtDebug>
#include <mutex>

namespace zentrik {

namespace {

void LogOnly(const QString& text, const QString& caption, uint32_t) {
    qInfo().noquote() << "Message:" << caption << text;
}

std::mutex& RoutineMutex() {
    static std::mutex mutex;
    return mutex;
}

TMessageBoxRoutine& Routine() {
    static TMessageBoxRoutine routine = LogOnly;
    return routine;
}

void ShowOnGuiThread(const QString& text, const QString& caption, uint32_t langID) {
    TMessageBoxRoutine routine;
    {
        std::lock_guard lock(RoutineMutex());
        routine = Routine();
    }
    routine(text, caption, langID);
}

} // namespace

TMessageBoxRoutine SetMessageBoxRoutine(TMessageBoxRoutine routine) {
    std::lock_guard lock(RoutineMutex());
    TMessageBoxRoutine previous = std::move(Routine());
    Routine() = routine ? std::move(routine) : TMessageBoxRoutine(LogOnly);
    return previous;
}

void ShowMsgLang(const QString& text, const QString& caption, uint32_t langID) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Queued, not blocking: a service thread may hold a lock the GUI thread is waiting for.
        QMetaObject::invokeMethod(
            app, [text, caption, langID] { ShowOnGuiThread(text, caption, langID); }, Qt::QueuedConnection);
        return;
    }
    ShowOnGuiThread(text, caption, langID);
}

void ShowMsg(const QString& text, const QString& caption) {
    ShowMsgLang(text, caption, 0);
}

} // namespace zentrik
