#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QObject;

namespace zentrik {

// Shows one message with an OK button. langID names the language of the button captions; 0 means
// the current language. Always called on the GUI thread.
using TMessageBoxRoutine = std::function<void(const QString& text, const QString& caption, uint32_t langID)>;

// Replaces the routine behind ShowMsg and ShowMsgLang and returns the previous one. The window
// layer installs a real message box; until then messages only go to the Qt log, and tests install
// a recorder so nothing blocks.
TMessageBoxRoutine SetMessageBoxRoutine(TMessageBoxRoutine routine);

// A message box with an OK button and no icon. A call from another thread is passed to the GUI
// thread and returns at once.
void ShowMsg(const QString& text, const QString& caption = QString());
// The same with the button captions of the given language id.
void ShowMsgLang(const QString& text, const QString& caption, uint32_t langID);

// While one lives, on the GUI thread, messages come from a window whose field a scanner types
// into: the box neither takes the keyboard nor waits for its OK, so the scanner's next code and its
// Enter go on into the field instead of closing the box and being lost.
class TMessagesBesideInput {
public:
    explicit TMessagesBesideInput(QObject* field);
    ~TMessagesBesideInput();
    TMessagesBesideInput(const TMessagesBesideInput&) = delete;
    TMessagesBesideInput& operator=(const TMessagesBesideInput&) = delete;

private:
    QObject* previous_;
};
// The field of the innermost TMessagesBesideInput that lives, or null.
QObject* BesideInputField();

// The buttons of a question box and the answer the user gave.
enum class TMsgButtons { YesNo, YesNoCancel };
enum class TMsgAnswer { Yes, No, Cancel };

// Asks a question in a box that stays on top, without an icon, with the button captions of the
// language id. Called on the GUI thread only: the caller waits for the answer.
using TQuestionBoxRoutine = std::function<TMsgAnswer(const QString& text, const QString& caption,
                                                     TMsgButtons buttons, uint32_t langID)>;

// Replaces the routine behind AskQuestion and returns the previous one. Until the window layer
// installs a real box every question is answered with the answer that changes nothing (Cancel,
// or No where there is no Cancel), so nothing is lost or ended unasked.
TQuestionBoxRoutine SetQuestionBoxRoutine(TQuestionBoxRoutine routine);

TMsgAnswer AskQuestion(const QString& text, const QString& caption, TMsgButtons buttons, uint32_t langID);

} // namespace zentrik
