#include "platform/shell.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
