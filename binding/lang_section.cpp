/*
 * Looks up texts in one named section of the global language object and falls back to the caller's
 * built-in text or list while there is no such object. gLang is read again on each call, so a
 * section object keeps no texts of its own.
 */
#include "binding/lang_section.h"

#include "label/foundation/glang.h"
#include "label/foundation/gset.h"

#include <QLabel>

namespace zentrik {

bool TLangSection::Exists() const {
    return gLang && !gLang->FindNode(name_).IsNull();
}

QString TLangSection::Text(const QString& key, const QString& builtIn) const {
    return gLang ? gLang->Text(name_, key, builtIn) : builtIn;
}

QStringList TLangSection::Items(const QString& key, const QStringList& builtIn) const {
    return gLang ? gLang->Items(name_, key, builtIn) : builtIn;
}

QStringList TLangSection::Entries(const QString& name, const QStringList& builtIn) const {
    return gLang ? gLang->Entries(name_, name, builtIn) : builtIn;
}

void SetCaptions(const TLangSection& section, const std::vector<TLangCaption>& captions) {
    for (const TLangCaption& caption : captions)
        caption.label->setText(section.Text(caption.key, caption.builtIn));
}

// Missing settings count as Chinese, which agrees with the built-in texts.
bool IsChineseSetting() {
    return !gSet || gSet->Values().Language == QLatin1String("CHINESE");
}

uint32_t CurrentLangId() {
    return gLang ? gLang->langID : TGLang::LangIdFor(QString());
}

} // namespace zentrik
