/*
 * Routes messages and questions to two replaceable routines that begin as log-only fallbacks. A
 * message from another thread is queued to the application's thread, while a question runs where
 * it is asked because its answer is returned. One mutex guards both routines. The innermost input
 * field has no lock and belongs to the GUI thread.
 */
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
    // Copied under the lock but called after its release, so an open box does not block other
    // threads and the routine may itself replace the routine.
    TMessageBoxRoutine routine;
    {
        std::lock_guard lock(RoutineMutex());
        routine = Routine();
    }
    routine(text, caption, langID);
}

TMsgAnswer AnswerNothing(const QString& text, const QString& caption, TMsgButtons buttons, uint32_t) {
    qInfo().noquote() << "Question:" << caption << text;
    return buttons == TMsgButtons::YesNoCancel ? TMsgAnswer::Cancel : TMsgAnswer::No;
}

TQuestionBoxRoutine& QuestionRoutine() {
    static TQuestionBoxRoutine routine = AnswerNothing;
    return routine;
}

QObject*& InnermostField() {
    static QObject* field = nullptr;
    return field;
}

} // namespace

TMessagesBesideInput::TMessagesBesideInput(QObject* field) : previous_(InnermostField()) {
    InnermostField() = field;
}

TMessagesBesideInput::~TMessagesBesideInput() {
    // Objects must end in reverse order of creation: with A and then B alive, ending B brings back
    // A's field.
    InnermostField() = previous_;
}

QObject* BesideInputField() {
    return InnermostField();
}

TMessageBoxRoutine SetMessageBoxRoutine(TMessageBoxRoutine routine) {
    std::lock_guard lock(RoutineMutex());
    TMessageBoxRoutine previous = std::move(Routine());
    // Calling an empty std::function throws, so an empty argument puts the log fallback back.
    Routine() = routine ? std::move(routine) : TMessageBoxRoutine(LogOnly);
    return previous;
}

void ShowMsgLang(const QString& text, const QString& caption, uint32_t langID) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is no event loop to queue to, so the message is handled on the
    // calling thread. A queued one uses the routine installed when it is delivered.
    if (app && QThread::currentThread() != app->thread()) {
        // Queued, not blocking: a service thread may hold a lock the GUI thread is waiting for.
        QMetaObject::invokeMethod(
            app, [text, caption, langID] { ShowOnGuiThread(text, caption, langID); }, Qt::QueuedConnection);
        return;
    }
    ShowOnGuiThread(text, caption, langID);
}

TQuestionBoxRoutine SetQuestionBoxRoutine(TQuestionBoxRoutine routine) {
    std::lock_guard lock(RoutineMutex());
    TQuestionBoxRoutine previous = std::move(QuestionRoutine());
    QuestionRoutine() = routine ? std::move(routine) : TQuestionBoxRoutine(AnswerNothing);
    return previous;
}

TMsgAnswer AskQuestion(const QString& text, const QString& caption, TMsgButtons buttons, uint32_t langID) {
    TQuestionBoxRoutine routine;
    {
        std::lock_guard lock(RoutineMutex());
        routine = QuestionRoutine();
    }
    return routine(text, caption, buttons, langID);
}

void ShowMsg(const QString& text, const QString& caption) {
    ShowMsgLang(text, caption, 0);
}

} // namespace zentrik
