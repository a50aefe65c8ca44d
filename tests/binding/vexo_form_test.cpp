/*
 * Checks the frame a maximised window gets, first as plain arithmetic on a made-up screen with a
 * panel at each edge in turn, then on a real window derived from QMainWindow, with the numbers
 * taken from the primary screen.
 */
#include "binding/vexo_form.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <gtest/gtest.h>

using namespace zentrik;

TEST(VexoForm, AMaximisedWindowTakesTheScreenWidthAndTheWorkAreaHeightFromTheCorner) {
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        const char* panel;
        QRect workArea;
        QRect expected;
    };
    // The top and left cases matter most: a work area that starts at (0, 40) or (60, 0) must still
    // give a frame at (0, 0), 1920 wide.
    const Case cases[] = {
        {"bottom", QRect(0, 0, 1920, 1040), QRect(0, 0, 1920, 1040)},
        {"top", QRect(0, 40, 1920, 1040), QRect(0, 0, 1920, 1040)},
        {"left", QRect(60, 0, 1860, 1080), QRect(0, 0, 1920, 1080)},
        {"right", QRect(0, 0, 1860, 1080), QRect(0, 0, 1920, 1080)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaximizedGeometry(screen, c.workArea), c.expected) << c.panel;
}

TEST(VexoForm, MaximisingADerivedWindowAppliesThatFrame) {
    TVexoForm<QMainWindow> window;
    window.resize(300, 200);
    window.showMaximized();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(window.frameGeometry().width(), screen->geometry().width());
    EXPECT_EQ(window.frameGeometry().height(), screen->availableGeometry().height());
}
