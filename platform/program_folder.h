#pragma once

#include <QString>

namespace zentrik {

// The folder that holds "Setting.ini", "Log", "Language", "data.db3" and "vexo.db3": the
// executable's folder, unless ZENTRIK_PROGRAM_DIR names another (each test runs in its own).
QString ProgramFolder();

// A path below the program folder.
QString ProgramPath(const QString& relative);

} // namespace zentrik
