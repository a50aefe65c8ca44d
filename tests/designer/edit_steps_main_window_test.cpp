/*
 * Checks that edits made through the main window can be undone and redone one step at a time, and
 * that the property panel follows. Each test starts a fresh designer window and sends it clicks,
 * drags and keys. It then compares three things: the element in the document, the text in the
 * panel's edits, and whether the Undo and Redo actions are enabled. The longer tests record the
 * element's place after each edit and use that list as the expected values while walking back and
 * forth. Canvas gestures need the sizing pause ended first, which SettleCanvas does.
 */
#include "binding/editors/fm_content.h"
#include "binding/editors/template_edit.h"
#include "binding/number_edit.h"
#include "common/modal_answer.h"
#include "common/test_support.h"
#include "common/user_input.h"
#include "designer/dialog_fixture.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "designer/property_holder.h"
#include "designer/start_up.h"
#include "label/document/label_print.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using namespace zentrik;

namespace {

Length Mm(double mm) {
    return Length::FromMm(mm);
}

// The place and size of an element, the layout an undo step restores.
struct TPlace {
    Length left, top, width, height;
    // Two places are equal only when all four lengths are, so a changed size counts as much as a
    // move.
    bool operator==(const TPlace&) const = default;
};

TPlace PlaceOf(const TLabelItem& item) {
    return {item.Left, item.Top, item.Width(), item.Height()};
}

// GoogleTest finds this overload by argument-dependent lookup and uses it to show places in
// millimetres when a comparison fails.
void PrintTo(const TPlace& p, std::ostream* os) {
    *os << "(" << p.left.Mm() << ", " << p.top.Mm() << ", " << p.width.Mm() << " x " << p.height.Mm() << ")";
}

// The main window on screen, driven as a person drives it: toolbar buttons, the canvas's mouse and
// keys, and typing into the property panels.
class EditStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Built here and not with the fixture, so folder and messages already exist. TearDown
        // destroys it while both are still there; main is not to be used after that.
        startUp.emplace();
        startUp->CreateWindows({});
        main = startUp->MainWindow();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }
    void TearDown() override { startUp.reset(); }

    void ClickToolButton(const char* command) {
        QAction* action = main->Action(QString::fromLatin1(command));
        for (QToolBar* bar : main->findChildren<QToolBar*>()) {
            // widgetForAction gives null for a toolbar without the action, and the cast passes the
            // null on, so the search moves to the next bar. The button must be visible, since a
            // person could not click it otherwise.
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
                ASSERT_TRUE(button->isVisible()) << command;
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        FAIL() << command << " has no toolbar button";
    }

    TVecNumberEdit* PanelEdit(const char* name) const {
        // Only the page in front is searched, because the same edit name, such as txtLeft, is used
        // for several kinds of element. The result is null if that page has no such edit.
        QWidget* page = main->PropertyHolder()->Page(main->PropertyHolder()->CurrentKind());
        return page->findChild<TVecNumberEdit*>(QString::fromLatin1(name));
    }

    // Types over the edit's text and presses Enter.
    void Type(const char* edit, const QString& text) {
        TVecNumberEdit* box = PanelEdit(edit);
        ASSERT_TRUE(box) << edit;
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    TLabelDesign& Canvas() const { return *main->aDesigner; }

    // Lets the canvas take presses at once, as it does a second after a resize, when a person
    // reaches it.
    void SettleCanvas() {
        // A timer event carrying the timer's own id makes QTimer emit its timeout at once, so the
        // test need not wait for the real interval.
        QTimerEvent timeout(Canvas().SizingTimer()->timerId());
        QApplication::sendEvent(Canvas().SizingTimer(), &timeout);
    }

    // The canvas pixel of a label position in millimetres.
    QPoint At(double xMm, double yMm) const {
        // The label's own offset is added before scaling. At 4 pixels per mm and an offset of 2
        // mm, for example, 10 mm becomes (10 + 2) * 4 = 48 pixels.
        const double p = double(Canvas().PixelsPerMm());
        const TLabelPrint& doc = *main->LabelPrint();
        return QPoint(int(std::lround((xMm + doc.Left.Mm()) * p)),
                      int(std::lround((yMm + doc.Top.Mm()) * p)));
    }

    // button is the one that caused the event, and buttons are those still held after it. A press
    // therefore has the left button in both, a move while dragging only in buttons, and a release
    // only in button.
    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, Canvas().mapToGlobal(pos), button, buttons, {});
        QApplication::sendEvent(&Canvas(), &event);
    }

    // Hovers over from, presses, drags to to and releases, as the mouse reports it.
    void Drag(QPoint from, QPoint to) {
        SettleCanvas();
        Mouse(QEvent::MouseMove, from, Qt::NoButton, {});
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, {});
    }

    test::TempProgramFolder folder;
    test::RecordedMessages messages;
    std::optional<TStartUp> startUp;
    TFmMainDesign* main = nullptr;
};

TEST_F(EditStepsTest, AnAddedElementShowsItsPageAndTypingMovesIt) {
    const std::pair<const char*, TPanelKind> commands[] = {
        {"ActionAddBar", TPanelKind::Bar1D},      {"ActionAdd2D", TPanelKind::Bar2D},
        {"ActionAddText", TPanelKind::Text},      {"ActionAddRect", TPanelKind::Rect},
        {"ActionAddLine", TPanelKind::Line},      {"ActionAddGrid", TPanelKind::Grid},
        {"ActionAddCovert", TPanelKind::Convert},
    };
    for (const auto& [command, kind] : commands) {
        ClickToolButton(command);
        // Adding makes the new element the current one, so it can be picked up here without
        // searching the items.
        TLabelItem* added = main->LabelPrint()->CurPrintItem;
        ASSERT_TRUE(added) << command;
        EXPECT_EQ(main->PropertyHolder()->CurrentKind(), kind) << command;
        ASSERT_TRUE(PanelEdit("txtLeft")) << command;
        EXPECT_EQ(PanelEdit("txtLeft")->text(), LengthToText(added->Left)) << command;
        EXPECT_EQ(PanelEdit("txtWidth")->text(), LengthToText(added->Width())) << command;
        Type("txtLeft", "33");
        EXPECT_EQ(added->Left, Mm(33)) << command;
    }
}

TEST_F(EditStepsTest, UndoAndRedoShowTheRestoredValuesAndEnterThenChangesNothing) {
    TLabelPrint& doc = *main->LabelPrint();
    EXPECT_FALSE(main->Action("ActionReDo")->isEnabled());
    ClickToolButton("ActionAddRect");
    TLabelItem* rect = doc.CurPrintItem;
    // Kept before anything is typed: this is the value a single undo has to bring back.
    const Length placed = rect->Left;
    EXPECT_TRUE(main->Action("ActionUndo")->isEnabled());
    EXPECT_FALSE(main->Action("ActionReDo")->isEnabled());
    Type("txtLeft", "30");
    ASSERT_EQ(rect->Left, Mm(30));

    // Both ways run on the same rectangle. Each round ends with a redo to 30 mm, so the next one
    // starts from the same state.
    const struct {
        const char* name;
        std::function<void()> undo;
        std::function<void()> redo;
    } ways[] = {
        {"Ctrl+Z and Ctrl+R on the canvas",
         [&] { QTest::keyClick(&Canvas(), Qt::Key_Z, Qt::ControlModifier); },
         [&] { QTest::keyClick(&Canvas(), Qt::Key_R, Qt::ControlModifier); }},
        {"the edit menu's commands", [&] { test::ClickCommand(main->Action("ActionUndo")); },
         [&] { test::ClickCommand(main->Action("ActionReDo")); }},
    };
    for (const auto& way : ways) {
        way.undo();
        EXPECT_EQ(rect->Left, placed) << way.name;
        EXPECT_EQ(PanelEdit("txtLeft")->text(), LengthToText(placed)) << way.name;
        EXPECT_TRUE(main->Action("ActionReDo")->isEnabled()) << way.name;
        // Enter on an unchanged value must not count as an edit: it may add no snapshot, and the
        // step waiting for Redo must survive.
        const qsizetype snapshots = doc.listContent.size();
        QTest::keyClick(PanelEdit("txtLeft"), Qt::Key_Return);
        EXPECT_EQ(rect->Left, placed) << way.name << ": Enter wrote nothing back";
        EXPECT_EQ(doc.listContent.size(), snapshots) << way.name;
        EXPECT_TRUE(main->Action("ActionReDo")->isEnabled()) << way.name;

        way.redo();
        EXPECT_EQ(rect->Left, Mm(30)) << way.name;
        EXPECT_EQ(PanelEdit("txtLeft")->text(), LengthToText(Mm(30))) << way.name;
        EXPECT_FALSE(main->Action("ActionReDo")->isEnabled()) << way.name;
    }
}

TEST_F(EditStepsTest, EveryCompletedEditIsOneUndoStepAndRedoWalksBack) {
    TLabelPrint& doc = *main->LabelPrint();
    ClickToolButton("ActionAddBar");
    TLabelItem& bar = *doc.CurPrintItem;
    // The first state is taken after the element was added, so the walk back ends with the barcode
    // still on the label.
    std::vector<TPlace> states{PlaceOf(bar)};

    // A corner drag: the right-bottom handle lies just outside the corner.
    const double right = bar.Right.Mm();
    const double bottom = bar.Bottom.Mm();
    // The pointer travels 8 mm to the right and 5 mm down, starting 1 mm outside the corner to
    // catch the handle.
    Drag(At(right + 1, bottom + 1), At(right + 9, bottom + 6));
    states.push_back(PlaceOf(bar));
    Type("txtLeft", "5");
    states.push_back(PlaceOf(bar));
    Type("txtTop", "25");
    states.push_back(PlaceOf(bar));
    ClickToolButton("ActionMiddleH");
    states.push_back(PlaceOf(bar));
    QTest::keyClick(&Canvas(), Qt::Key_Down);
    states.push_back(PlaceOf(bar));
    // Neighbouring states must differ, or an undo that did nothing could pass the comparison
    // below.
    for (size_t i = 1; i < states.size(); ++i)
        ASSERT_NE(states[i], states[i - 1]) << "edit " << i << " changed the barcode";

    // Five edits give six states, so i runs from 5 to 1 and the first undo must show state 4.
    for (size_t i = states.size() - 1; i > 0; --i) {
        test::ClickCommand(main->Action("ActionUndo"));
        EXPECT_EQ(PlaceOf(bar), states[i - 1]) << "undo to state " << i - 1;
        EXPECT_EQ(PanelEdit("txtLeft")->text(), LengthToText(states[i - 1].left));
    }
    for (size_t i = 1; i < states.size(); ++i) {
        test::ClickCommand(main->Action("ActionReDo"));
        EXPECT_EQ(PlaceOf(bar), states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(main->Action("ActionReDo")->isEnabled());
}

// Every press of Undo and Redo changes what the label shows: the content editor's edit, which the
// layout undo does not hold, takes no step, and Undo stops at the label as it started.
TEST_F(EditStepsTest, EveryUndoAndRedoPressChangesTheLabel) {
    TLabelPrint& doc = *main->LabelPrint();
    EXPECT_FALSE(main->Action("ActionUndo")->isEnabled()) << "a new label has nothing to undo";
    ClickToolButton("ActionAddText");
    TLabelItem& text = *doc.CurPrintItem;
    Type("txtLeft", "30");
    SettleCanvas();
    // The answer is set up before the double click, because the modal editor opens during that
    // click.
    test::AnswerModal<TFmContent>([](TFmContent& editor) {
        test::TypeOver(editor.edit->txtText, QStringLiteral("A much longer text than before"));
        test::Click(editor.btOK);
    });
    QTest::mouseDClick(&Canvas(), Qt::LeftButton, {}, At(text.Left.Mm() + 1, text.Top.Mm() + 1));
    ASSERT_EQ(text.Text(), "A much longer text than before");
    Type("txtTop", "20");

    // What the label shows of the text: whether it is there, and where.
    const auto shown = [&]() -> std::optional<TPlace> {
        // Compares addresses and reads the text's place only if the document holds it. A redo must
        // therefore bring back the same object, not a copy.
        const bool present = std::any_of(doc.Items.begin(), doc.Items.end(),
                                         [&](const auto& item) { return item.get() == &text; });
        return present ? std::optional(PlaceOf(text)) : std::nullopt;
    };
    // Starts with the finished label. If adding, moving left and moving top take one step each,
    // three undos make four entries, the last of them empty.
    std::vector<std::optional<TPlace>> seen{shown()};

    while (main->Action("ActionUndo")->isEnabled()) {
        // The loop ends only when Undo is disabled, so this bound keeps a command that stays
        // enabled from looping forever.
        ASSERT_LT(seen.size(), 10u) << "Undo stays enabled";
        test::ClickCommand(main->Action("ActionUndo"));
        EXPECT_NE(shown(), seen.back()) << "undo press " << seen.size();
        seen.push_back(shown());
    }
    EXPECT_EQ(seen.back(), std::nullopt) << "the last undo takes the added text away";
    EXPECT_EQ(doc.Items.size(), 0u);
    // Reads the recorded states backwards: with four entries i starts at 3, and the first redo
    // must show entry 2. The check on i comes before i - 1 is used, which would wrap around at
    // zero.
    for (size_t i = seen.size() - 1; main->Action("ActionReDo")->isEnabled(); --i) {
        ASSERT_GT(i, 0u) << "Redo stays enabled";
        test::ClickCommand(main->Action("ActionReDo"));
        EXPECT_EQ(shown(), seen[i - 1]) << "redo press back to " << i - 1;
    }
    EXPECT_EQ(shown(), seen.front());
}

} // namespace
