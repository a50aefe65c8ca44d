#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace zentrik {

// One member of a JSON object: its name and its value as text (a string's characters, or the JSON
// text of any other value as it stood in the request).
struct TJsonMember {
    QString Name;
    QString Text;

    bool operator==(const TJsonMember&) const = default;
};

// The hash that orders an object's members: h := h * 129 + c + 0x9E370001 (mod 2^32) for every
// UTF-16 code unit c of the name, starting from 0.
uint32_t JsonMemberHash(const QString& name);

// Sorts members into the order in which print requests apply them: descending by hash, equal
// hashes ascending by name. A name given twice keeps only its last value.
QList<TJsonMember> OrderJsonMembers(const QList<TJsonMember>& members);

// The first complete JSON value of a text; whatever follows it is ignored. Nothing when the text
// does not start with a JSON value. A value that is not an object has no members.
struct TJsonValue {
    bool IsObject = false;
    // In the order of OrderJsonMembers.
    QList<TJsonMember> Members;

    // The member of that name (names compare exactly), or nothing.
    std::optional<QString> Member(const QString& name) const;
};
std::optional<TJsonValue> ReadJsonValue(const QString& text);

// A JSON string literal of text: the quotation mark, the backslash and the control characters are
// escaped, everything else (also "/" and characters beyond ASCII) stands as it is.
QString JsonQuote(const QString& text);

} // namespace zentrik
