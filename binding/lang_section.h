#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QLabel;

namespace zentrik {

// One section of the loaded language file, as a window's UpdateMsg reads it: a window changes
// nothing when the section is missing, and a missing key gives the built-in text. Without a
// language object every text is the built-in one.
class TLangSection {
public:
    explicit TLangSection(const QString& name) : name_(name) {}
    bool Exists() const;
    QString Text(const QString& key, const QString& builtIn) const;
    // The repeated "Item" entries of a key, or the built-in list when there are none.
    QStringList Items(const QString& key, const QStringList& builtIn = {}) const;
    // The section's own repeated children of that name, or the built-in list when there are none.
    QStringList Entries(const QString& name, const QStringList& builtIn = {}) const;

private:
    QString name_;
};

// A form label whose text is a key of a language section, with its built-in text.
struct TLangCaption {
    QLabel* label;
    const char* key;
    const char* builtIn;
};

// Gives each label its key's text.
void SetCaptions(const TLangSection& section, const std::vector<TLangCaption>& captions);

// Whether the "Language" setting chooses the Chinese texts, which the built-in texts are.
bool IsChineseSetting();

// The language id of the message boxes.
uint32_t CurrentLangId();

} // namespace zentrik
