/*
 * Serves the requests for one file in order of arrival: Acquire draws a ticket and sleeps until
 * serving reaches it, and the hold's destructor moves serving on.
 */
#include "binding/print_service/label_file_locks.h"

#include <QFileInfo>

namespace zentrik {

TLabelFileLocks::THold::~THold() {
    owner_.Release(key_);
}

TLabelFileLocks::THold TLabelFileLocks::Acquire(const QString& path) {
    const QFileInfo info(path);
    QString key = info.canonicalFilePath();
    if (key.isEmpty())
        key = info.absoluteFilePath();
    std::unique_lock lock(mutex_);
    TEntry& entry = entries_[key];
    const uint64_t ticket = entry.next++;
    entry.turn.wait(lock, [&] { return entry.serving == ticket; });
    return THold(*this, key);
}

void TLabelFileLocks::Release(const QString& key) {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    TEntry& entry = it->second;
    // With next at 3, raising serving from 2 to 3 means nobody waits, so the entry can go.
    if (++entry.serving == entry.next)
        entries_.erase(it);
    else
        entry.turn.notify_all();
}

} // namespace zentrik
