/*
 * Sends mouse, key and paint events to the design canvas inside its scroll box and checks the
 * label, the selection, the cursor, the rulers, the property holder and the messages to the main
 * window. Positions are given in millimetres and turned into canvas pixels by the fixture. A hover
 * decides what the following press will do, so the order hover, press, move, release matters.
 * Elements are mostly built and selected directly on the document, past the canvas, which is why
 * some tests tell the canvas about a change. Windows and file dialogs are replaced by callbacks
 * that record the call and return a set answer.
 */
#include "common/test_support.h"
#include "designer/document_controller.h"
#include "designer/file_dialog.h"
#include "designer/label_design.h"
#include "designer/property_holder.h"
#include "designer/vec_ruler.h"
#include "designer/vec_scroll_box.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_bar2d.h"
#include "label/elements/label_convert.h"
#include "label/elements/label_grid.h"
#include "label/elements/label_line.h"
#include "label/elements/label_pic.h"
#include "label/elements/label_rect.h"
#include "label/elements/label_text.h"
#include "label/foundation/glang.h"
#include "label/foundation/log.h"
#include "platform/user_message.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <cmath>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// Stands in for the main window: records the user messages in the order they arrive.
class MessageRecorder : public QObject {
public:
    // Holds ids in order of arrival, so both a missing and a doubled message fail a comparison
    // with the expected list.
    QList<int> received;

protected:
    bool event(QEvent* event) override {
        // Relies on the user messages forming one unbroken range of event types from
        // UM_REFRESHLABEL to UM_ZOOMFIT; one outside that range would go unrecorded.
        if (event->type() >= QEvent::Type(UM_REFRESHLABEL) && event->type() <= QEvent::Type(UM_ZOOMFIT)) {
            received.append(int(event->type()));
            return true;
        }
        return QObject::event(event);
    }
};

// An element whose drawing fails, as a damaged picture or an encoder error would.
class TFailingItem : public TLabelRect {
public:
    using TLabelRect::TLabelRect;
    // Throws before anything is drawn, so the canvas meets an exception in the middle of painting
    // its elements.
    void DrawSelf(TCanvas&, Length, Length, double, bool) override { throw Exception("drawing failed"); }
};

Length Mm(double mm) {
    return Length::FromMm(mm);
}

class LabelDesignTest : public ::testing::Test {
protected:
    // Wires the canvas by plain pointers to the rulers, the holder and the result text, all
    // members of this fixture.
    void SetUp() override {
        doc.Width = Mm(100);
        doc.Height = Mm(60);
        doc.DPI = 254; // 10 pixels per millimetre at zoom 1
        canvas = new TLabelDesign(controller);
        box.setWidget(canvas);
        box.resize(600, 400);
        // Larger than the 600 x 400 box, so there is something to scroll. It is also what
        // UpdateSize works out for this label at zoom 1: (100 + 50) x 10 by (60 + 50) x 10 pixels.
        canvas->resize(1500, 1100);
        canvas->ruX = &ruX;
        canvas->ruY = &ruY;
        canvas->holder = &holder;
        canvas->Panel_CheckResult = &checkResult;
        SetMainFormReceiver(&recorder);
        box.show();
    }

    // The recorder dies with the fixture, so the global receiver must stop pointing to it.
    void TearDown() override { SetMainFormReceiver(nullptr); }

    // The document owns the element; the returned pointer is good until Clear. The cast relies on
    // AddItem returning the element it was given.
    template <class T> T* Add(double left, double top, double right, double bottom) {
        auto* item = static_cast<T*>(doc.AddItem(std::make_unique<T>(&doc)));
        item->Left = Mm(left);
        item->Top = Mm(top);
        item->Right = Mm(right);
        item->Bottom = Mm(bottom);
        // Leaves nothing selected, nothing current and the label unmodified, so a test sees only
        // what its own input does.
        doc.SelectNo();
        doc.CurPrintItem = nullptr;
        doc.IsModified = false;
        return item;
    }

    void Clear() {
        doc.Items.clear();
        // Reset together with the elements, as it would otherwise point to a destroyed one.
        doc.CurPrintItem = nullptr;
    }

    // Sets the element's flag and the current element, which are separate. The canvas is not told,
    // so the holder and the rulers do not follow.
    void Select(TLabelItem* item) {
        item->Selected = true;
        doc.CurPrintItem = item;
    }

    // The canvas pixel of a label position in millimetres.
    QPoint At(double xMm, double yMm) const {
        // Adds the label's margin and multiplies by the present scale: 20 mm with no margin at 10
        // pixels per millimetre is pixel 200. A point has to be computed after a change of
        // resolution or zoom.
        const double p = double(canvas->PixelsPerMm());
        return QPoint(int(std::lround((xMm + doc.Left.Mm()) * p)),
                      int(std::lround((yMm + doc.Top.Mm()) * p)));
    }

    // Delivered at once and straight to the canvas, independent of the real pointer. As in Qt,
    // button is the one that changed and buttons are those held afterwards: none for a move's
    // button, none held after a release.
    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent event(type, pos, canvas->mapToGlobal(pos), button, buttons, modifiers);
        QApplication::sendEvent(canvas, &event);
    }
    void Hover(QPoint pos, Qt::KeyboardModifiers modifiers = {}) {
        Mouse(QEvent::MouseMove, pos, Qt::NoButton, {}, modifiers);
    }
    // Starts with a hover at the same point, since that is where the canvas chooses between
    // moving, sizing and selecting.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
        Hover(from, modifiers);
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, {}, modifiers);
    }
    // Does not hover first, so the press acts on what the last hover chose.
    void Click(QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, pos, button, button);
        Mouse(QEvent::MouseButtonRelease, pos, button, {});
    }
    // The one-second period after UpdateSize ends now, as if its timer had run out.
    void EndSizingPeriod() {
        // The event carries the timer's own id, which is what makes the timer take it for its own
        // expiry and fire.
        QTimerEvent timeout(canvas->SizingTimer()->timerId());
        QApplication::sendEvent(canvas->SizingTimer(), &timeout);
    }

    TDocumentController controller{std::make_unique<TLabelPrint>()};
    TLabelPrint& doc = *controller.Document();
    TVecScrollBox box;
    TLabelDesign* canvas = nullptr;
    TVecRuler ruX{Qt::Horizontal};
    TVecRuler ruY{Qt::Vertical};
    TPropertyHolder holder;
    QLabel checkResult;
    MessageRecorder recorder;
};

} // namespace

TEST_F(LabelDesignTest, PixelsBecomeLabelUnitsRoundedHalfToEvenAndBackAtEveryZoom) {
    doc.DPI = 203;
    // The margin is part of the canvas but not of label coordinates, so the conversion has to
    // subtract it.
    doc.Left = Mm(2);
    canvas->SetZoom(1.0L);
    Length x, y;
    ASSERT_TRUE(canvas->ToLabel(QPointF(16, 0), x, y));
    EXPECT_EQ(x.Units(), 20) << "16 / (203 / 25.4) x 10000 - 20000 = 19.70";
    for (const int dpi : {96, 203, 300, 600}) {
        for (const long double zoom : {0.2L, 0.5L, 1.0L, 2.37L, 8.0L}) {
            doc.DPI = dpi;
            canvas->SetZoom(zoom);
            const long double p = canvas->PixelsPerMm();
            // Goes the way back: the 2 mm left margin is added before scaling, the top has none.
            // The pixel stays fractional, so no rounding hides an error in the conversion.
            const QPointF pixel((37.25 + 2) * double(p), 11.5 * double(p));
            ASSERT_TRUE(canvas->ToLabel(pixel, x, y));
            // The tolerance is one label unit, a ten-thousandth of a millimetre.
            EXPECT_NEAR(x.Mm(), 37.25, 1e-4) << dpi << " dpi at " << double(zoom);
            EXPECT_NEAR(y.Mm(), 11.5, 1e-4) << dpi << " dpi at " << double(zoom);
        }
    }
}

TEST_F(LabelDesignTest, AResolutionOfZeroNeverReachesTheConversionOrTheRuler) {
    Add<TLabelRect>(10, 10, 30, 20);
    // Turning a pixel into millimetres divides by the pixels per millimetre, which a resolution of
    // 0 would make 0. Negative values have to be turned away as well.
    for (const int dpi : {0, -5}) {
        doc.DPI = dpi;
        Length x, y;
        EXPECT_FALSE(canvas->ToLabel(QPointF(50, 50), x, y));
        Drag(At(5, 5), At(40, 40));
        EXPECT_EQ(doc.GetSelectCnt(), 0) << "the canvas ignores the input";
        // The ruler has a resolution of its own, so it is given the bad value separately.
        ruX.SetDPI(dpi);
        ruX.resize(400, 32);
        // Grabbing paints the widget, which makes the ruler's drawing run with this resolution.
        EXPECT_FALSE(ruX.grab().isNull()) << "the ruler draws no scale and returns";
    }
}

TEST_F(LabelDesignTest, HoverChoosesWhatAPressWillDoAndTheCursor) {
    TLabelItem* a = Add<TLabelRect>(10, 10, 30, 20);
    Add<TLabelRect>(50, 10, 70, 20);
    // Only this element has handles; the second one is there to be hovered while unselected.
    Select(a);
    struct Case {
        const char* name;
        double x, y;
        Qt::KeyboardModifiers modifiers;
        // Apart from the handles, the cursor shows this mode: the four-way arrow for 0 and the
        // plain arrow for 1.
        int wheelMode;
        TLabelMouseState state;
        Qt::CursorShape cursor;
    };
    // A modifier key wins over what lies under the pointer: 20, 15 is inside the selected element,
    // yet with Ctrl it toggles instead of moving. The handle points lie 1 mm outside the corners
    // and still count as hits.
    const Case cases[] = {
        {"Ctrl held", 20, 15, Qt::ControlModifier, 1, MS_SELECT_CTRL, Qt::ArrowCursor},
        {"Shift held in zoom mode", 80, 40, Qt::ShiftModifier, 0, MS_SELECT_CTRL, Qt::SizeAllCursor},
        {"left-top handle", 9, 9, {}, 1, MS_SIZING, Qt::SizeFDiagCursor},
        {"right-top handle", 31, 9, {}, 1, MS_SIZING, Qt::SizeBDiagCursor},
        {"right-bottom handle", 31, 21, {}, 1, MS_SIZING, Qt::SizeFDiagCursor},
        {"left-bottom handle", 9, 21, {}, 1, MS_SIZING, Qt::SizeBDiagCursor},
        {"inside the selected element", 20, 15, {}, 1, MS_MOVING, Qt::ArrowCursor},
        {"inside another element", 60, 15, {}, 0, MS_SELECT_MOVING, Qt::SizeAllCursor},
        {"empty space", 80, 40, {}, 1, SELECTING, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        canvas->wheelMode = c.wheelMode;
        Hover(At(c.x, c.y), c.modifiers);
        EXPECT_EQ(canvas->OPeratingType, c.state) << c.name;
        EXPECT_EQ(canvas->cursor().shape(), c.cursor) << c.name;
    }
}

TEST_F(LabelDesignTest, APressSelectsAndADragMovesWithOneSnapshotAndAPostedRelayout) {
    TLabelItem* item = Add<TLabelRect>(10, 10, 30, 20);
    // Takes a first snapshot, so the count before the drag is known and the move must add exactly
    // one.
    doc.SaveCurState();
    const qsizetype snapshots = doc.listContent.size();
    // 5 mm right and 3 mm down: the left edge goes from 10 to 15 and the top from 10 to 13.
    Drag(At(20, 15), At(25, 18));
    EXPECT_TRUE(item->Selected) << "the press selected the element under the pointer";
    EXPECT_EQ(item->Left, Mm(15));
    EXPECT_EQ(item->Top, Mm(13));
    EXPECT_EQ(doc.listContent.size(), snapshots + 1) << "one snapshot at the end of the move";
    EXPECT_TRUE(doc.IsModified);
    EXPECT_TRUE(recorder.received.isEmpty()) << "the relayout is posted, not sent";
    QCoreApplication::sendPostedEvents(&recorder);
    EXPECT_EQ(recorder.received, QList<int>{UM_RELAYOUT});
    // The same press also marks the element on the ruler and brings up its property page.
    EXPECT_TRUE(ruX.IsShowBlack());
    EXPECT_EQ(holder.CurrentKind(), TPanelKind::Rect);
}

TEST_F(LabelDesignTest, TheControllerHearsOfSelectionsAndEditsAndItsEditsRedrawTheCanvas) {
    QSignalSpy selections(&controller, &TDocumentController::selectionChanged);
    QSignalSpy changes(&controller, &TDocumentController::changed);
    // This element paints its area solid black, so a single pixel tells where it is.
    TLabelItem* item = Add<TLabelConvert>(10, 10, 30, 20);
    Hover(At(20, 15));
    Click(At(20, 15));
    // At least one signal is asked for; how many a click or key sends is left open.
    EXPECT_GE(selections.count(), 1);
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_GE(changes.count(), 1);
    // The arrow key moved the element by 1 mm to 11..31, so 12, 15 is still inside it.
    EXPECT_EQ(canvas->grab().toImage().pixelColor(At(12, 15)), QColor(Qt::black));
    // Another 20 mm takes the element to 31..51 and bares the spot. The test never invalidates the
    // canvas; the edit through the controller has to do that.
    controller.Edit([item](TLabelPrint&) { item->Offset(Mm(20), Length()); });
    EXPECT_EQ(canvas->grab().toImage().pixelColor(At(12, 15)), QColor(Qt::white))
        << "an edit made elsewhere shows";
}

TEST_F(LabelDesignTest, ACornerPressSizesByTheFirstCornerTheElementAllows) {
    struct Case {
        const char* name;
        bool leftTop;
        double hoverX, pressX, pressY;
        Length left, top, right, bottom;
    };
    // The element is 2 mm wide, so a press near its top reaches both top corners.
    const Case cases[] = {
        {"left-top first", true, 9.5, 10.5, 9.5, Mm(11), Mm(11), Mm(12), Mm(20)},
        {"left-top forbidden: right-top", false, 12.5, 10.5, 9.5, Mm(10), Mm(11), Mm(13), Mm(20)},
    };
    for (const Case& c : cases) {
        Clear();
        TLabelItem* item = Add<TLabelRect>(10, 10, 12, 20);
        item->CanSizingLeftTop = c.leftTop;
        Select(item);
        // The hover only has to reach a corner that is allowed, to bring the canvas into sizing.
        // The press then lands elsewhere, without a new hover, and picks its corner itself.
        Hover(At(c.hoverX, 9.5));
        ASSERT_EQ(canvas->OPeratingType, MS_SIZING) << c.name;
        Mouse(QEvent::MouseButtonPress, At(c.pressX, c.pressY), Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, At(c.pressX + 1, c.pressY + 1), Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, At(c.pressX + 1, c.pressY + 1), Qt::LeftButton, {});
        EXPECT_EQ(QList<Length>({item->Left, item->Top, item->Right, item->Bottom}),
                  QList<Length>({c.left, c.top, c.right, c.bottom}))
            << c.name;
    }
    struct Corner {
        double x, y;
        TLabelMouseState direction;
        Qt::CursorShape cursor;
    };
    // On an element 20 mm wide no two corners are near each other, so each press must report its
    // own corner and keep the matching diagonal cursor.
    for (const Corner& corner : {Corner{9, 9, LEFTTOPSIZING, Qt::SizeFDiagCursor},
                                 Corner{31, 9, RIGHTTOPSIZING, Qt::SizeBDiagCursor},
                                 Corner{31, 21, RIGHTBOTTOMSIZING, Qt::SizeFDiagCursor},
                                 Corner{9, 21, LEFTBOTTOMSIZING, Qt::SizeBDiagCursor}}) {
        Clear();
        Select(Add<TLabelRect>(10, 10, 30, 20));
        Hover(At(corner.x, corner.y));
        Mouse(QEvent::MouseButtonPress, At(corner.x, corner.y), Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(canvas->SizingDerection, corner.direction);
        EXPECT_EQ(canvas->cursor().shape(), corner.cursor);
        Mouse(QEvent::MouseButtonRelease, At(corner.x, corner.y), Qt::LeftButton, {});
    }
    Clear();
    TLabelItem* locked = Add<TLabelRect>(10, 10, 30, 20);
    locked->CanSizingLeftTop = locked->CanSizingRightTop = false;
    locked->CanSizingRightBottom = locked->CanSizingLeftBottom = false;
    Select(locked);
    // Set by hand instead of by a hover, so the press meets a sizing state with no corner it may
    // use.
    canvas->OPeratingType = MS_SIZING;
    Mouse(QEvent::MouseButtonPress, At(9.5, 9.5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(canvas->OPeratingType, SELECTING) << "a missed corner falls back to selecting";
    Mouse(QEvent::MouseButtonRelease, At(9.5, 9.5), Qt::LeftButton, {});
}

// A person points at a handle and drags: from its centre or any corner of its painted square,
// the half over the element too, the drag sizes by that corner and moves no other edge.
TEST_F(LabelDesignTest, ADragFromAnywhereOnAHandlesSquareSizesByItsCorner) {
    // The events below go through QTest instead of the fixture's Mouse, so the window has to be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    struct Handle {
        const char* name;
        double x, y;
        // Which edges the corner carries along.
        int left, top, right, bottom;
    };
    // Each 1 marks an edge that moves with the corner. Dragging right-top by 2 mm takes top from
    // 10 to 12 and right from 30 to 32, while left and bottom stay.
    const Handle handles[] = {
        {"left-top", 10, 10, 1, 1, 0, 0},
        {"right-top", 30, 10, 0, 1, 1, 0},
        {"right-bottom", 30, 20, 0, 0, 1, 1},
        {"left-bottom", 10, 20, 1, 0, 0, 1},
    };
    // The square is painted over the corner's pixel and the radius of pixels before it and one
    // fewer after it.
    const int r = kHandleRadius;
    const struct {
        const char* name;
        QPoint offset;
    } spots[] = {
        {"centre", {0, 0}},
        {"top-left corner", {-r, -r}},
        {"top-right corner", {r - 1, -r}},
        {"bottom-left corner", {-r, r - 1}},
        {"bottom-right corner", {r - 1, r - 1}},
    };
    const double dragMm = 2;
    for (const Handle& h : handles) {
        for (const auto& spot : spots) {
            const std::string name = std::string(h.name) + " handle, " + spot.name;
            // A new element for each spot, so a drag never starts from edges the previous one
            // moved.
            Clear();
            TLabelItem* item = Add<TLabelRect>(10, 10, 30, 20);
            Select(item);
            const QPoint from = At(h.x, h.y) + spot.offset;
            // The difference of two At points is the pure distance in pixels, free of margins: 2
            // mm are 20 pixels here.
            const QPoint to = from + At(dragMm, dragMm) - At(0, 0);
            QTest::mouseMove(canvas, from);
            QTest::mousePress(canvas, Qt::LeftButton, {}, from);
            QTest::mouseMove(canvas, to);
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
            EXPECT_EQ(QList<Length>({item->Left, item->Top, item->Right, item->Bottom}),
                      QList<Length>({Mm(10 + dragMm * h.left), Mm(10 + dragMm * h.top),
                                     Mm(30 + dragMm * h.right), Mm(20 + dragMm * h.bottom)}))
                << name;
        }
    }
}

TEST_F(LabelDesignTest, TheBandIsWidenedByAMillimetreAndCtrlOrShiftToggle) {
    TLabelItem* near = Add<TLabelRect>(40, 40, 50, 50);
    TLabelItem* far = Add<TLabelRect>(60, 40, 70, 50);
    // The band ends at 39.5 mm; widened by 1 mm it reaches 40.5 and touches the element that
    // starts at 40, but not the one at 60.
    Drag(At(20, 20), At(39.5, 39.5));
    EXPECT_FALSE(canvas->RubberBand()->isVisible());
    EXPECT_TRUE(near->Selected) << "0.5 mm outside the band is caught";
    EXPECT_FALSE(far->Selected);
    // The band touches both elements, and one of them is selected: the first drag swaps the two
    // and the second swaps them back. Thus Shift starts from the same selection as Ctrl did.
    for (const Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::ShiftModifier}) {
        Drag(At(35, 35), At(65, 45), modifier);
        EXPECT_FALSE(near->Selected) << "toggled off";
        EXPECT_TRUE(far->Selected) << "toggled on";
        Drag(At(35, 35), At(65, 45), modifier);
        EXPECT_TRUE(near->Selected);
        EXPECT_FALSE(far->Selected);
    }
    doc.SelectNo();
    // The last band, 35 to 65 mm, would still catch both elements if the right button's release
    // used it again.
    Hover(At(80, 55));
    Click(At(80, 55), Qt::RightButton);
    EXPECT_EQ(doc.GetSelectCnt(), 0) << "another button's release does not select with the last band";
}

TEST_F(LabelDesignTest, TheRubberBandFollowsTheDragUntilRelease) {
    Hover(At(20, 20));
    Mouse(QEvent::MouseButtonPress, At(20, 20), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, At(40, 30), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(canvas->RubberBand()->isVisible());
    // A QRect made of two points includes the second one and is a pixel too large each way. Taking
    // that off leaves 200 x 100 pixels from 200, 200.
    EXPECT_EQ(canvas->RubberBand()->geometry(),
              QRect(At(20, 20), At(40, 30)).normalized().adjusted(0, 0, -1, -1));
    Mouse(QEvent::MouseButtonRelease, At(40, 30), Qt::LeftButton, {});
    EXPECT_FALSE(canvas->RubberBand()->isVisible());
}

TEST_F(LabelDesignTest, EveryKeyOfTheTableDoesItsOneThing) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // The one message expected at the main window; 0 means that none may arrive.
        int message;
        // Left, top, right, bottom of the selected element afterwards, or the element count.
        QList<double> edges;
        bool modified;
    };
    const QList<double> same{10, 10, 30, 20};
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    // Ctrl with an arrow sizes the right or bottom edge by 0.25 mm, Alt moves the element by 0.1
    // mm, and a plain or Shift arrow moves it by 1 mm. Zoom and save only send messages and leave
    // the label unmodified. The keypad variants do nothing at all.
    const Case cases[] = {
        {"Ctrl+Left", Qt::Key_Left, ctrl, 0, {10, 10, 29.75, 20}, true},
        {"Ctrl+Right", Qt::Key_Right, ctrl, 0, {10, 10, 30.25, 20}, true},
        {"Ctrl+Up", Qt::Key_Up, ctrl, 0, {10, 10, 30, 19.75}, true},
        {"Ctrl+Down", Qt::Key_Down, ctrl, 0, {10, 10, 30, 20.25}, true},
        {"Ctrl+Alt+Left: Ctrl wins", Qt::Key_Left, ctrl | alt, 0, {10, 10, 29.75, 20}, true},
        {"Ctrl+0", Qt::Key_0, ctrl, UM_ZOOM100, same, false},
        {"Ctrl+9", Qt::Key_9, ctrl, UM_ZOOMFIT, same, false},
        {"Ctrl+S", Qt::Key_S, ctrl, UM_SAVELABEL, same, false},
        {"Ctrl+=", Qt::Key_Equal, ctrl, UM_ZOOMIN, same, false},
        {"Ctrl++", Qt::Key_Plus, ctrl, UM_ZOOMIN, same, false},
        {"Ctrl+-", Qt::Key_Minus, ctrl, UM_ZOOMOUT, same, false},
        {"Ctrl+keypad plus", Qt::Key_Plus, ctrl | Qt::KeypadModifier, 0, same, false},
        {"Ctrl+keypad minus", Qt::Key_Minus, ctrl | Qt::KeypadModifier, 0, same, false},
        {"Ctrl+keypad 0", Qt::Key_0, ctrl | Qt::KeypadModifier, 0, same, false},
        {"Ctrl+Delete", Qt::Key_Delete, ctrl, 0, same, false},
        {"Ctrl+M", Qt::Key_M, ctrl, 0, same, false},
        {"Ctrl+N", Qt::Key_N, ctrl, 0, same, false},
        {"Ctrl+X", Qt::Key_X, ctrl, 0, same, false},
        {"Alt+Left", Qt::Key_Left, alt, 0, {9.9, 10, 29.9, 20}, true},
        {"Alt+Up", Qt::Key_Up, alt, 0, {10, 9.9, 30, 19.9}, true},
        {"Alt+Right", Qt::Key_Right, alt, 0, {10.1, 10, 30.1, 20}, true},
        {"Alt+Down", Qt::Key_Down, alt, 0, {10, 10.1, 30, 20.1}, true},
        {"Alt+Delete", Qt::Key_Delete, alt, 0, same, false},
        {"Left", Qt::Key_Left, {}, 0, {9, 10, 29, 20}, true},
        {"Up", Qt::Key_Up, {}, 0, {10, 9, 30, 19}, true},
        {"Right", Qt::Key_Right, {}, 0, {11, 10, 31, 20}, true},
        {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, 0, {10, 11, 30, 21}, true},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, 0, same, false},
        {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, 0, same, false},
    };
    for (const Case& c : cases) {
        Clear();
        TLabelItem* item = Add<TLabelRect>(10, 10, 30, 20);
        Select(item);
        recorder.received.clear();
        // Back at the top before each key, so an arrow key that leaked through to the scroll box
        // would show as a new value.
        box.verticalScrollBar()->setValue(0);
        QTest::keyClick(canvas, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(box.verticalScrollBar()->value(), 0) << c.name << ": the scroll box does not take the key";
        EXPECT_EQ(QList<double>({item->Left.Mm(), item->Top.Mm(), item->Right.Mm(), item->Bottom.Mm()}),
                  c.edges)
            << c.name;
        EXPECT_EQ(recorder.received, c.message ? QList<int>{c.message} : QList<int>{}) << c.name;
        EXPECT_EQ(doc.IsModified, c.modified) << c.name << ": keyboard edits mark the label modified";
        // Still one element: neither Delete with Ctrl or Alt nor Ctrl+X may remove it.
        EXPECT_EQ(doc.Items.size(), 1u) << c.name;
    }
}

TEST_F(LabelDesignTest, KeysThatSelectCopyDeleteUndoAndSizeTheFont) {
    TLabelItem* first = Add<TLabelRect>(10, 10, 30, 20);
    TLabelItem* second = Add<TLabelRect>(40, 10, 60, 20);
    Select(first);
    // With two elements N goes from the first to the second, and M comes back.
    QTest::keyClick(canvas, Qt::Key_N);
    EXPECT_EQ(doc.CurPrintItem, second);
    QTest::keyClick(canvas, Qt::Key_M);
    EXPECT_EQ(doc.CurPrintItem, first);
    QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(doc.GetSelectCnt(), 2);
    // Both elements are selected, yet the copy adds only one: 2 becomes 3.
    QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(doc.Items.size(), 3u);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc.Items.size(), 2u) << "Ctrl+Z undoes the copy";
    QTest::keyClick(canvas, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(doc.Items.size(), 3u) << "Ctrl+R redoes it";
    // Pretends a move was chosen, so the test can see that deleting puts the canvas back to
    // selecting; the element it would move is gone.
    canvas->OPeratingType = MS_MOVING;
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_EQ(doc.GetSelectCnt(), 0);
    EXPECT_LT(doc.Items.size(), 3u);
    EXPECT_EQ(canvas->OPeratingType, SELECTING);

    Clear();
    auto* text = Add<TLabelText>(10, 10, 40, 15);
    text->SetText("Zentrik");
    Select(text);
    // The text's height follows its font, so it serves as the measure of the size. The same key
    // with Ctrl zooms instead.
    const Length before = text->Height();
    QTest::keyClick(canvas, Qt::Key_Equal);
    const Length larger = text->Height();
    EXPECT_GT(larger, before) << "the = key makes the text's font larger";
    QTest::keyClick(canvas, Qt::Key_Minus);
    EXPECT_LT(text->Height(), larger);
    EXPECT_TRUE(doc.IsModified);
}

TEST_F(LabelDesignTest, AClickRightAfterUpdateSizeIsIgnoredButTheMiddleButtonTogglesTheWheelMode) {
    TLabelItem* item = Add<TLabelRect>(10, 10, 30, 20);
    // Starts a period of one second in which left clicks are ignored.
    canvas->UpdateSize();
    EXPECT_TRUE(canvas->IsSizing);
    EXPECT_EQ(canvas->size(), QSize(1500, 1100)) << "label plus 50 mm, and at least the view";
    Hover(At(20, 15));
    Click(At(20, 15));
    EXPECT_FALSE(item->Selected) << "ignored within the second";
    // The wheel mode starts at 1, so the first middle click gives 0 and the second returns to 1.
    // Both work while sizing is still on, and the scroll box gets the same cursor as the canvas.
    Click(At(20, 15), Qt::MiddleButton);
    EXPECT_EQ(canvas->wheelMode, 0);
    EXPECT_EQ(canvas->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(box.cursor().shape(), Qt::SizeAllCursor);
    Click(At(20, 15), Qt::MiddleButton);
    EXPECT_EQ(canvas->wheelMode, 1);
    EXPECT_EQ(box.cursor().shape(), Qt::ArrowCursor);
    // Ends the period without a real wait; the same click that was ignored above now selects.
    EndSizingPeriod();
    EXPECT_FALSE(canvas->IsSizing);
    Hover(At(20, 15));
    Click(At(20, 15));
    EXPECT_TRUE(item->Selected);
}

TEST_F(LabelDesignTest, DraggingBelowTheVisibleAreaScrollsOneLinePerMove) {
    // The bottom edge starts at 380 pixels, close to the end of the visible area, so a few moves
    // of 10 pixels each push it out.
    TLabelItem* item = Add<TLabelRect>(10, 30, 30, 38);
    QScrollBar* bar = box.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int step = bar->singleStep();
    Hover(At(20, 34));
    Mouse(QEvent::MouseButtonPress, At(20, 34), Qt::LeftButton, Qt::LeftButton);
    int expected = 0;
    for (int i = 1; i <= 4; ++i) {
        Mouse(QEvent::MouseMove, At(20, 34 + i), Qt::NoButton, Qt::LeftButton);
        // The visible area ends at its height plus what has been scrolled so far. The test repeats
        // that comparison on the edge the move has just set and expects one line per move, not a
        // jump to the element.
        const bool below =
            item->Bottom.Mm() * double(canvas->PixelsPerMm()) > box.viewport()->height() + expected;
        if (below)
            expected += step;
        EXPECT_EQ(bar->value(), expected) << "move " << i;
    }
    EXPECT_GT(expected, 0) << "the selection left the visible area";
    // The element goes back up by 4 mm in one move; the bar must stay even if the element is still
    // partly below.
    Mouse(QEvent::MouseMove, At(20, 34), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar->value(), expected) << "moving up with the selection below scrolls nothing";
    Mouse(QEvent::MouseButtonRelease, At(20, 34), Qt::LeftButton, {});
}

TEST_F(LabelDesignTest, DoubleClickOpensTheWindowOfTheCurrentElement) {
    // Each callback adds its name here, so a second window or a wrong one would show in the list.
    QStringList opened;
    canvas->Openers.ContentEditor = [&](TLabelItem& item) {
        opened.append("content " + item.ClassName());
        return true;
    };
    canvas->Openers.PictureLibrary = [&](QString&) {
        opened.append("library");
        // The canvas has to call itself busy while the library is open, and no longer once the
        // double click is done.
        EXPECT_TRUE(canvas->IsBusy);
        return 0;
    };
    canvas->Openers.LabelSetup = [&](TLabelPrint&) {
        opened.append("setup");
        return true;
    };
    struct Case {
        // Called inside the loop after Clear, so the document holds just this element. A null
        // result stands for a double click on empty space.
        std::function<TLabelItem*()> add;
        Qt::KeyboardModifiers modifiers;
        bool sizing;
        QStringList expected;
    };
    // The kind of element decides which window opens; a shape has none and an empty spot opens the
    // label setup. A held Ctrl or Shift, or the period after UpdateSize, stops the double click
    // altogether.
    const Case cases[] = {
        {[&] { return Add<TLabelText>(10, 10, 40, 20); }, {}, false, {"content TLabelText"}},
        {[&] { return Add<TLabelBar1D>(10, 10, 40, 20); }, {}, false, {"content TLabelBar1D"}},
        {[&] { return Add<TLabelBar2D>(10, 10, 40, 20); }, {}, false, {"content TLabelBar2D"}},
        {[&] { return Add<TLabelPic>(10, 10, 40, 20); }, {}, false, {"library"}},
        {[&] { return Add<TLabelRect>(10, 10, 40, 20); }, {}, false, {}},
        {[] { return nullptr; }, {}, false, {"setup"}},
        {[&] { return Add<TLabelText>(10, 10, 40, 20); }, Qt::ControlModifier, false, {}},
        {[] { return nullptr; }, Qt::ShiftModifier, false, {}},
        {[&] { return Add<TLabelText>(10, 10, 40, 20); }, {}, true, {}},
    };
    for (const Case& c : cases) {
        Clear();
        TLabelItem* item = c.add();
        if (item)
            Select(item);
        opened.clear();
        recorder.received.clear();
        canvas->IsSizing = c.sizing;
        Mouse(QEvent::MouseButtonDblClick, item ? At(20, 15) : At(80, 50), Qt::LeftButton, Qt::LeftButton,
              c.modifiers);
        EXPECT_EQ(opened, c.expected);
        EXPECT_FALSE(canvas->IsBusy);
        QCoreApplication::sendPostedEvents(&recorder);
        // Only an accepted setup posts a relayout. The content editors also answer true, but
        // nothing is posted for them.
        const bool relayout = c.expected == QStringList{"setup"};
        EXPECT_EQ(recorder.received, relayout ? QList<int>{UM_RELAYOUT2} : QList<int>{});
    }
}

TEST_F(LabelDesignTest, ThePictureLibraryGivesAnIconOrAFile) {
    test::TempProgramFolder folder;
    const QString file = folder.FilePath("dot.png");
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::black);
    ASSERT_TRUE(dot.save(file));
    const QString svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' "
                        "height='4'/></svg>";
    QString filter;
    // The routine is shared by the whole program, so the previous one is kept and put back at the
    // end. This one notes the filter and always picks the 4 x 4 picture.
    const TFileDialogRoutine previous =
        SetFileDialogRoutine([&](TFileDialogKind, QWidget*, const QString& f, const QString&) {
            filter = f;
            return file;
        });
    struct Case {
        int answer;
        QString text;
        QString fileType;
    };
    // With kPictureChosen the returned text is the picture. With kPictureFromFile the text is
    // ignored, though it is a good SVG, and the file gives "png". Broken text and the answer 0
    // leave the type of the new element empty.
    const Case cases[] = {
        {kPictureChosen, svg, "svg"},
        {kPictureFromFile, svg, "png"},
        {kPictureChosen, "<svg", ""},
        {0, svg, ""},
    };
    for (const Case& c : cases) {
        Clear();
        auto* picture = Add<TLabelPic>(10, 10, 40, 20);
        Select(picture);
        canvas->Openers.PictureLibrary = [&](QString& text) {
            text = c.text;
            return c.answer;
        };
        Mouse(QEvent::MouseButtonDblClick, At(20, 15), Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(picture->FileType, c.fileType)
            << "answer " << c.answer << ": a broken icon changes nothing";
    }
    SetFileDialogRoutine(previous);
    // One case alone asks for a file, so the filter noted is that of this request.
    EXPECT_EQ(filter, "图片文件 |*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.svg");
}

TEST_F(LabelDesignTest, UpdateEditorShowsThePageAndCaptionOfTheCurrentElement) {
    struct Case {
        std::function<TLabelItem*()> add;
        TPanelKind kind;
        const char* caption;
    };
    const Case cases[] = {
        {[&] { return Add<TLabelLine>(1, 1, 9, 9); }, TPanelKind::Line, "属性-直线"},
        {[&] { return Add<TLabelRect>(1, 1, 9, 9); }, TPanelKind::Rect, "属性-形状"},
        {[&] { return Add<TLabelText>(1, 1, 9, 9); }, TPanelKind::Text, "属性-文本"},
        {[&] { return Add<TLabelBar1D>(1, 1, 9, 9); }, TPanelKind::Bar1D, "属性-条码"},
        {[&] { return Add<TLabelBar2D>(1, 1, 9, 9); }, TPanelKind::Bar2D, "属性-二维码"},
        {[&] { return Add<TLabelPic>(1, 1, 9, 9); }, TPanelKind::Pic, "属性-图片"},
        {[&] { return Add<TLabelConvert>(1, 1, 9, 9); }, TPanelKind::Convert, "属性-反显块"},
        {[&] { return Add<TLabelGrid>(1, 1, 9, 9); }, TPanelKind::Grid, "属性-表格"},
        {[] { return nullptr; }, TPanelKind::Paper, "属性-纸张标签"},
    };
    TLabelItem* filled = nullptr;
    // Only the grid page gets a fill callback; the others have to show without one.
    holder.SetPageFill(TPanelKind::Grid, [&](TLabelPrint&, TLabelItem* item) { filled = item; });
    for (const Case& c : cases) {
        // The element is made current but not selected: the page depends on CurPrintItem alone,
        // and null shows the paper page.
        doc.CurPrintItem = c.add();
        canvas->UpdateEditor();
        EXPECT_EQ(holder.CurrentKind(), c.kind) << c.caption;
        EXPECT_EQ(holder.windowTitle(), QString::fromUtf8(c.caption));
    }
    // The loop never clears the document, so the pointer noted for the grid is still valid here.
    EXPECT_EQ(filled->ClassName(), "TLabelGrid") << "the page's panel is filled from the element";
}

TEST_F(LabelDesignTest, UpdateRulerMarksTheCurrentElementsExtent) {
    struct Case {
        const char* name;
        std::function<TLabelItem*()> add;
        double xStart, xLength, yStart, yLength;
        bool shown;
    };
    // A negative length means the mark runs backwards from its start. The text turned by 90
    // degrees covers its height of 5 across and its width of 30 upwards; the right-aligned one
    // runs 30 to the left.
    const Case cases[] = {
        {"no element", [] { return nullptr; }, 0, 0, 0, 0, false},
        {"a shape", [&] { return Add<TLabelRect>(10, 5, 40, 25); }, 10, 30, 5, 20, true},
        {"a text turned by 90 degrees",
         [&] {
             auto* text = Add<TLabelText>(10, 40, 40, 45);
             text->Escapement = 90;
             return text;
         },
         10, 5, 40, -30, true},
        {"a right-aligned text",
         [&] {
             auto* text = Add<TLabelText>(50, 10, 80, 15);
             text->RightAlign = true;
             return text;
         },
         50, -30, 10, 5, true},
    };
    for (const Case& c : cases) {
        doc.CurPrintItem = c.add();
        if (TLabelItem* item = doc.CurPrintItem; item && item->ClassName() == "TLabelText") {
            // The text keeps the box it was given, whatever its font would measure.
            item->Left = Mm(c.xStart);
            item->Top = Mm(c.yStart);
            item->Right = Mm(c.xStart + 30);
            item->Bottom = Mm(c.yStart + 5);
        }
        canvas->UpdateRuler();
        EXPECT_EQ(ruX.IsShowBlack(), c.shown) << c.name;
        EXPECT_NEAR(double(ruX.StartBlack()), c.xStart, 1e-9) << c.name;
        EXPECT_NEAR(double(ruX.LenBlack()), c.xLength, 1e-9) << c.name;
        EXPECT_NEAR(double(ruY.StartBlack()), c.yStart, 1e-9) << c.name;
        EXPECT_NEAR(double(ruY.LenBlack()), c.yLength, 1e-9) << c.name;
    }
}

TEST_F(LabelDesignTest, UpdateCheckResultShowsTheFailingChecksMessage) {
    auto check = std::make_unique<TLabelCheck>();
    check->Name = "Digits";
    check->CheckAction = "Check_IsDigit";
    // The letter makes the digit check fail, and the text shown starts with the check's name.
    check->ParaA_Value = "12a";
    doc.CheckItems.push_back(std::move(check));
    canvas->UpdateCheckResult();
    EXPECT_EQ(checkResult.text(), "Digits Fail");
    doc.CheckItems.front()->ParaA_Value = "123";
    // The values are changed directly on the document, so the canvas is asked to check again; a
    // pass has to clear the old message.
    canvas->UpdateCheckResult();
    EXPECT_TRUE(checkResult.text().isEmpty());
}

TEST_F(LabelDesignTest, AnErrorWhileDrawingIsLoggedAndThePaintGoesOn) {
    test::TempProgramFolder folder;
    TLog log(folder.FilePath("Log"));
    // The log is a local object, so the global pointer may refer to it only until it is put back
    // below.
    TLog* previous = std::exchange(gLog, &log);
    Add<TLabelRect>(5, 5, 20, 20);
    doc.AddItem(std::make_unique<TFailingItem>(&doc));
    // The elements were added on the document directly; this makes the grab draw anew and meet the
    // failing one.
    canvas->Invalidate();
    const QImage shown = canvas->grab().toImage();
    // Put back before the ASSERT below, which may return early and would leave gLog pointing to a
    // destroyed log.
    gLog = previous;
    // The spot lies outside the rectangle, so white means that the label's background reached the
    // screen despite the exception.
    EXPECT_EQ(shown.pixelColor(At(50, 30)), QColor(Qt::white)) << "what was drawn is shown";
    QFile file(log.GetFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("drawing failed"));
}

TEST_F(LabelDesignTest, ThePictureIsDrawnAgainOnlyWhenTheDocumentOrTheCanvasChanged) {
    TLabelItem* item = Add<TLabelConvert>(10, 10, 30, 20);
    const QPoint inside = At(20, 15);
    EXPECT_EQ(canvas->grab().toImage().pixelColor(inside), QColor(Qt::black));
    // Moved directly on the document, from 10..30 to 40..60 mm. The canvas keeps its drawn
    // picture, so the old place stays black until Invalidate.
    item->Left = Mm(40);
    item->Right = Mm(60);
    EXPECT_EQ(canvas->grab().toImage().pixelColor(inside), QColor(Qt::black))
        << "an edit made past the canvas shows once the canvas is told";
    canvas->Invalidate();
    EXPECT_EQ(canvas->grab().toImage().pixelColor(inside), QColor(Qt::white));
    // Halves the scale to 5 pixels per millimetre. The point is computed with the new scale and is
    // inside the moved element only if the picture was redrawn without being told.
    doc.DPI = 127;
    EXPECT_EQ(canvas->grab().toImage().pixelColor(At(50, 15)), QColor(Qt::black))
        << "a new resolution draws again by itself";
}

// Guards the language files against a caption added to the canvas but left out of one of them.
TEST(LabelDesignLanguageFiles, EveryShippedFileCarriesThePropertyHolderSection) {
    const QString dir = QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/";
    for (const QString name : {"chinese.txt", "english.txt", "Korean.txt", "portugal.txt"}) {
        TGLang lang;
        ASSERT_NO_THROW(lang.LoadFile(dir + name)) << name.toStdString();
        for (const auto& [key, builtIn] : TLabelDesign::BuiltInTexts()) {
            // The fallback is empty, so a missing key shows up as an empty text and not as the
            // built-in caption.
            const QString text = lang.Text("PropertyHolder", key, QString());
            EXPECT_FALSE(text.isEmpty()) << name.toStdString() << " " << key.toStdString();
            // The built-in captions are the Chinese ones, so that file has to match them word for
            // word.
            if (name == "chinese.txt") {
                EXPECT_EQ(text, builtIn) << key.toStdString();
            }
        }
    }
}
