/*
 * Checks the language chosen from a locale and the encoding picked for text without a byte order
 * mark.
 */
#include "platform/locale_info.h"

#include <gtest/gtest.h>

using namespace zentrik;

TEST(LocaleInfo, FirstRunLanguageIsChineseOnlyForChinaChinese) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {{"zh_CN", "CHINESE"}, {"zh_TW", "ENGLISH"}, {"zh_SG", "ENGLISH"},
                 {"en_US", "ENGLISH"}, {"ko_KR", "ENGLISH"}, {"C", "ENGLISH"}};
    for (const auto& c : cases)
        EXPECT_EQ(LocaleLanguage(QLocale(c.locale)), c.language) << c.locale;
}

TEST(LocaleInfo, TextWithoutBomIsUtf8WhenValidElseGb18030) {
    EXPECT_EQ(EncodingWithoutBom("plain ascii"), "UTF-8");
    EXPECT_EQ(EncodingWithoutBom(QString("条码").toUtf8()), "UTF-8");
    // 0xCC opens a two-byte UTF-8 sequence, but 0xF5 is no continuation byte, so the text is not
    // valid UTF-8.
    EXPECT_EQ(EncodingWithoutBom("\xCC\xF5\xC2\xEB"), "GB18030"); // 条码 in GB18030
    EXPECT_FALSE(SystemCodePage().isEmpty());
}
