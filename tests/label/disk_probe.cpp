/*
 * Defines fsync and rename in the test program itself, so calls arrive here first, are noted by
 * the current probe and then go on to the C library. Note also decides whether a sync is to fail,
 * in which case the real function is not called. One mutex guards the probe pointer and the
 * probe's changing fields. Steps later puts the noted calls into words relative to a label file.
 */
#include "disk_probe.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

namespace {

// The probe in place; the lock keeps it alive while a call of another thread notes itself.
std::mutex gMutex;
// Null while no probe lives; the wrappers then pass calls through unrecorded.
zentrik::test::DiskProbe* gProbe = nullptr;

// fsync receives only a descriptor; on Linux this link tells which file or folder it stands for.
QString PathOf(int fd) {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

// RTLD_NEXT skips this program's own definition; an ordinary lookup could find the wrapper again
// and recurse without end.
template <typename Function> Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

namespace zentrik::test {

DiskProbe::DiskProbe(std::function<bool()> watch) : watch_(std::move(watch)) {
    const std::lock_guard lock(gMutex);
    gProbe = this;
}

// Taking the lock waits for a Note in progress, so no thread is still using the probe when its
// fields are destroyed.
DiskProbe::~DiskProbe() {
    const std::lock_guard lock(gMutex);
    gProbe = nullptr;
}

void DiskProbe::FailSyncs(std::function<bool(const QString& path)> fails, int error) {
    const std::lock_guard lock(gMutex);
    fails_ = std::move(fails);
    error_ = error;
}

// Returns a copy made under the lock, so Steps can go through it while other threads add calls.
std::vector<DiskProbe::Call> DiskProbe::Calls() const {
    const std::lock_guard lock(gMutex);
    return calls_;
}

QStringList DiskProbe::Steps(const QString& label) const {
    const QString folder = QFileInfo(label).canonicalPath();
    const auto place = [&](const QString& path) -> QString {
        const QFileInfo info(path);
        if (info.canonicalFilePath() == folder)
            return QStringLiteral("folder");
        // The parent folder is compared because a temporary file is gone after its rename, and the
        // canonical path of a missing file is empty.
        if (QFileInfo(info.absolutePath()).canonicalFilePath() != folder)
            return QString();
        return info.fileName() == QFileInfo(label).fileName() ? QStringLiteral("label")
                                                              : QStringLiteral("temporary");
    };
    QStringList steps;
    for (const Call& call : Calls()) {
        const QString from = place(call.path);
        const QString to = call.to.isEmpty() ? QString() : place(call.to);
        // A rename with just one end in the folder is kept.
        if (from.isEmpty() && to.isEmpty())
            continue;
        QString step = call.name + QLatin1Char(' ') + from;
        if (!call.to.isEmpty())
            step += QStringLiteral(" to ") + to;
        steps << step + (call.watched ? QStringLiteral(" (watched)") : QString());
    }
    return steps;
}

// Both callbacks run with the lock held, so they must not sync, rename or call the probe: the
// mutex is not recursive and the thread would block itself.
int DiskProbe::Note(Call call) {
    const std::lock_guard lock(gMutex);
    if (!gProbe)
        return 0;
    call.watched = gProbe->watch_ && gProbe->watch_();
    // Renames are noted but never made to fail.
    const bool fails = call.name == QLatin1String("fsync") && gProbe->fails_ && gProbe->fails_(call.path);
    gProbe->calls_.push_back(std::move(call));
    return fails ? gProbe->error_ : 0;
}

} // namespace zentrik::test

using zentrik::test::DiskProbe;

// The program's own calls reach these before the C library's, which they then call.
extern "C" int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    if (const int error = DiskProbe::Note({QStringLiteral("fsync"), PathOf(fd), {}})) {
        // Set after Note has returned, since work done there could change errno.
        errno = error;
        return -1;
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    // Noted before the real call, so a rename that fails is in the list too. The answer is dropped
    // because it is 0 for a rename.
    DiskProbe::Note({QStringLiteral("rename"), QFile::decodeName(from), QFile::decodeName(to)});
    return real(from, to);
}
