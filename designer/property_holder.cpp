/*
 * Picks the property page for an element and keeps one scrolling page per kind in a stack. The
 * TPanelKind value ties the parts together: it indexes the page names, the scroll areas, the fill
 * callbacks and the stack itself. Filling and showing are separate steps, as ShowPage does not
 * call FillPage.
 */
#include "designer/property_holder.h"

#include "label/elements/label_item.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zentrik {

namespace {

constexpr std::pair<const char*, TPanelKind> kClassPanels[] = {
    {"TLabelLine", TPanelKind::Line},       {"TLabelRect", TPanelKind::Rect},
    {"TLabelText", TPanelKind::Text},       {"TLabelBar1D", TPanelKind::Bar1D},
    {"TLabelBar2D", TPanelKind::Bar2D},     {"TLabelPic", TPanelKind::Pic},
    {"TLabelConvert", TPanelKind::Convert}, {"TLabelGrid", TPanelKind::Grid},
};

// In TPanelKind order, one name for each kind before Count; a new kind needs its name at the same
// position, because the constructor reads one per page.
const char* const kPageNames[] = {"PagePaper", "PageBar1D",   "PageBar2D", "PageText", "PageLine",
                                  "PageRect",  "PageConvert", "PagePic",   "PageGrid"};

} // namespace

TPanelKind PanelKindFor(const TLabelItem* item) {
    if (!item)
        return TPanelKind::Paper;
    const QString name = item->ClassName();
    for (const auto& [className, kind] : kClassPanels)
        if (name == QLatin1String(className))
            return kind;
    return TPanelKind::Paper;
}

TPropertyHolder::TPropertyHolder(QWidget* parent) : QDockWidget(QStringLiteral("属性"), parent) {
    setObjectName(QStringLiteral("panelHoder"));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("panelStack"));
    stack_->setAutoFillBackground(true);
    stack_->setPalette(QPalette(Qt::white));
    stack_->setMinimumWidth(346);
    for (size_t i = 0; i < scrolls_.size(); ++i) {
        auto* scroll = new QScrollArea(stack_);
        scroll->setObjectName(QString::fromLatin1(kPageNames[i]));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* page = new QWidget(scroll);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        scroll->setWidget(page);
        // Pages are added in kind order, so the stack index equals the kind and CurrentKind can
        // cast it straight back: Rect, value 5, is the sixth page.
        stack_->addWidget(scroll);
        scrolls_[i] = scroll;
    }
    setWidget(stack_);
}

QWidget* TPropertyHolder::Page(TPanelKind kind) const {
    return PageScroll(kind)->widget();
}

QScrollArea* TPropertyHolder::PageScroll(TPanelKind kind) const {
    // at() throws std::out_of_range for Count, which is 9 and has no page.
    return scrolls_.at(size_t(kind));
}

TPanelKind TPropertyHolder::CurrentKind() const {
    return TPanelKind(stack_->currentIndex());
}

void TPropertyHolder::SetPageFill(TPanelKind kind, TPageFill fill) {
    fills_.at(size_t(kind)) = std::move(fill);
}

void TPropertyHolder::FillPage(TPanelKind kind, TLabelPrint& doc, TLabelItem* item) const {
    // A page whose fill was not set is left as it is.
    if (const TPageFill& fill = fills_.at(size_t(kind)))
        fill(doc, item);
}

void TPropertyHolder::ShowPage(TPanelKind kind, const QString& caption) {
    stack_->setCurrentWidget(PageScroll(kind));
    setWindowTitle(caption);
}

} // namespace zentrik
