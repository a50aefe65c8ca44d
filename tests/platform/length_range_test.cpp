/*
 * Numbers beyond the accepted range make TextToLength return the given default and clear ok.
 */
#include "platform/length.h"

#include <gtest/gtest.h>

using namespace zentrik;

TEST(LengthText, HugeNumbersReadAsTheFallback) {
    // The last is about -1e17 units, which int64_t could hold, so the limit is tighter than the
    // type's.
    const QString cases[] = {QString(400, '9'), "1" + QString(20, '0'), "-" + QString(13, '9') + ".5"};
    for (const QString& text : cases) {
        bool ok = true;
        EXPECT_EQ(TextToLength(text, Length::FromMm(7), &ok), Length::FromMm(7)) << text.toStdString();
        EXPECT_FALSE(ok);
    }
    EXPECT_EQ(TextToLength("1000000000000").Units(), 10000000000000000);
}
