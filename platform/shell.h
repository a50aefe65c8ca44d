#pragma once

#include <QString>

namespace zentrik {

// Opens a document, a program or a web link with the desktop's default action. False when the
// desktop refused.
bool ShellOpen(const QString& path);

// Starts the program at log-in: on writes the per-user autostart entry "<valueName>.desktop"
// running value (the program's path); off removes it. The entry lives in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart when unset). Throws EFileError.
void SetAutoRun(const QString& valueName, const QString& value, bool on);

// The path of the autostart entry SetAutoRun writes for that name.
QString AutoRunEntryPath(const QString& valueName);

} // namespace zentrik
