#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace zentrik {

// True when no process with this id runs any more (a process of another user still counts as
// running).
bool ProcessIsGone(qint64 pid);

// The folder for the temporary files of this process: "zentrik-<pid>-XXXXXX" inside the system's
// temporary folder. While it lives, TMPDIR names it, so Qt, the print system (its spool files) and
// our own code put their temporary files there. A killed process cannot remove its folder; the
// next start removes the folders of processes that are gone, and only those.
class TProcessTempFolder {
public:
    // Removes the folders that gone processes left under root, then makes this process's folder.
    // When it cannot be made, temporary files stay where they were.
    explicit TProcessTempFolder(const QString& root);
    // Removes the folder and gives TMPDIR back its previous value.
    ~TProcessTempFolder();
    TProcessTempFolder(const TProcessTempFolder&) = delete;
    TProcessTempFolder& operator=(const TProcessTempFolder&) = delete;

    // Empty when the folder could not be made.
    QString Path() const;

    static void RemoveLeftovers(const QString& root);

private:
    std::optional<QByteArray> previous_;
    QTemporaryDir folder_;
};

} // namespace zentrik
