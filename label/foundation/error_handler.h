#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace zentrik {

// The application-wide error handler: turns an error that reached the top of an event or a
// thread into a message box. Errors the user can act on get a text of their own; anything else is
// written to the log with its class name and shown with its message. The program goes on.
void HandleException(const std::exception& e);

// Handles the exception in flight; call it inside a catch block only.
void HandleCurrentException();

// Runs work and hands any exception to the handler: every thread entry runs its body through it.
void RunGuarded(const std::function<void()>& work);

} // namespace zentrik
