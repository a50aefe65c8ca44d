#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zentrik {

// Opens a document, a program or a web link with the desktop's default action (xdg-open, started
// as StartDetached starts it). False when it could not be started.
bool ShellOpen(const QString& path);

// The environment for the programs this process starts: its own, with TMPDIR as it was when the
// process started. The process points TMPDIR at a folder of its own that goes when it ends, and
// the programs it starts outlive it.
QProcessEnvironment ChildEnvironment();

// Starts program with arguments in ChildEnvironment and with the open-files limit the program was
// given, not waiting for it. False when it could not be started.
bool StartDetached(const QString& program, const QStringList& arguments = {});

// Starts the program at log-in: on writes the per-user autostart entry "<valueName>.desktop"
// running value (the program's path); off removes it. The entry lives in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart when unset). Throws EFileError.
void SetAutoRun(const QString& valueName, const QString& value, bool on);

// The path of the autostart entry SetAutoRun writes for that name.
QString AutoRunEntryPath(const QString& valueName);

} // namespace zentrik
