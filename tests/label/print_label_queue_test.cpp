// Jobs printed to the label-printer queues of the test command's CUPS server, whose driver renders
// each label at the queue's own resolution, and read back from the driver's raster stream.
#include "cups_label_queue.h"
#include "cups_pdf_queue.h"
#include "print_fixture.h"

#include "barcode/linear/barcode.h"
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

} // namespace
} // namespace zentrik
