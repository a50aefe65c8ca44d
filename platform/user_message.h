#pragma once

#include <QEvent>
#include <QObject>

namespace zentrik {

// The requests other windows and the canvas send to the main window, as Qt events whose types are
// the numbers of the window messages they stand for (WM_USER + n).
constexpr int WM_USER = 1024;

enum TUserMessage : int {
    UM_REFRESHLABEL = WM_USER + 12, // evaluate the texts again, redraw, show the check result
    UM_SAVELABEL = WM_USER + 13,    // the Save command
    UM_RELAYOUT = WM_USER + 15,     // apply the current zoom again (posted)
    UM_RELAYOUT2 = WM_USER + 16,    // the same after the label setup dialog (posted)
    UM_ZOOMIN = WM_USER + 17,
    UM_ZOOMOUT = WM_USER + 18,
    UM_ZOOM100 = WM_USER + 19,
    UM_ZOOMFIT = WM_USER + 20,
};

inline QEvent::Type UserMessageType(TUserMessage msg) {
    return static_cast<QEvent::Type>(msg);
}

// The object that receives the messages: the application's main form. Cleared with nullptr.
void SetMainFormReceiver(QObject* receiver);
QObject* MainFormReceiver();

// Delivers the message at once on the GUI thread (the sender waits for the handler). From any
// other thread it is queued to the GUI thread instead, so a print-service thread never runs a
// window's handler. Nothing happens while there is no main form.
void SendMainFormMessage(TUserMessage msg);
// Queues the message; the handler runs after the current event has been handled.
void PostMainFormMessage(TUserMessage msg);

} // namespace zentrik
