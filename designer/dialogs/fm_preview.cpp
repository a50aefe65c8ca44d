/*
 * Shows a label's print sheets one page at a time and can start the print itself. SetLabel must
 * come first: it caps the record count and works out the number of pages, but draws nothing; the
 * show event then fits the page to the window. From there paging and zooming change idxPage or
 * Scale and end in DrawPaper, which renders the page anew and sizes the picture. AutoScale decides
 * whether a resize fits the page again, and a manual zoom turns it off. Without a label, drawing
 * and printing do nothing.
 */
#include "designer/dialogs/fm_preview.h"

#include "binding/lang_section.h"
#include "binding/print_claim_box.h"
#include "label/document/label_print.h"
#include "label/document/print_claim.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "platform/exception.h"
#include "platform/round.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace zentrik {

namespace {

const int kPresets[] = {500, 200, 150, 100, 75, 50, 25, 10};
// These limits bind only the plus and minus steps and the zooming wheel; the menu's 500 and 10 lie
// outside them and are taken as they are.
constexpr int kZoomMax = 400;
constexpr int kZoomMin = 20;
// Pixels kept free in the width and again in the height when the page is fitted.
constexpr int kFrame = 20;

} // namespace

void TPreviewImage::SetPage(const QImage& page) {
    // The image is implicitly shared, so this copies no pixels. The widget's size is not touched
    // here; DrawPaper sets it.
    page_ = page;
    update();
}

void TPreviewImage::paintEvent(QPaintEvent*) {
    if (page_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The page is stretched over the whole widget, so the widget's size alone sets the
    // magnification.
    painter.drawImage(rect(), page_);
}

TFmPreview::TFmPreview(QWidget* parent)
    : QDialog(parent), Clock([] { return QDateTime::currentDateTime(); }), Label_PageIdx(new QLabel(this)),
      Label_Scale(new QLabel(this)), Panel_Client(new QWidget(this)),
      ScrollBox1(new QScrollArea(Panel_Client)), Image1(new TPreviewImage) {
    setObjectName(QStringLiteral("FmPreview"));
    setWindowTitle(QStringLiteral("预览"));
    resize(726, 420);
    Label_PageIdx->setObjectName(QStringLiteral("Label_PageIdx"));
    Label_Scale->setObjectName(QStringLiteral("Label_Scale"));
    // Room for "99999/99999" and "500%", so the bottom row does not jump while paging.
    Label_PageIdx->setMinimumWidth(100);
    Label_PageIdx->setAlignment(Qt::AlignCenter);
    Label_Scale->setMinimumWidth(60);
    Panel_Client->setObjectName(QStringLiteral("Panel_Client"));
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    Image1->setObjectName(QStringLiteral("Image1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of Image1, which was created without a parent.
    ScrollBox1->setWidget(Image1);
    // The picture must keep the size DrawPaper gives it instead of being stretched to the
    // viewport.
    ScrollBox1->setWidgetResizable(false);
    auto* client = new QVBoxLayout(Panel_Client);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(ScrollBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateTopPanel());
    layout->addWidget(Panel_Client, 1);
    layout->addWidget(CreateBottomPanel());
    // The mouse may be over the page or over the empty area beside it, so both are watched. The
    // filter installed last runs first, so the wheel is handled here before the scroll area can
    // scroll by itself.
    for (QWidget* widget : {static_cast<QWidget*>(ScrollBox1->viewport()), static_cast<QWidget*>(Image1)})
        widget->installEventFilter(this);
    // Needs the actions that the two panel methods create.
    UpdateMsg();
}

QAction* TFmPreview::NewAction(const char* name, const char* caption) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QToolButton* TFmPreview::NewButton(QAction* action, int width) {
    auto* button = new QToolButton(this);
    // The button takes its text and enabled state from the action, so later code only changes the
    // actions.
    button->setDefaultAction(action);
    button->setFixedWidth(width);
    return button;
}

QWidget* TFmPreview::CreateTopPanel() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    Action_Print = NewAction("Action_Print", "打印");
    Action_Large = NewAction("Action_Large", "+");
    Action_Small = NewAction("Action_Small", "-");
    Action_Close = NewAction("Action_Close", "关闭");
    auto* menu = new QMenu(this);
    Action_Auto = NewAction("Action_Auto", "自动");
    Action_Auto->setCheckable(true);
    menu->addAction(Action_Auto);
    for (const int preset : kPresets) {
        // The temporary byte arrays live until the end of the call, and NewAction copies both into
        // strings, so the pointers do not outlast their data.
        QAction* action = NewAction(QStringLiteral("Action_%1").arg(preset).toLatin1().constData(),
                                    QStringLiteral("%1%").arg(preset).toUtf8().constData());
        menu->addAction(action);
        scaleActions_.emplace_back(preset, action);
        // The preset is captured by value because the loop variable is gone when the menu is used.
        connect(action, &QAction::triggered, this, [this, preset] { SetScale(preset); });
    }
    auto* scaleButton = new QToolButton(this);
    scaleButton->setObjectName(QStringLiteral("btScale"));
    scaleButton->setMenu(menu);
    scaleButton->setPopupMode(QToolButton::InstantPopup);
    scaleButton->setText(QStringLiteral("%"));
    scaleButton->setFixedWidth(60);
    row->addWidget(NewButton(Action_Print, 150));
    row->addWidget(scaleButton);
    row->addWidget(NewButton(Action_Large, 50));
    row->addWidget(NewButton(Action_Small, 50));
    row->addWidget(NewButton(Action_Close, 150));
    row->addStretch();
    connect(Action_Print, &QAction::triggered, this,
            [this] { RunGuarded([this] { Action_PrintExecute(); }); });
    connect(Action_Large, &QAction::triggered, this, &TFmPreview::Action_LargeExecute);
    connect(Action_Small, &QAction::triggered, this, &TFmPreview::Action_SmallExecute);
    connect(Action_Close, &QAction::triggered, this, &QDialog::reject);
    connect(Action_Auto, &QAction::triggered, this, &TFmPreview::Action_AutoExecute);
    return panel;
}

QWidget* TFmPreview::CreateBottomPanel() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    Action_Prev = NewAction("Action_Prev", "上一页");
    Action_Next = NewAction("Action_Next", "下一页");
    row->addStretch();
    row->addWidget(NewButton(Action_Prev, 100));
    row->addWidget(Label_PageIdx);
    row->addWidget(NewButton(Action_Next, 100));
    row->addStretch();
    row->addWidget(Label_Scale);
    connect(Action_Prev, &QAction::triggered, this, [this] { RunGuarded([this] { Action_PrevExecute(); }); });
    connect(Action_Next, &QAction::triggered, this, [this] { RunGuarded([this] { Action_NextExecute(); }); });
    return panel;
}

QAction* TFmPreview::ScaleAction(int percent) const {
    for (const auto& [preset, action] : scaleActions_)
        if (preset == percent)
            return action;
    return nullptr;
}

void TFmPreview::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmPreview"));
    // Without a section the built-in captions stay. The plus, minus and percentage captions are
    // the same in every language and are not looked up.
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", "预览"));
    Action_Print->setText(section.Text("Action_Print", "打印"));
    Action_Close->setText(section.Text("Action_Close", "关闭"));
    Action_Prev->setText(section.Text("Action_Prev", "上一页"));
    Action_Next->setText(section.Text("Action_Next", "下一页"));
    Action_Auto->setText(section.Text("Action_Auto", "自动"));
}

// A sheet without labels or nothing left to print gives no page, never a division by zero.
void TFmPreview::SetLabel(TLabelPrint* label, int repeat, int count) {
    aLabel = label;
    // At least one copy is assumed, and a negative record count counts as none.
    nRepeat = std::max(repeat, 1);
    nCnt = std::max(count, 0);
    const TPrintSources sources = aLabel->LoadAllData();
    bool hasActiveData = false;
    const uint64_t left = aLabel->GetMaxRecordCnt(sources, hasActiveData);
    // The cap applies only when some source advances per record: 50 asked with 12 left gives 12.
    // Comparing as 64-bit values avoids cutting off a large remainder, and the narrowing is exact
    // because left is below nCnt here.
    if (hasActiveData && uint64_t(nCnt) > left)
        nCnt = int(left);
    // Computed in 64 bits so large counts do not overflow; a negative row or column count is taken
    // as zero.
    const int64_t cells = int64_t(std::max(aLabel->RowCount, 0)) * std::max(aLabel->ColumnCount, 0);
    // Rounds up to whole sheets: 2 copies of 7 records are 14 labels, and on a sheet of 12 cells
    // (14 + 11) / 12 gives 2 pages.
    PageCnt_ = cells > 0 ? int((int64_t(nRepeat) * nCnt + cells - 1) / cells) : 0;
    idxPage = 0;
    UpdatePageButtons();
}

void TFmPreview::UpdatePageButtons() {
    // With no pages, idxPage 0 is compared with -1, so both buttons are off.
    Action_Next->setEnabled(idxPage < PageCnt_ - 1);
    Action_Prev->setEnabled(idxPage > 0);
}

void TFmPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!aLabel)
        return;
    UpdatePageButtons();
    // Each showing starts with the page fitted, whatever zoom was chosen before.
    RunGuarded([this] { Action_AutoExecute(); });
}

void TFmPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A resize before the dialog is visible draws nothing; the show event fits the page then.
    if (AutoScale && isVisible())
        RunGuarded([this] { Action_AutoExecute(); });
}

// The page fits the client area with a small frame; a label turned by a quarter turn turns the
// page with it.
void TFmPreview::Action_AutoExecute() {
    if (!aLabel)
        return;
    const double dotsPerMm = aLabel->PrinterDotsPerMm();
    int64_t w = Round(aLabel->PaperWidth.Mm() * dotsPerMm);
    int64_t h = Round(aLabel->PaperHeight.Mm() * dotsPerMm);
    if (aLabel->RotateAngle == 1 || aLabel->RotateAngle == 3)
        std::swap(w, h);
    // The tighter direction wins: a page of 800 x 400 dots in a client area of 620 x 420 gives
    // min(400/400, 600/800), so 75 %. A page without a size leaves Scale as it was.
    if (w > 0 && h > 0)
        Scale = int(Round(std::min(double(Panel_Client->height() - kFrame) / double(h),
                                   double(Panel_Client->width() - kFrame) / double(w)) *
                          100));
    AutoScale = true;
    // A click toggles a checkable action by itself, so choosing Auto a second time would otherwise
    // remove the mark while the mode stays on.
    Action_Auto->setChecked(true);
    DrawPaper();
}

void TFmPreview::SetScale(int scale) {
    Scale = scale;
    // A zoom chosen by hand has to survive a resize, so fitting stops until Auto is chosen or the
    // dialog is shown again.
    AutoScale = false;
    Action_Auto->setChecked(false);
    RunGuarded([this] { DrawPaper(); });
}

void TFmPreview::Action_LargeExecute() {
    // Steps are 10 below 200 % and 20 from there on: 190 goes to 200, 200 to 220, and 390 to 400.
    SetScale(std::min(Scale + (Scale < 200 ? 10 : 20), kZoomMax));
}

// A step that lands just beside 100 % lands on it.
void TFmPreview::Action_SmallExecute() {
    int scale = std::max(Scale - (Scale < 200 ? 10 : 20), kZoomMin);
    // A fitted scale is often uneven: 107 steps down to 97 and becomes 100, while 105 steps to 95
    // and stays there.
    if (scale >= 96 && scale <= 104)
        scale = 100;
    SetScale(scale);
}

void TFmPreview::DrawPaper() {
    if (!aLabel)
        return;
    // Pages are counted from 0 inside and from 1 on the label; with no pages it reads "0/0".
    Label_PageIdx->setText(QStringLiteral("%1/%2").arg(PageCnt_ > 0 ? idxPage + 1 : 0).arg(PageCnt_));
    Label_Scale->setText(QStringLiteral("%1%").arg(Scale));
    if (PageCnt_ <= 0) {
        // Without this the picture of an earlier label would remain visible.
        Image1->SetPage(QImage());
        Image1->resize(0, 0);
        return;
    }
    // The page is drawn without the printer, which a print-service job may hold meanwhile.
    QImage bit;
    aLabel->Preview(nRepeat, nCnt, bit, idxPage);
    Image1->SetPage(bit);
    // At 100 % one pixel of the rendered page takes one pixel of the widget; a page 800 wide at 75
    // % is shown 600 wide.
    Image1->resize(int(Round(bit.width() * Scale / 100.0)), int(Round(bit.height() * Scale / 100.0)));
    const int free = ScrollBox1->viewport()->width() - Image1->width();
    // A narrower page is centred: 600 in a viewport of 700 starts at 50. A wider one starts at 0,
    // and the vertical position is kept.
    Image1->move(free > 0 ? free / 2 : 0, Image1->y());
}

void TFmPreview::Action_NextExecute() {
    // The disabled button already prevents this, but the method is public and can be called
    // directly.
    if (idxPage >= PageCnt_ - 1)
        return;
    ++idxPage;
    UpdatePageButtons();
    DrawPaper();
}

void TFmPreview::Action_PrevExecute() {
    if (idxPage <= 0)
        return;
    --idxPage;
    UpdatePageButtons();
    DrawPaper();
}

// Nothing to print is refused as the printing itself refuses an empty job.
void TFmPreview::Action_PrintExecute() {
    if (!aLabel)
        return;
    if (PageCnt_ <= 0)
        throw Exception(GLangMsg(&TGLang::sMsgPrintCountInvalid));
    // The claim is taken before anything is printed and lives until this method returns. Without
    // program settings there is no print lock to hand over.
    TPrintClaim claim(LabelFile, gSet ? &gSet->PrintLock() : nullptr);
    // Without the claim nothing is printed and the preview stays open.
    if (!ClaimWithProgress(this, claim))
        return;
    // The first function prints and the second lets the owner save. Print is told whether the
    // sheet holds just one label (1 x 1), and its date is taken from the clock when the print
    // runs, not when the preview was opened.
    PrintClaimed(
        claim, *aLabel,
        [this] { aLabel->Print(nRepeat, nCnt, aLabel->ColumnCount * aLabel->RowCount == 1, 0, Clock()); },
        [this] {
            if (AfterPrint)
                AfterPrint();
        });
    ReportShortPrint(*aLabel);
    // An exception thrown above skips this line, so the preview then stays open.
    accept();
}

bool TFmPreview::WheelEvent(QWheelEvent* event) {
    // A wheel that turns sideways only reports x. Just the sign is used below, so one event is one
    // step however far the wheel turned.
    const int notches = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (notches == 0)
        return false;
    // Mode 0 zooms and mode 1, the initial one, scrolls.
    if (wheelMode == 0) {
        if (notches < 0)
            Action_SmallExecute();
        else
            Action_LargeExecute();
        return true;
    }
    // Shift must be the only modifier; with Ctrl and Shift together the page scrolls vertically.
    const bool horizontal = event->modifiers() == Qt::ShiftModifier;
    QScrollBar* bar = horizontal ? ScrollBox1->horizontalScrollBar() : ScrollBox1->verticalScrollBar();
    // Turning the wheel down gives a negative value and moves the bar forward; the scroll bar
    // keeps the value within its range.
    bar->setValue(bar->value() + (notches < 0 ? bar->singleStep() : -bar->singleStep()));
    return true;
}

bool TFmPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel)
        return WheelEvent(static_cast<QWheelEvent*>(event));
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
        // The middle button switches between scrolling and zooming, and the cursor shows which is
        // active: an arrow for scrolling, the four-way cursor for zooming.
        wheelMode = 1 - wheelMode;
        const QCursor cursor(wheelMode == 1 ? Qt::ArrowCursor : Qt::SizeAllCursor);
        ScrollBox1->viewport()->setCursor(cursor);
        Image1->setCursor(cursor);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zentrik
