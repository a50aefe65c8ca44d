#include "binding/lists/key_texts.h"

#include "label/foundation/glang.h"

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
    texts_ = builtIns_;
    if (!gLang)
        return;
    for (auto it = texts_.begin(); it != texts_.end(); ++it)
        *it = gLang->Text(section_, it.key(), builtIns_.value(it.key()));
}

} // namespace zentrik
