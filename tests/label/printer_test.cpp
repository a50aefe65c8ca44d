/*
 * Runs print jobs through the shared Printer object without a real device. The capture tests
 * install a page capture, set the paper, draw between BeginDoc and EndDoc, and then inspect the
 * captured images. The other tests mostly put in a print system that counts how often it is asked,
 * to see what is kept between jobs and what makes the printer ask again. Paper is set before
 * BeginDoc, since the page takes its size from it. Because Printer() outlives each test, a capture
 * or clock put into it has to be taken out again.
 */
#include "label/counting_print_system.h"
#include "label/elements/text_layout.h"
#include "label/foundation/printer.h"
#include "platform/exception.h"
#include "text_test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zentrik {
namespace {

using test::Contains;
using test::InkBounds;

// Installs a page capture as the current printer for one test.
class CapturedPrinter : public ::testing::Test {
protected:
    // Each test calls this itself, since the resolution differs between tests. It is meant for one
    // call per test: a second would replace the pointer, and TearDown would remove only the newer
    // capture.
    void Install(int dpiX, int dpiY) {
        capture = std::make_shared<TPageCapture>(QStringLiteral("Page capture"), dpiX, dpiY);
        Printer().InstallCapture(capture);
    }
    // Runs after a failed assertion too, so the next test does not print into this capture.
    void TearDown() override {
        if (capture)
            Printer().RemoveCapture(capture);
    }
    // Null until Install. Holding it here keeps the pages readable after a job ends.
    std::shared_ptr<TPageCapture> capture;
};

TEST_F(CapturedPrinter, ReportsItsResolutionAndConvertsMillimetres) {
    // The two resolutions differ so that a mix-up of the axes shows. An inch is 25.4 mm and must
    // give exactly the dpi; 1 mm gives 203 / 25.4 = 7.992.
    Install(203, 300);
    EXPECT_EQ(PrinterDpiX(), 203);
    EXPECT_EQ(PrinterDpiY(), 300);
    EXPECT_NEAR(MmToPrinterX(1), 7.9921259, 1e-7);
    EXPECT_DOUBLE_EQ(MmToPrinterX(25.4), 203);
    EXPECT_DOUBLE_EQ(MmToPrinterY(25.4), 300);
    EXPECT_EQ(GetPrinterDeviceName(), QStringLiteral("Page capture"));
    EXPECT_TRUE(Printer().Printers().contains(QStringLiteral("Page capture")));
}

TEST_F(CapturedPrinter, SetPrinterPaperWritesAUserSizeFedByHand) {
    Install(300, 300);
    // Paper sizes are in tenths of a millimetre, so this is 100 by 50 mm.
    SetPrinterPaper(1000, 500, 1);
    const TDevMode* dm = Printer().DevMode();
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->dmPaperSize, TDevMode::DMPAPER_USER);
    EXPECT_EQ(dm->dmPaperWidth, 1000);
    EXPECT_EQ(dm->dmPaperLength, 500);
    EXPECT_EQ(dm->dmOrientation, 1);
    EXPECT_EQ(dm->dmDefaultSource, TDevMode::DMBIN_MANUAL);
    // dmFields tells which members of the structure count. The mask asks for these four bits and
    // lets others be set as well.
    const uint32_t paperFields = TDevMode::DM_ORIENTATION | TDevMode::DM_PAPERSIZE |
                                 TDevMode::DM_PAPERLENGTH | TDevMode::DM_PAPERWIDTH;
    EXPECT_EQ(dm->dmFields & paperFields, paperFields);
}

TEST_F(CapturedPrinter, RendersEveryPageAtThePrinterResolution) {
    Install(300, 300);
    const struct {
        int orientation;
        // At 300 dpi, 100 mm is 100 / 25.4 * 300 = 1181 pixels and 50 mm is 591. Orientation 2
        // swaps the two.
        QSize size;
    } cases[] = {{1, {1181, 591}}, {2, {591, 1181}}};
    for (const auto& c : cases) {
        SetPrinterPaper(1000, 500, c.orientation);
        Printer().SetTitle(QStringLiteral("job"));
        Printer().SetCopies(3);
        Printer().BeginDoc();
        Printer().Canvas().FillRect(QRect(0, 0, 10, 10));
        Printer().NewPage();
        EXPECT_EQ(Printer().PageNumber(), 2);
        Printer().EndDoc();
        EXPECT_FALSE(Printer().Printing());
    }
    // Two jobs of two pages make four: pages add up across jobs, and the three copies are recorded
    // as a number without repeating pages. Index 3 is therefore the last page of the second job.
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(capture->Pages().size(), 4u);
    EXPECT_EQ(capture->Pages()[0].size(), cases[0].size);
    EXPECT_EQ(capture->Pages()[3].size(), cases[1].size);
    EXPECT_EQ(capture->JobTitle(), QStringLiteral("job"));
    EXPECT_EQ(capture->Copies(), 3);
}

// EndDoc would have kept the page; Abort drops it and closes the job, so asking for the canvas
// afterwards throws.
TEST_F(CapturedPrinter, AbortDropsThePageInProgress) {
    Install(203, 203);
    Printer().BeginDoc();
    Printer().Abort();
    EXPECT_TRUE(capture->Aborted());
    EXPECT_TRUE(capture->Pages().empty());
    EXPECT_THROW(Printer().Canvas(), Exception);
}

TEST(PrinterSelection, AnUnknownPrinterFailsWithTheMessageAndKeepsTheSelection) {
    // A print system that shows a printer, so that a printer it lacks is named as missing.
    QTemporaryDir folder;
    const test::CountedPrintSystem system(
        std::make_shared<test::CountingPrintSystem>(folder.path(), QStringList{"Office"}));
    // Read once the print system is in place, so this is the selection that has to survive the
    // failed attempts.
    const QString before = GetPrinterDeviceName();
    // An empty name is refused here like an unknown one.
    for (const QString& name : {QStringLiteral("No such printer"), QString()}) {
        try {
            Printer().SelectPrinter(name);
            // FAIL returns from the test without throwing, so the handler below does not catch it.
            FAIL() << "selected " << name.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("指定的打印机不存在"));
        }
    }
    // The first index past the end, as indexes start at 0.
    EXPECT_THROW(Printer().SetPrinterIndex(Printer().Printers().size()), Exception);
    EXPECT_EQ(GetPrinterDeviceName(), before);
}

TEST(PrinterSelection, WithoutAnyPrinterThePaperIsLeftAloneAndNoJobStarts) {
    if (!Printer().Printers().isEmpty())
        GTEST_SKIP() << "this system has printers";
    // Index -1 asks for the default printer. There is none here, so there are no device settings
    // for SetPrinterPaper to write to, and the resolution reads as 0.
    Printer().SetPrinterIndex(-1);
    EXPECT_EQ(Printer().DevMode(), nullptr);
    SetPrinterPaper(1000, 500, 1);
    EXPECT_EQ(Printer().DevMode(), nullptr);
    EXPECT_EQ(PrinterDpiX(), 0);
    EXPECT_THROW(Printer().BeginDoc(), Exception);
    EXPECT_FALSE(Printer().Printing());
}

// A system printer's object serves all its jobs; a job without a paper of its own prints on the
// printer's own paper again, not on the one of the job before.
TEST(SystemPrinter, IsBuiltOnceAndKeepsNoPaperOfAnEarlierJob) {
    QTemporaryDir folder;
    const test::CountedPrintSystem system(
        std::make_shared<test::CountingPrintSystem>(folder.path(), QStringList{"Office"}));
    // Each job selects the default printer anew, which is the point where the paper of the job
    // before has to be dropped. The page size is read while the job is open.
    const auto jobPage = [](bool ownPaper) {
        Printer().SetPrinterIndex(-1);
        if (ownPaper)
            SetPrinterPaper(1000, 500, 2);
        Printer().BeginDoc();
        const QSize page(Printer().PageWidth(), Printer().PageHeight());
        Printer().EndDoc();
        return page;
    };
    const QSize printers = jobPage(false);
    EXPECT_EQ(GetPrinterDeviceName(), QStringLiteral("Office"));
    // The middle job has its own paper and must differ, otherwise the last comparison would prove
    // nothing. Three jobs then share one built printer and one request for the list.
    EXPECT_NE(jobPage(true), printers);
    EXPECT_EQ(jobPage(false), printers);
    EXPECT_EQ(system->PrintersBuilt(), 1);
    EXPECT_EQ(system->ListsAsked(), 1);
}

// A job that cannot start asks the print system again, which may know the printer by now.
TEST(SystemPrinter, AJobThatCannotStartAsksThePrintSystemAgain) {
    QTemporaryDir folder;
    // The folder does not exist, which keeps the job from starting.
    const test::CountedPrintSystem system(std::make_shared<test::CountingPrintSystem>(
        folder.filePath(QStringLiteral("missing")), QStringList{"Office"}));
    Printer().SetPrinterIndex(-1);
    EXPECT_THROW(Printer().BeginDoc(), Exception);
    EXPECT_FALSE(Printer().Printing());
    // Selecting again after the failure fetches the list and builds the printer a second time.
    // After jobs that worked, both counts stay at 1.
    Printer().SetPrinterIndex(-1);
    EXPECT_EQ(system->ListsAsked(), 2);
    EXPECT_EQ(system->PrintersBuilt(), 2);
}

// A system printer's job draws at the resolution the print system names for it, not at its print
// engine's; where it names none the printer says so, and the answer is asked again once the recheck
// period has passed.
TEST(SystemPrinter, DrawsAtTheResolutionThePrintSystemNames) {
    QTemporaryDir folder;
    const test::CountedPrintSystem system(
        std::make_shared<test::CountingPrintSystem>(folder.path(), QStringList{"Office"}));
    // Time moves only when the test moves it. The clock reads this local by reference, so the
    // previous clock must be back in place before the function returns.
    auto now = std::chrono::steady_clock::now();
    const TPrinter::Clock previousClock = Printer().SetClock([&now] { return now; });
    const auto pageWidth = [] {
        Printer().SetPrinterIndex(-1);
        SetPrinterPaper(1000, 500, 1);
        Printer().BeginDoc();
        const int width = Printer().PageWidth();
        Printer().EndDoc();
        return width;
    };
    // 100 mm at 300 dpi; Qt keeps a page size in whole points.
    system->SetResolution(300);
    // In whole points 100 mm is 283, and 283 / 72 * 300 = 1179, which the tolerance of 3 allows.
    EXPECT_NEAR(pageWidth(), 1181, 3);
    EXPECT_EQ(Printer().DpiX(), 300);
    EXPECT_EQ(PrinterDpiY(), 300);
    EXPECT_NEAR(MmToPrinterY(25.4), 300, 1e-9);
    EXPECT_EQ(Printer().DpiXOf(QStringLiteral("Office")), 300);

    // A resolution of 0 means the print system names none. The earlier answer of 300 stays in use
    // until the recheck period is over.
    system->SetResolution(0);
    EXPECT_NEAR(pageWidth(), 1181, 3) << "asked again before the recheck period passed";
    // Moving by exactly the period is enough, and the selection that follows asks again.
    now += TPrinter::kDefaultRecheck;
    Printer().SetPrinterIndex(-1);
    EXPECT_FALSE(Printer().ResolutionKnown());
    EXPECT_EQ(Printer().DpiX(), 0);
    EXPECT_EQ(Printer().DpiY(), 0);
    EXPECT_EQ(Printer().DpiXOf(QStringLiteral("Office")), 0);
    // A printer without a known resolution is still a printer the system has.
    EXPECT_TRUE(Printer().HasPrinter(QStringLiteral("Office")));
    EXPECT_FALSE(Printer().HasPrinter(QStringLiteral("Elsewhere")));
    Printer().SetClock(previousClock);
}

// A queue that refuses jobs is named before any job; a print system that shows no printer says
// whether it cannot be reached or has none set up.
TEST(SystemPrinter, APrinterThatRefusesJobsAndAnEmptyPrintSystemAreNamed) {
    QTemporaryDir folder;
    const test::CountedPrintSystem system(
        std::make_shared<test::CountingPrintSystem>(folder.path(), QStringList{"Office"}));
    system->SetAcceptingJobs(false);
    // Gives the message of the refusal, or an empty string when the printer may be used.
    const auto checkMessage = [](const QString& name) {
        try {
            Printer().CheckPrinter(name);
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(checkMessage(QStringLiteral("Office")),
              QStringLiteral("打印机\"Office\"不接受打印任务,标签未打印"));
    // An empty name stands for the default printer, and the message gives that printer's real
    // name.
    EXPECT_EQ(checkMessage(QString()), QStringLiteral("打印机\"Office\"不接受打印任务,标签未打印"));
    system->SetAcceptingJobs(true);
    // The change counts at once, with no need to move a clock as for the resolution.
    EXPECT_EQ(checkMessage(QStringLiteral("Office")), QString());

    // Takes over while the first print system is still alive; locals are destroyed in reverse
    // order, so this one goes first.
    const test::CountedPrintSystem none(
        std::make_shared<test::CountingPrintSystem>(folder.path(), QStringList{}));
    const struct {
        TPrintSystemState state;
        QString message;
    } cases[] = {{TPrintSystemState::NoQueues, QStringLiteral("打印系统中没有设置任何打印机")},
                 {TPrintSystemState::Unreachable, QStringLiteral("无法连接打印系统:没有找到任何打印机")},
                 {TPrintSystemState::HasQueues, QStringLiteral("指定的打印机不存在")}};
    for (const auto& c : cases) {
        none->SetState(c.state);
        EXPECT_EQ(checkMessage(QStringLiteral("Office")), c.message);
        EXPECT_EQ(checkMessage(QString()), c.message);
    }
}

// Text printed at 300 dpi stays inside its turned box on the captured page.
TEST_F(CapturedPrinter, PrintedTextStaysInItsBoxInEveryDirection) {
    Install(300, 300);
    SetPrinterPaper(600, 400, 1);
    // This job draws nothing. It is opened for the page width and height that turning the boxes
    // needs.
    Printer().BeginDoc();
    const double k = MmToPrinterX(1);
    // With 11.81 pixels per millimetre the box runs from 59 to 531 across and from 59 to 177 down,
    // 40 by 10 mm on a page of 60 by 40 mm.
    const TRect label{int(k * 5), int(k * 5), int(k * 45), int(k * 15)};
    std::vector<TRect> boxes;
    for (int angle = 0; angle < 4; ++angle) {
        TRect box = label;
        RotateRectInBox(box, Printer().PageWidth(), Printer().PageHeight(), angle);
        boxes.push_back(box);
    }
    Printer().EndDoc();
    // Each direction gets a job of its own, so the ink measured belongs to one text.
    for (int angle = 0; angle < 4; ++angle) {
        Printer().BeginDoc();
        TTextFont font;
        font.FaceName = QStringLiteral("微软雅黑");
        font.Height = int(k * 4.92);
        font.Direction = angle;
        QStringList lines;
        TRect used;
        int tw = 0;
        int th = 0;
        // Fills in the wrapped lines and the rectangle they use, which ShowTextRect then draws
        // from.
        CalcTextRect({"12345中文ABC"}, boxes[angle], font, 0, 0, false, false, true, lines, used, tw, th);
        ShowTextRect(Printer().Canvas(), lines, used, font, 0, 0, 1, 1);
        Printer().EndDoc();
        // The page is read after EndDoc. The last one is taken because the capture also holds the
        // empty first job and the earlier directions.
        const TRect ink = InkBounds(capture->Pages().back());
        EXPECT_TRUE(Contains(boxes[angle], ink)) << angle;
        // Without ink the check above would say nothing about the text.
        EXPECT_GT(ink.Width() * ink.Height(), 0) << angle;
    }
}

} // namespace
} // namespace zentrik
