/*
 * Paints small list pictures with a black 2-pixel pen on transparent pixmaps and hands each back
 * as an icon.
 */
#include "designer/panels/style_icons.h"

#include <QPainter>
#include <QPixmap>

namespace zentrik {

namespace {

// Indexed by the style number without a range check, so callers must pass 0 to 4.
constexpr Qt::PenStyle kPenStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                       Qt::DashDotDotLine};

QPixmap Blank(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon PenStyleIcon(int style) {
    QPixmap pixmap = Blank(64, 12);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 2, kPenStyles[style]));
    painter.drawLine(2, 6, 62, 6);
    return QIcon(pixmap);
}

QIcon ShapeIcon(int shape) {
    QPixmap pixmap = Blank(32, 20);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    // Spans 2 to 30 of 32 across and 2 to 18 of 20 down, so the pen's outer half, 1 pixel, stays
    // inside.
    const QRectF box(2, 2, 28, 16);
    if (shape == 0)
        painter.drawRect(box);
    else if (shape == 1)
        painter.drawRoundedRect(box, 5, 5);
    else
        painter.drawEllipse(box);
    return QIcon(pixmap);
}

} // namespace zentrik
