/*
 * Passes value changes of either scroll bar on as a signal that carries the box itself, whether
 * the user or code moved the bar.
 */
#include "designer/vec_scroll_box.h"

#include <QScrollBar>

namespace zentrik {

TVecScrollBox::TVecScrollBox(QWidget* parent) : QScrollArea(parent) {
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit OnVScroll(this); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit OnHScroll(this); });
}

// At the end of its range the bar keeps its value, so no signal follows.
void TVecScrollBox::ScrollLine(Qt::Orientation orientation, bool forward) {
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    bar->triggerAction(forward ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

} // namespace zentrik
