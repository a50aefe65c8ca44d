/*
 * Saves label settings objects to XML, loads them back, and pins both the element names with their
 * order and the values a reader ends up with. SectionBytes writes an object under a root element
 * and LoadSection fills another object from such bytes; RoundTrip joins the two. ChildNames and
 * ChildText look at the saved bytes through pugixml instead of the document class under test, so a
 * mistake that saving and loading share still shows. Hand-written input built by Section covers
 * absent, empty and unparsable children. Many targets are filled with stale values first, because
 * loading must replace what an object held before.
 */
#include "label/settings/label_batch_gen_no_repeat.h"
#include "label/settings/label_check.h"
#include "label/settings/label_exp.h"
#include "label/settings/label_para.h"
#include "label/settings/label_save_item.h"
#include "label/settings/label_scan_set.h"
#include "label/settings/label_scan_strategy.h"
#include "label/settings/label_search_set.h"
#include "label/settings/label_sn.h"
#include "label/settings/label_sql.h"
#include "label/settings/label_txt_data.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace zentrik {
namespace {

// Save2Node is handed the root itself, so the object's fields become direct children of Section.
// ChildNames and ChildText depend on that layout.
template <typename T> QByteArray SectionBytes(const T& object) {
    TXmlDocument doc;
    object.Save2Node(doc.CreateRoot(QStringLiteral("Section")));
    return doc.SaveToBytes();
}

// The ASSERT leaves only this helper, not the test that called it. Malformed XML is therefore
// recorded as a failure, and the caller goes on with an object that was never loaded.
template <typename T> void LoadSection(T& object, const QByteArray& bytes) {
    TXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromBytes(bytes)) << doc.ErrorText().toStdString();
    object.Load4Node(doc.Root());
}

// The target is taken by value, so a caller can pass one that already holds stale data and check
// that loading replaced it, while its own copy stays as it was.
template <typename T> T RoundTrip(const T& object, T fresh) {
    LoadSection(fresh, SectionBytes(object));
    return fresh;
}

// The element names below the root, read by a plain XML parser as another program would.
QStringList ChildNames(const QByteArray& bytes, const char* below = nullptr) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    pugi::xml_node node = doc.document_element();
    // Only a direct child of the root is looked up. If it is absent, pugixml gives a null node
    // without children, so the result is an empty list and the comparison fails instead of
    // crashing.
    if (below)
        node = node.child(below);
    QStringList names;
    for (pugi::xml_node child : node.children())
        names << QString::fromUtf8(child.name());
    return names;
}

// An absent child and an empty one both give "", so whether an element was written at all has to
// be checked with ChildNames.
QString ChildText(const QByteArray& bytes, const char* name) {
    pugi::xml_document doc;
    doc.load_buffer(bytes.constData(), size_t(bytes.size()));
    return QString::fromUtf8(doc.document_element().child(name).text().get());
}

// The children are pasted in unescaped, so they must be well-formed XML already; LoadSection fails
// on anything else.
QByteArray Section(const char* children) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Section>") + children + "</Section>";
}

TEST(SettingsSections, ParaRoundTripAndOrder) {
    // The value consists mostly of characters that XML reserves. It comes back as "<a&b>" only if
    // saving escapes them and loading undoes it.
    const TLabelPara para(QStringLiteral("Code"), QStringLiteral("<a&b>"), 3);
    const QByteArray bytes = SectionBytes(para);
    EXPECT_EQ(ChildNames(bytes), QStringList({"Name", "Value", "Idx"}));
    const TLabelPara back = RoundTrip(para, TLabelPara());
    EXPECT_EQ(back.Name, "Code");
    EXPECT_EQ(back.Value, "<a&b>");
    EXPECT_EQ(back.Idx, 3);

    TLabelPara garbled(QStringLiteral("x"), QStringLiteral("y"), 9);
    // The lowercase name element still fills Name, so element names match without regard to case.
    // The absent Value clears the old "y", and "two", which is no number, turns the old 9 into 0.
    LoadSection(garbled, Section("<name>P</name><Idx>two</Idx>"));
    EXPECT_EQ(garbled.Name, "P");
    EXPECT_EQ(garbled.Value, "");
    EXPECT_EQ(garbled.Idx, 0);
}

TEST(SettingsSections, SerialNumberRoundTripAndOrder) {
    TLabelSN sn(QStringLiteral("Box"));
    sn.Prefix = QStringLiteral("P-");
    sn.Suffix = QStringLiteral("-S");
    sn.SNLen = 8;
    sn.ValueFirst = QStringLiteral("A0");
    sn.ValueStep = -2;
    sn.ValueLast = QStringLiteral("10");
    sn.ValueCur = QStringLiteral("7F");
    sn.ActionEnd = 1;
    sn.LastJump4 = true;
    sn.Style = 1;
    sn.CharsUsed = QStringLiteral("0123456789ABCDEF");
    sn.SaveCur();
    const QByteArray bytes = SectionBytes(sn);
    // UsedUp is false here and so has no child; the next test covers the case where it is written.
    EXPECT_EQ(ChildNames(bytes),
              QStringList({"Name", "Prefix", "Suffix", "SNLen", "ValueFirst", "ValueStep", "ValueLast",
                           "ValueCur", "ActionEnd", "LastJump4", "Style", "CharsUsed"}));
    // A flag is stored as "1", and that spelling matters: the tests with hand-written XML show
    // that the text "true" is read as false.
    EXPECT_EQ(ChildText(bytes, "LastJump4"), "1");
    EXPECT_EQ(ChildText(bytes, "ValueStep"), "-2");
    const TLabelSN back = RoundTrip(sn, TLabelSN());
    EXPECT_EQ(back.Name, "Box");
    EXPECT_EQ(back.Prefix, "P-");
    EXPECT_EQ(back.Suffix, "-S");
    EXPECT_EQ(back.SNLen, 8);
    EXPECT_EQ(back.ValueFirst, "A0");
    EXPECT_EQ(back.ValueStep, -2);
    EXPECT_EQ(back.ValueLast, "10");
    EXPECT_EQ(back.ValueCur, "7F");
    EXPECT_EQ(back.ActionEnd, 1);
    EXPECT_TRUE(back.LastJump4);
    EXPECT_EQ(back.Style, 1);
    EXPECT_EQ(back.CharsUsed, "0123456789ABCDEF");
    // ValueCur_o is not among the saved children, so a newly loaded object has it empty even
    // though SaveCur ran on the object that was saved.
    EXPECT_EQ(back.ValueCur_o, "");
}

// A series that printed its last value says so in a child of its own after the others, written
// only then; older files without it read as not used up.
TEST(SettingsSections, SerialNumberUsedUpMark) {
    TLabelSN sn(QStringLiteral("Box"));
    sn.ValueCur = QStringLiteral("999");
    EXPECT_FALSE(ChildNames(SectionBytes(sn)).contains("UsedUp"));
    sn.UsedUp = true;
    const QByteArray bytes = SectionBytes(sn);
    EXPECT_EQ(ChildNames(bytes).back(), "UsedUp");
    EXPECT_EQ(ChildText(bytes, "UsedUp"), "1");
    // The mark is added beside the current value and does not change it, so the last number
    // printed can still be read.
    EXPECT_EQ(ChildText(bytes, "ValueCur"), "999");

    struct Case {
        const char* children;
        bool usedUp;
    };
    for (const Case& c :
         {Case{"<ValueCur>999</ValueCur><UsedUp>1</UsedUp>", true}, Case{"<ValueCur>999</ValueCur>", false},
          Case{"<ValueCur>999</ValueCur><UsedUp>true</UsedUp>", false}}) {
        TLabelSN read;
        // Each case starts from the opposite of its expected result. Otherwise the two false cases
        // would pass even if loading never touched the flag.
        read.UsedUp = !c.usedUp;
        LoadSection(read, Section(c.children));
        EXPECT_EQ(read.UsedUp, c.usedUp) << c.children;
        EXPECT_EQ(read.ValueCur, "999") << c.children;
    }
}

TEST(SettingsSections, SerialNumberMissingAndGarbledChildren) {
    TLabelSN missing(QStringLiteral("old"));
    missing.ValueCur = QStringLiteral("77");
    // Loading does not keep a field whose child is absent but puts back its default: ValueCur goes
    // from "77" to "1", and SNLen is 5. LastJump4 is present, yet its text "true" does not count
    // as set.
    LoadSection(missing, Section("<Name>N</Name><LastJump4>true</LastJump4>"));
    EXPECT_EQ(missing.Name, "N");
    EXPECT_EQ(missing.SNLen, 5);
    EXPECT_EQ(missing.ValueStep, 1);
    EXPECT_EQ(missing.ValueFirst, "1");
    EXPECT_EQ(missing.ValueLast, "999");
    EXPECT_EQ(missing.ValueCur, "1");
    EXPECT_EQ(missing.ActionEnd, 0);
    EXPECT_FALSE(missing.LastJump4);
    EXPECT_EQ(missing.Style, 0);

    TLabelSN garbled;
    // Text that is no whole number gives the field's default, not zero: "x" leaves SNLen at 5,
    // because a length of 0 would be a different setting. An empty ValueCur is treated like an
    // absent one and becomes "1".
    LoadSection(garbled, Section("<SNLen>x</SNLen><ValueStep>1.5</ValueStep><ValueCur></ValueCur>"
                                 "<ActionEnd>end</ActionEnd><Style>?</Style>"));
    EXPECT_EQ(garbled.SNLen, 5);
    EXPECT_EQ(garbled.ValueStep, 1);
    EXPECT_EQ(garbled.ValueCur, "1");
    EXPECT_EQ(garbled.ActionEnd, 0);
    EXPECT_EQ(garbled.Style, 0);
}

TEST(SettingsSections, SqlKeepsEveryStatementLine) {
    TLabelSql sql;
    sql.DriverID = 2;
    sql.Server = QStringLiteral("db.local");
    sql.Database = QStringLiteral("Stock");
    sql.UserName = QStringLiteral("reader");
    sql.Password = QStringLiteral("pw");
    sql.BeginPos = 1;
    // RecNo has no child in the saved section, so the 17 set here is gone after the round trip and
    // the loaded object starts at 0.
    sql.RecNo = 17;
    // A stored zero must stay zero. The default used for an absent RecStep is 1, so a loader that
    // took 0 for "not given" would be caught here.
    sql.RecStep = 0;
    sql.EnableWrite = 1;
    // The empty line and the two trailing spaces are there on purpose: each line gets its own Item
    // element, an empty one included, and its whitespace must not be trimmed.
    sql.SqlRead = QStringList({"select *", "", "from items  "});
    sql.SqlWrite = QStringList({"update items set printed = 1", "where id = :id"});
    const QByteArray bytes = SectionBytes(sql);
    EXPECT_EQ(ChildNames(bytes), QStringList({"DriverID", "Server", "Database", "UserName", "Password",
                                              "BeginPos", "RecStep", "EnableWrite", "SqlRead", "SqlWrite"}));
    EXPECT_EQ(ChildNames(bytes, "SqlRead"), QStringList({"Item", "Item", "Item"}));
    TLabelSql fresh;
    // The stale line shows that the list is replaced, not appended to; otherwise four lines would
    // come back instead of three.
    fresh.SqlRead = QStringList({"stale"});
    const TLabelSql back = RoundTrip(sql, fresh);
    EXPECT_EQ(back.DriverID, 2);
    EXPECT_EQ(back.Server, "db.local");
    EXPECT_EQ(back.Database, "Stock");
    EXPECT_EQ(back.UserName, "reader");
    EXPECT_EQ(back.Password, "pw");
    EXPECT_EQ(back.BeginPos, 1);
    EXPECT_EQ(back.RecNo, 0);
    EXPECT_EQ(back.RecStep, 0);
    EXPECT_EQ(back.EnableWrite, 1);
    EXPECT_EQ(back.SqlRead, sql.SqlRead);
    EXPECT_EQ(back.SqlWrite, sql.SqlWrite);
}

TEST(SettingsSections, SqlMissingAndGarbledChildren) {
    TLabelSql missing;
    // An absent list child empties the list, while absent connection fields fall back to their
    // defaults.
    missing.SqlWrite = QStringList({"stale"});
    LoadSection(missing, Section("<DriverID>1</DriverID>"));
    EXPECT_EQ(missing.DriverID, 1);
    EXPECT_EQ(missing.Server, "127.0.0.1");
    EXPECT_EQ(missing.Database, "NorthWind");
    EXPECT_EQ(missing.UserName, TLabelSql::DefaultUserName());
    EXPECT_EQ(missing.Password, TLabelSql::DefaultPassword());
    EXPECT_EQ(missing.RecStep, 1);
    EXPECT_TRUE(missing.SqlRead.isEmpty());
    EXPECT_TRUE(missing.SqlWrite.isEmpty());

    TLabelSql garbled;
    // Here an unparsable number becomes 0 even where the default is not 0: RecStep "x" gives 0,
    // but an absent RecStep gives 1, as above. The lowercase sqlread is still found, and inside it
    // only Item elements count, so Other is skipped and "a" and "c" keep their order.
    LoadSection(garbled, Section("<DriverID>ms</DriverID><RecStep>x</RecStep><sqlread><Item>a</Item>"
                                 "<Other>b</Other><Item>c</Item></sqlread>"));
    EXPECT_EQ(garbled.DriverID, 0);
    EXPECT_EQ(garbled.RecStep, 0);
    EXPECT_EQ(garbled.SqlRead, QStringList({"a", "c"}));
}

TEST(SettingsSections, TxtDataKeepsPositionButNotItsCopy) {
    TLabelTxtData txt;
    txt.FileName = QStringLiteral("/data/lines.txt");
    txt.Delimeter = 3;
    txt.BeginPos = 1;
    txt.RecStep = 0;
    txt.CurPos = 41;
    // SavePos remembers 41 before the position moves on to 42. The file gets the live 42 and no
    // child for the remembered copy, which LoadPos later brings back in the original object.
    txt.SavePos();
    txt.CurPos = 42;
    const QByteArray bytes = SectionBytes(txt);
    EXPECT_EQ(ChildNames(bytes), QStringList({"FileName", "Delimeter", "BeginPos", "RecStep", "CurPos"}));
    const TLabelTxtData back = RoundTrip(txt, TLabelTxtData());
    EXPECT_EQ(back.FileName, "/data/lines.txt");
    EXPECT_EQ(back.Delimeter, 3);
    EXPECT_EQ(back.BeginPos, 1);
    EXPECT_EQ(back.RecStep, 0);
    EXPECT_EQ(back.CurPos, 42);
    txt.LoadPos();
    EXPECT_EQ(txt.CurPos, 41);

    TLabelTxtData missing;
    missing.RecStep = 0;
    // An absent RecStep turns the preset 0 into the default 1. In the garbled case below, the
    // unparsable text gives 0 instead, so the two must not be handled alike.
    LoadSection(missing, Section("<CurPos>5</CurPos>"));
    EXPECT_EQ(missing.RecStep, 1);
    EXPECT_EQ(missing.CurPos, 5);
    TLabelTxtData garbled;
    LoadSection(garbled, Section("<RecStep>one</RecStep><CurPos>-</CurPos>"));
    EXPECT_EQ(garbled.RecStep, 0);
    EXPECT_EQ(garbled.CurPos, 0);
}

TEST(SettingsSections, SaveItemValueIsNotStored) {
    TLabelSaveItem item(QStringLiteral("SN_200"), QStringLiteral("Serial"), QStringLiteral("[#$No$#]"));
    // Value is filled so that its absence from the children, and the empty value after loading,
    // prove it is left out on purpose and not just empty.
    item.Value = QStringLiteral("00001");
    const QByteArray bytes = SectionBytes(item);
    EXPECT_EQ(ChildNames(bytes), QStringList({"FieldName", "Caption", "Text"}));
    const TLabelSaveItem back = RoundTrip(item, TLabelSaveItem());
    EXPECT_EQ(back.FieldName, "SN_200");
    EXPECT_EQ(back.Caption, "Serial");
    EXPECT_EQ(back.Text, "[#$No$#]");
    EXPECT_EQ(back.Value, "");
}

TEST(SettingsSections, ScanAndSearchSettings) {
    TLabelScanSet scan;
    scan.ParaName = QStringLiteral("Code");
    scan.EnableCom = 1;
    scan.ComPort = 2;
    scan.ComBaud = 4;
    scan.RepeatCnt = 3;
    // Both characters are XML markup and need escaping on the way out, or the section would not
    // parse again.
    scan.Prefix = QStringLiteral("<");
    scan.Suffix = QStringLiteral(">");
    scan.IsSave = 1;
    scan.FileName = QStringLiteral("scans.txt");
    const QByteArray scanBytes = SectionBytes(scan);
    EXPECT_EQ(ChildNames(scanBytes), QStringList({"ParaName", "EnableCom", "ComPort", "ComBaud", "RepeatCnt",
                                                  "Prefix", "Suffix", "IsSave", "FileName"}));
    const TLabelScanSet scanBack = RoundTrip(scan, TLabelScanSet());
    EXPECT_EQ(scanBack.ParaName, "Code");
    EXPECT_EQ(scanBack.EnableCom, 1);
    EXPECT_EQ(scanBack.ComPort, 2);
    EXPECT_EQ(scanBack.ComBaud, 4);
    EXPECT_EQ(scanBack.RepeatCnt, 3);
    EXPECT_EQ(scanBack.Prefix, "<");
    EXPECT_EQ(scanBack.Suffix, ">");
    EXPECT_EQ(scanBack.IsSave, 1);
    EXPECT_EQ(scanBack.FileName, "scans.txt");

    TLabelSearchSet search;
    search.TableIndex = 1;
    search.FieldName = QStringLiteral("EAN");
    search.EnableCom = 1;
    search.ComPort = 5;
    search.ComBaud = 1;
    search.RepeatCnt = 2;
    const QByteArray searchBytes = SectionBytes(search);
    EXPECT_EQ(ChildNames(searchBytes),
              QStringList({"TableIndex", "FieldName", "EnableCom", "ComPort", "ComBaud", "RepeatCnt"}));
    const TLabelSearchSet searchBack = RoundTrip(search, TLabelSearchSet());
    EXPECT_EQ(searchBack.TableIndex, 1);
    EXPECT_EQ(searchBack.FieldName, "EAN");
    EXPECT_EQ(searchBack.EnableCom, 1);
    EXPECT_EQ(searchBack.ComPort, 5);
    EXPECT_EQ(searchBack.ComBaud, 1);
    EXPECT_EQ(searchBack.RepeatCnt, 2);

    TLabelScanSet scanGarbled;
    // The two numbers fall back differently: an unparsable RepeatCnt becomes 1, so there is still
    // one repeat, while ComPort becomes 0.
    LoadSection(scanGarbled, Section("<RepeatCnt>many</RepeatCnt><ComPort>x</ComPort>"));
    EXPECT_EQ(scanGarbled.RepeatCnt, 1);
    EXPECT_EQ(scanGarbled.ComPort, 0);
    TLabelSearchSet searchMissing;
    searchMissing.RepeatCnt = 7;
    // Even a section without children resets the object: the 7 set before is replaced by 1.
    LoadSection(searchMissing, Section(""));
    EXPECT_EQ(searchMissing.RepeatCnt, 1);
    EXPECT_EQ(searchMissing.FieldName, "");
}

TEST(SettingsSections, ScanStrategyWithItems) {
    TLabelScanStrategy strategy;
    strategy.Enable = true;
    strategy.DivideCnt = 2;
    strategy.DivideStyle = 1;
    strategy.DivideSeparator = 2;
    // The arguments are Idx, Len and ParaName in that order, as the checks on the second item
    // show.
    strategy.StrategyItems.emplace_back(0, 4, QStringLiteral("Part"));
    strategy.StrategyItems.emplace_back(1, 6, QStringLiteral("Lot"));
    const QByteArray bytes = SectionBytes(strategy);
    EXPECT_EQ(ChildNames(bytes),
              QStringList({"Enable", "DivideCnt", "DivideStyle", "DivideSeparator", "StrategyItems"}));
    // Items are saved under their type name, though loading accepts other names too, as the
    // hand-written test shows.
    EXPECT_EQ(ChildNames(bytes, "StrategyItems"),
              QStringList({"TLabelScanStrategyItem", "TLabelScanStrategyItem"}));
    TLabelScanStrategy fresh;
    fresh.StrategyItems.emplace_back(9, 9, QStringLiteral("stale"));
    const TLabelScanStrategy back = RoundTrip(strategy, fresh);
    EXPECT_TRUE(back.Enable);
    EXPECT_EQ(back.DivideCnt, 2);
    EXPECT_EQ(back.DivideStyle, 1);
    EXPECT_EQ(back.DivideSeparator, 2);
    // This has to stop the test when the size is wrong, since the lines below index the vector
    // without a check. Two items also prove that the stale one was dropped.
    ASSERT_EQ(back.StrategyItems.size(), 2u);
    EXPECT_EQ(back.StrategyItems[1].Idx, 1);
    EXPECT_EQ(back.StrategyItems[1].Len, 6);
    EXPECT_EQ(back.StrategyItems[1].ParaName, "Lot");
}

TEST(SettingsSections, ScanStrategyHandWritten) {
    TLabelScanStrategy anyNames;
    // Whatever its name, each child of StrategyItems becomes an item, so A and the empty B make
    // two. B has nothing inside and gets an empty ParaName. In A the unparsable Len becomes 0,
    // while the unparsable DivideCnt falls back to 1.
    LoadSection(anyNames,
                Section("<Enable>true</Enable><DivideCnt>z</DivideCnt><StrategyItems>"
                        "<A><Idx>3</Idx><Len>x</Len><ParaName>P</ParaName></A><B/></StrategyItems>"));
    EXPECT_FALSE(anyNames.Enable);
    EXPECT_EQ(anyNames.DivideCnt, 1);
    ASSERT_EQ(anyNames.StrategyItems.size(), 2u);
    EXPECT_EQ(anyNames.StrategyItems[0].Idx, 3);
    EXPECT_EQ(anyNames.StrategyItems[0].Len, 0);
    EXPECT_EQ(anyNames.StrategyItems[0].ParaName, "P");
    EXPECT_EQ(anyNames.StrategyItems[1].ParaName, "");

    TLabelScanStrategy noItems;
    // Without a StrategyItems child the list must end up empty, not keep the item put in here.
    noItems.StrategyItems.emplace_back(1, 1, QStringLiteral("stale"));
    LoadSection(noItems, Section("<Enable>1</Enable>"));
    EXPECT_TRUE(noItems.Enable);
    EXPECT_TRUE(noItems.StrategyItems.empty());
}

TEST(SettingsSections, BatchGeneratorSettings) {
    TLabelBatchGenNoRepeat batch;
    batch.FieldIndex = 3;
    batch.Prefix1 = QStringLiteral("a");
    batch.Prefix2 = QStringLiteral("b");
    batch.Prefix3 = QStringLiteral("c");
    batch.Suffix1 = QStringLiteral("d");
    batch.Suffix2 = QStringLiteral("e");
    batch.Suffix3 = QStringLiteral("f");
    batch.IsDate1 = 1;
    batch.IsDate2 = 1;
    batch.DateFmt1 = 8;
    batch.DateFmt2 = 2;
    batch.SNLen = 7;
    batch.ValueFirst = QStringLiteral("A");
    batch.ValueStep = 3;
    batch.Count = 250;
    batch.Style = 4;
    batch.CharsUsed = QStringLiteral("AB");
    const QByteArray bytes = SectionBytes(batch);
    EXPECT_EQ(ChildNames(bytes),
              QStringList({"FieldIndex", "Prefix1", "Prefix2", "Prefix3", "Suffix1", "Suffix2", "Suffix3",
                           "IsDate1", "IsDate2", "DateFmt1", "DateFmt2", "SNLen", "ValueFirst", "ValueStep",
                           "Count", "Style", "CharsUsed"}));
    const TLabelBatchGenNoRepeat back = RoundTrip(batch, TLabelBatchGenNoRepeat());
    EXPECT_EQ(back.FieldIndex, 3);
    // The six fields hold different letters, so joining them checks all at once: two swapped or
    // lost values would change "abcdef".
    EXPECT_EQ(back.Prefix1 + back.Prefix2 + back.Prefix3 + back.Suffix1 + back.Suffix2 + back.Suffix3,
              "abcdef");
    EXPECT_EQ(back.IsDate1, 1);
    EXPECT_EQ(back.IsDate2, 1);
    EXPECT_EQ(back.DateFmt1, 8);
    EXPECT_EQ(back.DateFmt2, 2);
    EXPECT_EQ(back.SNLen, 7);
    EXPECT_EQ(back.ValueFirst, "A");
    EXPECT_EQ(back.ValueStep, 3);
    EXPECT_EQ(back.Count, 250);
    EXPECT_EQ(back.Style, 4);
    EXPECT_EQ(back.CharsUsed, "AB");

    TLabelBatchGenNoRepeat garbled;
    // Numbers with a default other than zero return to it, whether the text is a word, empty or a
    // lone sign: SNLen 5, Count 100, ValueStep 1. The flag IsDate1 reads "yes" as 0, and
    // ValueFirst, which is absent, becomes "1".
    LoadSection(garbled,
                Section("<SNLen>long</SNLen><Count></Count><ValueStep>+</ValueStep><IsDate1>yes</IsDate1>"));
    EXPECT_EQ(garbled.SNLen, 5);
    EXPECT_EQ(garbled.Count, 100);
    EXPECT_EQ(garbled.ValueStep, 1);
    EXPECT_EQ(garbled.IsDate1, 0);
    EXPECT_EQ(garbled.ValueFirst, "1");
}

TEST(SettingsSections, ExpressionAndCheck) {
    TLabelExp exp;
    exp.Name = QStringLiteral("E1");
    exp.CacuAction = QStringLiteral("CheckSum_Mod10");
    exp.ParaA = QStringLiteral("[#?E2?#]1");
    exp.ParaB = QStringLiteral("b");
    exp.ParaC = QStringLiteral("c");
    // Unlike the Value of a save item, these results are part of the saved section and must come
    // back with the expression.
    exp.ParaA_Value = QStringLiteral("av");
    exp.ParaB_Value = QStringLiteral("bv");
    exp.ParaC_Value = QStringLiteral("cv");
    exp.Value = QStringLiteral("7");
    exp.SonExps = QStringLiteral("E2;E3");
    const QByteArray expBytes = SectionBytes(exp);
    EXPECT_EQ(ChildNames(expBytes),
              QStringList({"Name", "CacuAction", "ParaA", "ParaB", "ParaC", "ParaA_Value", "ParaB_Value",
                           "ParaC_Value", "Value", "SonExps"}));
    const TLabelExp expBack = RoundTrip(exp, TLabelExp());
    EXPECT_EQ(expBack.Name, "E1");
    EXPECT_EQ(expBack.CacuAction, "CheckSum_Mod10");
    EXPECT_EQ(expBack.ParaA + expBack.ParaB + expBack.ParaC, "[#?E2?#]1bc");
    EXPECT_EQ(expBack.ParaA_Value + expBack.ParaB_Value + expBack.ParaC_Value, "avbvcv");
    EXPECT_EQ(expBack.Value, "7");
    EXPECT_EQ(expBack.SonExps, "E2;E3");

    TLabelCheck check;
    check.Name = QStringLiteral("C1");
    check.CheckAction = QStringLiteral("Check_Length");
    check.ParaA = QStringLiteral("[#$No$#]");
    check.MinV = QStringLiteral("3");
    check.MaxV = QStringLiteral("8");
    check.ParaA_Value = QStringLiteral("00001");
    const QByteArray checkBytes = SectionBytes(check);
    EXPECT_EQ(ChildNames(checkBytes),
              QStringList({"Name", "CheckAction", "ParaA", "MinV", "MaxV", "ParaA_Value"}));
    const TLabelCheck checkBack = RoundTrip(check, TLabelCheck());
    EXPECT_EQ(checkBack.Name, "C1");
    EXPECT_EQ(checkBack.CheckAction, "Check_Length");
    EXPECT_EQ(checkBack.ParaA, "[#$No$#]");
    // Both limits are strings, so this joins "3" and "8" to "38" and does not add them.
    EXPECT_EQ(checkBack.MinV + checkBack.MaxV, "38");
    EXPECT_EQ(checkBack.ParaA_Value, "00001");

    TLabelExp missing;
    missing.Value = QStringLiteral("old");
    // The uppercase element still sets Name, and the old Value is cleared because its child is
    // absent.
    LoadSection(missing, Section("<NAME>E</NAME>"));
    EXPECT_EQ(missing.Name, "E");
    EXPECT_EQ(missing.Value, "");
    EXPECT_EQ(missing.CacuAction, "");
}

} // namespace
} // namespace zentrik
