/*
 * Places a box next to a window by trying four positions in turn and taking the first that lies
 * wholly on the screen. The caller's widgets are reduced to global rectangles first, so the choice
 * itself is plain geometry.
 */
#include "binding/place_beside.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace zentrik {

namespace {

// Between the box and the window it stands beside.
constexpr int kBesideGap = 8;

// QRect's right() and bottom() are the last pixels inside, hence the + 1. A window from x 100 to
// 899 puts a box 300 wide at 908 to 1207, which fits a screen 1920 wide. If no place fits, the box
// goes below the field, with only its left edge held to the screen.
QPoint BesidePlace(const QRect& window, const QSize& box, const QRect& screen, const QRect& field) {
    const auto topWithin = [&](int top) {
        // On a screen 1040 high from 0, a box 200 high gets a top of at most 840.
        return std::clamp(top, screen.top(), screen.bottom() + 1 - box.height());
    };
    const auto leftWithin = [&](int left) {
        return std::clamp(left, screen.left(), screen.right() + 1 - box.width());
    };
    const QPoint places[] = {
        {window.right() + 1 + kBesideGap, topWithin(window.top())},
        {window.left() - kBesideGap - box.width(), topWithin(window.top())},
        {leftWithin(window.left()), window.bottom() + 1 + kBesideGap},
        {leftWithin(window.left()), window.top() - kBesideGap - box.height()},
    };
    for (const QPoint& place : places)
        if (screen.contains(QRect(place, box)))
            return place;
    return {leftWithin(window.left()), field.bottom() + 1 + kBesideGap};
}

} // namespace

// The box must already be shown, so that its frame size includes the title bar and borders; move
// also places the frame.
void PlaceBesideWindow(QWidget* box, const QWidget* field) {
    const QWidget* window = field->window();
    const QRect screen = window->screen()->availableGeometry();
    const QRect fieldRect(field->mapToGlobal(QPoint(0, 0)), field->size());
    box->move(BesidePlace(window->frameGeometry(), box->frameGeometry().size(), screen, fieldRect));
}

} // namespace zentrik
