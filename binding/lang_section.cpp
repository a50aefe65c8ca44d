#include "binding/lang_section.h"

#include "label/foundation/glang.h"

namespace zentrik {

bool TLangSection::Exists() const {
    return gLang && !gLang->FindNode(name_).IsNull();
}

QString TLangSection::Text(const char* key, const QString& builtIn) const {
    return gLang ? gLang->Text(name_, QString::fromLatin1(key), builtIn) : builtIn;
}

QStringList TLangSection::Items(const char* key) const {
    QStringList items;
    if (!gLang)
        return items;
    if (*key)
        return gLang->Items(name_, QString::fromLatin1(key), {});
    const TXmlNode node = gLang->FindNode(name_);
    if (!node.IsNull())
        node.vecGetSonStrList(QStringLiteral("Item"), items);
    return items;
}

} // namespace zentrik
