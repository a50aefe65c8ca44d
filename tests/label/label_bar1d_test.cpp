/*
 * Exercises the one-dimensional barcode element from its default state through file storage,
 * content checks, box geometry, design view and printing. A typical test sets the symbology and
 * text on an element, draws or prints it onto a bitmap or a captured page, then measures the ink
 * or reads the bars back with a decoder. The pure geometry, trimming and digit placement, is
 * tested on plain rectangles with no element involved. Tests that need a printer install a page
 * capture in the global printer object and must remove it again, because that object outlives each
 * test.
 */
#include "common/test_support.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/rotate_in_box.h"
#include "label/foundation/printer.h"
#include "platform/round.h"
#include "text_test_support.h"

#include <gtest/gtest.h>
#include <optional>

namespace zentrik {
namespace {

using test::Contains;
using test::InkBounds;

Length Mm(double mm) {
    return Length::FromMm(mm);
}

// The label prints on a page capture of the resolution for the length of a test.
class OnPrinter {
public:
    // Installing the capture is not enough: the document is also switched off the default printer
    // and given the capture's name, so that its resolution is looked up at this printer and not at
    // whatever the test machine has.
    OnPrinter(TLabelPrint& doc, int dpi)
        : capture_(std::make_shared<TPageCapture>(QStringLiteral("Bar1DCapture"), dpi, dpi)) {
        Printer().InstallCapture(capture_);
        doc.IsDefPrinter = false;
        doc.PrinterName = capture_->Name();
    }
    // Taking the capture out again keeps a later test, or the next case of a loop, from finding a
    // printer of the same name with the wrong resolution.
    ~OnPrinter() { Printer().RemoveCapture(capture_); }

private:
    std::shared_ptr<TPageCapture> capture_;
};

// The symbols the design view's drawing of the element shows, read back.
QStringList DesignViewDecodes(TLabelBar1D& bar, double dotsPerMm) {
    // The bitmap stands for 80 by 40 mm of label, so an element must lie inside that area to be
    // read. The inner block ends the canvas before the decoder looks at the image.
    QImage image = MakeBitmap(int(dotsPerMm * 80), int(dotsPerMm * 40));
    {
        TCanvas canvas(image);
        bar.DrawSelf(canvas, Length(), Length(), 1, false);
    }
    return test::ZbarDecode(image);
}

// Other tests build on these values without setting them again: the box from 10,10 to 30,20 mm
// gives the stored width of 20, the right edge of 30 after a round trip and the pixel boxes of the
// printing tests.
TEST(LabelBar1D, NewElementIsCode128OfTheTenDigits) {
    TLabelPrint doc;
    TLabelBar1D bar(&doc);
    EXPECT_EQ(bar.Left, Mm(10));
    EXPECT_EQ(bar.Top, Mm(10));
    EXPECT_EQ(bar.Right, Mm(30));
    EXPECT_EQ(bar.Bottom, Mm(20));
    EXPECT_EQ(bar.BarcodeType(), bcCode128);
    EXPECT_TRUE(bar.IsGS1);
    EXPECT_TRUE(bar.ShowText);
    EXPECT_FALSE(bar.PrintBetter);
    EXPECT_EQ(bar.HAlign, 1);
    EXPECT_EQ(bar.FontHeight, Mm(3.163));
    EXPECT_EQ(bar.FontSizeIndex, 13);
    EXPECT_EQ(bar.TextValue(), QStringLiteral("1234567890"));
    EXPECT_GT(bar.BarWidth, 0);
}

// One element is switched through the whole table, so the flag has to be cleared as well as set:
// after the four Code 128 kinds leave it true, the change to EAN-13 must turn it off.
TEST(LabelBar1D, TheGs1FlagFollowsTheSymbology) {
    TLabelBar1D bar(nullptr);
    const struct {
        TBarcodeType type;
        bool gs1;
    } cases[] = {{bcCode128, true},    {bcCode128C, true}, {bcCodeEAN128, true}, {bcCodeEAN128C, true},
                 {bcCodeEAN13, false}, {bcCode39, false},  {bcCode93, false}};
    for (const auto& c : cases) {
        bar.SetBarcodeType(c.type);
        EXPECT_EQ(bar.IsGS1, c.gs1) << c.type;
    }
}

// The values set here differ from those of a new element, for instance weight 800 and alignment 2.
// With a default value, a property that was never written or never read would still compare equal.
TEST(LabelBar1D, FileSectionRoundTripsAndMissingChildrenReadAsDefaults) {
    TLabelPrint doc;
    doc.Items.push_back(std::make_unique<TLabelBar1D>(&doc));
    auto* bar = static_cast<TLabelBar1D*>(doc.Items.back().get());
    bar->SetBarcodeType(bcCodeEAN13);
    bar->Rotation = 3;
    bar->ShowText = false;
    bar->PrintBetter = true;
    bar->IsCheckField = true;
    bar->FontName = QStringLiteral("Arial");
    bar->FontHeight = Mm(2.5);
    bar->FontWidth = Mm(1);
    bar->FontWeight = 800;
    bar->HAlign = 2;
    bar->CharSpace = Mm(0.3);
    bar->FontSizeIndex = 5;
    bar->SetText(QStringLiteral("590123412345"));
    TLabelPrint loaded;
    loaded.LoadFromString(doc.SaveToString());
    ASSERT_EQ(loaded.Items.size(), 1u);
    // The cast yields null unless the loader rebuilt the element as this class from its node in
    // the file; the ASSERT after it stops the test before a null is used.
    const auto* back = dynamic_cast<TLabelBar1D*>(loaded.Items.front().get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->BarcodeType(), bcCodeEAN13);
    EXPECT_FALSE(back->IsGS1);
    EXPECT_EQ(back->Rotation, 3);
    EXPECT_FALSE(back->ShowText);
    EXPECT_TRUE(back->PrintBetter && back->IsCheckField);
    EXPECT_EQ(back->FontName, QStringLiteral("Arial"));
    EXPECT_EQ(back->FontHeight, Mm(2.5));
    EXPECT_EQ(back->FontWidth, Mm(1));
    EXPECT_EQ(back->FontWeight, 800);
    EXPECT_EQ(back->HAlign, 2);
    EXPECT_EQ(back->CharSpace, Mm(0.3));
    EXPECT_EQ(back->FontSizeIndex, 5);
    EXPECT_EQ(back->Text(), QStringLiteral("590123412345"));
    EXPECT_EQ(back->Right, Mm(30));

    // A property absent from the file does not take the value of a new element: the type becomes
    // interleaved 2 of 5 instead of Code 128, the text line is off, trimming is on and the
    // alignment is 0. Changing a constructor default must therefore leave these reading defaults
    // alone, or stored labels change their look.
    TXmlDocument xml;
    ASSERT_TRUE(xml.LoadFromString(QStringLiteral("<TLabelBar1D><Left>5</Left><Top>6</Top><Width>40</Width>"
                                                  "<Height>12</Height><FontHeight>0</FontHeight>"
                                                  "<FontWeight>700</FontWeight></TLabelBar1D>")));
    TLabelBar1D stored(&doc);
    // The file holds a size, not the far edges, so those are derived: 5 + 40 = 45 and 6 + 12 = 18.
    // A stored font height of 0 is replaced by 3.163 mm, and the 700 stored here reads as 400,
    // although 800 survives the round trip above.
    stored.Load4Node(xml.Root());
    EXPECT_EQ(stored.BarcodeType(), bcCode_2_5_interleaved);
    EXPECT_FALSE(stored.ShowText);
    EXPECT_TRUE(stored.PrintBetter);
    EXPECT_EQ(stored.HAlign, 0);
    EXPECT_EQ(stored.FontName, QStringLiteral("微软雅黑"));
    EXPECT_EQ(stored.FontHeight, Mm(3.163));
    EXPECT_EQ(stored.FontWeight, 400);
    EXPECT_EQ(stored.FontSizeIndex, 13);
    EXPECT_EQ(stored.Right, Mm(45));
    EXPECT_EQ(stored.Bottom, Mm(18));
}

// A stranger's label file: the element's children after the base ones, in file order.
TEST(LabelBar1D, WritesItsChildrenInFileOrder) {
    TLabelBar1D bar(nullptr);
    TXmlDocument xml;
    TXmlNode node = xml.CreateRoot(QStringLiteral("TLabelBar1D"));
    bar.Save2Node(node);
    QStringList names;
    // The names are collected in document order and compared as one list, so a child that is
    // added, dropped or moved fails the test even if its value is right.
    for (const TXmlNode child : node.Nodes())
        names << child.Name();
    const QStringList expected{"Name",      "Left",          "Top",          "Width",    "Height",
                               "Order",     "Selected",      "BarcodeType",  "ShowText", "PrintBetter",
                               "Rotation",  "Text",          "IsCheckField", "FontName", "FontHeight",
                               "FontWidth", "FontSizeIndex", "FontWeight",   "HAlign",   "CharSpace"};
    EXPECT_EQ(names, expected);
    // The symbology is stored as its number, 5 for Code 128. Renumbering the enumeration would
    // make existing files load as another symbology.
    EXPECT_EQ(node.vecGetSonValue(QStringLiteral("BarcodeType")), QStringLiteral("5"));
    EXPECT_EQ(node.vecGetSonValue(QStringLiteral("Width")), QStringLiteral("20"));
}

// Each symbology has a good value next to values that break one rule: a character outside its set,
// such as lower case in Code 128 A or a control character in Code 128 B, or too many digits, such
// as 14 for EAN-13. Too few digits is not an error in itself, as "123" passes for EAN-8.
TEST(LabelBar1D, ContentTestRunsTheCharacterSetAndTheEncoder) {
    const struct {
        TBarcodeType type;
        QString value;
        bool passes;
    } cases[] = {
        {bcCode128, "1234567890", true},
        {bcCode128, "", false},
        {bcCode128, "条码", false},
        {bcCode128, "caf\u00e9", false},
        {bcCode128A, "ABC\x01", true},
        {bcCode128A, "abc", false},
        {bcCode128B, "abc", true},
        {bcCode128B, "a\x01", false},
        {bcCode128C, "123456", true},
        {bcCode128C, "12A4", false},
        {bcCode39, "AB-12 $", true},
        {bcCode39, "ab", false},
        {bcCode93, "AB-12", true},
        {bcCode93, "AB*", false},
        {bcCodeCodabar, "A123B", true},
        {bcCodeCodabar, "E1", false},
        {bcCodeEAN13, "590123412345", true},
        {bcCodeEAN13, "59012341234A", false},
        {bcCodeEAN13, "12345678901234", false},
        {bcCodeEAN8, "7351353", true},
        {bcCodeEAN8, "123", true},
        {bcCodeEAN8, "123456789", false},
        {bcCodeUPC_A, "03600029145", true},
        {bcCodeUPC_E0, "123456", true},
        {bcCode_2_5_interleaved, "1234", true},
        {bcCode_2_5_interleaved, "12-4", false},
    };
    TLabelPrint doc;
    // A fresh element per case keeps the symbol of the previous value from influencing the next
    // answer.
    for (const auto& c : cases) {
        TLabelBar1D bar(&doc);
        bar.SetBarcodeType(c.type);
        bar.SetText(c.value);
        EXPECT_EQ(bar.CheckContent(), c.passes) << c.type << " " << c.value.toStdString();
    }
    // The static check works without an element. Type number 30 lets its text through, while an
    // empty value is refused for EAN-13 just as CheckContent refuses one for Code 128.
    EXPECT_TRUE(TLabelBar1D::CheckBarcodeStr(TBarcodeType(30), "anything"));
    EXPECT_FALSE(TLabelBar1D::CheckBarcodeStr(bcCodeEAN13, ""));
}

// The length along the bars is cut to a whole multiple of the module count, with one pixel per
// module as the minimum: 300 / 95 gives 3, so 285 remain, and 60 / 95 gives 0, which is raised to
// 1, so the box grows to 95. The end where the symbol starts stays put: left for direction 0,
// bottom for 1, right for 2, top for 3. Growing from the bottom can thus give a negative top, 60 -
// 95 = -35. A module count of 0 leaves the box as it was.
TEST(LabelBar1D, PrintBetterTrimsToWholePixelsPerModule) {
    const struct {
        TRect box;
        int direction;
        int modules;
        TRect trimmed;
    } cases[] = {
        {{0, 0, 300, 50}, 0, 95, {0, 0, 285, 50}},   {{0, 0, 60, 50}, 0, 95, {0, 0, 95, 50}},
        {{10, 0, 310, 50}, 2, 95, {25, 0, 310, 50}}, {{0, 0, 50, 300}, 1, 95, {0, 15, 50, 300}},
        {{0, 0, 50, 300}, 3, 95, {0, 0, 50, 285}},   {{0, 0, 50, 60}, 1, 95, {0, -35, 50, 60}},
        {{0, 0, 50, 60}, 3, 95, {0, 0, 50, 95}},     {{0, 0, 300, 50}, 0, 0, {0, 0, 300, 50}},
    };
    for (const auto& c : cases) {
        TRect box = c.box;
        TrimBoxToModules(box, c.direction, c.modules);
        EXPECT_EQ(box, c.trimmed) << c.direction << " " << c.modules;
    }
}

// A group is the index of its first digit, the number of digits and their box. The band is 190
// pixels for the 95 modules of EAN-13, 2 each: the first six digits start after the 3 guard
// modules at 100 + 3 * 2 = 106 and take 6 * 7 * 2 = 84 pixels, up to 190. Digits outside the bars
// get a box of the last argument's width, 20, beside the band. Direction 2 mirrors the boxes
// within the band, so x becomes 390 - x. Code 128 has no groups.
TEST(LabelBar1D, DigitGroupsSitUnderTheirModules) {
    const TRect band{100, 200, 290, 220};
    const struct {
        TBarcodeType type;
        int direction;
        std::vector<TDigitGroup> groups;
    } cases[] = {
        {bcCodeEAN13,
         0,
         {{0, 1, {80, 200, 100, 220}}, {1, 6, {106, 200, 190, 220}}, {7, 6, {198, 200, 282, 220}}}},
        {bcCodeEAN8, 0, {{0, 4, {100 + 11, 200, 100 + 88, 220}}, {4, 4, {100 + 102, 200, 100 + 179, 220}}}},
        {bcCodeUPC_A,
         0,
         {{0, 1, {80, 200, 100, 220}},
          {1, 5, {120, 200, 190, 220}},
          {6, 5, {198, 200, 268, 220}},
          {11, 1, {290, 200, 310, 220}}}},
        {bcCodeUPC_E0, 0, {{0, 6, {100 + 11, 200, 100 + 168, 220}}, {6, 1, {290, 200, 310, 220}}}},
        {bcCodeEAN13,
         2,
         {{0, 1, {290, 200, 310, 220}}, {1, 6, {200, 200, 284, 220}}, {7, 6, {108, 200, 192, 220}}}},
        {bcCode128, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigitGroups(c.type, band, c.direction, 20), c.groups) << c.type << " " << c.direction;
    // Upright bands follow the same arithmetic on the vertical axis. Direction 1 reads upwards, so
    // the leading digit sits below the band at 290 to 310; direction 3 reads downwards, so it sits
    // above at 80 to 100.
    const TRect tall{200, 100, 220, 290};
    const auto up = DigitGroups(bcCodeEAN13, tall, 1, 20);
    ASSERT_EQ(up.size(), 3u);
    EXPECT_EQ(up[0].Box, (TRect{200, 290, 220, 310}));
    EXPECT_EQ(up[1].Box, (TRect{200, 200, 220, 284}));
    const auto down = DigitGroups(bcCodeEAN13, tall, 3, 20);
    EXPECT_EQ(down[0].Box, (TRect{200, 80, 220, 100}));
    EXPECT_EQ(down[2].Box, (TRect{200, 198, 220, 282}));
}

TEST(LabelBar1D, DesignViewMarksContentThatDoesNotEncode) {
    TLabelPrint doc;
    doc.DPI = 300;
    TLabelBar1D bar(&doc);
    bar.SetBarcodeType(bcCodeEAN13);
    // The text line fills the lowest 3.163 mm of a box that ends at 20 mm: 236 - 37 - 2 = 197
    // pixels at 300 dpi. The strip examined below starts 4 pixels lower, so the lower end of the
    // bars is not taken for text.
    const int bandTop = int(300 / 25.4 * 20) - int(300 / 25.4 * 3.163) - 2;
    const struct {
        QString value;
        bool decodes;
    } cases[] = {{"590123412345", true}, {"59012341234X", false}, {"12345678901234", false}};
    for (const auto& c : cases) {
        bar.SetText(c.value);
        QImage image = MakeBitmap(int(300 / 25.4 * 40), int(300 / 25.4 * 30));
        {
            TCanvas canvas(image);
            bar.DrawSelf(canvas, Length(), Length(), 1, false);
        }
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(!test::ZbarDecode(image).isEmpty(), c.decodes);
        // Refused content must still leave ink on the view; an empty box would look like an
        // element that is missing.
        EXPECT_GT(InkBounds(image).Width(), 0);
        // No human-readable line under a value that did not encode.
        const QImage band = image.copy(0, bandTop + 4, image.width(), image.height() - bandTop - 4);
        EXPECT_EQ(InkBounds(band).Width() > 0, c.decodes);
    }
}

// A symbol whose narrowest module is under one dot of the label's resolution prints as nothing
// that scans: the design view shows the mark of a content that does not fit instead of bars, and
// the element refuses to print. One dot per module still fits; below two dots a module only whole
// dots do.
TEST(LabelBar1D, DesignViewMarksASymbolNarrowerThanOneDotPerModule) {
    // The document and the capture are both at 203 dpi, so the view's own judgement and the scale
    // handed to CheckFits below speak of the same dots.
    TLabelPrint doc;
    doc.DPI = 203;
    const OnPrinter printer(doc, 203);
    const double s = 203 / 25.4;
    // 300 letters of Code 128 are 3,335 modules: one dot each at 203 dpi in this many mm.
    const double oneDotEach = 3335 / s;
    // Twenty letters are 11 + 20 * 11 + 11 + 13 = 255 modules; 80 mm are 639 dots, 2.5 a module,
    // which fits. For 300 letters the edge is one dot: 0.05 mm extra is 0.4 dot and still rounds
    // to 3,335, but 0.1 mm is 0.8 dot and rounds to 3,336, no longer a whole number per module.
    // The same 0.1 mm does no harm at two dots a module, and 0.2 mm less leaves 1.6 dots too few.
    const struct {
        QString value;
        double lengthMm;
        bool fits;
    } cases[] = {
        {QString(20, 'Z'), 80, true},
        // 1.25 dots a module: some modules get two dots, some one.
        {QString(20, 'Z'), 40, false},
        {QString(300, 'Z'), 40, false},
        {QString(5000, 'Z'), 40, false},
        {QString(300, 'Z'), oneDotEach + 0.05, true},
        {QString(300, 'Z'), oneDotEach + 0.1, false},
        {QString(300, 'Z'), 2 * oneDotEach + 0.1, true},
        {QString(300, 'Z'), oneDotEach - 0.2, false},
    };
    for (const int rotation : {0, 1, 2, 3})
        for (const auto& c : cases) {
            TLabelBar1D bar(&doc);
            bar.SetBarcodeType(bcCode128B);
            bar.ShowText = false;
            bar.Rotation = rotation;
            bar.Left = Length();
            bar.Top = Length();
            // An odd rotation stands the symbol upright, so its length has to go into the height
            // of the box for the case to keep its meaning.
            const bool across = rotation % 2 == 0;
            bar.SetWidth(across ? Mm(c.lengthMm) : Mm(20));
            bar.SetHeight(across ? Mm(20) : Mm(c.lengthMm));
            bar.SetText(c.value);
            SCOPED_TRACE(testing::Message()
                         << c.value.size() << " letters in " << c.lengthMm << " mm turned " << rotation);
            // The text itself must be encodable, otherwise a refusal below could come from the
            // content and would say nothing about the size.
            ASSERT_TRUE(bar.CheckContent());
            EXPECT_EQ(bar.CheckFits(s), c.fits);
            // The extra pixel makes up for the truncation to whole pixels, so the far edge of the
            // symbol is not cut off.
            QImage image = MakeBitmap(int(s * bar.Width().Mm()) + 1, int(s * bar.Height().Mm()) + 1);
            {
                TCanvas canvas(image);
                bar.DrawSelf(canvas, Length(), Length(), 1, false);
            }
            int64_t dark = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    dark += qGray(image.pixel(x, y)) < 128;
            const int64_t area = int64_t(image.width()) * image.height();
            EXPECT_GT(dark, 0);
            // Bars ink about half the box; the mark is a line of text.
            if (c.fits)
                EXPECT_GT(dark, area / 5);
            else
                EXPECT_LT(dark, area / 20);
        }
}

// Whole-dot trimming widens a box narrower than one dot per module to exactly one, so such a symbol
// fits and the design view draws its bars; without trimming it is refused and marked.
TEST(LabelBar1D, TrimmingComesBeforeTheDensityCheck) {
    // EAN-13 has 95 modules and the box is made 88 dots long, about 0.93 dot each. Trimming turns
    // 88 / 95 = 0 into one dot and widens the box to 95, so the same element is refused without it
    // and accepted with it.
    TLabelPrint doc;
    doc.DPI = 300;
    const OnPrinter printer(doc, 300);
    const double s = 300 / 25.4;
    for (const bool printBetter : {false, true}) {
        TLabelBar1D bar(&doc);
        bar.SetBarcodeType(bcCodeEAN13);
        bar.ShowText = false;
        bar.PrintBetter = printBetter;
        bar.Left = Mm(2);
        bar.Top = Mm(2);
        bar.SetWidth(Mm(88 / s));
        bar.SetHeight(Mm(15));
        bar.SetText(QStringLiteral("590123412345"));
        SCOPED_TRACE(printBetter ? "trimmed" : "not trimmed");
        EXPECT_EQ(bar.CheckFits(s), printBetter);
        QImage image = MakeBitmap(int(s * 20), int(s * 20));
        {
            TCanvas canvas(image);
            bar.DrawSelf(canvas, Length(), Length(), 1, false);
        }
        // Twelve digits go in and thirteen come back, because the encoder appends the check digit
        // 7.
        EXPECT_EQ(test::ZbarDecode(image), printBetter ? QStringList{"5901234123457"} : QStringList());
    }
}

// Prints the element alone on a page capture at the given resolution.
// The design view marks a symbol that its label's printer would refuse: judged at that printer's
// resolution, else at the label's own, and after trimming, which must keep the symbol on the label.
TEST(LabelBar1D, DesignViewJudgesAtTheResolutionOfTheLabelsPrinter) {
    struct Case {
        const char* name;
        int printerDpi;
        bool printBetter;
        double leftMm;
        bool marked;
    };
    // The box is 209 dots long at 600 dpi, about 8.85 mm, which is 2.2, 1.1 or 0.74 dots a module
    // at 600, 300 and 203 dpi. Trimmed at 203 dpi it grows to 95 dots, about 11.9 mm: from 10 mm
    // that ends near 22, but from 70 mm it ends near 82, past the edge at 80. Untrimmed it would
    // have ended at 78.85, so the edge has to be checked after trimming. A resolution of 0 means
    // that no capture is installed.
    const Case cases[] = {
        {"on a 600-dpi printer", 600, false, 10, false},
        {"on a 300-dpi printer", 300, false, 10, true},
        {"on a 203-dpi printer", 203, false, 10, true},
        {"without its printer, at the label's resolution", 0, false, 10, false},
        {"trimmed on a 203-dpi printer", 203, true, 10, false},
        {"trimmed past the label's edge on a 203-dpi printer", 203, true, 70, true},
    };
    for (const Case& c : cases) {
        TLabelPrint doc;
        doc.DPI = 600;
        // Living for one turn of the loop, the capture is gone before the next case installs
        // another one under the same name.
        std::optional<OnPrinter> printer;
        if (c.printerDpi > 0) {
            printer.emplace(doc, c.printerDpi);
        } else {
            // With the default printer ruled out and a name that is not installed, the document's
            // own 600 dpi is what remains to judge by.
            doc.IsDefPrinter = false;
            doc.PrinterName = QStringLiteral("No printer of this name");
        }
        TLabelBar1D bar(&doc);
        bar.SetBarcodeType(bcCodeEAN13);
        bar.ShowText = false;
        bar.PrintBetter = c.printBetter;
        bar.Left = Mm(c.leftMm);
        bar.Top = Mm(5);
        // 2.2 dots a module at 600 dpi, 1.1 at 300; the label is 80 mm wide.
        bar.SetWidth(Mm(209 * 25.4 / 600));
        bar.SetHeight(Mm(15));
        bar.SetText(QStringLiteral("590123412345"));
        EXPECT_EQ(DesignViewDecodes(bar, 600 / 25.4),
                  c.marked ? QStringList() : QStringList{QStringLiteral("5901234123457")})
            << c.name;
    }
}

// The parameter is the resolution of the capture in dpi. A test fills in an element and hands it
// to Print with an angle in quarter turns; each call prints one document, and the capture gathers
// the pages until TearDown removes it.
class PrintedBar : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        capture = std::make_shared<TPageCapture>(QStringLiteral("bar capture"), GetParam(), GetParam());
        Printer().InstallCapture(capture);
        doc.PaperWidth = Mm(70);
        doc.PaperHeight = Mm(50);
    }
    void TearDown() override { Printer().RemoveCapture(capture); }

    // A label printed turned a quarter lies on a sheet fed the other way round.
    QImage Print(TLabelBar1D& bar, int angle) {
        // Paper sizes are given in tenths of a millimetre, so 700 by 500 is the 70 by 50 mm label.
        // Without the swap at angles 1 and 3, the turned label would run off the sheet.
        const bool turned = angle % 2 == 1;
        SetPrinterPaper(turned ? 500 : 700, turned ? 700 : 500, 1);
        Printer().BeginDoc();
        const double d = MmToPrinterX(1);
        using PrintFn = void (TLabelBar1D::*)(TCanvas&, Length, Length, double, double);
        // The angle indexes this table, so its order has to stay 0, 90, 180, 270 degrees and the
        // angle within 0 to 3.
        const PrintFn fns[] = {&TLabelBar1D::PrintSelf, &TLabelBar1D::PrintSelf90, &TLabelBar1D::PrintSelf180,
                               &TLabelBar1D::PrintSelf270};
        (bar.*fns[angle])(Printer().Canvas(), Mm(2), Mm(3), d, d);
        Printer().EndDoc();
        // Pages of earlier calls stay in the capture, so the one just printed is the last.
        return capture->Pages().back();
    }

    std::shared_ptr<TPageCapture> capture;
    TLabelPrint doc;
};

TEST_P(PrintedBar, DecodesToItsValueAtEveryRotation) {
    const struct {
        TBarcodeType type;
        QString value;
        QString decoded;
        QStringList args;
    } cases[] = {
        {bcCode128, "ZENTRIK-0042", "ZENTRIK-0042", {}},
        {bcCodeEAN13, "590123412345", "5901234123457", {}},
        // The check character of Code 39 is read as data.
        {bcCode39, "LABEL-39", "LABEL-39$", {}},
    };
    const double d = GetParam() / 25.4;
    for (const auto& c : cases)
        for (int angle = 0; angle < 4; ++angle)
            for (int rotation : {0, 1, 3}) {
                TLabelBar1D bar(&doc);
                bar.SetBarcodeType(c.type);
                bar.SetText(c.value);
                bar.Rotation = rotation;
                bar.PrintBetter = true;
                bar.Left = Mm(8);
                bar.Top = Mm(8);
                // An upright symbol gets a box of 20 by 38 mm, a lying one 50 by 20. With the
                // offset of 3 mm the upright box ends at 49 of the 50 mm, so a larger one would
                // leave the label.
                bar.Right = Mm(rotation % 2 ? 28 : 58);
                bar.Bottom = Mm(rotation % 2 ? 46 : 28);
                const QImage page = Print(bar, angle);
                SCOPED_TRACE(::testing::Message()
                             << c.value.toStdString() << " angle " << angle << " rotation " << rotation);
                EXPECT_EQ(test::ZbarDecode(page, c.args), QStringList{c.decoded});
                // The expected box takes the same 2 and 3 mm offsets and the same turn as the
                // print, so the ink can be compared with it in page pixels.
                TRect box{ToPixel(d, bar.Left, Mm(2)), ToPixel(d, bar.Top, Mm(3)),
                          ToPixel(d, bar.Right, Mm(2)), ToPixel(d, bar.Bottom, Mm(3))};
                RotateRectInBox(box, int(Round(d * 70)), int(Round(d * 50)), angle);
                const int h = int(d * 3.163);
                // EAN digits before the symbol reach one font height beyond the box.
                const TRect room{box.Left - h, box.Top - h, box.Right + h, box.Bottom + h};
                EXPECT_TRUE(Contains(c.type == bcCodeEAN13 ? room : box, InkBounds(page)));
            }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PrintedBar, ::testing::Values(203, 300));

TEST(LabelBar1D, CheckFieldHandsThePrintedValueToTheDocument) {
    TLabelPrint doc;
    TLabelBar1D bar(&doc);
    bar.IsCheckField = true;
    bar.SetText(QStringLiteral("ABC123"));
    QImage image = MakeBitmap(800, 600);
    TCanvas canvas(image);
    // The value reaches the document as a side effect of printing; nothing has been stored there
    // by SetText or by setting the flag.
    bar.PrintSelf(canvas, Length(), Length(), 8, 8);
    EXPECT_EQ(doc.CheckItemStr, QStringLiteral("ABC123"));
}

// The box runs from 10 to 14 mm, so it is 4 mm high, while the font asks for 8. At 10 pixels a
// millimetre the text would need 80 pixels where 40 exist, and ink outside 100 to 140 shows that
// the font was not reduced.
TEST(LabelBar1D, HumanReadableFontShrinksIntoALowBox) {
    TLabelPrint doc;
    TLabelBar1D bar(&doc);
    bar.FontHeight = Mm(8);
    bar.Bottom = Mm(14);
    QImage image = MakeBitmap(800, 400);
    {
        TCanvas canvas(image);
        bar.PrintSelf(canvas, Length(), Length(), 10, 10);
    }
    EXPECT_TRUE(Contains(TRect{100, 100, 300, 140}, InkBounds(image)));
}

} // namespace
} // namespace zentrik
