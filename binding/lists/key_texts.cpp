/*
 * Looks texts up by key, the language file's text taking precedence over the built-in one. The
 * constructor stores the built-ins and calls Update, which fills texts_ from both.
 */
#include "binding/lists/key_texts.h"

#include "binding/lang_section.h"

#include <stdexcept>

namespace zentrik {

TKeyTexts::TKeyTexts(QString section, std::initializer_list<std::pair<const char*, const char*>> builtIns)
    : section_(std::move(section)) {
    for (const auto& [key, text] : builtIns)
        builtIns_.insert(QString::fromLatin1(key), QString::fromUtf8(text));
    Update();
}

QString TKeyTexts::operator()(const QString& key) const {
    const auto found = texts_.constFind(key);
    if (found == texts_.constEnd())
        throw std::logic_error("unknown text key " + key.toStdString());
    return *found;
}

void TKeyTexts::Update() {
    const TLangSection section(section_);
    texts_.clear();
    // Looping over the built-ins limits texts_ to their keys; others in the language file are
    // ignored.
    for (auto it = builtIns_.cbegin(); it != builtIns_.cend(); ++it)
        texts_.insert(it.key(), section.Text(it.key(), it.value()));
}

} // namespace zentrik
