#include "platform/exception.h"
#include "platform/length.h"
#include "platform/xml_node.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// The document a save of a root "R" holding the text in "V" loads into.
void LoadSavedValue(TXmlDocument& doc, const QString& text) {
    TXmlDocument written;
    written.CreateRoot("R").vecSetSonValue("V", text);
    ASSERT_TRUE(doc.LoadFromBytes(written.SaveToBytes()));
}

} // namespace

TEST(XmlChildValues, ReadCreatesMissingChildAndReturnsDefault) {
    TXmlDocument doc;
    TXmlNode root = doc.CreateRoot("LablePrint");
    EXPECT_EQ(root.vecGetSonValue("RowCount", "1"), "1");
    EXPECT_FALSE(root.NodeByName("RowCount").IsNull());
    root.vecSetSonValue("paperwidth", "80");
    EXPECT_EQ(root.vecGetSonValue("PaperWidth"), "80");
}

TEST(XmlChildValues, SetTwiceKeepsOneChildButListsAppend) {
    TXmlDocument doc;
    TXmlNode root = doc.CreateRoot("R");
    root.vecSetSonValue("A", "1");
    root.vecSetSonValue("A", "2");
    root.vecSetSonStrList("Item", {"x", "y"});
    root.vecSetSonStrList("Item", {"z"});
    EXPECT_EQ(root.NodeCount(), 4);
    EXPECT_EQ(root.vecGetSonValue("A"), "2");
    QStringList items{"first"};
    root.vecGetSonStrList("item", items);
    EXPECT_EQ(items, (QStringList{"first", "x", "y", "z"}));
}

TEST(XmlChildValues, BooleansReadTrueOnlyForOne) {
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"1", true}, {"true", false}, {" 1", false}, {"0", false}, {"-1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(BoolFromText(c.text), c.value) << c.text;
}

TEST(XmlChildValues, LengthsUseDotAndReadEitherSeparator) {
    const struct {
        const char* text;
        int64_t units;
    } cases[] = {{"80", 800000}, {"4.92", 49200}, {"-1.5", -15000}, {"0", 0},        {"12,5", 125000},
                 {"x", 0},       {".5", 5000},    {"7.", 70000},    {" +2 ", 20000}, {"-,25", -2500},
                 {"1.2.3", 0},   {"-", 0},        {".", 0},         {"1 2", 0},      {"+-1", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TextToLength(c.text).Units(), c.units) << c.text;
    EXPECT_EQ(LengthToText(Length::FromUnits(49200)), "4.92");
    EXPECT_EQ(LengthToText(Length::FromUnits(-15000)), "-1.5");
    EXPECT_EQ(LengthToText(Length::FromUnits(-1)), "-0.0001");
    EXPECT_EQ(LengthToText(Length::FromUnits(800000)), "80");
}

TEST(XmlDocument, CrLfInsideTextSurvivesSaveAndLoad) {
    TXmlDocument doc;
    doc.CreateRoot("LablePrint").vecSetSonValue("Text", "line1\r\nline2");
    const QByteArray bytes = doc.SaveToBytes();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LablePrint>\n  <Text>"));
    // As a reference, which every XML reader keeps; files that hold it raw still load.
    EXPECT_TRUE(bytes.contains("line1&#13;\nline2"));
    for (const QByteArray& stored : {bytes, QByteArray(bytes).replace("&#13;", "\r")}) {
        TXmlDocument again;
        ASSERT_TRUE(again.LoadFromBytes(stored));
        EXPECT_EQ(again.Root().vecGetSonValue("Text"), "line1\r\nline2");
    }
}

TEST(XmlDocument, FindsSectionsAtAnyDepthAndRejectsGarbage) {
    TXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromString("<a><b><ParaList><x/></ParaList></b></a>"));
    EXPECT_EQ(doc.Root().FindNode("paralist").NodeCount(), 1);
    EXPECT_TRUE(doc.Root().vecFindNode("/a/b").Name() == "b");
    EXPECT_FALSE(doc.LoadFromString("<a><b></a>"));
    EXPECT_TRUE(doc.Root().IsNull());
}

TEST(XmlDocument, FileRoundTripKeepsTextsAndAFailedSaveThrows) {
    QTemporaryDir dir;
    TXmlDocument doc;
    doc.CreateRoot("Zentrik").vecSetSonValue("PrinterName", "标签 printer\r\n2");
    const QString path = dir.filePath("a.xml");
    doc.SaveToFile(path);
    TXmlDocument again;
    ASSERT_TRUE(again.LoadFromFile(path));
    EXPECT_EQ(again.Root().vecGetSonValue("printername"), "标签 printer\r\n2");
    EXPECT_EQ(again.SaveToString(), doc.SaveToString());
    EXPECT_FALSE(again.LoadFromFile(dir.filePath("missing.xml")));
    EXPECT_THROW(doc.SaveToFile(dir.filePath("no/such/folder/a.xml")), EFileError);
}

// Texts XML 1.0 can hold stay as they are, so files read as before; the others go as Base64 and
// come back exactly, in lists too.
TEST(XmlDocument, TextsXmlCannotHoldGoAsBase64AndComeBackExactly) {
    const QChar nul(0);
    const struct {
        QString text;
        bool encoded;
    } cases[] = {
        {QStringLiteral("plain <&> 中文"), false},
        {QStringLiteral("tab\tlf\ncr\r"), false},
        {QStringLiteral("GS\x1d"
                        "field"),
         true},
        {QStringLiteral("a") + nul + QStringLiteral("b"), true},
        {QStringLiteral("\x01"), true},
        {QString(QChar(0xFFFE)), true},
        {QStringLiteral("😀"), false},
    };
    for (const auto& c : cases) {
        TXmlDocument doc;
        TXmlNode root = doc.CreateRoot("R");
        root.vecSetSonValue("Value", c.text);
        root.vecSetSonStrList("Item", {c.text});
        const QByteArray bytes = doc.SaveToBytes();
        EXPECT_EQ(bytes.contains("Encoding=\"Base64\""), c.encoded) << c.text.toStdString();
        TXmlDocument again;
        ASSERT_TRUE(again.LoadFromBytes(bytes)) << c.text.toStdString();
        EXPECT_EQ(again.Root().vecGetSonValue("Value"), c.text) << c.text.toStdString();
        QStringList items;
        again.Root().vecGetSonStrList("Item", items);
        EXPECT_EQ(items, QStringList{c.text});
        // A plain value written over an encoded one loses the mark.
        again.Root().vecSetSonValue("Value", "x");
        EXPECT_FALSE(again.SaveToBytes().contains("<Value Encoding")) << c.text.toStdString();
    }
}

TEST(XmlDocument, OldCharacterReferencesStillReadAndHalfCharactersAreRefused) {
    TXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromBytes("<R><Value>a&#01;b</Value></R>"));
    EXPECT_EQ(doc.Root().vecGetSonValue("Value"), QStringLiteral("a\x01"
                                                                 "b"));
    TXmlNode root = doc.Root();
    EXPECT_THROW(root.vecSetSonValue("Value", QString(QChar(0xD800)) + "x"), EConvertError);
    EXPECT_EQ(root.vecGetSonValue("Value"), QStringLiteral("a\x01"
                                                           "b"))
        << "the old value stays";
}

// Numbers and flags are read straight from the stored bytes when they are plain ASCII; whatever
// the text, each typed read must give what reading it as a text and converting it gives.
TEST(XmlChildValues, TypedReadsAgreeWithConvertingTheText) {
    const QString texts[] = {"12",
                             " 12 ",
                             "+5",
                             "-0",
                             "007",
                             "2147483647",
                             "2147483648",
                             "-2147483649",
                             "9223372036854775808",
                             "1,000",
                             "0x1F",
                             "1e3",
                             "12abc",
                             "",
                             "1",
                             "1.5",
                             "-,25",
                             " 1",
                             "\t-7\n",
                             QStringLiteral("\u00a012"),
                             QStringLiteral("١٢"),
                             "ab&lt;"};
    for (const QString& text : texts) {
        TXmlDocument doc;
        LoadSavedValue(doc, text);
        TXmlNode root = doc.Root();
        const QString asText = root.vecGetSonValue("V", "7");
        EXPECT_EQ(root.GetSonInt("v", "7", -1), IntFromText(asText, -1)) << text.toStdString();
        EXPECT_EQ(root.GetSonInt64("V", "7", -1), Int64FromText(asText, -1)) << text.toStdString();
        EXPECT_EQ(root.GetSonBool("V", "1"), BoolFromText(text.isEmpty() ? "1" : text)) << text.toStdString();
        EXPECT_EQ(root.GetSonLength("V", "7", Length::FromUnits(-1)),
                  TextToLength(asText, Length::FromUnits(-1)))
            << text.toStdString();
    }
}

// A text of blanks, tabs or line ends alone reads back as written, while the indentation between
// elements stays no text; a number or flag of blanks alone reads as its default, as when loading
// dropped such texts.
TEST(XmlChildValues, BlankTextsReadBackAndBlankNumbersTakeTheirDefaults) {
    const QString blanks[] = {" ", "  ", "\t", "\n", "\r\n", " \t\r\n "};
    for (const QString& text : blanks) {
        TXmlDocument doc;
        LoadSavedValue(doc, text);
        TXmlNode root = doc.Root();
        EXPECT_EQ(root.vecGetSonValue("V", "7"), text) << text.toStdString();
        EXPECT_EQ(root.GetSonInt("V", "7", -1), 7) << text.toStdString();
        EXPECT_EQ(root.GetSonInt64("V", "7", -1), 7) << text.toStdString();
        EXPECT_TRUE(root.GetSonBool("V", "1")) << text.toStdString();
        EXPECT_EQ(root.GetSonLength("V", "7", Length::FromUnits(-1)), Length::FromMm(7))
            << text.toStdString();
    }
    TXmlDocument indented;
    ASSERT_TRUE(indented.LoadFromString("<R>\n  <A>\n    <B>x</B>\n  </A>\n  <C> </C>\n</R>\n"));
    EXPECT_EQ(indented.Root().Value(), "");
    EXPECT_EQ(indented.Root().NodeByName("A").Value(), "");
    EXPECT_EQ(indented.Root().vecGetSonValue("C"), " ");
}

// A lookup through the names read beforehand finds the child a walk along the children finds:
// the first of that name in any letter case, names beyond ASCII folded as texts, children added
// since, and after a removal the children that are left.
TEST(XmlChildNames, FindWhatAWalkAlongTheChildrenFinds) {
    TXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromString(
        QStringLiteral("<R>text<Left>1</Left><LEFT>2</LEFT><!--c--><\u017Fize>3</\u017Fize>"
                       "<Size>4</Size><Top/><\u00DCnits/><\u00FCnits/></R>")));
    const pugi::xml_node raw = doc.Root().Raw();
    TXmlChildNames names(raw);
    TXmlNode named(raw, &names);
    const TXmlNode plain(raw);
    const QString lookups[] = {"left",    "Size", "SIZE", "top", QStringLiteral("\u00FCNITS"),
                               "Missing", "",     "Lef"};
    for (const QString& name : lookups)
        EXPECT_EQ(named.NodeByName(name).Raw(), plain.NodeByName(name).Raw()) << name.toStdString();
    EXPECT_EQ(named.vecGetSonValue("Added", "d"), "d");
    EXPECT_EQ(named.NodeByName("ADDED").Raw(), plain.NodeByName("added").Raw());
    EXPECT_FALSE(named.NodeByName("added").IsNull());
    named.RemoveChild(named.NodeByName("Left"));
    EXPECT_EQ(named.vecGetSonValue("left"), "2");
}

// A loaded element holds its text itself: writing it, emptying it and saving it again must keep
// exactly the new value.
TEST(XmlDocument, LoadedValuesAreRewrittenAndSavedAsWritten) {
    TXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromString("<R><A>x</A><B>y<C/>z</B><D>old</D></R>"));
    TXmlNode root = doc.Root();
    EXPECT_EQ(root.vecGetSonValue("B"), "y");
    root.vecSetSonValue("A", "new");
    root.vecSetSonValue("D", "");
    EXPECT_EQ(root.vecGetSonValue("A"), "new");
    EXPECT_EQ(root.vecGetSonValue("D", "none"), "none");
    TXmlDocument again;
    ASSERT_TRUE(again.LoadFromBytes(doc.SaveToBytes()));
    EXPECT_EQ(again.Root().vecGetSonValue("A"), "new");
    EXPECT_EQ(again.Root().vecGetSonValue("D", "none"), "none");
    EXPECT_TRUE(doc.SaveToBytes().contains("<D />"));
}

// The list written straight as text is the text of the whole tree: texts that need escapes, a
// carriage return, Base64 and nothing at all, a child without values and a list without children.
TEST(XmlListWriter, WritesTheTextTheWholeTreeSaves) {
    const QStringList values[] = {{"a&b<c>\"'", "line\r\n2"}, {"\x01", QStringLiteral("中文😀"), ""}, {}};
    for (const int children : {0, 1, 2}) {
        for (const QStringList& list : values) {
            TXmlDocument tree;
            TXmlNode items = tree.CreateRoot("Snapshot").NodeNew("Items");
            TXmlListWriter writer("Snapshot", "Items");
            for (int i = 0; i < children; ++i) {
                TXmlNode child = items.NodeNew("TItem");
                writer.NewChild("TItem");
                for (const QString& value : list) {
                    child.NodeNew("Value").SetValue(value);
                    writer.Value("Value", value);
                }
            }
            EXPECT_EQ(writer.Finish(), tree.SaveToString()) << children << list.join('|').toStdString();
        }
    }
    TXmlListWriter writer("R", "L");
    writer.NewChild("C");
    EXPECT_THROW(writer.Value("V", QString(QChar(0xD800))), EConvertError);
}
