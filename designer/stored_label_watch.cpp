#include "designer/stored_label_watch.h"

namespace zentrik {

namespace {

// How soon a file that could not be taken is tried again.
constexpr int kRetryMs = 200;

} // namespace

TStoredLabelWatch::TStoredLabelWatch(std::function<bool()> follow, QObject* parent)
    : QObject(parent), follow_(std::move(follow)) {
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &TStoredLabelWatch::Changed);
    connect(&retry_, &QTimer::timeout, this, &TStoredLabelWatch::Changed);
}

// A watch holds the file it started on: a file replaced under the name is watched anew.
void TStoredLabelWatch::Watch(const QString& fileName) {
    fileName_ = fileName;
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!fileName_.isEmpty())
        watcher_.addPath(fileName_);
}

// The watch starts again before the file is read, so a write after the read is heard of.
void TStoredLabelWatch::Changed() {
    Watch(fileName_);
    if (!follow_())
        retry_.start();
}

} // namespace zentrik
