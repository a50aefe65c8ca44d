/*
 * Drives the main window with clicks, keys, wheel events and posted messages, and checks zoom,
 * scrolling, rulers, repainting while printing and message handling. The fixture creates the
 * windows in a temporary program folder, optionally with a label file as argument, and helpers
 * write such files or send a wheel notch. Most input goes straight to a widget with sendEvent or a
 * test click, so its effect can be checked on the next line. Tests that depend on painting first
 * wait until the window is exposed.
 */
#include "common/test_support.h"
#include "designer/dialog_fixture.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "designer/start_up.h"
#include "designer/vec_ruler.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_rect.h"
#include "label/elements/label_text.h"
#include "label/foundation/dm_bar.h"
#include "label/foundation/printer.h"
#include "platform/user_message.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

using namespace zentrik;

namespace {

// Counts the paints of a widget and notes what the label's first element showed at each.
class PaintRecorder : public QObject {
public:
    // Only a reference to the document is kept, so the document must outlive the recorder.
    explicit PaintRecorder(const TLabelPrint& doc) : doc_(doc) {}
    QStringList shown;

protected:
    // An event filter runs before the widget handles the event, so the text is noted just ahead of
    // each paint. Returning false lets the paint go through.
    bool eventFilter(QObject*, QEvent* event) override {
        // The emptiness check is needed because front() on an empty list is undefined.
        if (event->type() == QEvent::Paint && !doc_.Items.empty())
            shown.append(doc_.Items.front()->TextValue());
        return false;
    }

private:
    const TLabelPrint& doc_;
};

class MainWindowZoomTest : public ::testing::Test {
protected:
    // The windows go first, while the folder and the message recorder still exist.
    void TearDown() override { startUp.reset(); }

    TFmMainDesign& Start(const QStringList& arguments = {}) {
        startUp.emplace();
        startUp->CreateWindows(arguments);
        return *startUp->MainWindow();
    }

    // A wheel notch with the pointer over the widget's centre.
    static void Wheel(QWidget* widget, bool down, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF pos = widget->rect().center();
        // Qt measures the angle in eighths of a degree, and 120 is one notch of a common wheel.
        // Negative turns the wheel towards the user, which scrolls down. The pixel delta stays
        // empty, as with a plain mouse.
        QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }

    // Saves a label without elements; width and height are in millimetres.
    void WriteLabel(const QString& path, double width, double height) {
        TLabelPrint doc;
        doc.Width = Length::FromMm(width);
        doc.Height = Length::FromMm(height);
        doc.DPI = 203;
        doc.SaveToFile(path);
    }

    // A 100 x 50 mm label at 203 dpi with a frame, a text and a barcode.
    void WriteSampleLabel(const QString& path) {
        TLabelPrint doc;
        doc.Width = Length::FromMm(100);
        doc.Height = Length::FromMm(50);
        doc.DPI = 203;
        // The four numbers are edges in millimetres, not a position and a size. The frame's 2, 2,
        // 98, 48 leaves a 2 mm margin on every side of the 100 x 50 label.
        const auto place = [](TLabelItem* item, double left, double top, double right, double bottom) {
            item->Left = Length::FromMm(left);
            item->Top = Length::FromMm(top);
            item->Right = Length::FromMm(right);
            item->Bottom = Length::FromMm(bottom);
        };
        place(doc.AddItem(std::make_unique<TLabelRect>(&doc)), 2, 2, 98, 48);
        TLabelItem* text = doc.AddItem(std::make_unique<TLabelText>(&doc));
        place(text, 8, 8, 50, 16);
        text->SetText("Zentrik");
        TLabelItem* barcode = doc.AddItem(std::make_unique<TLabelBar1D>(&doc));
        // The screenshot test clicks at (70, 33) and relies on the barcode covering that point,
        // clear of the text, which ends at (50, 16).
        place(barcode, 45, 24, 92, 42);
        barcode->SetText("12345678");
        doc.SaveToFile(path);
    }

    // Members are destroyed in reverse order, so keep startUp last: its windows must not outlive
    // the folder or the recorder.
    test::TempProgramFolder folder;
    test::RecordedMessages messages;
    std::optional<TStartUp> startUp;
};

} // namespace

TEST_F(MainWindowZoomTest, SingleStepsStopAt800PercentGoingInAnd19GoingOut) {
    TFmMainDesign& main = Start();
    for (const auto& [larger, expected] : {std::pair{true, "800%"}, std::pair{false, "19%"}}) {
        // Each direction begins again at 100%, or the second would start from the limit of the
        // first.
        main.SetZoom(1.0L);
        // A thousand clicks overrun both limits even at one percent a click: 700 steps lead from
        // 100% to 800%, and 81 lead down to 19%. The rest show that the zoom stays there.
        for (int i = 0; i < 1000; ++i)
            test::ClickCommand(main.Action(larger ? "ActionLarger" : "ActionSmall"));
        EXPECT_TRUE(main.StatusText(2)->text().endsWith(expected))
            << main.StatusText(2)->text().toStdString();
    }
}

TEST_F(MainWindowZoomTest, CtrlZeroAndCtrlNineOnTheCanvasReachTheMainWindow) {
    TFmMainDesign& main = Start();
    main.CacuZoomByLabel();
    const long double fitted = main.aDesigner->Zoom();
    // The keys go to the canvas, not to the window, so the test also covers their way from one to
    // the other.
    QTest::keyClick(main.aDesigner, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(main.aDesigner->Zoom(), 1.0L);
    QTest::keyClick(main.aDesigner, Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(main.aDesigner->Zoom(), fitted);
    QTest::keyClick(main.aDesigner, Qt::Key_Equal, Qt::ControlModifier);
    // The step is compared exactly, so it has to be a single long double addition of 0.01 to the
    // fitted zoom.
    EXPECT_EQ(main.aDesigner->Zoom(), fitted + 0.01L);
}

TEST_F(MainWindowZoomTest, TheWheelScrollsOrZoomsByTheWheelModeAndScrollsTheDocksPage) {
    TFmMainDesign& main = Start();
    // At 400% the canvas outgrows the view, which gives both scroll bars a range to move in.
    main.SetZoom(4.0L);
    QWidget* view = main.ScrollBox()->viewport();
    QScrollBar* vertical = main.ScrollBox()->verticalScrollBar();
    QScrollBar* horizontal = main.ScrollBox()->horizontalScrollBar();
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        int dx, dy;
    };
    // dx and dy say how many single steps each bar moves for one notch down.
    const Case cases[] = {
        {"plain", {}, 0, 1},
        {"Shift alone: horizontal", Qt::ShiftModifier, 1, 0},
        {"Shift with Ctrl: vertical", Qt::ShiftModifier | Qt::ControlModifier, 0, 1},
    };
    for (const Case& c : cases) {
        vertical->setValue(0);
        horizontal->setValue(0);
        Wheel(view, true, c.modifiers);
        EXPECT_EQ(horizontal->value(), c.dx * horizontal->singleStep()) << c.name;
        EXPECT_EQ(vertical->value(), c.dy * vertical->singleStep()) << c.name;
        Wheel(view, false, c.modifiers);
        // Neither bar goes below 0, so a sum of 0 means that both are back at the start.
        EXPECT_EQ(horizontal->value() + vertical->value(), 0) << c.name;
    }
    EXPECT_NEAR(double(main.HorizontalRuler()->Start()), 0, 1e-9);
    // The ruler starts at the millimetre under the view's left edge. If the bar stood at 80 with
    // 32 pixels per mm, the start would be 2.5 mm.
    Wheel(view, true, Qt::ShiftModifier);
    ASSERT_GT(horizontal->value(), 0);
    EXPECT_NEAR(double(main.HorizontalRuler()->Start()),
                horizontal->value() / double(main.aDesigner->PixelsPerMm()), 1e-9)
        << "the ruler's start follows the scrolling";
    // Zooming changes the pixels per millimetre, so the start must be worked out again even if the
    // bar does not move.
    main.SetZoom(3.0L);
    EXPECT_NEAR(double(main.HorizontalRuler()->Start()),
                horizontal->value() / double(main.aDesigner->PixelsPerMm()), 1e-9)
        << "and the zoom";

    // In this mode the plain wheel zooms by 0.01 a notch: one down gives 0.99, then two up give
    // 1.01.
    main.aDesigner->wheelMode = 0;
    main.SetZoom(1.0L);
    Wheel(view, true);
    EXPECT_NEAR(double(main.aDesigner->Zoom()), 0.99, 1e-12);
    Wheel(view, false);
    Wheel(view, false);
    EXPECT_NEAR(double(main.aDesigner->Zoom()), 1.01, 1e-12);

    // Adding a text brings the text page to the front of the dock, and that is the page the wheel
    // has to scroll.
    test::ClickCommand(main.Action("ActionAddText"));
    QWidget* page = main.PropertyHolder()->Page(TPanelKind::Text);
    // The forced height makes the page taller than its scroll area. The events must run before the
    // range is read, since the layout is applied by then only.
    page->setMinimumHeight(5000);
    QScrollBar* pageBar = main.PropertyHolder()->PageScroll(TPanelKind::Text)->verticalScrollBar();
    QApplication::processEvents();
    ASSERT_GT(pageBar->maximum(), 0);
    Wheel(main.PropertyHolder(), true);
    EXPECT_EQ(pageBar->value(), pageBar->singleStep()) << "over the dock the current element's page scrolls";
    auto* number = new QSpinBox(page);
    static_cast<QBoxLayout*>(page->layout())->insertWidget(0, number);
    static_cast<QBoxLayout*>(page->layout())->addStretch();
    QApplication::processEvents();
    pageBar->setValue(0);
    // The notch goes up on purpose. A spin box starts at its minimum of 0, so a notch down would
    // leave it at 0 in any case, while up would make it 1 if it took the event.
    Wheel(number, false);
    EXPECT_EQ(number->value(), 0) << "a number box under the pointer keeps its value";
}

TEST_F(MainWindowZoomTest, TheSameLabelFitsTheSameOnTheCommandLineAndThroughOpen) {
    QDir().mkpath(folder.FilePath("Language"));
    QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/english.txt",
                folder.FilePath("Language/english.txt"));
    QFile settings(folder.FilePath("Setting.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<Zentrik><FirstRun>0</FirstRun><Language>ENGLISH</Language></Zentrik>");
    settings.close();
    const QString path = folder.FilePath("wide.zlt");
    WriteLabel(path, 160, 60);
    TFmMainDesign& first = Start({path});
    EXPECT_EQ(first.PropertyHolder()->windowTitle(), "Properties - Paper") << "the caption in the language";
    const long double onCommandLine = first.aDesigner->Zoom();
    // The reference `first` dangles from here on; its zoom was copied beforehand for the
    // comparison.
    startUp.reset();
    TFmMainDesign& main = Start();
    // The replacement answers the open dialog with the path at once. It captures local variables
    // by reference, so the previous routine is put back right after the click.
    const TFileDialogRoutine previous =
        SetFileDialogRoutine([&](TFileDialogKind, QWidget*, const QString&, const QString&) { return path; });
    test::ClickCommand(main.Action("ActionOpen"));
    SetFileDialogRoutine(previous);
    EXPECT_EQ(main.aDesigner->Zoom(), onCommandLine);
}

TEST_F(MainWindowZoomTest, EveryMoveOfTheRecordWhilePrintingRefreshesTheCanvasAtOnce) {
    TFmMainDesign& main = Start();
    // A window that is not exposed gets no paint events, and the recorder would stay empty.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const auto capture = std::make_shared<TPageCapture>(QStringLiteral("ZentrikCanvasCapture"), 203, 203);
    Printer().InstallCapture(capture);
    TLabelPrint& doc = *main.LabelPrint();
    // With the default printer switched off, the document prints to the printer named below, which
    // is the installed capture.
    doc.IsDefPrinter = false;
    doc.PrinterName = capture->Name();
    doc.dataMoveStep1 = 1; // every printed record moves the table on
    TMemTable& table = doc.DataTable();
    for (const char* value : {"one", "two", "three", "four", "five"}) {
        table.Append();
        table.SetFieldValue("field1", QString(value));
        table.Post();
    }
    // Appending leaves the table on the last record, so it goes back to the first for the print to
    // cover all five.
    table.First();
    doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText("[#(field1)#]");
    PaintRecorder paints(doc);
    // The filter is installed only around the print, which keeps paints from before and after it
    // out of the list.
    main.aDesigner->installEventFilter(&paints);
    doc.Print(1, 5, false, 0, QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
    main.aDesigner->removeEventFilter(&paints);
    Printer().RemoveCapture(capture);
    EXPECT_EQ(capture->PageCount(), 5);
    // The four later values must follow one another without a gap or a repeat between them. What
    // comes before "two" is left open, since the first record needs no move.
    EXPECT_TRUE(paints.shown.join(",").contains("two,three,four,five"))
        << "each record shows while the print moves on: " << paints.shown.join(",").toStdString();
}

// Not a pixel comparison: the canvas as a new user sees it, with one element selected (its handles
// and its marks on both rulers) and a rubber band in mid-drag.
TEST_F(MainWindowZoomTest, CanvasScreenshotShowsSelectionRulersAndRubberBand) {
    const QString path = folder.FilePath("sample.zlt");
    WriteSampleLabel(path);
    TFmMainDesign& main = Start({path});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TLabelDesign& canvas = *main.aDesigner;
    // Sending the timer its own timeout ends the pause after sizing, during which the canvas
    // ignores clicks, without a real wait.
    QTimerEvent timeout(canvas.SizingTimer()->timerId());
    QApplication::sendEvent(canvas.SizingTimer(), &timeout);
    const double p = double(canvas.PixelsPerMm());
    // Turns label millimetres into canvas pixels, cutting off the fraction.
    const auto at = [p](double x, double y) { return QPoint(int(x * p), int(y * p)); };
    // Sent with their modifiers spelled out: the keys of earlier tests must not linger in them.
    const auto send = [&canvas](QEvent::Type type, QPoint pos, Qt::MouseButton button,
                                Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, pos, canvas.mapToGlobal(pos), button, buttons, modifiers);
        QApplication::sendEvent(&canvas, &event);
    };
    send(QEvent::MouseMove, at(70, 33), Qt::NoButton, {}, {});
    send(QEvent::MouseButtonPress, at(70, 33), Qt::LeftButton, Qt::LeftButton, {});
    send(QEvent::MouseButtonRelease, at(70, 33), Qt::LeftButton, {}, {});
    ASSERT_TRUE(main.LabelPrint()->CurPrintItem);
    EXPECT_EQ(main.LabelPrint()->CurPrintItem->ClassName(), "TLabelBar1D");
    EXPECT_TRUE(main.HorizontalRuler()->IsShowBlack());
    // The drag starts at (104, 52), outside the 100 x 50 label, so no element lies under the press
    // and the barcode stays selected while the band is drawn.
    send(QEvent::MouseMove, at(104, 52), Qt::NoButton, {}, Qt::ShiftModifier);
    send(QEvent::MouseButtonPress, at(104, 52), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    send(QEvent::MouseMove, at(60, 20), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    // Taken between the move and the release, as the band exists only during the drag.
    const QImage shot = main.grab().toImage();
    send(QEvent::MouseButtonRelease, at(60, 20), Qt::LeftButton, {}, Qt::ShiftModifier);
    ASSERT_FALSE(shot.isNull());
    const QString dir = QStringLiteral(ZENTRIK_ARTIFACT_DIR);
    QDir().mkpath(dir);
    const QString file = dir + "/canvas-" + QGuiApplication::platformName() + ".png";
    ASSERT_TRUE(shot.save(file));
    std::cout << "Screenshot: " << file.toStdString() << std::endl;
}

TEST_F(MainWindowZoomTest, EveryUserMessageReachesItsHandler) {
    TFmMainDesign& main = Start();
    TLabelDesign& canvas = *main.aDesigner;
    main.SetZoom(0.5L);
    // The canvas is made far too small so that only the message handler can bring it back to the
    // view's width.
    canvas.resize(10, 10);
    PostMainFormMessage(UM_RELAYOUT2);
    EXPECT_EQ(canvas.width(), 10) << "posted: runs after the current handler";
    // Delivers what is queued for the main window alone, which shows that the posted message was
    // still waiting until now.
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_GE(canvas.width(), main.ScrollBox()->width());
    auto* text = main.LabelPrint()->AddItem(std::make_unique<TLabelText>(main.LabelPrint()));
    text->SetText("[#(field1)#]");
    auto check = std::make_unique<TLabelCheck>();
    check->Name = "Filled";
    check->CheckAction = "Check_Length";
    check->ParaA = "[#(field1)#]";
    // The check wants a length of at least 1 from field1. This test adds no record to the table,
    // and the check is expected to fail.
    check->MinV = "1";
    main.LabelPrint()->CheckItems.push_back(std::move(check));
    // Sent, not posted: the handler has finished when the call returns, so no events need to run
    // before the result is read.
    SendMainFormMessage(UM_REFRESHLABEL);
    EXPECT_EQ(main.CheckResult()->text(), "Filled Fail") << "the check result is shown at once";
}
