/*
 * Checks that Trim removes spaces and control characters from both ends, keeps those inside, and
 * leaves the wide space U+3000 alone.
 */
#include "label/foundation/trim.h"

#include <gtest/gtest.h>

using namespace zentrik;

TEST(Trim, CutsBlanksAndControlCharactersAtBothEndsOnly) {
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"   ", ""},
        {" \t\r\n a b \x1f", "a b"},
        {QString(QChar(0x3000)) + "x", QString(QChar(0x3000)) + "x"},
        {"\x01x\x02y\x03", "x\x02y"},
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(Trim(text), trimmed) << text.toStdString();
}
