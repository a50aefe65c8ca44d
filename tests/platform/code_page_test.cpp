/*
 * Checks ToCodePage against a table of texts, code pages and expected bytes in hex. A character
 * the page lacks becomes 3f and is counted.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

using namespace zentrik;

namespace {

struct TCase {
    const char* text;
    int codePage;
    const char* hex;
    int unmappable;
};

class CodePage : public testing::TestWithParam<TCase> {};

} // namespace

TEST_P(CodePage, ConvertsAndCountsWhatThePageCannotHold) {
    const TCase c = GetParam();
    const auto result = ToCodePage(QString::fromUtf8(c.text), c.codePage);
    // Ends the test here, since an empty result must not be dereferenced.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->bytes.toHex(), QByteArray(c.hex));
    EXPECT_EQ(result->unmappable, c.unmappable);
}

// Page 0 gives the same bytes as 1252. The emoji, two UTF-16 units, counts once.
INSTANTIATE_TEST_SUITE_P(Table, CodePage,
                         testing::Values(TCase{"Жд", 1251, "c6e4", 0}, TCase{"a中b", 1251, "613f62", 1},
                                         TCase{"é€", 0, "e980", 0}, TCase{"é€", 1252, "e980", 0},
                                         TCase{"中x", 936, "d6d078", 0}, TCase{"中", 65001, "e4b8ad", 0},
                                         TCase{"Ä😀", 437, "8e3f", 1}, TCase{"", 1251, "", 0}));

TEST(CodePage, UnknownPageGivesNothing) {
    EXPECT_FALSE(ToCodePage("x", 99999).has_value());
    EXPECT_FALSE(ToCodePage("x", -1).has_value());
}
