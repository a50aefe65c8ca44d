#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zentrik::test {

// Firebird loses a table one connection has just created while other connections change the same
// database ("Table unknown" on the next statement), so the test processes that use the server take
// turns: the first use takes an advisory lock on a file beside the database, which the process
// keeps until it ends (ctest runs every test in a process of its own).
inline void TakeFirebirdTurn() {
    static const int turn = [] {
        const QByteArray path = QFile::encodeName(qEnvironmentVariable("ZENTRIK_TEST_FIREBIRD_DB") + ".turn");
        const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            flock(fd, LOCK_EX);
        return fd;
    }();
    (void)turn;
}

} // namespace zentrik::test
