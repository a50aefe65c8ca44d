#pragma once

#include <QProcess>
#include <QString>
#include <cstdint>
#include <optional>
#include <sys/resource.h>

namespace zentrik::test {

// A print service in a process of its own, started from this test program in the program folder of
// the test (inherited through the environment): it prints through the document's own printing onto
// a page capture named "Capture" and keeps print records in the folder's database. A memory limit
// makes a regression that would exhaust the machine fail in the child instead.
class ServiceChild {
public:
    // memoryLimit: bytes the child may map beyond what it holds once started; 0 for no limit.
    // programFolder: the child's own program folder (settings, print records); empty for the
    // test's. user: the user id the child serves as (it starts as the test's user and drops to it,
    // which takes a test run as root); -1 keeps the test's. printerHeld: the child holds its printer,
    // as a print job that does not end would, until ReleasePrinter. openFiles: the open-files limit
    // the child starts with, as a shell gives it to a program; none keeps the test's. requestTimeoutMs:
    // how long a connection may wait for its request; 0 keeps the service's own.
    explicit ServiceChild(int64_t memoryLimit = 0, int dpi = 50, const QString& programFolder = QString(),
                          int user = -1, bool printerHeld = false, std::optional<rlimit> openFiles = {},
                          int requestTimeoutMs = 0);
    // Ends the child: it leaves when its input closes, or is killed.
    ~ServiceChild();
    ServiceChild(const ServiceChild&) = delete;
    ServiceChild& operator=(const ServiceChild&) = delete;

    // 0 when the child did not start its service.
    uint16_t Port() const { return port_; }
    // Ends the child at once, as a crash or a kill -9 would.
    void Kill();
    void ReleasePrinter();
    // A number of the child's /proc status, e.g. "Threads" or "VmHWM" (in kB); -1 when missing.
    int64_t Status(const QByteArray& field) const;
    // How many of the child's descriptors are open on the file.
    int DescriptorsOn(const QString& path) const;

private:
    QProcess process_;
    uint16_t port_ = 0;
};

// The body of the child: runs only when the test program was started by ServiceChild and never
// returns then.
void RunServiceChildIfAsked();

} // namespace zentrik::test
