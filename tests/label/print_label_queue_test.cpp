// Jobs printed to the label-printer queues of the test command's CUPS server, whose driver renders
// each label at the queue's own resolution, and read back from the driver's raster stream.
#include "cups_label_queue.h"
#include "cups_pdf_queue.h"
#include "print_fixture.h"

#include "barcode/linear/barcode.h"
#include "label/foundation/glang.h"
#include "label/foundation/printer.h"
#include "platform/exception.h"

#include <QFile>
#include <gtest/gtest.h>

namespace zentrik {
namespace {

using test::CupsLabelQueue;
using test::CupsPdfQueue;
using test::PrintFixture;

constexpr double kMmPerInch = 25.4;
// A paper the driver has: 2.25 x 4 inches.
constexpr double kPaperWidthMm = 57.15;
constexpr double kPaperHeightMm = 101.6;

// A clock of its own per job gives the job a title no other test's job has.
QString UseJobClock(TLabelPrint& doc, const QDateTime& time) {
    doc.Clock = [time] { return time; };
    return QStringLiteral("Zentrik") + time.toString(QStringLiteral("yyMMddHHmmsszzz"));
}

int ModulesOf(TBarcodeType type, const QString& text) {
    TBarcode barcode;
    barcode.SetTyp(type);
    barcode.SetText(text.toLatin1());
    barcode.SetChecksum(true);
    return barcode.GetWidth();
}

// A label of the driver's paper on the queue, its symbol across from 4 mm with the given number
// of the queue's dots a module.
void LayOut(PrintFixture& f, const CupsLabelQueue& queue) {
    f.doc.PrinterName = queue.Name();
    f.doc.Left = f.doc.Top = Length();
    f.doc.Width = f.doc.PaperWidth = Length::FromMm(kPaperWidthMm);
    f.doc.Height = f.doc.PaperHeight = Length::FromMm(kPaperHeightMm);
}

TLabelBar1D& AddSymbol(PrintFixture& f, TBarcodeType type, const QString& text, double dotsPerModule,
                       int dpi) {
    TLabelBar1D& bar = f.AddCode128(text);
    bar.SetBarcodeType(type);
    bar.ShowText = false;
    const double length = ModulesOf(type, text) * dotsPerModule * kMmPerInch / dpi;
    bar.Left = Length::FromMm(4);
    bar.Right = Length::FromMm(4 + length);
    bar.Top = Length::FromMm(10);
    bar.Bottom = Length::FromMm(30);
    return bar;
}

// The symbols zbarimg reads on each label of a job's stream, the labels enlarged so that a
// module of one dot is several pixels wide.
QStringList ReadLabels(const QString& file) {
    QFile stream(file);
    if (!stream.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no stream)")};
    QStringList read;
    for (const QImage& label : CupsLabelQueue::Labels(stream.readAll()))
        read << test::ZbarDecode(label.scaled(label.size() * 4)).join(QLatin1Char('|'));
    return read;
}

TEST(PrintLabelQueue, EachQueueIsNamedAtTheResolutionItsJobsPrintAt) {
    const CupsLabelQueue at203(203);
    const CupsLabelQueue at300(300);
    const CupsPdfQueue pdf;
    if (!at203.Available() || !pdf.Available())
        GTEST_SKIP() << "no CUPS queues (scripts/cups_server.sh)";
    const struct {
        QString queue;
        int dpi;
    } cases[] = {{at203.Name(), 203}, {at300.Name(), 300}, {pdf.Name(), 300}};
    for (const auto& c : cases) {
        EXPECT_EQ(Printer().DpiXOf(c.queue), c.dpi) << c.queue.toStdString();
        Printer().SelectPrinter(c.queue);
        EXPECT_EQ(Printer().DpiX(), c.dpi) << c.queue.toStdString();
        EXPECT_EQ(Printer().DpiY(), c.dpi) << c.queue.toStdString();
        EXPECT_EQ(PrinterDpiX(), c.dpi) << c.queue.toStdString();
    }
    Printer().SetPrinterIndex(-1);
}

// Two of the queue's dots a module print whole on every queue, Code 128 and EAN-13 alike, and the
// labels of a job come out in their order.
TEST(PrintLabelQueue, SymbolsOfTwoDotsAModulePrintAndRead) {
    int clock = 0;
    for (const int dpi : {203, 300}) {
        const CupsLabelQueue queue(dpi);
        if (!queue.Available())
            GTEST_SKIP() << "no CUPS label-printer queues (scripts/cups_server.sh)";
        PrintFixture f;
        LayOut(f, queue);
        f.AddSN("7", "99999");
        AddSymbol(f, bcCode128, QStringLiteral("Q[#&SN1&#]"), 2.0, dpi);
        const QString title = UseJobClock(f.doc, QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 100 + ++clock)));

        f.doc.Print(1, 2, false, 0, QDateTime::currentDateTime());

        const QString job = queue.WaitForJob(title);
        ASSERT_FALSE(job.isEmpty()) << "the queue wrote no job";
        EXPECT_EQ(ReadLabels(job), (QStringList{"Q00007", "Q00008"})) << dpi;
    }
}

// Near one dot a module a symbol either prints whole or is refused before any page, never printed
// unreadable: on each queue, EAN-13 and Code 128 at 0.9, 1.0, 1.1 and 2.0 of its dots a module,
// trimmed to whole dots or not; those of two dots always print.
TEST(PrintLabelQueue, DenseSymbolsAreRefusedBeforeAnyPageOrPrintAndRead) {
    struct Trial {
        QString what;
        QString read;
        QString title;
        bool refused = false;
        bool wide = false;
    };
    const struct {
        TBarcodeType type;
        QString text;
        QString read;
    } symbols[] = {{bcCodeEAN13, QStringLiteral("590123412345"), QStringLiteral("5901234123457")},
                   {bcCode128, QStringLiteral("Zentrik-48"), QStringLiteral("Zentrik-48")}};
    int clock = 0;
    for (const int dpi : {203, 300}) {
        const CupsLabelQueue queue(dpi);
        if (!queue.Available())
            GTEST_SKIP() << "no CUPS label-printer queues (scripts/cups_server.sh)";
        std::vector<Trial> trials;
        for (const auto& symbol : symbols)
            for (const double dots : {0.9, 1.0, 1.1, 2.0})
                for (const bool trim : {false, true}) {
                    PrintFixture f;
                    LayOut(f, queue);
                    AddSymbol(f, symbol.type, symbol.text, dots, dpi).PrintBetter = trim;
                    Trial trial;
                    trial.what = QStringLiteral("%1 at %2 dpi, %3 dots a module, trimming %4")
                                     .arg(symbol.read)
                                     .arg(dpi)
                                     .arg(dots)
                                     .arg(trim ? "on" : "off");
                    trial.read = symbol.read;
                    trial.wide = dots == 2.0;
                    trial.title =
                        UseJobClock(f.doc, QDateTime(QDate(2026, 2, 4), QTime(5, 6, 7, 100 + ++clock)));
                    try {
                        f.doc.Print(1, 1, false, 0, QDateTime::currentDateTime());
                    } catch (const Exception&) {
                        trial.refused = true;
                    }
                    trials.push_back(trial);
                }
        for (const Trial& trial : trials) {
            if (trial.refused) {
                EXPECT_FALSE(trial.wide) << trial.what.toStdString() << " was refused";
                continue;
            }
            const QString job = queue.WaitForJob(trial.title);
            ASSERT_FALSE(job.isEmpty()) << trial.what.toStdString() << ": the queue wrote no job";
            EXPECT_EQ(ReadLabels(job), QStringList{trial.read}) << trial.what.toStdString();
        }
        // Every printed job is written by now: a refused one sent nothing.
        for (const Trial& trial : trials) {
            if (trial.refused) {
                EXPECT_FALSE(queue.HasJob(trial.title)) << trial.what.toStdString();
            }
        }
    }
}

// A symbol designed at 600 dpi, one of its dots a module, is widened by trimming to one dot of the
// 203-dpi queue a module, three times its length: refused when that leaves the label, printed and
// read when it stays on it.
TEST(PrintLabelQueue, ASymbolTrimmingWidensOffTheLabelIsRefused) {
    const CupsLabelQueue queue(203);
    if (!queue.Available())
        GTEST_SKIP() << "no CUPS label-printer queues (scripts/cups_server.sh)";
    const QString text = QStringLiteral("Zentrik-600");
    const double designed = ModulesOf(bcCode128, text) * kMmPerInch / 600;
    const double widened = ModulesOf(bcCode128, text) * kMmPerInch / 203;
    ASSERT_LT(4 + widened, kPaperWidthMm);
    const struct {
        double left;
        bool stays;
    } cases[] = {{4, true}, {kPaperWidthMm - designed - 2, false}};
    int clock = 0;
    for (const auto& c : cases) {
        PrintFixture f;
        LayOut(f, queue);
        f.doc.DPI = 600;
        TLabelBar1D& bar = AddSymbol(f, bcCode128, text, 1.0, 600);
        bar.PrintBetter = true;
        bar.Left = Length::FromMm(c.left);
        bar.Right = Length::FromMm(c.left + designed);
        const QString title = UseJobClock(f.doc, QDateTime(QDate(2026, 2, 5), QTime(6, 7, 8, 100 + ++clock)));
        QString message;
        try {
            f.doc.Print(1, 1, false, 0, QDateTime::currentDateTime());
        } catch (const Exception& e) {
            message = e.Message();
        }
        if (c.stays) {
            EXPECT_EQ(message, QString());
            const QString job = queue.WaitForJob(title);
            ASSERT_FALSE(job.isEmpty()) << "the queue wrote no job";
            EXPECT_EQ(ReadLabels(job), QStringList{text});
        } else {
            EXPECT_TRUE(message.contains(GLangMsg(&TGLang::sMsgBarcodeTooDense))) << message.toStdString();
            EXPECT_FALSE(queue.HasJob(title));
        }
    }
}

} // namespace
} // namespace zentrik
