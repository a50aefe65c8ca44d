#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zentrik::test {

// Stands between this test program and the system's fsync and rename for as long as it lives, as a
// wrapper around the C library would: it notes every call in order and fails the syncs it is told
// to, as a failing disk does. One probe at a time; its calls and settings are guarded by one lock, so
// the service's threads may sync while the test reads.
class DiskProbe {
public:
    struct Call {
        // "fsync" or "rename".
        QString name;
        // The synced file or folder; a rename's old name.
        QString path;
        // A rename's new name.
        QString to;
        // What the probe's watch answered at the call, e.g. whether a page had reached the printer.
        bool watched = false;
    };

    explicit DiskProbe(std::function<bool()> watch = {});
    ~DiskProbe();
    DiskProbe(const DiskProbe&) = delete;
    DiskProbe& operator=(const DiskProbe&) = delete;

    // From now on a sync of a path for which fails is true fails with the error.
    void FailSyncs(std::function<bool(const QString& path)> fails, int error);
    // The calls that touched the label file, its folder or another file in it (the save's temporary
    // file) in words, e.g. "fsync temporary", "rename temporary to label", "fsync folder"; a call
    // during which the watch answered true ends in " (watched)".
    QStringList Steps(const QString& label) const;

    // The probe's part in the wrapped calls: notes the call and answers the error to fail it with,
    // 0 to let it through.
    static int Note(Call call);

private:
    std::vector<Call> Calls() const;

    const std::function<bool()> watch_;
    std::vector<Call> calls_;
    std::function<bool(const QString&)> fails_;
    int error_ = 0;
};

} // namespace zentrik::test
