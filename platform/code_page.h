#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zentrik {

// A text converted to the bytes of a Windows code page.
struct TCodePageBytes {
    QByteArray bytes;
    // Characters the page cannot hold; each became the replacement byte.
    int unmappable = 0;
};

// Converts text to the Windows code page codePage: "CP<n>", with 65001 meaning UTF-8 and 0 the
// Western page 1252. A character the page cannot hold becomes the replacement byte, as the Windows
// conversion puts its default character there. A page the system does not know gives nothing.
std::optional<TCodePageBytes> ToCodePage(const QString& text, int codePage, char replacement = '?');

} // namespace zentrik
