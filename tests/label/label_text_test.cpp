/*
 * Checks the text element from its data to its ink. The first tests cover defaults, the XML node
 * it saves and loads, copying, and how box and font size follow each other. The later ones draw
 * it, on a bitmap for the design view and on an installed page capture for printing, and compare
 * the bounds of the ink with a box computed from the element's edges. Lengths are in millimetres
 * and become pixels through the resolution, so DPI has to be set before anything is measured or
 * drawn.
 */
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "label/foundation/printer.h"
#include "platform/round.h"
#include "text_test_support.h"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

using test::Contains;
using test::InkBounds;

Length Mm(double mm) {
    return Length::FromMm(mm);
}

// The document owns the element; the returned pointer is good only while the element stays in
// Items.
TLabelText* AddText(TLabelPrint& doc) {
    doc.Items.push_back(std::make_unique<TLabelText>(&doc));
    return static_cast<TLabelText*>(doc.Items.back().get());
}

// Saves the document and loads it into a fresh one; returns its only text element.
TLabelText* RoundTrip(TLabelPrint& doc, TLabelPrint& loaded) {
    // The caller supplies the loaded document because it owns the element returned here. The cast
    // gives null when the file came back as another type, so callers test the result before using
    // it.
    loaded.LoadFromString(doc.SaveToString());
    EXPECT_EQ(loaded.Items.size(), 1u);
    return dynamic_cast<TLabelText*>(loaded.Items.front().get());
}

TEST(LabelText, NewElementShowsTheTenDigitsInAnAutoSizedBox) {
    TLabelPrint doc;
    TLabelText text(&doc);
    EXPECT_EQ(text.Text(), QStringLiteral("1234567890"));
    EXPECT_EQ(text.TextValue(), QStringLiteral("1234567890"));
    EXPECT_EQ(text.Left, Mm(10));
    EXPECT_EQ(text.Top, Mm(10));
    EXPECT_EQ(text.Width(), Mm(31.98));
    EXPECT_EQ(text.Height(), Mm(4.92));
    EXPECT_EQ(text.FontName, QStringLiteral("微软雅黑"));
    EXPECT_TRUE(text.AutoWidth);
    EXPECT_TRUE(text.AutoHeight);
    EXPECT_EQ(text.FontSizeIndex, 10);
    EXPECT_TRUE(text.IsRegularRect);
    EXPECT_EQ(text.ClassName(), QStringLiteral("TLabelText"));
}

TEST(LabelText, FileSectionKeepsEveryProperty) {
    TLabelPrint doc;
    TLabelText* text = AddText(doc);
    text->Name = QStringLiteral("Text1");
    text->FontName = QStringLiteral("Arial");
    text->FontHeight = Mm(3.5);
    text->FontWidth = Mm(1.25);
    text->FontWeight = 800;
    text->Italic = true;
    text->UnderLine = true;
    text->HAlign = 2;
    text->VAlign = 1;
    text->LineSpace = Mm(0.5);
    text->CharSpace = Mm(0.2);
    text->WordWrap = true;
    text->CharFace = 3;
    text->FontSizeIndex = 4;
    text->AutoWidth = false;
    text->AutoHeight = false;
    text->AutoSmall = true;
    text->SetText(QStringLiteral("first\r\nsecond\r\n"));
    TLabelPrint loaded;
    const TLabelText* back = RoundTrip(doc, loaded);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name, QStringLiteral("Text1"));
    EXPECT_EQ(back->FontName, QStringLiteral("Arial"));
    EXPECT_EQ(back->FontHeight, Mm(3.5));
    EXPECT_EQ(back->FontWidth, Mm(1.25));
    EXPECT_EQ(back->FontWeight, 800);
    EXPECT_TRUE(back->Italic && back->UnderLine && back->WordWrap && back->AutoSmall);
    EXPECT_FALSE(back->AutoWidth || back->AutoHeight);
    EXPECT_EQ(back->HAlign, 2);
    EXPECT_EQ(back->VAlign, 1);
    EXPECT_EQ(back->LineSpace, Mm(0.5));
    EXPECT_EQ(back->CharSpace, Mm(0.2));
    EXPECT_EQ(back->CharFace, 3);
    EXPECT_EQ(back->FontSizeIndex, 4);
    EXPECT_EQ(back->Left, text->Left);
    EXPECT_EQ(back->Right, text->Right);
    // The final line break is kept as an empty last "Text" child.
    EXPECT_EQ(back->Text(), QStringLiteral("first\r\nsecond\r\n"));
}

// A stranger's label file: the children in order, one "Text" child per line.
TEST(LabelText, WritesItsChildrenInFileOrder) {
    TLabelPrint doc;
    TLabelText* text = AddText(doc);
    // Two lines of text give two Text children, which is why that name closes the expected list
    // twice.
    text->SetText(QStringLiteral("a\r\nb"));
    TXmlDocument xml;
    TXmlNode node = xml.CreateRoot(QStringLiteral("TLabelText"));
    text->Save2Node(node);
    QStringList names;
    for (const TXmlNode child : node.Nodes())
        names << child.Name();
    const QStringList expected{
        "Name",      "Left",       "Top",       "Width",         "Height",     "Order",      "Selected",
        "FontName",  "FontHeight", "FontWidth", "FontSizeIndex", "FontWeight", "Escapement", "Italic",
        "UnderLine", "RightAlign", "HAlign",    "VAlign",        "CharSpace",  "LineSpace",  "WordWrap",
        "AutoWidth", "AutoHeight", "AutoSmall", "CharFace",      "Text",       "Text"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(node.Nodes().back().Value(), QStringLiteral("b"));
    EXPECT_EQ(node.vecGetSonValue(QStringLiteral("FontHeight")), QStringLiteral("4.92"));
}

TEST(LabelText, MissingOrOddChildrenReadAsTheFileDefaults) {
    struct Case {
        const char* xml;
        QString fontName;
        Length fontHeight;
        int fontWeight;
        int charFace;
        QString text;
    };
    // Values outside what the loader accepts fall back like missing ones: a height of 0 or abc
    // gives 4.92, a weight of 700 gives 400 while 800 is kept, and a CharFace of 7 gives 0. An
    // empty Text child still counts as a line, so it and y join to a line break followed by y.
    const Case cases[] = {
        {"<TLabelText><Left>10</Left><Width>20</Width><Height>5</Height></TLabelText>", "", Mm(4.92), 400, 0,
         ""},
        {"<TLabelText><FontHeight>0</FontHeight><FontWeight>700</FontWeight><Text>x</Text></TLabelText>", "",
         Mm(4.92), 400, 0, "x"},
        {"<TLabelText><FontName>宋体</FontName><FontHeight>abc</FontHeight><FontWeight>800</FontWeight>"
         "<CharFace>7</CharFace><Text></Text><Text>y</Text></TLabelText>",
         "宋体", Mm(4.92), 800, 0, "\r\ny"},
    };
    for (const Case& c : cases) {
        TXmlDocument xml;
        ASSERT_TRUE(xml.LoadFromString(QString::fromUtf8(c.xml)));
        TLabelPrint doc;
        TLabelText text(&doc);
        text.Load4Node(xml.Root());
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(text.FontName, c.fontName);
        EXPECT_EQ(text.FontHeight, c.fontHeight);
        EXPECT_EQ(text.FontWeight, c.fontWeight);
        EXPECT_EQ(text.CharFace, c.charFace);
        EXPECT_EQ(text.Text(), c.text);
        // A missing child reads as false here, although a newly created element starts with both
        // flags true.
        EXPECT_FALSE(text.AutoWidth);
        EXPECT_FALSE(text.AutoHeight);
        EXPECT_EQ(text.FontSizeIndex, 10);
    }
    TXmlDocument xml;
    ASSERT_TRUE(xml.LoadFromString(QString::fromUtf8(cases[0].xml)));
    TLabelPrint doc;
    TLabelText text(&doc);
    text.Load4Node(xml.Root());
    // The file holds a size, not the far edges: Right is 10 + 20, and Bottom is 5 because the
    // missing Top reads as 0.
    EXPECT_EQ(text.Left, Mm(10));
    EXPECT_EQ(text.Right, Mm(30));
    EXPECT_EQ(text.Bottom, Mm(5));
}

TEST(LabelText, CopyTakesEveryPropertyFiveMillimetresOn) {
    TLabelPrint doc;
    TLabelText text(&doc);
    text.Name = QStringLiteral("Text1");
    text.CharFace = 2;
    text.AutoSmall = true;
    text.FontWeight = 800;
    text.SetText(QStringLiteral("abc"));
    // The copy is returned as an owning pointer and is not put into the document; the cast below
    // only borrows it.
    auto copy = text.Copy();
    auto* c = dynamic_cast<TLabelText*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name, QStringLiteral("Text1"));
    EXPECT_EQ(c->Left, text.Left + Mm(5));
    EXPECT_EQ(c->Bottom, text.Bottom + Mm(5));
    EXPECT_EQ(c->CharFace, 2);
    EXPECT_TRUE(c->AutoSmall);
    EXPECT_EQ(c->FontWeight, 800);
    EXPECT_EQ(c->TextValue(), QStringLiteral("abc"));
}

TEST(LabelText, FontStepsKeepTheirLowerBounds) {
    TLabelPrint doc;
    TLabelText text(&doc);
    // The height has a floor of 1 mm: 1.2 - 0.5 would be 0.7 and becomes 1, and a start of 0 is
    // lifted to 1 as well.
    const struct {
        Length height;
        Length step;
        Length result;
    } heights[] = {{Mm(1.2), Mm(-0.5), Mm(1)}, {Mm(3), Mm(0.5), Mm(3.5)}, {Mm(0), Mm(0.5), Mm(1)}};
    for (const auto& c : heights) {
        text.FontHeight = c.height;
        text.SizingBottomFont_d(Length(), c.step);
        EXPECT_EQ(text.FontHeight, c.result);
    }
    // A width of 0 stays 0 whatever the step. Other widths stop at 0.5 mm: 0.7 - 0.5 would be 0.2
    // and becomes 0.5.
    const struct {
        Length width;
        Length step;
        Length result;
    } widths[] = {{Mm(0), Mm(1), Mm(0)},
                  {Mm(0.7), Mm(-0.5), Mm(0.5)},
                  {Mm(0.7), Mm(-2), Mm(0.5)},
                  {Mm(1), Mm(0.5), Mm(1.5)}};
    for (const auto& c : widths) {
        text.FontWidth = c.width;
        text.SizingRightFont_d(c.step, Length());
        EXPECT_EQ(text.FontWidth, c.result);
    }
}

TEST(LabelText, SizeFollowsTheFontInEachDirection) {
    TLabelPrint doc;
    // 254 dots per inch are exactly 10 pixels per millimetre, so the 4 mm font is 40 pixels high
    // and the two lines take 80 pixels, or 8 mm.
    doc.DPI = 254;
    const double k = 10;
    for (int face = 0; face < 4; ++face) {
        TLabelText text(&doc);
        text.FontName = QStringLiteral("Liberation Mono");
        text.FontHeight = Mm(4);
        text.CharFace = face;
        text.SetText(QStringLiteral("ABCD\r\nEF"));
        const Length right = text.Right;
        const Length bottom = text.Bottom;
        text.ChangeSizeByFontSize();
        // The longer line is measured separately in the same font, which gives the expected extent
        // along the reading direction. Faces 0 and 2 read along x, faces 1 and 3 along y, where
        // width and height change places.
        TTextMeasure measure;
        TTextFont font;
        font.FaceName = text.FontName;
        font.Height = 40;
        measure.SelectFont(MakeItemLogFont(font));
        const double along = measure.TextExtent(QStringLiteral("ABCD")).width() / k;
        const double across = 80 / k;
        const bool alongX = face % 2 == 0;
        SCOPED_TRACE(face);
        EXPECT_EQ(text.Width(), Mm(alongX ? along : across));
        EXPECT_EQ(text.Height(), Mm(alongX ? across : along));
        // Faces 2 and 3 keep the right edge, faces 1 and 3 the bottom edge.
        if (face == 2 || face == 3)
            EXPECT_EQ(text.Right, right);
        else
            EXPECT_EQ(text.Left, Mm(10));
        if (face == 1 || face == 3)
            EXPECT_EQ(text.Bottom, bottom);
        else
            EXPECT_EQ(text.Top, Mm(10));
    }
}

TEST(LabelText, AnEmptyTextShrinksTheBoxToNothingNeverBelow) {
    TLabelPrint doc;
    TLabelText text(&doc);
    // With no lines to separate, the line space must neither add to the height nor take from it.
    text.LineSpace = Mm(1);
    text.SetText(QString());
    text.ChangeSizeByFontSize();
    EXPECT_EQ(text.Width(), Length());
    EXPECT_EQ(text.Height(), Length());
}

TEST(LabelText, NoResolutionOrNoStartSizeChangesNothing) {
    TLabelPrint doc;
    // Without a resolution pixels cannot be turned back into millimetres, so the box keeps its
    // size.
    doc.DPI = 0;
    TLabelText text(&doc);
    text.ChangeSizeByFontSize();
    EXPECT_EQ(text.Width(), Mm(31.98));
    // Sizing that started from a box of no width cannot give a ratio.
    text.Right = text.Left;
    text.StartSizing(text.Left, text.Top);
    text.Right = text.Left + Mm(10);
    text.ChangeFontSizeBySize();
    EXPECT_EQ(text.FontHeight, Mm(4.92));
}

TEST(LabelText, ResizingScalesTheLettering) {
    TLabelPrint doc;
    TLabelText text(&doc);
    text.CharSpace = Mm(0.4);
    // StartSizing records the size that later changes are measured against. Doubling the width
    // gives a ratio of 2, so the font height goes from 4.92 to 9.84 and the character space from
    // 0.4 to 0.8, although the box height was not dragged.
    text.StartSizing(text.Right, text.Bottom);
    text.SizingRight(text.Right + text.Width(), text.Bottom);
    text.WidthChange();
    EXPECT_EQ(text.FontHeight, Mm(9.84));
    EXPECT_EQ(text.CharSpace, Mm(0.8));
    // The lettering follows the width only while AutoWidth is on.
    text.AutoWidth = false;
    text.FontHeight = Mm(2);
    text.WidthChange();
    EXPECT_EQ(text.FontHeight, Mm(2));
}

TEST(LabelText, HitTestFollowsTheEscapement) {
    TLabelPrint doc;
    TLabelText text(&doc);
    text.SetWidth(Mm(20));
    text.SetHeight(Mm(5));
    EXPECT_TRUE(text.IsMatch(Mm(15), Mm(12)));
    EXPECT_FALSE(text.IsMatch(Mm(5), Mm(12)));
    // Right alignment puts the box on the other side of Left: it now spans x from -10 to 10, so 5
    // is inside and 15 outside.
    text.RightAlign = true;
    EXPECT_TRUE(text.IsMatch(Mm(5), Mm(12)));
    EXPECT_FALSE(text.IsMatch(Mm(15), Mm(12)));
    text.RightAlign = false;
    // At 90 degrees the text runs upwards from its top left corner. The 20 mm width covers y from
    // 10 to -10 and the 5 mm height covers x from 10 to 15.
    text.Escapement = 90;
    EXPECT_TRUE(text.IsMatch(Mm(12), Mm(5)));
    EXPECT_FALSE(text.IsMatch(Mm(15), Mm(12)));
}

TEST(LabelText, DesignViewDrawsInsideTheBoxAtTheDocumentResolution) {
    TLabelPrint doc;
    doc.DPI = 300;
    const double k = 300 / 25.4;
    for (int face = 0; face < 4; ++face) {
        TLabelText text(&doc);
        text.CharFace = face;
        text.SetText(QStringLiteral("Zentrik 12"));
        text.ChangeSizeByFontSize();
        QImage image = MakeBitmap(int(k * 60), int(k * 60));
        {
            // The inner scope ends the canvas before the image is read, so that drawing is
            // finished by then.
            TCanvas canvas(image);
            text.DrawSelf(canvas, Mm(1), Mm(2), 1, true);
        }
        const TRect box{ToPixel(k, text.Left, Mm(1)), ToPixel(k, text.Top, Mm(2)),
                        ToPixel(k, text.Right, Mm(1)), ToPixel(k, text.Bottom, Mm(2))};
        const TRect ink = InkBounds(image);
        EXPECT_TRUE(Contains(box, ink)) << face;
        // A blank or tiny drawing would also lie inside the box, so the ink has to span more than
        // a quarter of its area.
        EXPECT_GT(ink.Width() * ink.Height(), box.Width() * box.Height() / 4) << face;
    }
}

// Prints the element alone on a 300-dpi page capture with the label rotation.
class PrintedText : public ::testing::Test {
protected:
    void SetUp() override {
        // Printer() is shared by the whole program, so the capture is installed for each test and
        // taken out again in TearDown. The paper is given twice, in millimetres to the document
        // and in tenths of a millimetre to the printer; the two must agree, since ExpectedBox
        // turns the box within a page of 60 by 40 mm.
        capture = std::make_shared<TPageCapture>(QStringLiteral("capture 300"), 300, 300);
        Printer().InstallCapture(capture);
        doc.PaperWidth = Mm(60);
        doc.PaperHeight = Mm(40);
        SetPrinterPaper(600, 400, 1);
    }
    void TearDown() override { Printer().RemoveCapture(capture); }

    // Calls the element's print method directly, without the document's own printing. The angle
    // counts quarter turns and picks one of four methods with the same signature. The page is read
    // after EndDoc, and the last one is taken so that repeated prints in one test get their own
    // result.
    QImage Print(TLabelText& text, int angle) {
        Printer().BeginDoc();
        const double d = MmToPrinterX(1);
        TCanvas& canvas = Printer().Canvas();
        using PrintFn = void (TLabelText::*)(TCanvas&, Length, Length, double, double);
        const PrintFn fns[] = {&TLabelText::PrintSelf, &TLabelText::PrintSelf90, &TLabelText::PrintSelf180,
                               &TLabelText::PrintSelf270};
        (text.*fns[angle])(canvas, Mm(2), Mm(3), d, d);
        Printer().EndDoc();
        return capture->Pages().back();
    }
    TRect ExpectedBox(const TLabelText& text, int angle) const {
        // The scale comes from the 300 dpi of the capture, not from the printer, so a wrong
        // printer scale shows up as a difference. The box is first placed on the unturned page and
        // then turned within 709 by 472 pixels.
        const double d = 300 / 25.4;
        TRect box{ToPixel(d, text.Left, Mm(2)), ToPixel(d, text.Top, Mm(3)), ToPixel(d, text.Right, Mm(2)),
                  ToPixel(d, text.Bottom, Mm(3))};
        RotateRectInBox(box, int(Round(d * 60)), int(Round(d * 40)), angle);
        return box;
    }

    std::shared_ptr<TPageCapture> capture;
    TLabelPrint doc;
};

TEST_F(PrintedText, InkStaysInTheTurnedBoxForEveryDirection) {
    for (int face = 0; face < 4; ++face)
        for (int angle = 0; angle < 4; ++angle) {
            // Automatic sizing is off, so the box stays 30 by 15 mm in all sixteen combinations
            // and the wrapped text has to fit it.
            TLabelText text(&doc);
            text.CharFace = face;
            text.AutoWidth = false;
            text.AutoHeight = false;
            text.WordWrap = true;
            text.HAlign = 1;
            text.VAlign = 2;
            text.Right = Mm(40);
            text.Bottom = Mm(25);
            text.SetText(QStringLiteral("条码 Label 0123456789 ABCDEFGHIJ"));
            const QImage page = Print(text, angle);
            const TRect ink = InkBounds(page);
            SCOPED_TRACE(::testing::Message() << "face " << face << " angle " << angle);
            EXPECT_TRUE(Contains(ExpectedBox(text, angle), ink));
            EXPECT_GT(ink.Width() * ink.Height(), 0);
        }
}

TEST_F(PrintedText, ShrinkToFitKeepsALongTextInItsBox) {
    TLabelText text(&doc);
    text.AutoWidth = false;
    text.AutoHeight = false;
    text.AutoSmall = true;
    text.Right = Mm(25);
    text.Bottom = Mm(15);
    text.SetText(QStringLiteral("A long line that cannot fit at its size"));
    const TRect ink = InkBounds(Print(text, 0));
    EXPECT_TRUE(Contains(ExpectedBox(text, 0), ink));
    // Fitting alone could be met by shrinking too far, so the ink must also fill more than half of
    // the width.
    EXPECT_GT(ink.Width(), ExpectedBox(text, 0).Width() / 2);
}

TEST_F(PrintedText, LabelRotationAddsToTheReadingDirection) {
    TLabelText text(&doc);
    text.CharFace = 1;
    text.SetText(QStringLiteral("Fg"));
    const QImage printed = Print(text, 1);
    QImage expected = MakeBitmap(printed.width(), printed.height());
    {
        TCanvas canvas(expected);
        TTextFont font;
        font.FaceName = text.FontName;
        font.Height = int(text.FontHeight.Mm() * 300 / 25.4);
        // CharFace 1 and a label turned once add up to direction 2. The reference is laid out and
        // drawn with that direction directly, and both pictures must agree pixel for pixel.
        font.Direction = 2;
        QStringList lines;
        TRect used;
        int tw = 0;
        int th = 0;
        CalcTextRect({"Fg"}, ExpectedBox(text, 1), font, 0, 0, true, true, false, lines, used, tw, th);
        ShowTextRect(canvas, lines, used, font, 0, 0, 0, 0);
    }
    EXPECT_EQ(InkBounds(printed), InkBounds(expected));
    // The page is converted first because images in different pixel formats may not compare equal.
    EXPECT_EQ(printed.convertToFormat(QImage::Format_RGB32), expected);
}

} // namespace
} // namespace zentrik
