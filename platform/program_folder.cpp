/*
 * The folder is worked out anew on each call, so a changed environment variable counts from the
 * next call on.
 */
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace zentrik {

QString ProgramFolder() {
    const QString overridden = qEnvironmentVariable("ZENTRIK_PROGRAM_DIR");
    // A relative override is resolved against the current directory.
    if (!overridden.isEmpty())
        return QDir(overridden).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString ProgramPath(const QString& relative) {
    return QDir(ProgramFolder()).filePath(relative);
}

} // namespace zentrik
