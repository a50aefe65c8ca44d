#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Far beyond what two shell scripts take, even on a machine busy with builds.
constexpr int kCeilingMs = 5 * 60 * 1000;

// A copy of the start script beside stand-ins for the install, the driver registration, the build
// and the program, each of which writes its name into "steps" in the tree.
class StartScriptTree {
public:
    StartScriptTree() {
        QDir root(dir_.path());
        root.mkpath(QStringLiteral("scripts"));
        root.mkpath(QStringLiteral("build/bin"));
        QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR "/scripts/run.sh"), dir_.filePath("scripts/run.sh"));
        Write("scripts/packages.sh", "BUILD_PACKAGES=(cmake)\n");
        Write("scripts/deps.sh", "echo deps >> steps\n");
        Write("scripts/odbc_driver.sh", "echo odbc >> steps\n");
        Write("scripts/build.sh", "echo build >> steps\n");
        Write("build/bin/zentrik", "#!/bin/sh\necho program >> steps\n");
        QFile::setPermissions(dir_.filePath("build/bin/zentrik"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Runs the script with only PATH and the given variables in its environment.
    QProcess& Run(const QStringList& variables) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        for (const QString& variable : variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral("bash"), {dir_.filePath("scripts/run.sh")});
        process_.waitForFinished(kCeilingMs);
        return process_;
    }

    QByteArray Steps() const {
        QFile file(dir_.filePath("steps"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    void Write(const char* name, const QByteArray& text) {
        QFile file(dir_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dir_;
    QProcess process_;
};

struct DisplayCase {
    const char* what;
    QStringList variables;
    bool starts;
};

} // namespace

// Without a display the program aborts in Qt at start; the script says so before the install and
// the build, which take long on a fresh machine.
TEST(StartScript, BuildsAndStartsOnlyWhereAWindowCanOpen) {
    const DisplayCase cases[] = {
        {"no display at all", {}, false},
        {"an X display", {"DISPLAY=:0"}, true},
        {"an empty DISPLAY", {"DISPLAY="}, false},
        {"Wayland without its X server", {"WAYLAND_DISPLAY=wayland-0"}, false},
        {"X named but no display", {"QT_QPA_PLATFORM=xcb"}, false},
        {"the offscreen platform", {"QT_QPA_PLATFORM=offscreen"}, true},
        {"a platform with options", {"QT_QPA_PLATFORM=vnc:size=800x600"}, true},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartScriptTree tree;
        QProcess& run = tree.Run(c.variables);
        ASSERT_EQ(run.state(), QProcess::NotRunning);
        if (c.starts) {
            EXPECT_EQ(run.exitCode(), 0);
            EXPECT_EQ(tree.Steps(), "deps\nodbc\nbuild\nprogram\n");
        } else {
            EXPECT_EQ(run.exitCode(), 1);
            EXPECT_TRUE(run.readAllStandardError().contains("needs a desktop session"));
            EXPECT_EQ(tree.Steps(), QByteArray());
        }
    }
}
