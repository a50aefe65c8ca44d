#pragma once

#include <QString>

namespace zentrik {

// The label file type "*.zlt" as a MIME type of the user's desktop, opened by this program: a
// shared-mime-info package, a desktop entry and the default application in mimeapps.list, under
// the XDG base folders ($XDG_DATA_HOME, $XDG_CONFIG_HOME or their defaults).
class TFileAssociation {
public:
    // The program the desktop entry runs.
    explicit TFileAssociation(const QString& programFile);

    // Writes the three files, each complete before it replaces an old one, then updates the
    // desktop's databases. Throws EFileError.
    void Link() const;
    // Removes the three and updates the databases. Throws EFileError.
    void Unlink() const;

    static QString MimeType();
    static QString MimePackagePath();
    static QString DesktopEntryPath();
    static QString MimeAppsPath();

private:
    QString DesktopEntry() const;
    static void UpdateDatabases();

    QString programFile_;
};

} // namespace zentrik
