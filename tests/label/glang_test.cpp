/*
 * Checks how TGLang picks a language file from the program's Language folder and looks up texts,
 * lists and messages in it. SelectLanguage sets the language number and loads the file; lookups
 * then go by section and key and fall back to the built-in text the caller passes. A file that is
 * absent or malformed leaves the earlier texts in place. The last test loads the shipped files and
 * compares them with the built-in messages.
 */
#include "common/test_support.h"
#include "label/foundation/glang.h"
#include "label/foundation/log.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

class LanguageTest : public ::testing::Test {
protected:
    test::TempProgramFolder folder;

    void WriteLanguageFile(const QString& name, const QByteArray& content) {
        QDir().mkpath(folder.FilePath("Language"));
        QFile file(folder.FilePath("Language/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

// The odd letter case of the section and keys, and the element without text, serve the lookup
// cases below.
const QByteArray
    kEnglish("<Lang><glang><SMSGNODATA>No data</SMSGNODATA><sMsgPara>Parameter</sMsgPara></glang>"
             "<FmMain><Caption>Designer</Caption><sMsgEmpty></sMsgEmpty></FmMain></Lang>");

} // namespace

TEST_F(LanguageTest, SectionAndKeyAreFoundIgnoringCaseAndMissingKeysKeepBuiltInTexts) {
    WriteLanguageFile("english.txt", kEnglish);
    TGLang lang;
    lang.SelectLanguage("ENGLISH");
    EXPECT_EQ(lang.langID, 1033u);
    EXPECT_EQ(lang.sMsgNoData, "No data");
    EXPECT_EQ(lang.sMsgPara, "Parameter");
    // The file has no sMsgField, so the message keeps its built-in text.
    EXPECT_EQ(lang.sMsgField, "字段");
    // An element that is present but empty counts as missing, so sMsgEmpty gives the caller's
    // text.
    const struct {
        const char* section;
        const char* key;
        const char* text;
    } cases[] = {{"FMMAIN", "caption", "Designer"},
                 {"FmMain", "sMsgMissing", "内置"},
                 {"FmMain", "sMsgEmpty", "内置"},
                 {"FmAbsent", "Caption", "内置"}};
    for (const auto& c : cases)
        EXPECT_EQ(lang.Text(c.section, c.key, "内置"), c.text) << c.section << "/" << c.key;
}

TEST_F(LanguageTest, ListsComeFromAKeysItemsOrTheSectionsOwnEntriesElseTheBuiltInList) {
    WriteLanguageFile("english.txt", "<Lang><FmList><Item>one</Item><Item>two</Item><Row>r</Row>"
                                     "<Combo><Item>a</Item></Combo><Empty/></FmList></Lang>");
    TGLang lang;
    lang.SelectLanguage("ENGLISH");
    const QStringList builtIn{"内置"};
    // Items reads the Item children inside the key's element, Entries the section's own elements
    // of that name. So "Item" has no items but two entries, "one" and "two", while "Combo" has the
    // item "a" and a single entry without text. Entries keeps such an empty text and uses the
    // built-in list when no element matches.
    const struct {
        const char* section;
        const char* key;
        QStringList items;
        QStringList entries;
    } cases[] = {{"FmList", "Item", builtIn, {"one", "two"}},
                 {"FmList", "Row", builtIn, {"r"}},
                 {"FmList", "Combo", {"a"}, {""}},
                 {"FmList", "Empty", builtIn, {""}},
                 {"FmList", "Missing", builtIn, builtIn},
                 {"FmAbsent", "Item", builtIn, builtIn}};
    for (const auto& c : cases) {
        EXPECT_EQ(lang.Items(c.section, c.key, builtIn), c.items) << c.section << "/" << c.key;
        EXPECT_EQ(lang.Entries(c.section, c.key, builtIn), c.entries) << c.section << "/" << c.key;
    }
}

TEST_F(LanguageTest, MissingOrMalformedFileKeepsThePreviousTexts) {
    QTemporaryDir logDir;
    TLog log(logDir.path());
    gLog = &log;
    WriteLanguageFile("english.txt", kEnglish);
    // Breaks off before its elements are closed, so it cannot be parsed.
    WriteLanguageFile("portugal.txt", "<Lang><GLang><sMsgNoData>Sem dados");
    TGLang lang;
    lang.SelectLanguage("ENGLISH");
    lang.SelectLanguage("KOREAN");
    // The language number changes even though no Korean file exists; the texts remain English.
    EXPECT_EQ(lang.langID, 1042u);
    EXPECT_EQ(lang.sMsgNoData, "No data");
    lang.SelectLanguage("PORTUGAL");
    gLog = nullptr;
    EXPECT_EQ(lang.langID, 2070u);
    EXPECT_EQ(lang.sMsgNoData, "No data");
    EXPECT_EQ(lang.Text("FmMain", "Caption", ""), "Designer");
    // The malformed file leaves a trace in the log, although the caller gets no exception.
    EXPECT_TRUE(QFile(log.GetFileName()).exists());
}

TEST_F(LanguageTest, WithoutAnyFileTheMessagesAreTheBuiltInTexts) {
    TGLang lang;
    lang.SelectLanguage("CHINESE");
    EXPECT_EQ(lang.langID, 2052u);
    EXPECT_EQ(lang.sMsgNoData, "数据为空");
    EXPECT_EQ(GLangMsg(&TGLang::sMsgNoData), "数据为空");
}

TEST(LanguageFiles, EveryShippedFileTranslatesEveryMessage) {
    const QString dir = QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/";
    for (const QString name : {"chinese.txt", "english.txt", "Korean.txt", "portugal.txt"}) {
        TGLang lang;
        ASSERT_NO_THROW(lang.LoadFile(dir + name)) << name.toStdString();
        for (const auto& [key, builtIn] : TGLang::BuiltInMessages()) {
            const QString text = lang.Text("GLang", key, QString());
            EXPECT_FALSE(text.isEmpty()) << name.toStdString() << " " << key.toStdString();
            // The built-in messages are the Chinese ones, so equality must hold for chinese.txt
            // and for no other file. A message left untranslated elsewhere equals the built-in
            // text and fails here.
            EXPECT_EQ(text == builtIn, name == "chinese.txt")
                << name.toStdString() << " " << key.toStdString();
        }
    }
}
