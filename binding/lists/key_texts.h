#pragma once

#include <QHash>
#include <QString>
#include <initializer_list>
#include <utility>

namespace zentrik {

// The texts of one language section: each key with its built-in text, which stands whenever the
// language file lacks the section or the key, so no message is ever empty.
class TKeyTexts {
public:
    TKeyTexts(QString section, std::initializer_list<std::pair<const char*, const char*>> builtIns);

    // The text of a key of the table; an unknown key is a programming error and fails loudly.
    QString operator()(const QString& key) const;
    // Reads the language file again.
    void Update();

private:
    QString section_;
    QHash<QString, QString> builtIns_;
    QHash<QString, QString> texts_;
};

} // namespace zentrik
