#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace zentrik {

// Follows one label file while its owner lives. A change of the file, its replacement by a new file
// under the name included (as every save writes it), runs follow, which answers false when it could
// not take the file then (another held it, a window worked on a copy of the label): it is run again
// shortly, until it took the file.
class TStoredLabelWatch : public QObject {
    Q_OBJECT
public:
    TStoredLabelWatch(std::function<bool()> follow, QObject* parent);

    // The file to follow; empty for none.
    void Watch(const QString& fileName);

private:
    void Changed();

    std::function<bool()> follow_;
    QFileSystemWatcher watcher_;
    QTimer retry_;
    QString fileName_;
};

} // namespace zentrik
