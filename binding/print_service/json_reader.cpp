/*
 * Reads a print request's JSON by recursive descent and writes JSON string literals. One parser
 * walks the text once; only the outermost object's members are collected, while nested values are
 * checked and kept as their source text. The collected members then lose duplicate names and are
 * sorted by hash, which fixes the order in which the request handler applies them. A syntax error
 * anywhere in the value gives nothing instead of a partial result.
 */
#include "binding/print_service/json_reader.h"

#include <QHash>
#include <algorithm>
#include <cctype>

namespace zentrik {

namespace {

// Requests come from the network: nesting deeper than this is refused instead of exhausting the
// stack of the connection thread.
constexpr int kMaxDepth = 512;

// A cursor over the text. Each reading method starts at pos_ and, on success, leaves it just
// behind what it read. After a failure pos_ may stand anywhere and the whole read is given up;
// only ReadWord leaves it unmoved, so that the next word can be tried.
class TParser {
public:
    explicit TParser(const QString& text) : text_(text) {}

    std::optional<TJsonValue> Read() {
        SkipBlanks();
        TJsonValue value;
        if (Peek() == '{') {
            value.IsObject = true;
            if (!ReadObject(&value.Members, 0))
                return std::nullopt;
            value.Members = OrderJsonMembers(value.Members);
            return value;
        }
        if (!ReadValue(0))
            return std::nullopt;
        return value;
    }

private:
    // Gives the null character at the end, so comparisons with a real character fail there without
    // a bounds check.
    QChar Peek() const { return pos_ < text_.size() ? text_[pos_] : QChar(); }
    bool AtEnd() const { return pos_ >= text_.size(); }

    void SkipBlanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++pos_;
    }

    bool Expect(QChar c) {
        SkipBlanks();
        if (Peek() != c)
            return false;
        ++pos_;
        return true;
    }

    // The members of an object, in the order of the text, into members when it is given.
    bool ReadObject(QList<TJsonMember>* members, int depth) {
        // The outermost object has depth 0, so depths 0 to 511 pass and the 513th nested level is
        // refused.
        if (depth >= kMaxDepth || !Expect('{'))
            return false;
        SkipBlanks();
        if (Peek() == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipBlanks();
            QString name;
            // A name is required after every comma, so {"a":1,} fails here.
            if (!ReadString(&name) || !Expect(':'))
                return false;
            SkipBlanks();
            QString text;
            if (!ReadMemberValue(&text, depth + 1))
                return false;
            // A repeated name is appended again; OrderJsonMembers settles it later.
            if (members)
                members->append({name, text});
            SkipBlanks();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            return Expect('}');
        }
    }

    // A string gives its decoded characters, anything else its source text: "5" and 5 both yield
    // 5, and [1, 2] keeps its blank. The caller has skipped leading blanks, so start is the
    // value's first character.
    bool ReadMemberValue(QString* text, int depth) {
        if (Peek() == '"')
            return ReadString(text);
        const qsizetype start = pos_;
        if (!ReadValue(depth))
            return false;
        *text = text_.mid(start, pos_ - start);
        return true;
    }

    bool ReadArray(int depth) {
        if (depth >= kMaxDepth || !Expect('['))
            return false;
        SkipBlanks();
        if (Peek() == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipBlanks();
            if (!ReadValue(depth + 1))
                return false;
            SkipBlanks();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            return Expect(']');
        }
    }

    // The first character decides the kind of value. Blanks are not skipped here; callers do that
    // first.
    bool ReadValue(int depth) {
        const QChar c = Peek();
        if (c == '{')
            return ReadObject(nullptr, depth);
        if (c == '[')
            return ReadArray(depth);
        if (c == '"')
            return ReadString(nullptr);
        // isDigit also accepts digits of other scripts, but ReadNumber takes 0 to 9 only and so
        // refuses them.
        if (c == '-' || c.isDigit())
            return ReadNumber();
        return ReadWord(QStringLiteral("true")) || ReadWord(QStringLiteral("false")) ||
               ReadWord(QStringLiteral("null"));
    }

    bool ReadWord(const QString& word) {
        if (QStringView(text_).mid(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }

    bool ReadDigits() {
        const qsizetype start = pos_;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9')
            ++pos_;
        return pos_ > start;
    }

    bool ReadNumber() {
        if (Peek() == '-')
            ++pos_;
        // Nothing may follow a leading zero but a fraction or an exponent. Of 01 only the 0 is
        // read, and in an object the 1 left over then fails the search for a comma or brace.
        if (Peek() == '0')
            ++pos_;
        else if (!ReadDigits())
            return false;
        if (Peek() == '.') {
            ++pos_;
            if (!ReadDigits())
                return false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-')
                ++pos_;
            if (!ReadDigits())
                return false;
        }
        return true;
    }

    bool ReadHex4(char16_t* unit) {
        if (pos_ + 4 > text_.size())
            return false;
        const QString digits = text_.mid(pos_, 4);
        const bool hex =
            std::all_of(digits.begin(), digits.end(), [](QChar d) { return isxdigit(d.unicode()); });
        *unit = char16_t(digits.toUShort(nullptr, 16));
        pos_ += 4;
        return hex;
    }

    bool ReadEscape(QString* out) {
        // A backslash at the very end yields the null character, which is no known escape, so the
        // string is refused.
        const QChar c = Peek();
        ++pos_;
        static const QHash<char16_t, QChar> simple = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                                                      {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'}};
        if (const auto it = simple.find(c.unicode()); it != simple.end()) {
            if (out)
                out->append(*it);
            return true;
        }
        char16_t unit = 0;
        if (c != 'u' || !ReadHex4(&unit))
            return false;
        // One escape is one UTF-16 unit; the two halves of a surrogate pair, escaped one after the
        // other, join up in the string by themselves.
        if (out)
            out->append(QChar(unit));
        return true;
    }

    // With a null out the string is checked and skipped but not stored, as for values inside
    // nested objects and arrays.
    bool ReadString(QString* out) {
        if (Peek() != '"')
            return false;
        ++pos_;
        while (!AtEnd()) {
            const QChar c = Peek();
            if (c == '"') {
                ++pos_;
                return true;
            }
            // A raw control character, such as a line break, must be escaped inside a string.
            if (c.unicode() < 0x20)
                return false;
            if (c == '\\') {
                ++pos_;
                if (!ReadEscape(out))
                    return false;
                continue;
            }
            if (out)
                out->append(c);
            ++pos_;
        }
        return false;
    }

    const QString& text_;
    qsizetype pos_ = 0;
};

} // namespace

// The unsigned arithmetic wraps on purpose. "A" gives 0x9E370042 and "B" 0x9E370043, so B is
// applied before A; another formula would reorder the members of requests.
uint32_t JsonMemberHash(const QString& name) {
    uint32_t h = 0;
    for (const QChar c : name)
        h = h * 129u + c.unicode() + 0x9E370001u;
    return h;
}

// Duplicates go before sorting, because index holds positions in unique that the sort would
// invalidate. A=1, B=2, A=3 becomes A=3, B=2 and is then sorted to B=2, A=3.
QList<TJsonMember> OrderJsonMembers(const QList<TJsonMember>& members) {
    QList<TJsonMember> unique;
    QHash<QString, qsizetype> index;
    for (const TJsonMember& member : members) {
        if (const auto it = index.find(member.Name); it != index.end()) {
            unique[*it].Text = member.Text;
            continue;
        }
        index.insert(member.Name, unique.size());
        unique.append(member);
    }
    // Names are unique by now, so the name settles equal hashes and the result does not depend on
    // the order in the text.
    std::sort(unique.begin(), unique.end(), [](const TJsonMember& a, const TJsonMember& b) {
        const uint32_t ha = JsonMemberHash(a.Name);
        const uint32_t hb = JsonMemberHash(b.Name);
        return ha != hb ? ha > hb : a.Name < b.Name;
    });
    return unique;
}

// A member with an empty text is returned as an empty string, distinct from a missing one.
std::optional<QString> TJsonValue::Member(const QString& name) const {
    for (const TJsonMember& member : Members)
        if (member.Name == name)
            return member.Text;
    return std::nullopt;
}

std::optional<TJsonValue> ReadJsonValue(const QString& text) {
    return TParser(text).Read();
}

QString JsonQuote(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out.append('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\') {
            out.append('\\').append(c);
        } else if (u == '\n') {
            out.append(QLatin1String("\\n"));
        } else if (u == '\r') {
            out.append(QLatin1String("\\r"));
        } else if (u == '\t') {
            out.append(QLatin1String("\\t"));
        } else if (u < 0x20) {
            out.append(QStringLiteral("\\u%1").arg(int(u), 4, 16, QChar('0')));
        } else {
            out.append(c);
        }
    }
    out.append('"');
    return out;
}

} // namespace zentrik
