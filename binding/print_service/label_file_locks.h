#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

namespace zentrik {

// One lock per label file, keyed by the file's canonical path, so that two spellings of one file
// share it. A request holds it from loading the label to saving it: the serial numbers and the
// current row it takes are in the file before the next request for that file loads it, while
// requests for other files go on beside it. Waiters take their turn in the order they came, as
// at the print lock.
class TLabelFileLocks {
public:
    // Releases its file's lock when it goes.
    class THold {
    public:
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;
        ~THold();

    private:
        friend class TLabelFileLocks;
        THold(TLabelFileLocks& owner, QString key) : owner_(owner), key_(std::move(key)) {}

        TLabelFileLocks& owner_;
        const QString key_;
    };

    // Waits for the file's turn; a file that cannot be resolved is keyed by its absolute path.
    THold Acquire(const QString& path);

private:
    struct TEntry {
        uint64_t next = 0;
        uint64_t serving = 0;
        std::condition_variable turn;
    };

    void Release(const QString& key);

    std::mutex mutex_;
    // Only files in use have an entry: the map does not grow with every file ever printed.
    std::map<QString, TEntry> entries_;
};

} // namespace zentrik
