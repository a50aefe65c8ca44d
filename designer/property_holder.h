#pragma once

#include <QDockWidget>
#include <array>
#include <functional>

class QScrollArea;
class QStackedWidget;

namespace zentrik {

class TLabelItem;
class TLabelPrint;

// The nine property panels, in the order of their pages.
enum class TPanelKind { Paper, Bar1D, Bar2D, Text, Line, Rect, Convert, Pic, Grid, Count };

// The panel that shows this element: chosen by its class name; no element or an unknown class
// shows the label's paper panel.
TPanelKind PanelKindFor(const TLabelItem* item);

// The dock on the right that holds one page per property panel and shows one at a time. Each page
// scrolls, so a tall panel stays usable in a short window.
class TPropertyHolder : public QDockWidget {
    Q_OBJECT
public:
    explicit TPropertyHolder(QWidget* parent = nullptr);

    // The widget a panel is put into (it has a vertical layout).
    QWidget* Page(TPanelKind kind) const;
    QScrollArea* PageScroll(TPanelKind kind) const;
    TPanelKind CurrentKind() const;
    // The panel of a page is filled from the element it shows, or from the document when the
    // element is null (the paper panel).
    using TPageFill = std::function<void(TLabelPrint& doc, TLabelItem* item)>;
    void SetPageFill(TPanelKind kind, TPageFill fill);
    void FillPage(TPanelKind kind, TLabelPrint& doc, TLabelItem* item) const;
    // Brings the page to the front and names it in the caption.
    void ShowPage(TPanelKind kind, const QString& caption);

private:
    QStackedWidget* stack_ = nullptr;
    std::array<QScrollArea*, size_t(TPanelKind::Count)> scrolls_{};
    std::array<TPageFill, size_t(TPanelKind::Count)> fills_;
};

} // namespace zentrik
