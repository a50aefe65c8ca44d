/*
 * Holds the main window's receiver as a weak pointer under a mutex and delivers requests to it, by
 * a direct call on its own thread or through Qt's event queue.
 */
#include "platform/user_message.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <mutex>

namespace zentrik {

namespace {

std::mutex& ReceiverMutex() {
    static std::mutex mutex;
    return mutex;
}

QPointer<QObject>& Receiver() {
    static QPointer<QObject> receiver;
    return receiver;
}

} // namespace

void SetMainFormReceiver(QObject* receiver) {
    std::lock_guard lock(ReceiverMutex());
    Receiver() = receiver;
}

QObject* MainFormReceiver() {
    std::lock_guard lock(ReceiverMutex());
    return Receiver().data();
}

void SendMainFormMessage(TUserMessage msg) {
    QObject* receiver = MainFormReceiver();
    if (!receiver)
        return;
    // MainFormReceiver has already released the mutex here, which matters because
    // PostMainFormMessage locks it again and std::mutex is not recursive.
    if (QThread::currentThread() != receiver->thread()) {
        PostMainFormMessage(msg);
        return;
    }
    // sendEvent does not take ownership, so the event can live on the stack; postEvent does, so
    // posting allocates one.
    QEvent event(UserMessageType(msg));
    QCoreApplication::sendEvent(receiver, &event);
}

void PostMainFormMessage(TUserMessage msg) {
    std::lock_guard lock(ReceiverMutex());
    if (Receiver())
        QCoreApplication::postEvent(Receiver().data(), new QEvent(UserMessageType(msg)));
}

} // namespace zentrik
