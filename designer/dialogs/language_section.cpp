/*
 * Looks up one section of the loaded language and falls back to built-in texts when there is none.
 * Presence is settled once, in the constructor, so an object made before a language switch keeps
 * its old answer; make a new one after switching.
 */
#include "designer/dialogs/language_section.h"

#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "platform/xml_node.h"

namespace zentrik {

TLanguageSection::TLanguageSection(const QString& name)
    : name_(name), present_(gLang && !gLang->FindNode(name).IsNull()) {}

QString TLanguageSection::Text(const char* key, const char* builtIn) const {
    const QString text = QString::fromUtf8(builtIn);
    return present_ ? gLang->Text(name_, QString::fromLatin1(key), text) : text;
}

QStringList TLanguageSection::Items() const {
    QStringList items;
    if (present_)
        gLang->FindNode(name_).vecGetSonStrList(QStringLiteral("Item"), items);
    return items;
}

bool IsChineseSetting() {
    // Without loaded settings the answer is true.
    return !gSet || gSet->Values().Language == QLatin1String("CHINESE");
}

uint32_t CurrentLangId() {
    return gLang ? gLang->langID : TGLang::LangIdFor(QString());
}

} // namespace zentrik
