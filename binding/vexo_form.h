#pragma once

#include <QDialog>
#include <QEvent>
#include <QRect>
#include <QShowEvent>
#include <QWidget>

namespace zentrik {

// Where a maximised window goes: the top left corner of the desktop, the full width of the screen
// and the height of its work area (the desktop without panels), also when a panel stands at the
// top or the left (the window then lies partly under it).
QRect MaximizedGeometry(const QRect& screen, const QRect& workArea);
// The same for the primary screen.
QRect MaximizedGeometry();
// Gives a maximised top-level window that frame. The X11 window manager may overrule it (it
// places maximised windows itself); other platforms keep it.
void ApplyMaximizedGeometry(QWidget& window);

// The base of the main window and of most dialogs (TBase: QDialog, or QMainWindow for the main
// window). Its one behaviour: the frame a window takes when maximised.
template <class TBase = QDialog> class TVexoForm : public TBase {
public:
    using TBase::TBase;

protected:
    void changeEvent(QEvent* event) override {
        TBase::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange)
            ApplyWhenMaximized();
    }

    void showEvent(QShowEvent* event) override {
        TBase::showEvent(event);
        ApplyWhenMaximized();
    }

private:
    void ApplyWhenMaximized() {
        if (this->isWindow() && this->isVisible() && (this->windowState() & Qt::WindowMaximized))
            ApplyMaximizedGeometry(*this);
    }
};

} // namespace zentrik
