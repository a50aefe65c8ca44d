/*
 * Drives the print preview dialog through its actions, the mouse and the wheel, and checks page
 * count, page picture, magnification and print result. Each test hands a PrintFixture document to
 * SetLabel with the copies per record and then the number of records, and does so before the
 * dialog is shown. Navigation and zoom are read back from the dialog's own widgets and fields,
 * while printing is judged by the pages the fixture captures.
 */
#include "../label/print_fixture.h"
#include "designer/dialog_fixture.h"
#include "designer/dialogs/fm_preview.h"
#include "label/document/label_print.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace zentrik;

TEST(PreviewWindow, PagesOfCopiesOnASheetAndNavigationRendersEachPage) {
    test::PrintFixture f;
    f.SetSheet(2, 2);
    f.AddSN("1", "99999");
    f.AddCode128("[#&SN1&#]");
    TFmPreview preview;
    preview.SetLabel(&f.doc, 3, 10);
    preview.show();
    // Three copies of 10 records are 30 labels and a 2 by 2 sheet holds 4, so 30 / 4 rounds up to
    // 8 pages, the last one half filled.
    EXPECT_EQ(preview.PageCnt(), 8);
    EXPECT_EQ(preview.Label_PageIdx->text(), "1/8");
    EXPECT_FALSE(preview.Action_Prev->isEnabled());
    QImage first = preview.Image1->Page();
    // The variable first moves along, so each picture is compared with the page just before it,
    // not with page 1. Neighbours differ because the number advances every three cells: 1, 1, 1, 2
    // is followed by 2, 2, 3, 3.
    for (int page = 2; page <= 8; ++page) {
        test::ClickCommand(preview.Action_Next);
        EXPECT_EQ(preview.Label_PageIdx->text(), QString("%1/8").arg(page));
        EXPECT_NE(preview.Image1->Page(), first) << page;
        first = preview.Image1->Page();
    }
    EXPECT_FALSE(preview.Action_Next->isEnabled());
    EXPECT_TRUE(preview.Action_Prev->isEnabled());
    // Previewing moves nothing: the serial number stays at its first value.
    EXPECT_EQ(f.doc.GetSNCur("SN1"), "00001");
}

TEST(PreviewWindow, RecordCountIsCappedByTheRowsLeftAndOnePageDisablesBothButtons) {
    test::PrintFixture f;
    QStringList rows;
    for (int i = 0; i < 40; ++i)
        rows << QString("R%1").arg(i);
    f.AddRows(rows);
    f.doc.dataMoveStep1 = 1;
    f.AddCode128("[#(field1)#]");
    TFmPreview preview;
    // 100 records are asked for, but only the rows R0 to R39 exist, so the count drops to 40. The
    // second SetLabel on the same dialog replaces that job with a single record.
    preview.SetLabel(&f.doc, 1, 100);
    EXPECT_EQ(preview.RecordCnt(), 40);
    preview.SetLabel(&f.doc, 1, 1);
    preview.show();
    EXPECT_EQ(preview.Label_PageIdx->text(), "1/1");
    EXPECT_FALSE(preview.Action_Next->isEnabled());
    EXPECT_FALSE(preview.Action_Prev->isEnabled());
}

TEST(PreviewWindow, NothingToPrintShowsNoPagesAndRefusesToPrint) {
    test::PrintFixture f;
    test::RecordedMessages messages;
    // Either value alone empties the job: no columns with 5 records, or one column with no
    // records.
    for (const auto& [columns, count] : {std::pair{0, 5}, std::pair{1, 0}}) {
        f.doc.ColumnCount = columns;
        TFmPreview preview;
        preview.SetLabel(&f.doc, 1, count);
        preview.show();
        EXPECT_EQ(preview.Label_PageIdx->text(), "0/0");
        EXPECT_FALSE(preview.Action_Next->isEnabled());
        EXPECT_FALSE(preview.Action_Prev->isEnabled());
        // Cleared so that the one message counted below can only come from the Print click.
        messages.shown.clear();
        test::ClickCommand(preview.Action_Print);
        EXPECT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(f.capture->PageCount(), 0);
        EXPECT_NE(preview.result(), QDialog::Accepted);
    }
}

TEST(PreviewWindow, MagnificationSteps) {
    test::PrintFixture f;
    TFmPreview preview;
    preview.SetLabel(&f.doc, 1, 1);
    struct Case {
        int from;
        QAction* TFmPreview::*action;
        QList<int> steps;
    };
    // Upwards the step is 10 below 200 and 20 from there on; downwards 200 still loses 20 and
    // smaller values lose 10. Results are multiples of ten, so 106 becomes 100 and not 96. The
    // repeated last values pin the limits 400 and 20.
    const Case cases[] = {
        {190, &TFmPreview::Action_Large, {200, 220, 240, 260, 280, 300, 320, 340, 360, 380, 400, 400}},
        {220,
         &TFmPreview::Action_Small,
         {200, 180, 170, 160, 150, 140, 130, 120, 110, 100, 90, 80, 70, 60, 50, 40, 30, 20, 20}},
        {106, &TFmPreview::Action_Small, {100}},
    };
    preview.show();
    for (const Case& c : cases) {
        preview.Scale = c.from;
        QList<int> steps;
        for (qsizetype i = 0; i < c.steps.size(); ++i) {
            test::ClickCommand(preview.*c.action);
            steps << preview.Scale;
        }
        EXPECT_EQ(steps, c.steps) << c.from;
    }
    // A fixed choice may go beyond the 400 at which stepping stops, and it ends automatic fitting.
    test::ClickCommand(preview.ScaleAction(500));
    EXPECT_EQ(preview.Scale, 500);
    EXPECT_EQ(preview.Label_Scale->text(), "500%");
    EXPECT_FALSE(preview.AutoScale);
    EXPECT_EQ(preview.Image1->width(), (preview.Image1->Page().width() * 5));
}

TEST(PreviewWindow, AutomaticMagnificationFitsThePageTurnedWithTheLabel) {
    test::PrintFixture f;
    f.doc.PaperWidth = Length::FromMm(100);
    f.doc.PaperHeight = Length::FromMm(60);
    // Page pixels per millimetre at 203 dots per inch, about 7.99, so 100 by 60 mm becomes 799 by
    // 480 pixels.
    const double dots = 203 / 25.4;
    for (const int angle : {0, 1}) {
        f.doc.RotateAngle = angle;
        TFmPreview preview;
        preview.SetLabel(&f.doc, 1, 1);
        preview.show();
        // Read after show, because the fit depends on the real client area. 20 pixels stay free in
        // each direction and the tighter one decides: a client of 819 by 700 would give 100%,
        // limited by its width.
        const QSize client = preview.Panel_Client->size();
        const double w = std::round((angle ? 60 : 100) * dots);
        const double h = std::round((angle ? 100 : 60) * dots);
        EXPECT_TRUE(preview.AutoScale);
        EXPECT_EQ(preview.Scale,
                  int(std::lround(std::min((client.height() - 20) / h, (client.width() - 20) / w) * 100)));
        EXPECT_EQ(preview.Image1->Page().width() > preview.Image1->Page().height(), angle == 0) << angle;
    }
}

TEST(PreviewWindow, MiddleButtonTogglesWheelBetweenScrollingAndZooming) {
    test::PrintFixture f;
    TFmPreview preview;
    preview.SetLabel(&f.doc, 1, 1);
    preview.show();
    test::ClickCommand(preview.ScaleAction(200));
    QWidget* viewport = preview.ScrollBox1->viewport();
    // One wheel notch is 120, and a negative delta scrolls down.
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), {}, {0, delta}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    EXPECT_EQ(preview.wheelMode, 1);
    wheel(-120);
    EXPECT_GT(preview.ScrollBox1->verticalScrollBar()->value(), 0);
    EXPECT_EQ(preview.Scale, 200);
    QTest::mouseClick(viewport, Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_EQ(preview.wheelMode, 0);
    // The step depends on the scale it starts from: 200 - 20 = 180, then 180 + 10 = 190, so one
    // notch back does not return to 200.
    wheel(-120);
    EXPECT_EQ(preview.Scale, 180);
    wheel(120);
    EXPECT_EQ(preview.Scale, 190);
}

TEST(PreviewWindow, PrintFromThePreviewPrintsTheCountsAndClosesWithOk) {
    test::PrintFixture f;
    f.SetSheet(2, 1);
    f.AddSN("1", "99999");
    f.AddCode128("[#&SN1&#]");
    TFmPreview preview;
    preview.SetLabel(&f.doc, 2, 3);
    preview.show();
    test::ClickCommand(preview.Action_Print);
    EXPECT_EQ(preview.result(), QDialog::Accepted);
    // Three records of two copies are six labels, two to a sheet. The copies of one number come
    // out together before the next number starts.
    EXPECT_EQ(f.capture->PageCount(), 3);
    EXPECT_EQ(f.DecodeCells(), (QStringList{"00001", "00001", "00002", "00002", "00003", "00003"}));
}
