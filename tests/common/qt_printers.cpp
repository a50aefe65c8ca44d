/*
 * Hands both string types to GoogleTest's std::string printer, which adds the quotes and escapes.
 */
#include "common/qt_printers.h"

#include <gtest/gtest.h>
#include <string>

void PrintTo(const QString& value, std::ostream* os) {
    *os << testing::PrintToString(value.toStdString());
}

void PrintTo(const QByteArray& value, std::ostream* os) {
    *os << testing::PrintToString(value.toStdString());
}
