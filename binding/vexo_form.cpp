/*
 * Computes the frame for a maximised window from the primary screen and sets it on the window,
 * less the window manager's decoration.
 */
#include "binding/vexo_form.h"

#include <QGuiApplication>
#include <QScreen>

namespace zentrik {

QRect MaximizedGeometry(const QRect& screen, const QRect& workArea) {
    return QRect(0, 0, screen.width(), workArea.height());
}

QRect MaximizedGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect();
    return MaximizedGeometry(screen->geometry(), screen->availableGeometry());
}

void ApplyMaximizedGeometry(QWidget& window) {
    const QRect frame = MaximizedGeometry();
    if (frame.isEmpty())
        return;
    // The geometry of a widget excludes the frame the window manager draws around it.
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    // With a decoration of 30 at the top and 4 on the other sides, a frame of 1920 x 1040 leaves
    // 1912 x 1006 at (4, 30).
    const QMargins decoration(inner.left() - outer.left(), inner.top() - outer.top(),
                              outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QRect target = frame.marginsRemoved(decoration);
    if (window.geometry() != target)
        window.setGeometry(target);
}

} // namespace zentrik
