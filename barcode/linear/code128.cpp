#include "barcode/linear/code128.h"

#include "barcode/linear/barcode.h"
#include "barcode/linear/module_string.h"
#include "barcode/linear/symbology_tables.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zentrik {

namespace code128 {

namespace {

constexpr std::string_view kEscapeLetters = "ABCS1234";

// The patterns of values 0 to 105 in the module notation, converted once at compile time.
constexpr auto kPatterns = [] {
    std::array<std::array<char, 6>, symbology_tables::kCode128.size()> patterns{};
    for (size_t v = 0; v < patterns.size(); ++v)
        for (size_t i = 0; i < 6; ++i)
            patterns[v][i] = module_string::CountModule(i, symbology_tables::kCode128[v][i]);
    return patterns;
}();

// The symbol characters of a text written out as they are read, each summed into the check
// character with its position as weight (the start character's weight is 1, as the first data
// character's).
class SymbolWriter {
public:
    // Room for at most `values` symbol characters besides the check character and stop.
    explicit SymbolWriter(qsizetype values)
        : out_((values + 1) * 6 + qsizetype(symbology_tables::kCode128Stop.size()), Qt::Uninitialized),
          end_(out_.data()) {}
    void Put(int value) {
        sum_ += value * std::max(count_, 1);
        ++count_;
        end_ = std::copy(kPatterns[size_t(value)].begin(), kPatterns[size_t(value)].end(), end_);
    }
    QByteArray Finish() {
        Put(sum_ % 103);
        const std::string_view stop = symbology_tables::kCode128Stop;
        for (size_t i = 0; i < stop.size(); ++i)
            *end_++ = module_string::CountModule(i, stop[i]);
        out_.truncate(end_ - out_.constData());
        return out_;
    }

private:
    QByteArray out_;
    char* end_;
    int sum_ = 0;
    int count_ = 0;
};

[[noreturn]] void InvalidBarcode() {
    module_string::Fail(QStringLiteral("Invalid Barcode"));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Removes the escape tokens whose letter is in letters.
QByteArray WithoutEscapes(const QByteArray& text, std::string_view letters) {
    if (!text.contains('&'))
        return text;
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype p = 0; p < text.size();) {
        const char e = EscapeAt(text, p);
        if (e != 0 && letters.find(e) != std::string_view::npos) {
            p += 3;
            continue;
        }
        out += text[p++];
    }
    return out;
}

bool Fnc1At(const QByteArray& text, qsizetype p) {
    return p + 2 < text.size() && text[p] == '&' && text[p + 1] == '1' && text[p + 2] == ';';
}

// Length of the digit run at p (pairs of digits and FNC1 tokens) when it holds four digits or
// more; 0 otherwise.
qsizetype DigitRunAt(const QByteArray& text, qsizetype p) {
    // Most characters start no run: settled before the loop.
    if (!IsDigit(text[p]) && text[p] != '&')
        return 0;
    qsizetype q = p;
    int digits = 0;
    for (;;) {
        if (Fnc1At(text, q)) {
            q += 3;
        } else if (q + 1 < text.size() && IsDigit(text[q]) && IsDigit(text[q + 1])) {
            q += 2;
            digits += 2;
        } else {
            break;
        }
    }
    return digits >= 4 ? q - p : 0;
}

// 'A' for characters only set A writes (and those neither set writes), 'B' for those only set B
// writes, 0 for characters of both.
char SetOf(char ch) {
    const uint8_t c = uint8_t(ch);
    if (c >= 0x20 && c <= 0x5F)
        return 0;
    return c >= 0x60 && c <= 0x7F ? 'B' : 'A';
}

struct Token {
    char escape = 0;
    QByteArrayView chars;
};

Token ReadToken(const QByteArray& text, qsizetype& p, char set) {
    if (const char e = EscapeAt(text, p)) {
        p += 3;
        return {e, {}};
    }
    const qsizetype n = std::min<qsizetype>(set == 'C' ? 2 : 1, text.size() - p);
    Token token{0, QByteArrayView(text.constData() + p, n)};
    p += n;
    return token;
}

int DataValue(QByteArrayView chars, char set) {
    if (set == 'C') {
        if (chars.size() == 2 && IsDigit(chars[0]) && IsDigit(chars[1]))
            return (chars[0] - '0') * 10 + (chars[1] - '0');
        InvalidBarcode();
    }
    if (chars.size() != 1)
        InvalidBarcode();
    const uint8_t c = uint8_t(chars[0]);
    if (set == 'A' && c < 0x20)
        return c + 64;
    if (c >= 0x20 && (set == 'A' ? c <= 0x5F : c <= 0x7F))
        return c - 0x20;
    InvalidBarcode();
}

int SwitchValue(char set) {
    return set == 'A' ? 101 : set == 'B' ? 100 : 99;
}

// Appends the values of one escape token read in set (which a code-set switch changes).
void EscapeValues(char escape, const QByteArray& text, qsizetype& p, char& set, SymbolWriter& values) {
    switch (escape) {
    case 'A':
    case 'B':
    case 'C':
        // A switch to the set in use would write FNC4 or a digit pair instead.
        if (escape != set)
            values.Put(SwitchValue(escape));
        set = escape;
        return;
    case '1':
        values.Put(102);
        return;
    default:
        break;
    }
    // Set C has no shift and no FNC2 to FNC4: their values there are digit pairs.
    if (set == 'C')
        InvalidBarcode();
    if (escape == 'S') {
        const char shifted = set == 'A' ? 'B' : 'A';
        const Token next = ReadToken(text, p, shifted);
        if (next.escape != 0 || next.chars.isEmpty())
            InvalidBarcode();
        values.Put(98);
        values.Put(DataValue(next.chars, shifted));
    } else if (escape == '2') {
        values.Put(97);
    } else if (escape == '3') {
        values.Put(96);
    } else {
        values.Put(set == 'A' ? 101 : 100);
    }
}

} // namespace

char EscapeAt(const QByteArray& text, qsizetype p) {
    if (p + 2 >= text.size() || text[p] != '&' || text[p + 2] != ';')
        return 0;
    char e = text[p + 1];
    if (e >= 'a' && e <= 'z')
        e = char(e - 'a' + 'A');
    return kEscapeLetters.find(e) != std::string_view::npos ? e : 0;
}

QByteArray RemoveEscapes(const QByteArray& text) {
    return WithoutEscapes(WithShortFnc1(text), kEscapeLetters);
}

QByteArray WithShortFnc1(const QByteArray& text) {
    return text.contains("&FNC1;") ? QByteArray(text).replace("&FNC1;", "&1;") : text;
}

QByteArray AutoSets(const QByteArray& input) {
    const QByteArray text = WithoutEscapes(input, "ABCS");
    QByteArray out;
    out.reserve(text.size() + 16);
    char current = 0;
    for (qsizetype p = 0; p < text.size();) {
        if (const qsizetype run = DigitRunAt(text, p)) {
            out += "&C;";
            out.append(text.constData() + p, run);
            current = 'C';
            p += run;
            continue;
        }
        char set = 0;
        qsizetype q = p;
        for (; q < text.size(); ++q) {
            if (q > p && DigitRunAt(text, q))
                break;
            const char s = SetOf(text[q]);
            if (s != 0 && set != 0 && s != set)
                break;
            if (s != 0)
                set = s;
        }
        if (set == 0)
            set = 'B';
        if (q - p == 1 && (current == 'A' || current == 'B') && current != set) {
            out += "&S;";
        } else if (set != current) {
            out += '&';
            out += set;
            out += ';';
            current = set;
        }
        out.append(text.constData() + p, q - p);
        p = q;
    }
    return out;
}

QByteArray Modules(const QByteArray& text) {
    qsizetype p = 0;
    const Token first = ReadToken(text, p, 0);
    if (first.escape != 'A' && first.escape != 'B' && first.escape != 'C')
        InvalidBarcode();
    char set = first.escape;
    // Each symbol character takes at least one character of the text.
    SymbolWriter values(text.size());
    values.Put(symbology_tables::kCode128StartA + (set - 'A'));
    while (p < text.size()) {
        const Token token = ReadToken(text, p, set);
        if (token.escape != 0)
            EscapeValues(token.escape, text, p, set, values);
        else
            values.Put(DataValue(token.chars, set));
    }
    return values.Finish();
}

} // namespace code128

QByteArray TBarcode::Code_128() {
    FTextReal = FText;
    if (FText.contains('&'))
        for (const char* fnc : {"&1;", "&2;", "&3;", "&4;"})
            FTextReal.replace(fnc, "");
    QByteArray work = code128::WithShortFnc1(FText);
    switch (FTyp) {
    case bcCode128A:
    case bcCodeEAN128A:
        work.prepend("&A;");
        break;
    case bcCode128B:
    case bcCodeEAN128B:
        work.prepend("&B;");
        break;
    case bcCode128C:
    case bcCodeEAN128C:
        work.prepend("&C;");
        break;
    default:
        work = code128::AutoSets(work);
        break;
    }
    // GS1-128 puts FNC1 right after the start character, once.
    const bool gs1 = FTyp >= bcCodeEAN128;
    if (gs1 && work.size() >= 3 && code128::EscapeAt(work, 3) != '1')
        work.insert(3, "&1;");
    return code128::Modules(work);
}

} // namespace zentrik
