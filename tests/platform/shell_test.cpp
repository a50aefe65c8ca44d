#include "platform/shell.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zentrik;

namespace {

// Points XDG_CONFIG_HOME at a temporary folder, as a desktop session would read it.
class TempConfigHome {
public:
    TempConfigHome() : previous_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    }
    ~TempConfigHome() {
        if (previous_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previous_);
    }
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// TMPDIR as the test program was started with it, read before any test points it elsewhere.
const std::optional<QByteArray> kStartingTmpDir =
    qEnvironmentVariableIsSet("TMPDIR") ? std::optional<QByteArray>(qgetenv("TMPDIR")) : std::nullopt;

// Sets an environment variable for one test and gives it back its value afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), set_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() {
        if (set_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool set_;
    QByteArray previous_;
};

// A program that writes the TMPDIR it was started with, and its first argument, into a pipe that
// the test reads: "TMPDIR|argument", or "-|argument" when TMPDIR was not set.
class TmpDirReporter {
public:
    TmpDirReporter() {
        const QString script =
            QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"${TMPDIR--}\" \"$1\" > '%1'\n").arg(Pipe());
        for (const QString& name : {QStringLiteral("xdg-open"), QStringLiteral("setup-tool")}) {
            QFile file(dir_.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(script.toUtf8());
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        mkfifo(QFile::encodeName(Pipe()).constData(), 0600);
    }
    QString Folder() const { return dir_.path(); }
    QString Pipe() const { return dir_.filePath("report"); }
    // What the program wrote, waiting for it with a ceiling that a busy machine stays under.
    QByteArray Report() const {
        const int fd = open(QFile::encodeName(Pipe()).constData(), O_RDONLY | O_NONBLOCK);
        QByteArray report;
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 120000) > 0) {
            char buffer[4096];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0)
                report.append(buffer, n);
            else if (n == 0 && !report.isEmpty())
                break;
        }
        close(fd);
        return report;
    }

private:
    QTemporaryDir dir_;
};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(AutoRun, OnWritesTheAutostartEntryAndOffRemovesIt) {
    TempConfigHome home;
    const QString entry = home.Path() + "/autostart/Zentrik.desktop";
    EXPECT_EQ(AutoRunEntryPath("Zentrik"), entry);

    SetAutoRun("Zentrik", "/opt/label tools/zentrik", true);
    EXPECT_EQ(ReadAll(entry), QByteArray("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Zentrik\n"
                                         "Exec=\"/opt/label tools/zentrik\"\n"
                                         "X-GNOME-Autostart-enabled=true\n"));

    SetAutoRun("Zentrik", "/opt/zentrik", false);
    EXPECT_FALSE(QFile::exists(entry));
    SetAutoRun("Zentrik", "/opt/zentrik", false);
}

TEST(AutoRun, ExecLineEscapesReservedCharacters) {
    TempConfigHome home;
    SetAutoRun("Zentrik", R"(/home/a$b/100%/"x"/z)", true);
    EXPECT_TRUE(ReadAll(AutoRunEntryPath("Zentrik")).contains(R"(Exec="/home/a\$b/100%%/\"x\"/z")"));
}

// The programs the designer starts outlive its temporary folder, so they get the TMPDIR it was
// started with, not the folder it points TMPDIR at while it runs.
TEST(ChildProcesses, StartWithTheTmpDirTheProgramStartedWith) {
    TmpDirReporter reporter;
    const ScopedVariable path("PATH", QFile::encodeName(reporter.Folder()) + ':' + qgetenv("PATH"));
    const ScopedVariable tmpDir("TMPDIR", QFile::encodeName(reporter.Folder()));
    const QByteArray started = kStartingTmpDir.value_or("-");

    ASSERT_TRUE(ShellOpen("https://example.invalid/status"));
    EXPECT_EQ(reporter.Report(), started + "|https://example.invalid/status");
    ASSERT_TRUE(StartDetached(reporter.Folder() + "/setup-tool", {"printer"}));
    EXPECT_EQ(reporter.Report(), started + "|printer");
}
