#pragma once

#include <QScrollArea>

namespace zentrik {

// The scroll box that hosts the design canvas. It tells its scrolling through two signals, so the
// rulers follow every scroll, whatever moved the bars.
class TVecScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TVecScrollBox(QWidget* parent = nullptr);

    // One line of scrolling, as a click on a scroll bar's arrow does.
    void ScrollLine(Qt::Orientation orientation, bool forward);

signals:
    void OnVScroll(TVecScrollBox* sender);
    void OnHScroll(TVecScrollBox* sender);
};

} // namespace zentrik
