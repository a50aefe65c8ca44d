#pragma once

#include <QString>
#include <cstdint>
#include <functional>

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

} // namespace zentrik
