#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace zentrik {

// One language section of a dialog: present when the loaded language file has it. Texts of a
// missing key fall back to their built-in text.
class TLanguageSection {
public:
    explicit TLanguageSection(const QString& name);
    bool Present() const { return present_; }
    QString Text(const char* key, const char* builtIn) const;
    // The texts of the key's "Item" children, in order.
    QStringList Items() const;

private:
    QString name_;
    bool present_ = false;
};

// Whether the "Language" setting chooses the Chinese texts.
bool IsChineseSetting();

// The language id of the message boxes.
uint32_t CurrentLangId();

} // namespace zentrik
