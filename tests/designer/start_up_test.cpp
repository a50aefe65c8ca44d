/*
 * Constructs a TStartUp without windows and checks that the log, settings and language globals
 * exist while it lives and are cleared when it is destroyed. The language file and Setting.ini
 * must be in the program folder before the constructor runs.
 */
#include "common/test_support.h"
#include "designer/start_up.h"
#include "designer/widget_message_box.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "label/foundation/log.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zentrik;

TEST(StartUp, CreatesLogSettingsAndTheChosenLanguageAndClearsThemAtExit) {
    test::TempProgramFolder folder;
    QDir().mkpath(folder.FilePath("Language"));
    QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/Korean.txt",
                folder.FilePath("Language/Korean.txt"));
    QFile settings(folder.FilePath("Setting.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<Zentrik><FirstRun>0</FirstRun><Language>KOREAN</Language></Zentrik>");
    // The QFile lives until the test ends, so it is closed here to put the text on disk first.
    settings.close();
    {
        TStartUp startUp;
        ASSERT_TRUE(gLog && gSet && gLang);
        EXPECT_TRUE(QDir(folder.FilePath("Log")).exists());
        EXPECT_EQ(gLang->langID, 1042u);
        EXPECT_EQ(gLang->sMsgNoData, "데이터가 없습니다");
        // 0 gives the caption of the loaded language.
        EXPECT_EQ(OkButtonCaption(0), "확인");
    }
    EXPECT_FALSE(gLog || gSet || gLang);
    EXPECT_EQ(OkButtonCaption(1033), "OK");
}
