#include "platform/locale_info.h"

#include <QStringDecoder>
#include <langinfo.h>

namespace zentrik {

QString LocaleLanguage(const QLocale& locale) {
    const bool simplifiedChina =
        locale.language() == QLocale::Chinese && locale.territory() == QLocale::China;
    return simplifiedChina ? QStringLiteral("CHINESE") : QStringLiteral("ENGLISH");
}

QString UserLocaleLanguage() {
    return LocaleLanguage(QLocale::system());
}

QString SystemCodePage() {
    // QCoreApplication has applied the user's locale (setlocale) by the time anyone asks.
    const QString codeset = QString::fromLatin1(nl_langinfo(CODESET));
    return codeset.isEmpty() ? QStringLiteral("UTF-8") : codeset;
}

QString EncodingWithoutBom(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Decoding the whole text is what reveals an invalid sequence.
    [[maybe_unused]] const QString decoded = utf8(bytes);
    return utf8.hasError() ? QStringLiteral("GB18030") : QStringLiteral("UTF-8");
}

} // namespace zentrik
