/*
 * Checks how TGSET reads, repairs and writes the program's settings, kept as XML in Setting.ini.
 * Constructing a TGSET reads the file, fills in defaults and writes the result back, so many tests
 * prepare a file, construct the object and look at both its values and the file. Later edits go
 * through Change, which alters the values in memory, and reach the file with WriteSetting. A
 * separate XML reader checks the written file independently of the settings code.
 */
#include "common/test_support.h"
#include "label/foundation/gset.h"
#include "label/foundation/log.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// The root's name and its children with their texts, read without our XML layer.
Pairs ReadAsStranger(const QString& path, QString* rootName = nullptr) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    Pairs children;
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // The depth is raised here for every start element, even when the rest of the condition
        // fails, so the branch below sees the new value. For <Zentrik><SvrPort>10086 the root
        // gives 1 and SvrPort gives 2, and the text is stored at depth 2. Anything deeper is
        // ignored, so a filled PathItems would show as an empty text.
        if (xml.isStartElement() && ++depth == 1 && rootName)
            *rootName = xml.name().toString();
        else if (xml.isStartElement() && depth == 2)
            children.emplace_back(xml.name().toString(), QString());
        else if (xml.isCharacters() && depth == 2 && !xml.isWhitespace())
            children.back().second = xml.text().toString();
        else if (xml.isEndElement())
            --depth;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return children;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in for the system's language, so a first start gives the same result on every machine.
QString English() {
    return "ENGLISH";
}
QString Chinese() {
    return "CHINESE";
}

class SettingsTest : public ::testing::Test {
protected:
    test::TempProgramFolder folder;
    // Initialised from folder, which therefore has to be declared first.
    QString path = folder.FilePath("Setting.ini");
};

} // namespace

TEST_F(SettingsTest, FirstStartWritesDefaultsInOrderWithTheLocaleLanguage) {
    for (const auto& [locale, language] : {std::pair{&Chinese, "CHINESE"}, std::pair{&English, "ENGLISH"}}) {
        // Without the file each round is a first start again; otherwise the second would read the
        // language written by the first.
        QFile::remove(path);
        TGSET settings(path, locale);
        QString root;
        // FirstRun is already "0": the first start marks itself as done in the same write.
        const Pairs expected{{"AutoRun", "0"},    {"SvrPort", "10086"},   {"Language", language},
                             {"FirstRun", "0"},   {"HideRepeatCnt", "0"}, {"IsDefPrinter", "1"},
                             {"PrinterName", ""}, {"PathItems", ""}};
        EXPECT_EQ(ReadAsStranger(path, &root), expected);
        EXPECT_EQ(root, "Zentrik");
        EXPECT_TRUE(ReadFile(path).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        EXPECT_EQ(settings.Values().Language, language);
    }
}

TEST_F(SettingsTest, GarbageValuesReadAsDefaultsAndStartUpGoesOn) {
    WriteFile(path,
              "<Zentrik><AutoRun>1</AutoRun><SvrPort>port</SvrPort><Language>KOREAN</Language>"
              "<FirstRun>x</FirstRun><HideRepeatCnt>maybe</HideRepeatCnt><IsDefPrinter>yes</IsDefPrinter>"
              "</Zentrik>");
    TGSET settings(path, English);
    const TSettingValues v = settings.Values();
    EXPECT_EQ(v.AutoRun, "1");
    EXPECT_EQ(v.SvrPort, 10086);
    EXPECT_EQ(v.FirstRun, 0);
    EXPECT_EQ(v.Language, "ENGLISH"); // the unreadable FirstRun counts as a first run
    EXPECT_FALSE(v.HideRepeatCnt);
    EXPECT_FALSE(v.IsDefPrinter);
}

TEST_F(SettingsTest, HideRepeatCntIsWrittenMinusOneAndReadStrictly) {
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"-1", true}, {"1", true},      {"2", true}, {"true", true}, {"TRUE", true},
                 {"0", false}, {"False", false}, {"", false}, {"yes", false}};
    for (const auto& c : cases) {
        // FirstRun is set to 0 so that the start is not taken for a first run.
        WriteFile(path, QByteArray("<Zentrik><FirstRun>0</FirstRun><HideRepeatCnt>") + c.text +
                            "</HideRepeatCnt></Zentrik>");
        TGSET settings(path, English);
        EXPECT_EQ(settings.Values().HideRepeatCnt, c.value) << c.text;
    }
    TGSET settings(path, English);
    // The file still holds "yes" from the last case, so the value starts as false and the -1 below
    // comes from this change.
    settings.Change([](TSettingValues& v) { v.HideRepeatCnt = true; });
    settings.WriteSetting();
    EXPECT_TRUE(ReadFile(path).contains("<HideRepeatCnt>-1</HideRepeatCnt>"));
    settings.ReadSetting();
    EXPECT_TRUE(settings.Values().HideRepeatCnt);
}

TEST_F(SettingsTest, ShortNamesSurviveAWriteAndReadAnyChildName) {
    // PathItems sits one level deeper than TGSET writes it, one entry has another element name,
    // and the second entry's fields differ in letter case. All of it is still read.
    WriteFile(path, "<Zentrik><FirstRun>0</FirstRun><Language>PORTUGAL</Language><Other><PathItems>"
                    "<TPathItem><Name>box</Name><Path>/labels/box.zlt</Path></TPathItem>"
                    "<Item><name>ship</name><PATH>/labels/ship.zlt</PATH></Item>"
                    "</PathItems></Other></Zentrik>");
    TGSET settings(path, English);
    const QList<TPathItem> expected{{"box", "/labels/box.zlt"}, {"ship", "/labels/ship.zlt"}};
    EXPECT_EQ(settings.Values().PathItems, expected);
    EXPECT_EQ(settings.Values().Language, "PORTUGAL");
    // Constructing the object has already rewritten the file in its own form, with TPathItem
    // elements and two spaces of indent per level.
    EXPECT_TRUE(ReadFile(path).contains("<PathItems>\n    <TPathItem>\n      <Name>box</Name>\n"
                                        "      <Path>/labels/box.zlt</Path>\n    </TPathItem>\n"));
    TGSET again(path, English);
    EXPECT_EQ(again.Values().PathItems, expected);
}

TEST_F(SettingsTest, MalformedFileIsKeptAsBadLoggedAndReadAsMissing) {
    QTemporaryDir logDir;
    TLog log(logDir.path());
    gLog = &log;
    const QByteArray broken("<Zentrik><PathItems><TPathItem><Name>box</Name>");
    WriteFile(path, broken);
    TGSET settings(path, English);
    gLog = nullptr;
    // The copy holds the broken bytes unchanged, so the user's data can still be recovered by
    // hand.
    EXPECT_EQ(ReadFile(path + ".bad"), broken);
    EXPECT_EQ(settings.Values().SvrPort, 10086);
    EXPECT_EQ(settings.Values().Language, "ENGLISH");
    // Eight children are the full set of defaults, so the malformed file has been replaced by a
    // fresh one.
    EXPECT_EQ(ReadAsStranger(path).size(), 8u);
    EXPECT_TRUE(ReadFile(log.GetFileName()).contains("Malformed settings file"));
}

TEST_F(SettingsTest, FileWithAnotherRootGivesDefaultsAndIsKept) {
    WriteFile(path, "<LablePrint><SvrPort>9000</SvrPort></LablePrint>");
    TGSET settings(path, English);
    // The 9000 is not taken over, although the element's name fits: the root has to be Zentrik.
    EXPECT_EQ(settings.Values().SvrPort, 10086);
    EXPECT_TRUE(QFile::exists(path + ".bad"));
}

TEST_F(SettingsTest, AnEmptyFileGivesDefaultsWithoutABadCopy) {
    WriteFile(path, "");
    TGSET settings(path, English);
    EXPECT_EQ(settings.Values().FirstRun, 0);
    // An empty file has nothing worth keeping, so no copy is made.
    EXPECT_FALSE(QFile::exists(path + ".bad"));
}

TEST_F(SettingsTest, ARereadBetweenAChangeAndItsWriteKeepsTheChange) {
    TGSET settings(path, English);
    settings.Change([](TSettingValues& v) { v.PathItems = {TPathItem("box", "/box.zlt")}; });
    // As a print-service request re-reads the file on its thread before the change is written.
    settings.ReadSetting();
    // A change that is not yet written wins over the file, so the reread does not discard it.
    EXPECT_EQ(settings.Values().PathItems.size(), 1);
    settings.WriteSetting();
    // A second object reads the file afresh, which proves that the change was written and not just
    // held in memory.
    EXPECT_EQ(TGSET(path, English).Values().PathItems.size(), 1);
    // Once written, a reread takes the file again, with what others wrote into it.
    TGSET other(path, English);
    // The second object plays another writer of the same file. The first has nothing unwritten by
    // now, so its reread takes over the 3000.
    other.Change([](TSettingValues& v) { v.SvrPort = 3000; });
    other.WriteSetting();
    settings.ReadSetting();
    EXPECT_EQ(settings.Values().SvrPort, 3000);
}

TEST_F(SettingsTest, ReadersHoldTheirOwnCopy) {
    TGSET settings(path, English);
    settings.Change([](TSettingValues& v) { v.PathItems.append(TPathItem("a", "/a.zlt")); });
    // Values hands out a copy, so a reader can go on using its list while another change clears
    // the original.
    const TSettingValues copy = settings.Values();
    settings.Change([](TSettingValues& v) { v.PathItems.clear(); });
    EXPECT_EQ(copy.PathItems.size(), 1);
    EXPECT_TRUE(settings.Values().PathItems.isEmpty());
}
