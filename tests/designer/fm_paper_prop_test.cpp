#include "binding/number_edit.h"
#include "common/combo_popup.h"
#include "designer/dialog_fixture.h"
#include "designer/document_controller.h"
#include "designer/label_design.h"
#include "designer/panels/fm_paper_prop.h"
#include "label/document/label_print.h"
#include "label/foundation/printer.h"
#include "platform/user_message.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace zentrik;

namespace {

// Stands in for the main window: counts the user messages posted to it.
class MessageCounter : public QObject {
public:
    // Grows only when a posted message is delivered, so a test has to empty the event queue before
    // it reads this.
    int relayouts = 0;
    bool event(QEvent* event) override {
        if (event->type() == UserMessageType(UM_RELAYOUT))
            ++relayouts;
        // Counting does not consume the event; the base class still handles it.
        return QObject::event(event);
    }
};

// The panel on a canvas that shows a 80 x 40 mm label, under the locale of the test's parameter.
class PaperPanelTest : public ::testing::TestWithParam<QLocale> {
protected:
    // The members, the panel among them, are constructed before this runs. The locale of the
    // parameter is therefore in force from here on, not while the panel was built.
    void SetUp() override {
        previousLocale_ = QLocale();
        QLocale::setDefault(GetParam());
        SetMainFormReceiver(&messages);
        panel.OwnerDesigner = &canvas;
        panel.FillPrinters();
        panel.SetOwnerObj(&doc);
        panel.UpdateShow();
        // Connected last, so nothing emitted while the panel was being filled is counted. The
        // lambda copies the counter's pointer because the loop's pair is gone after its turn.
        for (auto [signal, spy] : {std::pair{&TPropPanel::InvalidateRequested, &invalidated},
                                   std::pair{&TPropPanel::UpdateRulerRequested, &rulered},
                                   std::pair{&TPropPanel::UpdateSizeRequested, &sized},
                                   std::pair{&TPropPanel::UpdateRulerPosRequested, &rulerMoved}})
            QObject::connect(&panel, signal, [spy] { ++*spy; });
    }

    // The default locale and the receiver belong to the whole process. The receiver is detached
    // here because the counter it points to dies with the fixture.
    void TearDown() override {
        SetMainFormReceiver(nullptr);
        QLocale::setDefault(previousLocale_);
    }

    // Types over the edit's text and presses Enter in it.
    void Enter(TVecNumberEdit* edit, const QString& text) {
        // Selecting and deleting first makes an empty text work as input: with "" no key is typed
        // afterwards, and the edit would otherwise still hold its old number.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        // Relayout requests are posted, so they are delivered here for the counter to be right
        // when Enter returns.
        QCoreApplication::sendPostedEvents(&messages);
    }

    // Needed before tests that move the focus, since focus events follow only in an active window.
    // A failed ASSERT leaves just this helper; the calling test goes on.
    void ShowActive() {
        panel.show();
        panel.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    }

    // A message still waiting in the queue is not cleared by this and counts once it is delivered.
    void ResetCounts() { invalidated = rulered = sized = rulerMoved = messages.relayouts = 0; }

    // Opens the printer list with a click and clicks the item.
    void ChoosePrinter(int index) {
        // The list is opened by mouse, which needs an exposed window. A test that has already
        // called ShowActive skips the wait.
        if (!panel.isVisible()) {
            panel.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        }
        test::ChooseByMouse(panel.cbPrinter, index);
    }

    QLocale previousLocale_;
    MessageCounter messages;
    // The order of the members matters: doc refers into the controller and the canvas is built on
    // it, so both need it first, and in destruction the panel and the canvas go before it.
    TDocumentController controller{std::make_unique<TLabelPrint>()};
    TLabelPrint& doc = *controller.Document();
    TLabelDesign canvas{controller};
    TFmPaperProp panel;
    int invalidated = 0;
    int rulered = 0;
    int sized = 0;
    int rulerMoved = 0;
};

// Covers both ways of committing an edit, Enter and loss of focus.
TEST_P(PaperPanelTest, AppliesOnEnterAndOnLeavingAndMarksTheLabelModified) {
    ShowActive();
    // The number is typed with a point under the comma locale too and has to mean 100.5 there as
    // well.
    Enter(panel.txtWidth, "100.5");
    EXPECT_EQ(doc.Width, Length::FromMm(100.5));
    EXPECT_TRUE(doc.IsModified);

    // Cleared so that the mark found later can only come from the second edit.
    doc.IsModified = false;
    panel.txtHeight->setFocus();
    panel.txtHeight->selectAll();
    QTest::keyClicks(panel.txtHeight, "1.25");
    // No Enter was pressed for the height; moving the focus away is what commits 1.25.
    panel.txtTop->setFocus();
    EXPECT_EQ(doc.Height, Length::FromMm(1.25));
    EXPECT_TRUE(doc.IsModified);

    // Passing through an edit without changing it changes nothing, the modified flag included.
    doc.IsModified = false;
    panel.txtLeft->setFocus();
    panel.txtTop->setFocus();
    EXPECT_FALSE(doc.IsModified);
}

// Holds pointers to members instead of addresses, so one static table serves the new panel and
// label that each test gets.
struct EditCase {
    TVecCurrenceEdit* TFmPaperProp::*edit;
    Length TLabelPrint::*field;
    // True for the four paper and label sizes, which refuse 0 and negative numbers; false for
    // margins and gaps.
    bool sizeOnly;
};

const EditCase kLengthEdits[] = {
    {&TFmPaperProp::txtPaperWidth, &TLabelPrint::PaperWidth, true},
    {&TFmPaperProp::txtPaperHeight, &TLabelPrint::PaperHeight, true},
    {&TFmPaperProp::txtWidth, &TLabelPrint::Width, true},
    {&TFmPaperProp::txtHeight, &TLabelPrint::Height, true},
    {&TFmPaperProp::txtLeft, &TLabelPrint::Left, false},
    {&TFmPaperProp::txtTop, &TLabelPrint::Top, false},
    {&TFmPaperProp::txtColumnMargin, &TLabelPrint::ColumnMargin, false},
    {&TFmPaperProp::txtRowMargin, &TLabelPrint::RowMargin, false},
};

// Texts that are no number change nothing; sizes also refuse 0 and less, margins and gaps take
// any number. The edit shows the stored value again.
TEST_P(PaperPanelTest, StrictEditsKeepTheirValueForTextsThatAreNoNumber) {
    for (const EditCase& c : kLengthEdits) {
        TVecCurrenceEdit* edit = panel.*c.edit;
        // For texts that are no number, mm is never used: the expectation falls back to the
        // starting value.
        const struct {
            const char* text;
            bool number;
            double mm;
        } texts[] = {{"", false, 0}, {"-", false, 0}, {"0", true, 0}, {"-3", true, -3}, {"2.25", true, 2.25}};
        for (const auto& t : texts) {
            // 7.5 equals none of the typed values, so a refused text can be told from a stored
            // one.
            doc.*c.field = Length::FromMm(7.5);
            panel.UpdateShow();
            Enter(edit, t.text);
            // "0" typed in txtWidth is a number, but 0 <= 0 refuses it and 7.5 stays; the same "0"
            // in txtLeft is stored. "-3" likewise stays out of a size and goes into a margin.
            const bool refused = !t.number || (c.sizeOnly && t.mm <= 0);
            const Length expected = Length::FromMm(refused ? 7.5 : t.mm);
            EXPECT_EQ(doc.*c.field, expected) << edit->objectName().toStdString() << " " << t.text;
            EXPECT_EQ(edit->text(), LengthToText(expected));
        }
    }
}

// Unlike the lengths, these edits replace a bad text with a limit or default instead of restoring
// the old value.
TEST_P(PaperPanelTest, CountsAndResolutionFallBackToTheirLimits) {
    struct Case {
        TVecNumberEdit* edit;
        int* field;
        const char* text;
        int stored;
    };
    // Counts below 1, empty ones and the fraction 2.5 all give 1; 2.5 is not cut to 2. A
    // resolution of 20 is raised to 48, while an empty one becomes 200.
    const Case cases[] = {
        {panel.txtColumnCount, &doc.ColumnCount, "0", 1},
        {panel.txtColumnCount, &doc.ColumnCount, "3", 3},
        {panel.txtColumnCount, &doc.ColumnCount, "2.5", 1},
        {panel.txtRowCount, &doc.RowCount, "-4", 1},
        {panel.txtRowCount, &doc.RowCount, "", 1},
        {panel.txtRowCount, &doc.RowCount, "12", 12},
        {panel.txtDPI, &doc.DPI, "20", 48},
        {panel.txtDPI, &doc.DPI, "", 200},
        {panel.txtDPI, &doc.DPI, "300", 300},
    };
    // The field starts at 5, a value that no case expects, so a stored result always shows as a
    // change.
    for (const Case& c : cases) {
        *c.field = 5;
        panel.UpdateShow();
        Enter(c.edit, c.text);
        EXPECT_EQ(*c.field, c.stored) << c.edit->objectName().toStdString() << " " << c.text;
        EXPECT_EQ(c.edit->text(), QString::number(c.stored));
    }
}

TEST_P(PaperPanelTest, EachEditAsksTheCanvasForWhatItChanged) {
    struct Case {
        TVecNumberEdit* edit;
        // The number of requests expected from one edit, in the order signal counters first,
        // posted relayouts last.
        int invalidated, rulered, sized, rulerMoved, relayouts;
    };
    // Lengths and counts redraw the canvas and the ruler. The label's own size adds a size
    // request, and its left and top add a ruler move and a relayout. The resolution posts a
    // relayout and nothing else.
    const Case cases[] = {
        {panel.txtPaperWidth, 1, 1, 0, 0, 0},   {panel.txtPaperHeight, 1, 1, 0, 0, 0},
        {panel.txtWidth, 1, 1, 1, 0, 0},        {panel.txtHeight, 1, 1, 1, 0, 0},
        {panel.txtLeft, 1, 1, 0, 1, 1},         {panel.txtTop, 1, 1, 0, 1, 1},
        {panel.txtColumnMargin, 1, 1, 0, 0, 0}, {panel.txtRowMargin, 1, 1, 0, 0, 0},
        {panel.txtColumnCount, 1, 1, 0, 0, 0},  {panel.txtRowCount, 1, 1, 0, 0, 0},
        {panel.txtDPI, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        ResetCounts();
        // 9 is accepted as a length and as a count. For txtDPI it lies below the limit of 48, yet
        // the edit still has to post its one relayout.
        Enter(c.edit, "9");
        const std::string name = c.edit->objectName().toStdString();
        EXPECT_EQ(invalidated, c.invalidated) << name;
        EXPECT_EQ(rulered, c.rulered) << name;
        EXPECT_EQ(sized, c.sized) << name;
        EXPECT_EQ(rulerMoved, c.rulerMoved) << name;
        EXPECT_EQ(messages.relayouts, c.relayouts) << name;
    }
}

TEST_P(PaperPanelTest, PrinterListAppliesTheChosenPrinter) {
    // A captured printer guarantees a second row beside row 0, even on a machine without printers.
    auto capture = std::make_shared<TPageCapture>("Second capture", 300, 300);
    Printer().InstallCapture(capture);
    // A guard, because the ASSERT below can return early and the captured printer would then stay
    // registered for later tests.
    const auto removeCapture = qScopeGuard([&capture] { Printer().RemoveCapture(capture); });
    panel.FillPrinters();
    ASSERT_GE(panel.cbPrinter->count(), 2);
    // The label names a printer that the list does not have: no row is current and the name
    // appears as placeholder text.
    doc.IsDefPrinter = false;
    doc.PrinterName = "Gone";
    panel.UpdateShow();
    ShowActive();
    EXPECT_EQ(panel.cbPrinter->currentIndex(), -1);
    EXPECT_EQ(panel.cbPrinter->placeholderText(), "Gone");
    // An uninstalled printer survives opening the list and closing it with Escape.
    QTest::keyClick(panel.cbPrinter, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(panel.cbPrinter->view(), Qt::Key_Escape);
    EXPECT_EQ(doc.PrinterName, "Gone");
    EXPECT_FALSE(doc.IsModified);

    // Row 0 stands for the default printer: choosing it sets the flag and also stores the row's
    // text as the name.
    ChoosePrinter(0);
    EXPECT_TRUE(doc.IsDefPrinter);
    EXPECT_EQ(doc.PrinterName, panel.cbPrinter->itemText(0));
    EXPECT_TRUE(doc.IsModified);

    // A step of the arrow key on the closed list chooses too, so the list never shows a printer
    // the label does not hold.
    QTest::keyClick(panel.cbPrinter, Qt::Key_Down);
    EXPECT_EQ(panel.cbPrinter->currentIndex(), 1);
    EXPECT_FALSE(doc.IsDefPrinter);
    EXPECT_EQ(doc.PrinterName, panel.cbPrinter->itemText(1));
}

TEST_P(PaperPanelTest, ResolutionButtonReadsThePrintersResolution) {
    auto capture = std::make_shared<TPageCapture>("Resolution capture", 300, 300);
    Printer().InstallCapture(capture);
    panel.FillPrinters();
    // Looked up by name, since the row depends on the printers installed on the machine.
    ChoosePrinter(panel.cbPrinter->findText("Resolution capture"));
    ResetCounts();
    test::Click(panel.btSyncDPI);
    QCoreApplication::sendPostedEvents(&messages);
    EXPECT_EQ(doc.DPI, 300);
    EXPECT_EQ(panel.txtDPI->text(), "300");
    EXPECT_EQ(messages.relayouts, 1);
    Printer().RemoveCapture(capture);

    // The rest needs a real print queue, named by this variable. Without it the test ends here and
    // passes on the captured printer alone.
    const QString queue = qEnvironmentVariable("ZENTRIK_TEST_PDF_QUEUE");
    if (queue.isEmpty())
        return;
    panel.FillPrinters();
    ChoosePrinter(panel.cbPrinter->findText(queue));
    test::Click(panel.btSyncDPI);
    // The resolution the queue's driver renders at, not the 1200 dpi Qt reports for every queue.
    EXPECT_EQ(doc.DPI, 300);
}

TEST_P(PaperPanelTest, LockedLabelDisablesAllButTheSetupButton) {
    doc.IsLock = true;
    panel.UpdateShow();
    for (QWidget* control : std::initializer_list<QWidget*>{
             panel.txtPaperWidth, panel.txtPaperHeight, panel.txtWidth, panel.txtHeight, panel.txtLeft,
             panel.txtTop, panel.txtColumnCount, panel.txtRowCount, panel.txtColumnMargin, panel.txtRowMargin,
             panel.cbPrinter, panel.txtDPI, panel.btSyncDPI})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(panel.bt1->isEnabled());
    doc.IsLock = false;
    // UpdateState alone has to bring the controls back, without the full refresh used when
    // locking.
    panel.UpdateState();
    EXPECT_TRUE(panel.txtWidth->isEnabled());
}

// A replaced document is no longer the panel's: its handlers leave it alone.
TEST_P(PaperPanelTest, ForgetsADocumentTheCanvasNoLongerShows) {
    // Replace hands back the old document. Keeping it in shown keeps doc valid, so the test can
    // see that nothing was written to it.
    std::unique_ptr<TLabelPrint> shown = controller.Replace(std::make_unique<TLabelPrint>());
    const TLabelPrint& other = *controller.Document();
    EXPECT_FALSE(panel.HasOwner());
    Enter(panel.txtWidth, "55");
    // 55 must reach neither document; both still have the width of 80 they started with.
    EXPECT_EQ(doc.Width, Length::FromMm(80));
    EXPECT_EQ(other.Width, Length::FromMm(80));
    panel.ForgetGone();
    // The old document returns to the canvas, but the panel has forgotten it and does not pick it
    // up again. The result of Replace is dropped, so other refers to a destroyed document from
    // here on.
    controller.Replace(std::move(shown));
    EXPECT_EQ(panel.OwnerObj(), nullptr);
}

// Test names must be unique and this naming knows only two: a third locale would need its own
// name, as any index other than 0 yields "Comma".
INSTANTIATE_TEST_SUITE_P(Locales, PaperPanelTest,
                         ::testing::Values(QLocale::c(), QLocale(QLocale::German, QLocale::Germany)),
                         [](const auto& info) { return info.index == 0 ? "C" : "Comma"; });

} // namespace
