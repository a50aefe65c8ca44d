#pragma once

#include <QString>
#include <QStringList>

namespace zentrik {

// One section of the loaded language file, as a window's UpdateMsg reads it: a window changes
// nothing when the section is missing, and a missing key gives the built-in text.
class TLangSection {
public:
    explicit TLangSection(const QString& name) : name_(name) {}
    bool Exists() const;
    QString Text(const char* key, const QString& builtIn) const;
    // The repeated "Item" entries of a key (or of the section itself when key is empty); empty
    // when there are none.
    QStringList Items(const char* key) const;

private:
    QString name_;
};

} // namespace zentrik
