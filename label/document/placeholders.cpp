/*
 * Expands the placeholder tokens of a template text into their values, and tells which kinds of
 * token a template holds. A kind is a pair of three-character marks, and one finder locates its
 * tokens both for the kind tests and for the replacement passes. The resolver runs one pass per
 * kind in a fixed order, each on the text the previous pass left, and takes the values from the
 * context given to its constructor. Expressions come last, because they can nest and because
 * evaluating one expands further templates through the same resolver.
 */
#include "label/document/placeholders.h"

#include "label/settings/label_exp.h"
#include "label/foundation/conversions.h"
#include "label/foundation/sn_arithmetic.h"

#include <algorithm>

namespace zentrik {

namespace {

// A placeholder kind: its token starts with "[#" and the start mark and ends with the end mark
// and "#]".
struct TKind {
    // Both marks must be exactly three characters long: the offsets of 3 and the token size of
    // inner text plus 6 used below count on it.
    QStringView start;
    QStringView end;
};

constexpr TKind kControl{u"[#{", u"}#]"};
constexpr TKind kDate{u"[#@", u"@#]"};
constexpr TKind kPara{u"[#%", u"%#]"};
constexpr TKind kSN{u"[#&", u"&#]"};
constexpr TKind kTable{u"[#(", u")#]"};
constexpr TKind kSql{u"[#$", u"$#]"};
constexpr TKind kSysVar{u"[#<", u">#]"};
// Marks are compared character by character, so the two kinds marked by a letter need it in upper
// case; "[#t1t#]" stays plain text.
constexpr TKind kTxt{u"[#T", u"T#]"};
constexpr TKind kAi{u"[#A", u"A#]"};

// Expressions are not a TKind because their tokens may lie inside one another. They are paired
// from the inside out: the first end mark with the last start mark before it.
constexpr QStringView kExpStart(u"[#?");
constexpr QStringView kExpEnd(u"?#]");

// Indexed directly by a month or day number: month 10 gives A and day 31 gives V.
const QString kBase36 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The first occurrence of a mark or token at or after from. Every token holds "[", "#" and "]",
// so the search jumps between occurrences of its first other character (the kind's mark), which
// a template holds far more rarely.
qsizetype Find(QStringView text, QStringView needle, qsizetype from = 0) {
    const auto isFrame = [](QChar c) { return c == u'[' || c == u'#' || c == u']'; };
    qsizetype anchor = 0;
    // The bound stops the anchor on the last character of a needle made of frame characters alone.
    // "[#{" is anchored at 2, "}#]" at 0 and the bare "[#" at 1. The needle must not be empty.
    while (anchor + 1 < needle.size() && isFrame(needle.at(anchor)))
        ++anchor;
    const QChar key = needle.at(anchor);
    const qsizetype last = text.size() - needle.size();
    // Starting at from + anchor keeps a match from beginning before from. A hit whose needle would
    // run past the end of the text ends the loop, which also keeps the comparison inside the text.
    for (qsizetype hit = text.indexOf(key, from + anchor); hit >= 0 && hit - anchor <= last;
         hit = text.indexOf(key, hit + 1)) {
        const qsizetype at = hit - anchor;
        if (std::equal(needle.begin(), needle.end(), text.begin() + at))
            return at;
    }
    return -1;
}

// The next token of a kind at or after from: the shortest inner text of at least one character
// without a line feed. Returns the token's start or -1; innerEnd is where its end mark begins.
qsizetype NextToken(const QString& text, const TKind& kind, qsizetype from, qsizetype& innerEnd) {
    qsizetype pos = from;
    while (true) {
        const qsizetype start = Find(text, kind.start, pos);
        if (start < 0)
            return -1;
        const qsizetype inner = start + 3;
        // Starting one character into the inner text is what makes it non-empty: "[#@@#]" is no
        // token, while "[#@@@#]" holds a single "@".
        const qsizetype end = Find(text, kind.end, inner + 1);
        // With no end mark behind this start there is none behind a later start either, so the
        // whole scan can end.
        if (end < 0)
            return -1;
        const qsizetype lineFeed = QStringView(text).mid(inner, end - inner).indexOf(QLatin1Char('\n'));
        if (lineFeed >= 0) {
            // No start before the line feed can reach an end mark without crossing it.
            pos = inner + lineFeed + 1;
            continue;
        }
        innerEnd = end;
        return start;
    }
}

// A lone start mark, an empty inner text or a token broken by a line feed does not count.
bool HasToken(const QString& text, const TKind& kind) {
    qsizetype innerEnd = 0;
    return NextToken(text, kind, 0, innerEnd) >= 0;
}

// The inner texts of the kind's tokens, left to right, repeats included; views into text.
QList<QStringView> InnerTexts(const QString& text, const TKind& kind) {
    QList<QStringView> inners;
    qsizetype pos = 0;
    qsizetype innerEnd = 0;
    qsizetype start;
    while ((start = NextToken(text, kind, pos, innerEnd)) >= 0) {
        inners << QStringView(text).mid(start + 3, innerEnd - start - 3);
        // Going on behind the end mark means that tokens of one kind never overlap in the result.
        pos = innerEnd + 3;
    }
    return inners;
}

QString Token(const TKind& kind, const QString& inner) {
    QString token;
    token.reserve(inner.size() + 6);
    token.append(kind.start).append(inner).append(kind.end);
    return token;
}

// The next occurrence of the kind's token with this inner text at or after from.
qsizetype FindToken(QStringView text, const TKind& kind, QStringView inner, qsizetype from) {
    const qsizetype size = inner.size() + 6;
    // The end mark must follow the inner text at once, so a token that merely begins alike is
    // passed over: looking for "a" does not stop at "[#%ab%#]".
    for (qsizetype at = Find(text, kind.start, from); at >= 0 && at + size <= text.size();
         at = Find(text, kind.start, at + 1))
        if (text.mid(at + 3, inner.size()) == inner && text.mid(at + 3 + inner.size(), 3) == kind.end)
            return at;
    return -1;
}

// Replaces each token of the kind by its value; tokens are matched literally, whatever characters
// their inner text holds.
template <class ValueOf> QString ReplaceKind(const QString& sTxt, const TKind& kind, ValueOf valueOf) {
    // The inner texts are views into sTxt, so the replacing is done in a copy. The list is taken
    // before the first replacement, which fixes the number of rounds whatever the values hold.
    QString text = sTxt;
    for (const QStringView inner : InnerTexts(sTxt, kind)) {
        const qsizetype tokenSize = inner.size() + 6;
        const qsizetype at = FindToken(text, kind, inner, 0);
        if (at < 0)
            continue;
        // Asked for only once the token has been found, so a repeat that an earlier round already
        // replaced normally costs no second lookup.
        const QString value = valueOf(inner.toString());
        text.replace(at, tokenSize, value);
        // Later occurrences of the same token take the same value.
        for (qsizetype next = FindToken(text, kind, inner, at + value.size()); next >= 0;
             next = FindToken(text, kind, inner, next + value.size()))
            text.replace(next, tokenSize, value);
    }
    return text;
}

// Start and count options, and the field number of a "[#T" token, are all read here with 0 as the
// fallback.
int OptionNumber(const QString& part) {
    return VarAsIntDef(part, 0);
}

QString Mid(const QString& v, int start, int count) {
    // QString::mid takes a count of -1 as the whole rest, so negative counts must be caught before
    // it.
    if (count < 0)
        return QString();
    // Positions count from 0. A start before the text moves to 0 without shortening the count, so
    // start -1 and count 2 on ABC give AB; a start past the end gives an empty text.
    const qsizetype from = std::clamp<qsizetype>(start, 0, v.size());
    return v.mid(from, count);
}

QString From(const QString& v, int start) {
    return Mid(v, start, int(v.size()));
}

// QString::left returns the whole text for a negative length, hence the test: cutting off more
// characters than there are must leave nothing.
QString Left(const QString& v, int n) {
    return n <= 0 ? QString() : v.left(n);
}

// The first part is the name, then come a start and a count. With the value ABCDEF, "p,2" gives
// CDEF and "p,2,3" gives CDE; with more parts the value stays whole.
QString ParaSlice(const QString& v, const QStringList& parts) {
    switch (parts.size()) {
    case 2:
        return From(v, OptionNumber(parts.at(1)));
    case 3:
        return Mid(v, OptionNumber(parts.at(1)), OptionNumber(parts.at(2)));
    default:
        return v;
    }
}

// Works as ParaSlice does, but a second part of "B" followed by numbers counts from the back. On
// ABCDEF, "f,1,2" gives BC and "f,B,2" drops the last two characters, giving ABCD.
QString FieldSlice(const QString& v, const QStringList& parts) {
    const bool fromBack = parts.size() > 2 && parts.at(1) == QLatin1String("B");
    switch (parts.size()) {
    case 2:
        return From(v, OptionNumber(parts.at(1)));
    case 3:
        if (fromBack)
            return Left(v, int(v.size()) - OptionNumber(parts.at(2)));
        return Mid(v, OptionNumber(parts.at(1)), OptionNumber(parts.at(2)));
    case 4:
        if (fromBack) {
            const int n = OptionNumber(parts.at(2));
            const int count = OptionNumber(parts.at(3));
            // Skips n characters at the end and takes the count before them: ABCDEF with n 1 and
            // count 2 starts at 6 - 1 - 2 = 3 and gives DE.
            return Mid(v, int(v.size()) - n - count, count);
        }
        return v;
    default:
        return v;
    }
}

// The first character of a locale format that is no letter, quote or space: "dd.MM.yyyy" gives the
// dot. The fallback serves a format without one.
QChar Separator(const QString& format, QChar fallback) {
    for (QChar c : format)
        if (!c.isLetter() && c != QLatin1Char('\'') && c != QLatin1Char(' '))
            return c;
    return fallback;
}

// Counts equal letters from i on regardless of case, so "yY" is one run of 2. The index must lie
// inside the pattern.
qsizetype RunLength(const QString& pattern, qsizetype i) {
    const QChar c = pattern.at(i).toLower();
    qsizetype j = i;
    while (j < pattern.size() && pattern.at(j).toLower() == c)
        ++j;
    return j - i;
}

// Pads but never cuts: 7 becomes 07, and a longer number keeps all its digits.
QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// One run of a pattern letter; false when the letter is not a specifier.
bool AppendSpecifier(QString& out, QChar letter, qsizetype run, bool afterHour, const QDateTime& dt,
                     const QLocale& locale) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    // The cases are lower-case letters, so the caller has to lower the letter first.
    switch (letter.unicode()) {
    case 'y':
        // For 2031, one or two letters give 31 and three or more give 2031.
        out += run <= 2 ? TwoDigits(d.year() % 100)
                        : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
        return true;
    case 'm':
        // Directly after an hour a short run means minutes, which tells the mm of hh:mm from a
        // month. Three letters or more give the month's name even there.
        if (afterHour && run <= 2)
            out += run == 1 ? QString::number(t.minute()) : TwoDigits(t.minute());
        else if (run <= 2)
            out += run == 1 ? QString::number(d.month()) : TwoDigits(d.month());
        else
            out += locale.monthName(d.month(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        return true;
    case 'd':
        // Up to two letters give the day's number, three and four the short and long weekday name,
        // five the locale's short date and more its long date.
        if (run <= 2)
            out += run == 1 ? QString::number(d.day()) : TwoDigits(d.day());
        else if (run <= 4)
            out += locale.dayName(d.dayOfWeek(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        else
            out += locale.toString(d, run == 5 ? QLocale::ShortFormat : QLocale::LongFormat);
        return true;
    case 'h':
        // Hours run from 0 to 23. There is no specifier for a half of the day, so such letters
        // come out as text.
        out += run == 1 ? QString::number(t.hour()) : TwoDigits(t.hour());
        return true;
    case 'n':
        out += run == 1 ? QString::number(t.minute()) : TwoDigits(t.minute());
        return true;
    case 's':
        out += run == 1 ? QString::number(t.second()) : TwoDigits(t.second());
        return true;
    case 'z':
        out += run == 1 ? QString::number(t.msec())
                        : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
        return true;
    default:
        // Nothing has been added to out here, so the caller can still copy the character as it
        // stands.
        return false;
    }
}

QChar DateSeparator(const QLocale& locale) {
    return Separator(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar TimeSeparator(const QLocale& locale) {
    return Separator(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

QString FormatPattern(const QString& pattern, const QDateTime& dt, const QLocale& locale, QChar dateSeparator,
                      QChar timeSeparator) {
    QString out;
    // Set by an hour and cleared by the next specifier of another kind; separators, quoted text
    // and unknown letters leave it alone. In "hh:mm:ss dd.mm" the first mm is therefore minutes
    // and the second the month.
    bool afterHour = false;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Quoted text is copied without its quotes and without reading specifiers in it. When
            // the closing quote is missing, the rest of the pattern counts as quoted.
            qsizetype close = pattern.indexOf(c, i + 1);
            if (close < 0)
                close = pattern.size();
            out += QStringView(pattern).mid(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        // Slash and colon stand for the separators passed in; a literal one has to be quoted.
        if (c == QLatin1Char('/') || c == QLatin1Char(':')) {
            out += c == QLatin1Char('/') ? dateSeparator : timeSeparator;
            ++i;
            continue;
        }
        const qsizetype run = RunLength(pattern, i);
        const QChar letter = c.toLower();
        if (AppendSpecifier(out, letter, run, afterHour, dt, locale)) {
            afterHour = letter == QLatin1Char('h');
            i += run;
            continue;
        }
        // Copies only this one character, in its own case, and reads the pattern again from the
        // next.
        out += c;
        ++i;
    }
    return out;
}

} // namespace

// Looks up both separators on each call; the resolver keeps its own and calls FormatPattern
// directly.
QString FormatDateTimePattern(const QString& pattern, const QDateTime& dt, const QLocale& locale) {
    return FormatPattern(pattern, dt, locale, DateSeparator(locale), TimeSeparator(locale));
}

bool IsUseControlChar(const QString& sTxt) {
    return HasToken(sTxt, kControl);
}
bool IsUseDateChar(const QString& sTxt) {
    return HasToken(sTxt, kDate);
}
bool IsUseParaChar(const QString& sTxt) {
    return HasToken(sTxt, kPara);
}
bool IsUseSNChar(const QString& sTxt) {
    return HasToken(sTxt, kSN);
}
bool IsUseTableFieldChar(const QString& sTxt) {
    return HasToken(sTxt, kTable);
}
bool IsUseSqlFieldChar(const QString& sTxt) {
    return HasToken(sTxt, kSql);
}
bool IsUseSysVarChar(const QString& sTxt) {
    return HasToken(sTxt, kSysVar);
}
bool IsUseTxtFieldChar(const QString& sTxt) {
    return HasToken(sTxt, kTxt);
}
bool IsUseAiChar(const QString& sTxt) {
    return HasToken(sTxt, kAi);
}

// A name with a line feed is ruled out first, since NextToken accepts no token across lines and
// would never replace it.
bool IsUseSNToken(const QString& sTxt, const QString& SNName) {
    return !SNName.contains(QLatin1Char('\n')) && sTxt.contains(Token(kSN, SNName));
}

bool IsUseParaToken(const QString& sTxt, const QString& ParaName) {
    return !ParaName.contains(QLatin1Char('\n')) && sTxt.contains(Token(kPara, ParaName));
}

namespace {

// An empty list of templates gives false.
template <class Test> bool AnyTemplate(const QStringList& templates, Test test) {
    return std::any_of(templates.begin(), templates.end(), test);
}

} // namespace

bool IsUseData(const QStringList& templates) {
    return AnyTemplate(templates, IsUseTableFieldChar);
}

bool IsUseSqlData(const QStringList& templates) {
    return AnyTemplate(templates, IsUseSqlFieldChar);
}

bool IsUseTxtData(const QStringList& templates) {
    return AnyTemplate(templates, IsUseTxtFieldChar);
}

bool IsUseSN(const QStringList& templates, const QString& SNName) {
    return AnyTemplate(templates, [&](const QString& t) { return IsUseSNToken(t, SNName); });
}

bool IsUsePara(const QStringList& templates, const QString& ParaName) {
    return AnyTemplate(templates, [&](const QString& t) { return IsUseParaToken(t, ParaName); });
}

QString RenamePara(const QString& sTxt, const QString& sOldName, const QString& sNewName) {
    QString text = sTxt;
    for (const QStringView view : InnerTexts(sTxt, kPara)) {
        const QString inner = view.toString();
        const QStringList parts = inner.split(QLatin1Char(','));
        // Only the part before the first comma is the name, so "[#%a,1,2%#]" renamed from a to b
        // becomes "[#%b,1,2%#]".
        if (parts.first() != sOldName)
            continue;
        QStringList renamed{sNewName};
        // Dropping more than two options leaves the value as it was: ParaSlice returns the whole
        // value for such a token, just as for the bare name.
        if (parts.size() <= 3)
            renamed += parts.mid(1);
        text.replace(Token(kPara, inner), Token(kPara, renamed.join(QLatin1Char(','))));
    }
    return text;
}

// Adds the names to listExp without clearing it, inner expressions before the ones around them.
// "[#?A[#?B?#]C?#]" gives B first and then, with that token removed, AC.
void GetSonExps(const QString& sTxt, QStringList& listExp) {
    QString s = sTxt;
    while (true) {
        const qsizetype end = Find(s, kExpEnd);
        if (end < 0)
            return;
        const qsizetype start = QStringView(s).left(end).lastIndexOf(kExpStart);
        if (start < 0)
            return;
        const QString name = s.mid(start + 3, end - start - 3);
        // Blank names and names already in the list are left out, so several texts can be gathered
        // into one list.
        if (!name.trimmed().isEmpty() && !listExp.contains(name))
            listExp << name;
        // Taking the token out closes up the one around it for the next round, and shortens the
        // text each time, so the loop must end.
        s.remove(start, end + 3 - start);
    }
}

// Reads the names from the three parameter templates themselves, and goes one level deep.
void GetSonExpsFromExp(const std::vector<const TLabelExp*>& exps, const QString& sExp, QStringList& listExp) {
    for (const TLabelExp* exp : exps) {
        if (exp->Name != sExp)
            continue;
        GetSonExps(exp->ParaA, listExp);
        GetSonExps(exp->ParaB, listExp);
        GetSonExps(exp->ParaC, listExp);
    }
}

// Reads the stored SonExps lists, separated by semicolons, instead of scanning the templates, and
// also goes only one level deep. listExp must not be the same list as listSons, because it grows
// while listSons is being walked.
void GetSonExpsFromSon(const std::vector<const TLabelExp*>& exps, const QStringList& listSons,
                       QStringList& listExp) {
    for (const QString& son : listSons)
        for (const TLabelExp* exp : exps) {
            if (exp->Name != son)
                continue;
            for (const QString& name : exp->SonExps.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!listExp.contains(name))
                    listExp << name;
        }
}

// The locale is asked for once here, and the separators DateValue keeps are derived from it.
TPlaceholderResolver::TPlaceholderResolver(TPlaceholderContext& context)
    : context_(context), locale_(context.Locale()) {}

QString TPlaceholderResolver::GetTextValue(const QString& sTxt, bool IsGS1, int nesting) {
    // Every token starts with these two characters, so plain text is returned without running the
    // tests for each kind.
    if (Find(sTxt, u"[#") < 0)
        return sTxt;
    QString current = sTxt;
    // The tests look at the template and not at the text so far, so a value that brings in a kind
    // the template lacks does not start that kind's pass. The passes themselves do see the values
    // inserted before them, so their order affects the result.
    if (IsUseControlChar(sTxt))
        current = ReplaceControlChar(current);
    if (IsUseDateChar(sTxt))
        current = ReplaceDateChar(current);
    if (IsUseParaChar(sTxt))
        current = ReplaceParaChar(current);
    if (IsUseSNChar(sTxt))
        current = ReplaceSNChar(current);
    if (IsUseTableFieldChar(sTxt))
        current = ReplaceTableFieldChar(current);
    if (IsUseSqlFieldChar(sTxt))
        current = ReplaceSqlFieldChar(current);
    if (IsUseSysVarChar(sTxt))
        current = ReplaceSysVarChar(current, IsGS1);
    if (IsUseTxtFieldChar(sTxt))
        current = ReplaceTxtFieldChar(current);
    if (IsUseAiChar(sTxt))
        current = ReplaceAiChar(current);
    // Runs last and without a test, so other tokens can build an expression's name:
    // "[#?E[#%p%#]?#]" with p being 1 asks for E1.
    return ReplaceExpChar(current, IsGS1, nesting);
}

QString TPlaceholderResolver::ReplaceControlChar(const QString& sTxt) {
    // The number is narrowed to one UTF-16 unit, so only its low 16 bits count: 65601 would give
    // 65, the letter A.
    return ReplaceKind(sTxt, kControl,
                       [](const QString& inner) { return QString(QChar(char16_t(HexOrDecToInt(inner)))); });
}

// The keywords are compared exactly, and before the pattern is tried. In 2031 "y" therefore gives
// 1, the year's last digit, while "yy" and even "Y" reach the pattern and give 31.
QString TPlaceholderResolver::DateValue(const QString& inner, const QDateTime& now) {
    const QDate d = now.date();
    // Qt counts ISO weeks, so the first days of January can fall in week 52 or 53.
    if (inner == QLatin1String("week"))
        return TwoDigits(d.weekNumber());
    if (inner == QLatin1String("y"))
        return QString::number(d.year() % 10);
    if (inner == QLatin1String("ma"))
        return kBase36.at(d.month());
    if (inner == QLatin1String("da"))
        return kBase36.at(d.day());
    // From 1 for Monday to 7 for Sunday.
    if (inner == QLatin1String("dayofweek"))
        return QString::number(d.dayOfWeek());
    // Padded to three digits: the first of February gives 032.
    if (inner == QLatin1String("dayofyear"))
        return QStringLiteral("%1").arg(d.dayOfYear(), 3, 10, QLatin1Char('0'));
    if (inner == QLatin1String("date_cnt_20170101_36"))
        return DayCountSince2017Base36(d);
    // The separators are looked up once, and only when a pattern needs them.
    if (dateSeparator_.isNull()) {
        // A null date separator marks both as not looked up yet, so the two must be set together.
        dateSeparator_ = DateSeparator(locale_);
        timeSeparator_ = TimeSeparator(locale_);
    }
    return FormatPattern(inner, now, locale_, dateSeparator_, timeSeparator_);
}

QString TPlaceholderResolver::ReplaceDateChar(const QString& sTxt) {
    return ReplaceKind(sTxt, kDate,
                       [this](const QString& inner) { return DateValue(inner, context_.Now()); });
}

QString TPlaceholderResolver::ReplaceParaChar(const QString& sTxt) {
    return ReplaceKind(sTxt, kPara, [this](const QString& inner) {
        const QStringList parts = inner.split(QLatin1Char(','));
        // Splitting yields at least one part, so first() is always there. A name that itself holds
        // a comma cannot be reached this way.
        return ParaSlice(context_.GetParaValue(parts.first()), parts);
    });
}

QString TPlaceholderResolver::ReplaceSNChar(const QString& sTxt) {
    return ReplaceKind(sTxt, kSN, [this](const QString& inner) { return context_.GetSNValue(inner); });
}

QString TPlaceholderResolver::ReplaceTableFieldChar(const QString& sTxt) {
    return ReplaceKind(sTxt, kTable, [this](const QString& inner) {
        const QStringList parts = inner.split(QLatin1Char(','));
        return FieldSlice(context_.GetFieldValue(parts.first()), parts);
    });
}

QString TPlaceholderResolver::ReplaceSqlFieldChar(const QString& sTxt) {
    // The inner text goes to the context whole, as with serial numbers: commas are not split off
    // and no slice is taken.
    return ReplaceKind(sTxt, kSql, [this](const QString& inner) { return context_.GetSqlFieldValue(inner); });
}

QString TPlaceholderResolver::SysVarValue(const QString& inner, bool IsGS1) {
    const TPrintCounters counters = context_.Counters();
    const std::pair<QLatin1StringView, int> numbers[] = {
        {QLatin1StringView("DataCnt"), counters.gDataCnt},
        {QLatin1StringView("DataIdx"), counters.gDataIdx},
        {QLatin1StringView("RepeatCnt"), counters.gRepeatCnt},
        {QLatin1StringView("RepeatIdx"), counters.gRepeatIdx},
        {QLatin1StringView("PageCnt"), counters.gPageCnt},
        {QLatin1StringView("PageIdx"), counters.gPageIdx}};
    for (const auto& [name, value] : numbers)
        if (inner == name)
            return QString::number(value);
    if (inner == QLatin1String("GUID"))
        return context_.LabelGuid();
    // Gives text only when the caller expands for GS1; otherwise the token vanishes.
    if (inner == QLatin1String("FUC1"))
        return IsGS1 ? QStringLiteral("&1;") : QString();
    // An unknown name also leaves nothing behind, so a misspelt token disappears from the text.
    return QString();
}

QString TPlaceholderResolver::ReplaceSysVarChar(const QString& sTxt, bool IsGS1) {
    return ReplaceKind(sTxt, kSysVar, [&](const QString& inner) { return SysVarValue(inner, IsGS1); });
}

QString TPlaceholderResolver::ReplaceTxtFieldChar(const QString& sTxt) {
    return ReplaceKind(sTxt, kTxt, [this](const QString& inner) {
        return context_.GetTxtDataFieldValue(OptionNumber(inner));
    });
}

QString TPlaceholderResolver::ReplaceAiChar(const QString& sTxt) {
    // The value is the inner text itself, so this pass only strips the marks: "[#A01A#]" becomes
    // 01.
    return ReplaceKind(sTxt, kAi, [](const QString& inner) { return inner; });
}

QString TPlaceholderResolver::ReplaceExpChar(const QString& sTxt, bool IsGS1, int nesting) {
    QString s = sTxt;
    // The search for the next end mark resumes behind the inserted value, so only end marks of the
    // template itself close tokens: a value that holds marks cannot keep the scan going forever.
    qsizetype from = 0;
    while (true) {
        const qsizetype end = Find(s, kExpEnd, from);
        if (end < 0)
            break;
        // The last start before the end mark picks the innermost token. Its value then becomes
        // part of the name around it: in "[#?A[#?B?#]?#]" with B giving 1, the next round asks for
        // A1.
        const qsizetype start = QStringView(s).left(end).lastIndexOf(kExpStart);
        if (start < 0)
            break;
        const QString value = GetExpValue(s.mid(start + 3, end - start - 3), IsGS1, nesting);
        s.replace(start, end + 3 - start, value);
        from = start + value.size();
    }
    return s;
}

QString TPlaceholderResolver::GetExpValue(const QString& ExpName, bool IsGS1, int nesting) {
    // An expression that is not found yields an empty text, so its token is removed.
    TLabelExp* exp = context_.FindExp(ExpName);
    if (!exp)
        return QString();
    // Evaluate expands its templates through this callback, which leads back here when they hold
    // expressions. The depth it passes travels through GetTextValue and ReplaceExpChar to the next
    // Evaluate; nothing on that way tests it, so it must be handed on unchanged.
    exp->Evaluate([&](const QString& templ, int depth) { return GetTextValue(templ, IsGS1, depth); },
                  nesting);
    return exp->Value;
}

} // namespace zentrik
