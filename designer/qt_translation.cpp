/*
 * Swaps Qt's own translation for the one that fits the language setting: the old translator is
 * removed first, then a new one is loaded and installed.
 */
#include "designer/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace zentrik {

namespace {

// Qt translates Portuguese only in its Brazilian form.
QString QtLocaleName(const QString& language) {
    if (language == QLatin1String("ENGLISH"))
        return QString();
    if (language == QLatin1String("PORTUGAL"))
        return QStringLiteral("pt_BR");
    if (language == QLatin1String("KOREAN"))
        return QStringLiteral("ko");
    // Any other value, not just Chinese, gets the Chinese texts.
    return QStringLiteral("zh_CN");
}

} // namespace

void SelectQtTranslation(const QString& language) {
    // The application is the translator's parent and may delete it first; the QPointer then turns
    // null, so no second delete follows.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    const QString name = QtLocaleName(language);
    if (name.isEmpty() || !QCoreApplication::instance())
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_") + name,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
}

} // namespace zentrik
