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
// next start removes the folders whose owners are gone, and only those. A folder's owner lives
// while it holds the lock (flock) it takes on its folder, which the system drops when the process
// dies; a process id alone does not tell, since a process in another PID namespace sharing the
// temporary folder sees other ids.
class TProcessTempFolder {
public:
    // Removes the folders that gone processes left under root, then makes this process's folder.
    // A root that is empty (the temporary path Qt gives for a TMPDIR that does not exist) or in
    // which the folder cannot be made gives way to fallback, the system's temporary folder, which
    // is cleaned and used the same way. When neither holds it, temporary files stay where they were.
    explicit TProcessTempFolder(const QString& root, const QString& fallback = QStringLiteral("/tmp"));
    // Removes the folder and gives TMPDIR back its previous value.
    ~TProcessTempFolder();
    TProcessTempFolder(const TProcessTempFolder&) = delete;
    TProcessTempFolder& operator=(const TProcessTempFolder&) = delete;

    // Empty when the folder could not be made.
    QString Path() const;

    // Removes the folders of ours under root that no live process holds and whose process id
    // names no running process.
    static void RemoveLeftovers(const QString& root);

private:
    bool MakeIn(const QString& root);
    bool MakeLockedFolder(const QString& root);

    std::optional<QByteArray> previous_;
    std::optional<QTemporaryDir> folder_;
    int lockFd_ = -1;
};

} // namespace zentrik
