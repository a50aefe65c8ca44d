#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace zentrik {

// The "Language" setting a first run chooses for a locale: "CHINESE" for Simplified Chinese as
// used in China (zh_CN), else "ENGLISH".
QString LocaleLanguage(const QLocale& locale);
// The same for the user's locale.
QString UserLocaleLanguage();

// The character set of the user's locale (e.g. "UTF-8", "GB18030"): the encoding of text files
// the program writes without a byte-order mark.
QString SystemCodePage();

// The encoding of text bytes that carry no byte-order mark: UTF-8 when they are valid UTF-8,
// else GB18030.
QString EncodingWithoutBom(const QByteArray& bytes);

} // namespace zentrik
