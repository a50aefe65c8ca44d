/*
 * Turns mouse and keyboard input on the label canvas into selections and edits of the controller's
 * document, and paints that document. Hovering decides what a press would do and keeps it in
 * OPeratingType; the press, the drag and the release then act on that state, so they rely on a
 * mouse move having come first. Changes go through the controller, whose signals lead back to
 * FollowDocument, which refreshes the picture, the ruler marks and the property page. Painting
 * draws the label into a cached picture at its own resolution and stretches that by the zoom.
 * IsSizing and IsBusy hold back mouse input during a resize or while the picture library is open.
 */
#include "designer/label_design.h"

#include "binding/lang_section.h"
#include "designer/document_controller.h"
#include "designer/file_dialog.h"
#include "designer/property_holder.h"
#include "designer/vec_ruler.h"
#include "label/document/label_print.h"
#include "label/elements/label_pic.h"
#include "label/elements/label_text.h"
#include "label/foundation/log.h"
#include "platform/canvas.h"
#include "platform/user_message.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QRubberBand>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

namespace zentrik {

namespace {

// The colour around the label: the scroll box's colour, so the canvas blends into it.
constexpr TColor kViewColor = 0xA4C639;
// Empty space added beyond the label's right and bottom edges, both for the canvas size and for
// the cached picture.
const Length kViewMargin = Length::FromMm(50);
// A press this close to a corner of the selected element grabs that corner.
const Length kCornerReach = Length::FromMm(2);
// How long mouse presses, moves and releases are ignored after UpdateSize; the timer starts over
// at each call.
constexpr int kSizingPeriodMs = 1000;
// The language section that UpdateMsg reads the texts below from.
const QString kSection = QStringLiteral("PropertyHolder");

// Ties a text member to its language key and its built-in text, so the constructor, BuiltInTexts
// and UpdateMsg all walk one table.
struct TMsgKey {
    QString TLabelDesign::*field;
    const char* key;
    const char* builtIn;
};

// A new text needs a row here, or it stays empty and is never translated. Keys are read as Latin-1
// and built-in texts as UTF-8.
const TMsgKey kMsgKeys[] = {
    {&TLabelDesign::sMsgPropPaper, "PropPaper", "属性-纸张标签"},
    {&TLabelDesign::sMsgPropBarcode, "PropBarcode", "属性-条码"},
    {&TLabelDesign::sMsgProp2D, "Prop2D", "属性-二维码"},
    {&TLabelDesign::sMsgPropText, "PropText", "属性-文本"},
    {&TLabelDesign::sMsgPropShape, "PropShape", "属性-形状"},
    {&TLabelDesign::sMsgPropLine, "PropLine", "属性-直线"},
    {&TLabelDesign::sMsgPropGrid, "PropGrid", "属性-表格"},
    {&TLabelDesign::sMsgPropImage, "PropImage", "属性-图片"},
    {&TLabelDesign::sMsgPropReverse, "PropReverse", "属性-反显块"},
    {&TLabelDesign::sMsgPictureFile, "sMsgPictureFile", "图片文件"},
};

// The holder caption of each page, in the order of TPanelKind.
QString TLabelDesign::*const kPageCaptions[] = {
    &TLabelDesign::sMsgPropPaper,   &TLabelDesign::sMsgPropBarcode, &TLabelDesign::sMsgProp2D,
    &TLabelDesign::sMsgPropText,    &TLabelDesign::sMsgPropLine,    &TLabelDesign::sMsgPropShape,
    &TLabelDesign::sMsgPropReverse, &TLabelDesign::sMsgPropImage,   &TLabelDesign::sMsgPropGrid,
};

// Rounds to the nearest whole number; in the default rounding mode a half goes to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int RoundInt(long double value) {
    return int(std::nearbyintl(value));
}

Length Mm(double mm) {
    return Length::FromMm(mm);
}

// Subtracts the smaller from the larger, so the order of the arguments does not matter. Each axis
// is tested by itself, which makes the reach around a corner a square and not a circle; exactly 2
// mm still counts.
bool Near(Length a, Length b) {
    return (a > b ? a - b : b - a) <= kCornerReach;
}

// The diagonal a corner's handle sizes along.
Qt::CursorShape CornerCursor(TLabelMouseState corner) {
    // Left-top and right-bottom lie on one diagonal, the other two corners on the other.
    return corner == LEFTTOPSIZING || corner == RIGHTBOTTOMSIZING ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
}

// The extent a text covers along each ruler, in label units: turned texts reach left of or above
// their anchor, right-aligned ones the other way.
std::pair<int64_t, int64_t> TextMarks(const TLabelText& text) {
    const int e = text.Escapement;
    const int a = e % 360;
    const long double rad = e * 3.14159265358979323846L / 180;
    const long double s = std::sin(rad);
    const long double c = std::cos(rad);
    const long double w = text.Width().Units();
    const long double h = text.Height().Units();
    // In these two quadrants the height's share has the opposite sign to the width's, so it is
    // left out. With w = 40 and h = 10, 30 degrees gives 34.6 + 5 = 39.6, while 150 degrees gives
    // -34.6 alone.
    long double across = (90 < a && a < 180) || (270 < a && a < 360) ? w * c : w * c + h * s;
    long double down;
    // A negative result means the text rises above its anchor. With w = 30 and h = 5, 90 degrees
    // gives across 5 and down -30; 180 degrees gives -30 and -5; 0 degrees takes the last branch
    // and gives 30 and 5.
    if ((0 < a && a <= 90) || (180 < a && a <= 270))
        down = -(w * s);
    else if (90 < a && a <= 180)
        down = -(w * s + h * std::fabs(c));
    else
        down = w * std::fabs(s) + h * std::fabs(c);
    // Right alignment mirrors the text along its width only. At 90 and 270 degrees the across
    // extent is the text's height, and at 0 and 180 the down extent is, so those keep their sign.
    if (text.RightAlign) {
        if (a != 90 && a != 270)
            across = -across;
        if (a != 0 && a != 180)
            down = -down;
    }
    // Rounding also removes the tiny remainder that sine and cosine leave at right angles, where
    // the exact value would be 0.
    return {int64_t(std::nearbyintl(across)), int64_t(std::nearbyintl(down))};
}

// Tells the elements whose double click opens the content editor. It compares the reported class
// name, so a derived class with a name of its own would not match.
bool IsContentElement(const TLabelItem& item) {
    const QString name = item.ClassName();
    return name == QLatin1String("TLabelBar1D") || name == QLatin1String("TLabelBar2D") ||
           name == QLatin1String("TLabelText");
}

// Plus counts as well as equal, because on many keyboards they share a key and Shift decides which
// one is reported.
bool IsEqualKey(const QKeyEvent& event) {
    return !(event.modifiers() & Qt::KeypadModifier) &&
           (event.key() == Qt::Key_Equal || event.key() == Qt::Key_Plus);
}

bool IsMinusKey(const QKeyEvent& event) {
    return !(event.modifiers() & Qt::KeypadModifier) && event.key() == Qt::Key_Minus;
}

// The Ctrl keys that only ask the main window; the keypad's keys ask nothing.
std::optional<TUserMessage> CtrlMessage(const QKeyEvent& event) {
    if (IsEqualKey(event))
        return UM_ZOOMIN;
    if (IsMinusKey(event))
        return UM_ZOOMOUT;
    // The keypad's digits report the same key codes as the main row, so without this test keypad 0
    // and 9 would change the zoom.
    if (event.modifiers() & Qt::KeypadModifier)
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_0:
        return UM_ZOOM100;
    case Qt::Key_9:
        return UM_ZOOMFIT;
    case Qt::Key_S:
        return UM_SAVELABEL;
    default:
        return std::nullopt;
    }
}

// The step of an arrow key, or none for another key.
std::optional<std::pair<int, int>> ArrowDirection(int key) {
    switch (key) {
    case Qt::Key_Left:
        return std::pair{-1, 0};
    case Qt::Key_Right:
        return std::pair{1, 0};
    // Label coordinates grow downwards, so up is negative. Callers multiply the pair by their own
    // step in millimetres.
    case Qt::Key_Up:
        return std::pair{0, -1};
    case Qt::Key_Down:
        return std::pair{0, 1};
    default:
        return std::nullopt;
    }
}

} // namespace

TLabelDesign::TLabelDesign(TDocumentController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole canvas itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Hover has to run while no button is down, and without tracking Qt sends no such moves.
    setMouseTracking(true);
    timer1 = new QTimer(this);
    timer1->setSingleShot(true);
    timer1->setInterval(kSizingPeriodMs);
    connect(timer1, &QTimer::timeout, this, [this] { IsSizing = false; });
    band_ = new QRubberBand(QRubberBand::Rectangle, this);
    // The built-in texts hold until UpdateMsg finds a language section.
    for (const TMsgKey& m : kMsgKeys)
        this->*m.field = QString::fromUtf8(m.builtIn);
    // Both signals lead to the same refresh, so an edit made outside the canvas shows here just
    // like one made on it.
    connect(&controller_, &TDocumentController::changed, this, &TLabelDesign::FollowDocument);
    connect(&controller_, &TDocumentController::selectionChanged, this, &TLabelDesign::FollowDocument);
}

TLabelPrint* TLabelDesign::Document() const {
    return controller_.Document();
}

QList<std::pair<QString, QString>> TLabelDesign::BuiltInTexts() {
    QList<std::pair<QString, QString>> texts;
    for (const TMsgKey& m : kMsgKeys)
        texts.append({QString::fromLatin1(m.key), QString::fromUtf8(m.builtIn)});
    return texts;
}

void TLabelDesign::UpdateMsg() {
    const TLangSection section(kSection);
    // Without the section the texts stay as they are; they are not set back to the built-in ones.
    if (!section.Exists())
        return;
    for (const TMsgKey& m : kMsgKeys)
        this->*m.field = section.Text(QString::fromLatin1(m.key), QString::fromUtf8(m.builtIn));
}

// No dirty mark is needed because the zoom is part of the render key that paintEvent compares. The
// canvas keeps its size here; UpdateSize is what fits it to the new zoom.
void TLabelDesign::SetZoom(long double zoom) {
    FZoom = zoom;
    update();
}

long double TLabelDesign::PixelsPerMm() const {
    // A label of 254 dpi at zoom 1 gives 10 pixels per millimetre. Without a document the result
    // is 0, which callers must rule out before dividing.
    return Document() ? Document()->DPI / 25.4L * FZoom : 0;
}

bool TLabelDesign::ToLabel(QPointF pixel, Length& X, Length& Y) const {
    const long double p = PixelsPerMm();
    // Written as a negation so that a NaN is refused as well as zero and negative values. X and Y
    // are then left untouched.
    if (!(p > 0))
        return false;
    // A length has 10000 units per millimetre, and the label's own offset is taken off so that its
    // corner is the origin. At 10 pixels per millimetre with Left at 2 mm, pixel 100 gives 100000
    // - 20000 = 80000 units, or 8 mm.
    X = Length::FromUnits(int64_t(std::nearbyintl(pixel.x() / p * 10000 - Document()->Left.Units())));
    Y = Length::FromUnits(int64_t(std::nearbyintl(pixel.y() / p * 10000 - Document()->Top.Units())));
    return true;
}

void TLabelDesign::Invalidate() {
    // An edit leaves the document pointer, resolution, size and zoom alike, so the render key
    // alone would not notice it.
    dirty_ = true;
    update();
}

// An edit made here has completed: it becomes an undo step and every listener hears of it.
void TLabelDesign::AfterEdit() {
    controller_.CommitEdit();
}

// The selection changed here: the listeners hear of it.
void TLabelDesign::AfterSelect() {
    controller_.NotifySelectionChanged();
}

// The document or its selection changed, here or anywhere: the picture, the rulers' marks and the
// property holder's page follow it.
void TLabelDesign::FollowDocument() {
    Invalidate();
    UpdateRuler();
    UpdateEditor();
}

QScrollArea* TLabelDesign::ScrollBox() const {
    // A scroll area's content is a child of its viewport, and the viewport a child of the area,
    // hence two steps up. The result is null when the canvas sits anywhere else, and callers test
    // for that.
    QWidget* viewport = parentWidget();
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

void TLabelDesign::SelectObj(QPointF pixel) {
    Length X, Y;
    if (!ToLabel(pixel, X, Y))
        return;
    controller_.Select([X, Y](TLabelPrint& doc) { doc.SelectObj(X, Y); });
    repaint();
}

void TLabelDesign::UpdateEditor() {
    if (!holder)
        return;
    TLabelItem* item = Document() ? Document()->CurPrintItem : nullptr;
    const TPanelKind kind = PanelKindFor(item);
    if (Document())
        holder->FillPage(kind, *Document(), item);
    // The kind serves as an index into kPageCaptions, so a new panel kind needs its caption at the
    // same position there.
    holder->ShowPage(kind, this->*kPageCaptions[size_t(kind)]);
}

void TLabelDesign::UpdateRuler() {
    const TLabelItem* item = Document() ? Document()->CurPrintItem : nullptr;
    // Either ruler may be absent. Extents arrive in label units and are handed on in millimetres;
    // their sign is kept, since a turned text can reach left of or above its anchor.
    const auto mark = [](TVecRuler* ruler, Length start, int64_t length, bool shown) {
        if (ruler)
            ruler->SetBlackArea(start.Mm(), length / 10000.0L, shown);
    };
    if (!item) {
        mark(ruX, Length(), 0, false);
        mark(ruY, Length(), 0, false);
        return;
    }
    auto [across, down] = std::pair{item->Width().Units(), item->Height().Units()};
    // A text's width and height are measured along its own direction, so a turned one needs its
    // extents along the rulers instead.
    if (const auto* text = dynamic_cast<const TLabelText*>(item))
        std::tie(across, down) = TextMarks(*text);
    mark(ruX, item->Left, across, true);
    mark(ruY, item->Top, down, true);
}

void TLabelDesign::UpdateRulerPos() {
    if (!Document())
        return;
    // An inch is 25.4 mm of 10000 units, hence 254000. At 254 dpi and zoom 1 the scale is 0.001,
    // so a Left of 20000 units moves the ruler by 20 pixels.
    const long double scale = FZoom * Document()->DPI / 254000;
    if (ruX)
        ruX->SetOffset(RoundInt(scale * Document()->Left.Units()));
    if (ruY)
        ruY->SetOffset(RoundInt(scale * Document()->Top.Units()));
}

// The canvas keeps covering the scroll box's view, as SetZoom sizes it.
void TLabelDesign::UpdateSize() {
    // Mouse handling pauses from here until timer1 fires.
    IsSizing = true;
    if (Document()) {
        const long double p = PixelsPerMm();
        const TLabelPrint& doc = *Document();
        const QScrollArea* box = ScrollBox();
        const QSize view = box ? box->size() : QSize();
        // At 10 pixels per millimetre, Left 2 mm, width 100 mm and the 50 mm margin give 1520
        // pixels; in a view 1800 wide the canvas becomes 1800 instead.
        resize(std::max(RoundInt(p * (doc.Left + doc.Width + kViewMargin).Mm()), view.width()),
               std::max(RoundInt(p * (doc.Top + doc.Height + kViewMargin).Mm()), view.height()));
    }
    timer1->start();
}

void TLabelDesign::UpdateTextSize() {
    if (!Document())
        return;
    for (const auto& item : Document()->Items) {
        auto* text = dynamic_cast<TLabelText*>(item.get());
        // Texts with both sizes fixed keep the box they were given.
        if (text && (text->AutoWidth || text->AutoHeight))
            text->ChangeSizeByFontSize();
    }
    // This only redraws: the new sizes are not committed here as an undo step.
    Invalidate();
}

void TLabelDesign::UpdateCheckResult() {
    if (!Panel_CheckResult)
        return;
    QString error;
    // The message is cleared when the check passes and shown when it fails; without a document it
    // stays empty.
    if (Document() && Document()->CheckValues(error))
        error.clear();
    Panel_CheckResult->setText(error);
}

void TLabelDesign::SetWheelCursor() {
    setCursor(wheelMode == 0 ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TLabelDesign::ToggleWheelMode() {
    // Flips between 0 and 1. The scroll box takes the same cursor, so it does not change at the
    // canvas edge.
    wheelMode = 1 - wheelMode;
    const Qt::CursorShape shape = wheelMode == 1 ? Qt::ArrowCursor : Qt::SizeAllCursor;
    setCursor(shape);
    if (QScrollArea* box = ScrollBox())
        box->setCursor(shape);
}

void TLabelDesign::Hover(QPointF pixel, Qt::KeyboardModifiers modifiers) {
    Length X, Y;
    if (!ToLabel(pixel, X, Y))
        return;
    // A held Ctrl or Shift comes before everything else, so even a press on a handle or an element
    // then toggles the selection.
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
        OPeratingType = MS_SELECT_CTRL;
        SetWheelCursor();
        return;
    }
    TLabelPrint& doc = *Document();
    // Handles are looked for only with exactly one element selected; with more, a press can move
    // or select but not size.
    if (doc.GetSelectCnt() == 1) {
        bool onHandle = false;
        TSizingDirection direction = sdNull;
        int shape = crDefault;
        doc.IsInSmallRect(X, Y, onHandle, direction, shape);
        // Either test is enough to enter sizing. When the painted handle is hit, its corner
        // decides the cursor over the shape IsInSmallRect reported.
        const std::optional<TLabelMouseState> handle = HandleUnder(pixel);
        if (handle || onHandle) {
            OPeratingType = MS_SIZING;
            setCursor(handle                ? CornerCursor(*handle)
                      : shape == crSizeNESW ? Qt::SizeBDiagCursor
                                            : Qt::SizeFDiagCursor);
            return;
        }
        SetWheelCursor();
    }
    bool inSelected = false;
    bool inOther = false;
    doc.IsInSelectedItem(X, Y, inSelected);
    doc.IsInNotSelectedItem(X, Y, inOther);
    // The selected element wins where elements overlap, so dragging it does not pick up another
    // one lying at the same spot.
    OPeratingType = inSelected ? MS_MOVING : inOther ? MS_SELECT_MOVING : SELECTING;
}

void TLabelDesign::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (IsBusy)
        return;
    // Tested before IsSizing, so the middle button works even while the canvas is settling after a
    // resize.
    if (event->button() == Qt::MiddleButton) {
        ToggleWheelMode();
        return;
    }
    if (IsSizing)
        return;
    setFocus();
    if (event->button() != Qt::LeftButton || !Document())
        return;
    // Both ends start at the press, so a band shown before any movement has no extent left over
    // from an earlier drag.
    MovingStartPos = MovingLastPos = event->position();
    PressLeft(event->position());
}

void TLabelDesign::PressLeft(QPointF pixel) {
    Length X, Y;
    switch (OPeratingType) {
    case SELECTING:
        SelectObj(pixel);
        ShowBand();
        break;
    case MS_SIZING:
        StartSizingAtCorner(pixel);
        break;
    case MS_SELECT_MOVING:
        // Selecting first and then falling through lets one press pick an unselected element and
        // drag it at once.
        SelectObj(pixel);
        OPeratingType = MS_MOVING;
        [[fallthrough]];
    case MS_MOVING:
        if (ToLabel(pixel, X, Y))
            Document()->StartMoving(X, Y);
        break;
    // Nothing is selected at the press; SelectBand toggles what the band covers on release.
    case MS_SELECT_CTRL:
        ShowBand();
        break;
    default:
        break;
    }
}

// The handle the press lies on sizes; otherwise the corners within reach are tried in the order
// left-top, right-top, right-bottom, left-bottom, and one the element does not let size is passed
// over.
void TLabelDesign::StartSizingAtCorner(QPointF pixel) {
    TLabelItem* item = Document()->CurPrintItem;
    Length X, Y;
    if (!item || !item->Selected || !ToLabel(pixel, X, Y))
        return;
    item->StartSizing(X, Y);
    const Length right = item->Right;
    const Length bottom = item->Bottom;
    const struct {
        bool hit;
        TLabelMouseState corner;
    } corners[] = {
        {item->CanSizingLeftTop && Near(X, item->Left) && Near(Y, item->Top), LEFTTOPSIZING},
        {item->CanSizingRightTop && Near(X, right) && Near(Y, item->Top), RIGHTTOPSIZING},
        {item->CanSizingRightBottom && Near(X, right) && Near(Y, bottom), RIGHTBOTTOMSIZING},
        {item->CanSizingLeftBottom && Near(X, item->Left) && Near(Y, bottom), LEFTBOTTOMSIZING},
    };
    // A painted handle beats the corners within reach, which matters on small elements where
    // several corners may be near.
    std::optional<TLabelMouseState> chosen = HandleUnder(pixel);
    const auto inReach =
        std::find_if(std::begin(corners), std::end(corners), [](const auto& corner) { return corner.hit; });
    if (!chosen && inReach != std::end(corners))
        chosen = inReach->corner;
    // With no corner to size, the gesture turns into a selection, so the following drag draws a
    // band instead of sizing along an old corner.
    if (!chosen) {
        setCursor(Qt::ArrowCursor);
        OPeratingType = SELECTING;
        return;
    }
    SizingDerection = *chosen;
    setCursor(CornerCursor(*chosen));
}

// The corner whose handle, as painted, covers the pixel: the whole square of the round handle
// counts, its half inside the element too, so a press on what the user sees always sizes. Only
// corners the element lets size have a handle that works; on an element smaller than its handles
// the first square in the frame's order wins.
std::optional<TLabelMouseState> TLabelDesign::HandleUnder(QPointF pixel) const {
    // Callers must have made sure that a document exists.
    const TLabelPrint& doc = *Document();
    const TLabelItem* item = doc.CurPrintItem;
    if (!item || !item->Selected)
        return std::nullopt;
    const auto squares = CalcHandleRects(doc.SelectFrame(*item, FrameZoom()), kHandleRadius, 0);
    // In the order of the squares.
    const std::pair<bool, TLabelMouseState> corners[] = {
        {item->CanSizingLeftTop, LEFTTOPSIZING},
        {item->CanSizingRightBottom, RIGHTBOTTOMSIZING},
        {item->CanSizingLeftBottom, LEFTBOTTOMSIZING},
        {item->CanSizingRightTop, RIGHTTOPSIZING},
    };
    // Rounds down rather than towards zero, so -0.5 falls in cell -1 and not in cell 0.
    const QPoint cell(int(std::floor(pixel.x())), int(std::floor(pixel.y())));
    for (size_t i = 0; i < squares.size(); ++i)
        if (corners[i].first && squares[i].contains(cell))
            return corners[i].second;
    return std::nullopt;
}

double TLabelDesign::FrameZoom() const {
    // paintEvent and HandleUnder both take the frame's zoom from here, which keeps the squares
    // tested for a press on the handles that are drawn.
    return double(PixelsPerMm() / 4);
}

void TLabelDesign::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (IsBusy || IsSizing || !Document())
        return;
    // While the left button is held Hover does not run, so the kind of gesture chosen before the
    // press stays in force until the release.
    if (event->buttons() & Qt::LeftButton)
        DragTo(event->position());
    else
        Hover(event->position(), event->modifiers());
}

void TLabelDesign::DragTo(QPointF pixel) {
    switch (OPeratingType) {
    case SELECTING:
    case MS_SELECT_CTRL:
        MovingLastPos = pixel;
        ShowBand();
        break;
    case MS_MOVING:
        MoveSelection(pixel);
        break;
    case MS_SIZING:
        SizeCurrent(pixel);
        break;
    default:
        break;
    }
}

void TLabelDesign::MoveSelection(QPointF pixel) {
    Length X, Y;
    if (!ToLabel(pixel, X, Y))
        return;
    Document()->DoingMoving(X, Y);
    // Must come before MovingLastPos is updated: it compares the two positions, and equal ones
    // would never scroll.
    ScrollAlongSelection(pixel);
    MovingLastPos = pixel;
    // The move becomes one undo step when the button is released.
    controller_.NotifyChanged();
}

// While the dragged selection leaves the visible part, the view follows one line per move in the
// direction the pointer goes.
void TLabelDesign::ScrollAlongSelection(QPointF pixel) {
    QScrollArea* box = ScrollBox();
    const QRectF rect = Document()->SelectedRect();
    if (!box || rect.isNull())
        return;
    const long double p = PixelsPerMm();
    const int x = box->horizontalScrollBar()->value();
    const int y = box->verticalScrollBar()->value();
    const QSize view = box->viewport()->size();
    const auto line = [](QScrollBar* bar, bool forward) {
        bar->triggerAction(forward ? QAbstractSlider::SliderSingleStepAdd
                                   : QAbstractSlider::SliderSingleStepSub);
    };
    // The selection is in millimetres and the scroll values in pixels. At 10 pixels per millimetre
    // a bottom edge at 60 mm lies at 600; a view 400 high scrolled to 150 ends at 550, so it
    // scrolls down if the pointer also went down.
    if (rect.bottom() * p > view.height() + y && pixel.y() > MovingLastPos.y())
        line(box->verticalScrollBar(), true);
    if (rect.top() * p < y && pixel.y() < MovingLastPos.y())
        line(box->verticalScrollBar(), false);
    if (rect.left() * p < x && pixel.x() < MovingLastPos.x())
        line(box->horizontalScrollBar(), false);
    if (rect.right() * p > view.width() + x && pixel.x() > MovingLastPos.x())
        line(box->horizontalScrollBar(), true);
}

void TLabelDesign::SizeCurrent(QPointF pixel) {
    Length X, Y;
    if (!ToLabel(pixel, X, Y))
        return;
    TLabelPrint& doc = *Document();
    switch (SizingDerection) {
    case LEFTTOPSIZING:
        doc.SizingLeftTop(X, Y);
        break;
    case RIGHTTOPSIZING:
        doc.SizingRightTop(X, Y);
        break;
    case RIGHTBOTTOMSIZING:
        doc.SizingRightBottom(X, Y);
        break;
    case LEFTBOTTOMSIZING:
        doc.SizingLeftBottom(X, Y);
        break;
    default:
        // Leaves without notifying, as nothing was sized.
        return;
    }
    // Only announces the interim size; the undo step is made on release.
    controller_.NotifyChanged();
}

void TLabelDesign::ShowBand() {
    // A drag up or to the left gives a negative width or height, which normalizing turns into a
    // proper rectangle.
    band_->setGeometry(QRectF(MovingStartPos, MovingLastPos).normalized().toRect());
    band_->show();
}

// Only the left button ends a gesture: releasing another one would select with a band of an
// earlier drag.
void TLabelDesign::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (IsBusy || IsSizing || !Document() || event->button() != Qt::LeftButton)
        return;
    Length X, Y;
    if (Document()->IsMoving && ToLabel(event->position(), X, Y)) {
        // The move is ended before the commit, so the undo step holds the final position.
        Document()->StopMoving(X, Y);
        PostMainFormMessage(UM_RELAYOUT);
        AfterEdit();
    }
    switch (OPeratingType) {
    case SELECTING:
        SelectBand(false);
        break;
    case MS_SIZING:
        Document()->StopSizing();
        AfterEdit();
        break;
    case MS_SELECT_CTRL:
        SelectBand(true);
        break;
    default:
        break;
    }
}

// The band is widened by a millimetre on every side, so an element just outside it is caught.
void TLabelDesign::SelectBand(bool toggle) {
    // Hidden before the resolution test, so the early return cannot leave a band on screen.
    band_->hide();
    const long double p = PixelsPerMm();
    if (!(p > 0))
        return;
    // One millimetre is p pixels. At p = 10 a band from 100 to 200 becomes 90 to 210, which with
    // Left at 2 mm starts at 7 mm and is 12 mm wide. A click without a drag thus still covers a
    // square of 2 mm.
    const QRectF pixels = QRectF(MovingStartPos, MovingLastPos).normalized().adjusted(-p, -p, p, p);
    const QRectF mm(pixels.left() / p - Document()->Left.Mm(), pixels.top() / p - Document()->Top.Mm(),
                    pixels.width() / p, pixels.height() / p);
    controller_.Select(
        [toggle, mm](TLabelPrint& doc) { toggle ? doc.SelectObj_ctrl(mm) : doc.SelectObj(mm); });
    repaint();
}

// A key the canvas uses is accepted, so the scroll box does not scroll by it as well.
void TLabelDesign::keyPressEvent(QKeyEvent* event) {
    bool handled = false;
    if (!Document())
        handled = false;
    else if (event->modifiers() & Qt::ControlModifier)
        handled = CtrlKey(*event);
    else if (event->modifiers() & Qt::AltModifier)
        handled = AltKey(*event);
    else
        handled = PlainKey(*event);
    if (handled)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool TLabelDesign::CtrlKey(const QKeyEvent& event) {
    // Ctrl with an arrow sizes in steps of 0.25 mm, while the arrows alone and with Alt move.
    if (const auto arrow = ArrowDirection(event.key())) {
        ResizeSelected(Mm(0.25 * arrow->first), Mm(0.25 * arrow->second));
        return true;
    }
    if (const auto message = CtrlMessage(event)) {
        SendMainFormMessage(*message);
        return true;
    }
    switch (event.key()) {
    case Qt::Key_A:
        controller_.Select([](TLabelPrint& doc) { doc.SelectAll(); });
        return true;
    case Qt::Key_C:
        // With nothing to copy the key counts as unused and goes on to the base class.
        if (!Document()->CurPrintItem)
            return false;
        controller_.Edit([](TLabelPrint& doc) { doc.CopyItem(doc.CurPrintItem); });
        return true;
    case Qt::Key_R:
        controller_.Redo();
        return true;
    case Qt::Key_Z:
        controller_.Undo();
        return true;
    default:
        return false;
    }
}

bool TLabelDesign::AltKey(const QKeyEvent& event) {
    const auto arrow = ArrowDirection(event.key());
    if (!arrow)
        return false;
    // A tenth of the 1 mm step that a plain arrow takes, for fine placement.
    Nudge(Mm(0.1 * arrow->first), Mm(0.1 * arrow->second));
    return true;
}

bool TLabelDesign::PlainKey(const QKeyEvent& event) {
    if (const auto arrow = ArrowDirection(event.key())) {
        Nudge(Mm(arrow->first), Mm(arrow->second));
        return true;
    }
    if (IsEqualKey(event) || IsMinusKey(event)) {
        ResizeFont(Mm(IsEqualKey(event) ? 0.5 : -0.5));
        return true;
    }
    switch (event.key()) {
    case Qt::Key_Delete:
        // The element under the pointer may be gone after this, so a moving or sizing state left
        // from the last hover must not guide the next press.
        OPeratingType = SELECTING;
        setCursor(Qt::ArrowCursor);
        controller_.Edit([](TLabelPrint& doc) { doc.DelSelectedItem(); });
        controller_.NotifySelectionChanged();
        return true;
    case Qt::Key_M:
        controller_.Select([](TLabelPrint& doc) { doc.SelectLast(); });
        return true;
    case Qt::Key_N:
        controller_.Select([](TLabelPrint& doc) { doc.SelectNext(); });
        return true;
    default:
        return false;
    }
}

// Keyboard moves and size steps change the label like the mouse's do, so they mark it modified
// and closing asks before dropping them.
void TLabelDesign::Nudge(Length dx, Length dy) {
    KeyEdit([dx, dy](TLabelPrint& doc) { doc.Offset(dx, dy); });
}

void TLabelDesign::ResizeSelected(Length dx, Length dy) {
    KeyEdit([dx, dy](TLabelPrint& doc) {
        // An arrow changes one axis only, so a zero dx means a vertical step: Ctrl+Down arrives as
        // 0 and 0.25 mm and moves the bottom edge.
        if (dx != Length())
            doc.SizingRight_d(dx, Length());
        else
            doc.SizingBottom_d(Length(), dy);
    });
}

void TLabelDesign::ResizeFont(Length dy) {
    KeyEdit([dy](TLabelPrint& doc) { doc.SizingBottomFont_d(Length(), dy); });
}

// Each key press is a completed edit of its own, one undo step.
void TLabelDesign::KeyEdit(const std::function<void(TLabelPrint&)>& edit) {
    // The edit is captured by reference and is valid only while KeyEdit runs, so this function
    // must not be kept for later.
    controller_.Edit([&edit](TLabelPrint& doc) {
        edit(doc);
        // With nothing selected or the label locked, the modified flag stays as it was.
        if (doc.GetSelectCnt() > 0 && !doc.IsLock)
            doc.IsModified = true;
    });
}

void TLabelDesign::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt's base handler calls mousePressEvent, so the press logic runs first and the current
    // element read below is the one after that press.
    QWidget::mouseDoubleClickEvent(event);
    if (IsSizing || !Document() || (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        return;
    TLabelItem* item = Document()->CurPrintItem;
    if (!item)
        OpenLabelSetup();
    else if (IsContentElement(*item))
        OpenContentEditor(*item);
    else if (item->ClassName() == QLatin1String("TLabelPic"))
        OpenPictureLibrary(*item);
}

void TLabelDesign::OpenContentEditor(TLabelItem& item) {
    // A missing opener or a false result ends here with nothing committed.
    if (!Openers.ContentEditor || !Openers.ContentEditor(item))
        return;
    // New content can change how much room the text takes, so it is refitted before the commit and
    // both belong to one step.
    if (auto* text = dynamic_cast<TLabelText*>(&item))
        text->ChangeSizeByFontSize();
    controller_.CommitUnheldEdit();
}

void TLabelDesign::OpenPictureLibrary(TLabelItem& item) {
    OPeratingType = SELECTING;
    if (!Openers.PictureLibrary)
        return;
    // The cast is unchecked and relies on the class name test in mouseDoubleClickEvent.
    auto& picture = static_cast<TLabelPic&>(item);
    // Keeps the canvas's press, move and release handlers idle while the library is open; the
    // guard lifts this on every way out, an exception included.
    IsBusy = true;
    const auto done = qScopeGuard([this] { IsBusy = false; });
    QString svgText;
    const int result = Openers.PictureLibrary(svgText);
    // A picture that fails to load is not committed. The file branch is entered only when the
    // library returned that result.
    if (result == kPictureChosen && picture.LoadSvgText(svgText.toUtf8())) {
        AfterEdit();
    } else if (result == kPictureFromFile) {
        const QString filter = sMsgPictureFile + QStringLiteral(" |*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.svg");
        const QString name = ExecuteFileDialog(TFileDialogKind::Open, this, filter, QString());
        if (!name.isEmpty() && picture.LoadImageFromFile(name))
            AfterEdit();
    }
}

void TLabelDesign::OpenLabelSetup() {
    if (!Openers.LabelSetup || !Openers.LabelSetup(*Document()))
        return;
    AfterEdit();
    PostMainFormMessage(UM_RELAYOUT2);
}

void TLabelDesign::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    dirty_ = true;
}

// The label is drawn at its own resolution into a picture that covers the canvas; it is drawn
// again only when the document, its resolution or the canvas changed.
void TLabelDesign::RenderLabel() {
    TLabelPrint& doc = *Document();
    int w = RoundInt((doc.Width + kViewMargin).Pixels(doc.DPI));
    int h = RoundInt((doc.Height + kViewMargin).Pixels(doc.DPI));
    // The picture is in label pixels and is scaled later, so it must be wide enough after zooming.
    // With zoom 0.5 and a canvas of 1000, a picture of 800 would show only 400, so it becomes
    // 2000.
    if (RoundInt(w * FZoom) < width())
        w = RoundInt(width() / FZoom);
    if (RoundInt(h * FZoom) < height())
        h = RoundInt(height() / FZoom);
    // A picture of the right size is reused and filled with the background, which wipes the
    // previous drawing.
    if (picture_.size() != QSize(w, h))
        picture_ = MakeBitmap(w, h, kViewColor);
    else
        picture_.fill(ToQColor(kViewColor));
    TCanvas canvas(picture_);
    // Drawn at scale 1, because paintEvent applies the zoom when it stretches the picture.
    doc.DrawSelf(canvas, 1.0, doc.Left.Mm(), doc.Top.Mm());
}

void TLabelDesign::paintEvent(QPaintEvent*) {
    TCanvas screen(this);
    screen.SetBrushColor(kViewColor);
    screen.FillRect(rect());
    // Also keeps RenderLabel from dividing by a zero zoom.
    if (!Document() || !(PixelsPerMm() > 0))
        return;
    TLabelPrint& doc = *Document();
    const TRenderKey key{&doc, doc.DPI, size(), FZoom};
    if (dirty_ || key != rendered_) {
        // Both are set before drawing, so a label whose drawing fails is not tried again at every
        // paint, and an Invalidate during the drawing is not lost.
        dirty_ = false;
        rendered_ = key;
        // An error while the label draws must not leave the paint: it is logged and what was
        // drawn so far is shown, without a message box in the middle of painting.
        try {
            RenderLabel();
        } catch (const std::exception& error) {
            if (gLog)
                gLog->WriteString(QStringLiteral("Paint"), QString::fromUtf8(error.what()));
        } catch (...) {
            if (gLog)
                gLog->WriteString(QStringLiteral("Paint"), QStringLiteral("unknown error"));
        }
    }
    // The document can ask for another round, which is queued for a later paint instead of being
    // drawn within this one.
    if (doc.IsNeedRedraw)
        Invalidate();
    const QSize shown(RoundInt(picture_.width() * FZoom), RoundInt(picture_.height() * FZoom));
    screen.StretchDraw(QRect(QPoint(0, 0), shown), picture_);
    // The selection frame goes straight onto the screen, above the stretched picture, so the zoom
    // does not blur or scale its handles.
    doc.DrawSelectRect(screen, FrameZoom(), 0, 0);
}

} // namespace zentrik
