#include "platform/open_files_limit.h"
#include "platform/shell.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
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

// A program that writes the TMPDIR it was started with, its first argument and its soft limit on
// open files into a pipe that the test reads: "TMPDIR|argument|limit", with "-" for a TMPDIR that
// was not set.
class TmpDirReporter {
public:
    TmpDirReporter() {
        const QString script =
            QStringLiteral("#!/bin/sh\nprintf '%s|%s|%s' \"${TMPDIR--}\" \"$1\" \"$(ulimit -S -n)\" > '%1'\n")
                .arg(Pipe());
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
    const QByteArray limit = '|' + QByteArray::number(qulonglong(GivenOpenFilesLimit()));

    ASSERT_TRUE(ShellOpen("https://example.invalid/status"));
    EXPECT_EQ(reporter.Report(), started + "|https://example.invalid/status" + limit);
    ASSERT_TRUE(StartDetached(reporter.Folder() + "/setup-tool", {"printer"}));
    EXPECT_EQ(reporter.Report(), started + "|printer" + limit);
    EXPECT_FALSE(StartDetached(reporter.Folder() + "/missing-tool"));
}

namespace {

const char* const kLimitChildVariable = "ZENTRIK_LIMIT_CHILD";
constexpr int kChildWaitMs = 120000;

} // namespace

// The child: raises its open-files limit as the program does, then starts programs. Skipped in an
// ordinary run of the tests.
TEST(ChildProcessesChild, RaiseTheLimitAndStartPrograms) {
    if (!qEnvironmentVariableIsSet(kLimitChildVariable))
        GTEST_SKIP() << "runs only as the child of an open-files limit test";
    TmpDirReporter reporter;
    const ScopedVariable path("PATH", QFile::encodeName(reporter.Folder()) + ':' + qgetenv("PATH"));
    const rlim_t given = GivenOpenFilesLimit();
    EXPECT_GT(RaiseOpenFilesLimit(), given);
    const QByteArray limit = '|' + QByteArray::number(qulonglong(given));
    ASSERT_TRUE(ShellOpen("https://example.invalid/status"));
    EXPECT_TRUE(reporter.Report().endsWith("|https://example.invalid/status" + limit));
    ASSERT_TRUE(StartDetached(reporter.Folder() + "/setup-tool", {"printer"}));
    EXPECT_TRUE(reporter.Report().endsWith("|printer" + limit));
    EXPECT_FALSE(StartDetached(reporter.Folder() + "/missing-tool"));
    std::printf("given %llu\n", static_cast<unsigned long long>(given));
}

// The program raises its own open-files limit for the print service; the programs it starts (the
// manual's viewer, a printer's setup tool) get the limit it was given, not the raised one.
TEST(ChildProcesses, StartWithTheOpenFilesLimitTheProgramWasGiven) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    constexpr rlim_t kGiven = 256;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max <= kGiven)
        GTEST_SKIP() << "the hard limit leaves no room to raise the soft limit above " << kGiven;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kLimitChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setChildProcessModifier([] {
        rlimit given{};
        getrlimit(RLIMIT_NOFILE, &given);
        given.rlim_cur = kGiven;
        setrlimit(RLIMIT_NOFILE, &given);
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ChildProcessesChild.RaiseTheLimitAndStartPrograms")});
    ASSERT_TRUE(child.waitForFinished(kChildWaitMs));
    const QByteArray output = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("given 256\n")) << output.toStdString();
}
