#include <QStringList>
#include <gtest/gtest.h>

// A failed comparison of Qt strings shows their text, not the bytes of the objects.
TEST(QtPrinters, StringsPrintAsQuotedText) {
    EXPECT_EQ(testing::PrintToString(QString("r")), "\"r\"");
    EXPECT_EQ(testing::PrintToString(QString("a\"b\n")), "\"a\\\"b\\n\"");
    EXPECT_EQ(testing::PrintToString(QByteArray("r\0", 2)), "\"r\\0\"");
    EXPECT_EQ(testing::PrintToString(QByteArray("\xff")), "\"\\xFF\"");
    EXPECT_EQ(testing::PrintToString(QStringList{"a", "b"}), "{ \"a\", \"b\" }");
}
