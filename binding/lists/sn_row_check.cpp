/*
 * Defines the serial-number table's fields and the list's texts, and decides whether a row may be
 * posted. CheckSNRow takes the row through its checks one after another; the first failure throws
 * an Exception with the text for the user, and later checks are not reached. The order matters: a
 * custom alphabet is normalized before values are tested against it, and their characters and the
 * step are tested before their order is compared. The checks can also rewrite the row's ValueCur
 * and CharUsed.
 */
#include "binding/lists/sn_row_check.h"

#include "label/foundation/conversions.h"
#include "label/foundation/sn_arithmetic.h"
#include "platform/exception.h"

namespace zentrik {

// CheckOrder works out the keys sMsg11 to sMsg16 by number, odd ones for a positive step and even
// ones for a negative, so they cannot be renumbered or swapped on their own.
TKeyTexts SNListTexts() {
    return TKeyTexts(QStringLiteral("SNList"), {{"Title", "序列号"},
                                                {"ActionAdd", "新增"},
                                                {"ActionEdit", "编辑"},
                                                {"ActionDel", "删除"},
                                                {"ActionExit", "退出"},
                                                {"SN", "序号"},
                                                {"Name", "名称"},
                                                {"Prefix", "前缀"},
                                                {"Suffix", "后缀"},
                                                {"SNLen", "长度"},
                                                {"ValueFirst", "起始值"},
                                                {"ValueStep", "增量"},
                                                {"ValueLast", "结束值"},
                                                {"ValueCur", "当前值"},
                                                {"ActionEnd", "结束动作"},
                                                {"LastJump4", "末位跳4"},
                                                {"Style", "进制"},
                                                {"CharUsed", "字符序列"},
                                                {"StopPrint", "停止打印"},
                                                {"Reset", "重置为开始值"},
                                                {"Style10", "10进制(0-9)"},
                                                {"Style16", "16进制(0-9,A-F)"},
                                                {"Style36", "36进制(0-9,A-Z)"},
                                                {"Style34", "34进制(0-9,A-Z,去IO)"},
                                                {"StyleUser", "自定义"},
                                                {"sMsg1", "该序号已被使用,无法删除"},
                                                {"sMsg2", "字符序列不能为空"},
                                                {"sMsg3", "字符序列字符数量不能小于2"},
                                                {"sMsg4", "起始值不能为空"},
                                                {"sMsg5", "起始值存在不合法字符"},
                                                {"sMsg6", "结束值不能为空"},
                                                {"sMsg7", "结束值存在不合法字符"},
                                                {"sMsg8", "当前值不能为空"},
                                                {"sMsg9", "当前值存在不合法字符"},
                                                {"sMsg10", "每次增加值不能为0"},
                                                {"sMsg11", "当每次增加值大于0时, 起始值不能大于结束值"},
                                                {"sMsg12", "当每次增加值小于0时, 起始值不能小于结束值"},
                                                {"sMsg13", "当每次增加值大于0时, 当前值不能大于结束值"},
                                                {"sMsg14", "当每次增加值小于0时, 当前值不能小于结束值"},
                                                {"sMsg15", "当每次增加值大于0时, 起始值不能大于当前值"},
                                                {"sMsg16", "当每次增加值小于0时, 起始值不能小于当前值"},
                                                {"sMsg17", "起始值长度不能大于序列号长度"},
                                                {"sMsg18", "结束值长度不能大于序列号长度"},
                                                {"sMsg19", "当前值长度不能大于序列号长度"},
                                                {"sMsg20", "不能为空"},
                                                {"sMsgNameExists", "该序列号名称已存在"},
                                                {"UsedUp", "已用完"}});
}

// The list, the editor and the checks use these field names as plain strings, so a renamed field
// must change in all of them. LastJump4 is a flag kept as 0 or 1.
void AddSNFields(TMemTable& table) {
    using enum TFieldType;
    table.AddField(QStringLiteral("NAME"), ftWideString, 50);
    table.AddField(QStringLiteral("Prefix"), ftWideString, 50);
    table.AddField(QStringLiteral("Suffix"), ftWideString, 50);
    table.AddField(QStringLiteral("SNLen"), ftInteger, 4);
    table.AddField(QStringLiteral("ValueFirst"), ftWideString, 20);
    table.AddField(QStringLiteral("ValueStep"), ftInteger, 4);
    table.AddField(QStringLiteral("ValueLast"), ftWideString, 20);
    table.AddField(QStringLiteral("ValueCur"), ftWideString, 20);
    table.AddField(QStringLiteral("ActionEnd"), ftInteger, 4);
    table.AddField(QStringLiteral("LastJump4"), ftInteger, 4);
    table.AddField(QStringLiteral("Style"), ftInteger, 4);
    table.AddField(QStringLiteral("CharUsed"), ftWideString, 50);
}

// A custom alphabet counts in sorted character order, not in the order typed; other styles ignore
// chars.
QString SNRowAlphabet(int style, const QString& chars) {
    return style == snsCustom ? UniqueSortedChars(chars) : SNStyleChars(style);
}

namespace {

QString Text(const TMemTable& table, const char* field) {
    return table.FieldValue(QString::fromLatin1(field)).toString();
}

// Callers build the message before the test is made, so a key missing from the texts fails even
// for a good row.
void Require(bool ok, const QString& message) {
    if (!ok)
        throw Exception(message);
}

// ValueCur is not listed because CheckSNRow fills it in afterwards. The message joins the field's
// caption with the common ending sMsg20.
void CheckNotEmpty(const TMemTable& table, const TKeyTexts& texts) {
    const std::pair<const char*, const char*> fields[] = {{"NAME", "Name"},
                                                          {"SNLen", "SNLen"},
                                                          {"ValueFirst", "ValueFirst"},
                                                          {"ValueStep", "ValueStep"},
                                                          {"ValueLast", "ValueLast"}};
    for (const auto& [field, label] : fields)
        Require(!Text(table, field).isEmpty(),
                texts(QString::fromLatin1(label)) + texts(QStringLiteral("sMsg20")));
}

void CheckNameFree(const TMemTable& table, const TKeyTexts& texts) {
    const QString name = Text(table, "NAME");
    // A row under edit is skipped by its own index, RecNo() less 1, or it would clash with itself.
    // For a new row -1 matches no index, so it is compared with all rows. Names differing only in
    // case count as different.
    const int self = table.State() == TMemTable::TState::dsEdit ? table.RecNo() - 1 : -1;
    const int field = table.FieldIndex(QStringLiteral("NAME"));
    for (int row = 0; row < table.RecordCount(); ++row)
        Require(row == self || table.Value(row, field).toString() != name,
                texts(QStringLiteral("sMsgNameExists")));
}

// A custom alphabet is stored sorted and without repeats; fewer than two distinct characters
// cannot count.
void CheckCharUsed(TMemTable& table, const TKeyTexts& texts) {
    QString chars = Text(table, "CharUsed");
    Require(!chars.isEmpty(), texts(QStringLiteral("sMsg2")));
    chars = UniqueSortedChars(SortCommaList(chars));
    table.SetFieldValue(QStringLiteral("CharUsed"), chars);
    // The count is taken after repeats are gone, so AAA comes down to A and is refused.
    Require(chars.size() >= 2, texts(QStringLiteral("sMsg3")));
}

// Case counts: a lower-case f is not in an alphabet holding only F. An empty value passes, so
// CheckValues tests for emptiness first.
bool InAlphabet(const QString& value, const QString& alphabet) {
    for (const QChar c : value)
        if (!alphabet.contains(c))
            return false;
    return true;
}

void CheckValues(const TMemTable& table, const TKeyTexts& texts, const QString& alphabet) {
    const std::tuple<const char*, const char*, const char*> values[] = {
        {"ValueFirst", "sMsg4", "sMsg5"}, {"ValueLast", "sMsg6", "sMsg7"}, {"ValueCur", "sMsg8", "sMsg9"}};
    for (const auto& [field, emptyMsg, badMsg] : values) {
        const QString value = Text(table, field);
        Require(!value.isEmpty(), texts(QString::fromLatin1(emptyMsg)));
        Require(InAlphabet(value, alphabet), texts(QString::fromLatin1(badMsg)));
    }
    // A step of 0 would never advance the number, and CheckOrder would take it for a negative
    // step.
    Require(table.FieldValue(QStringLiteral("ValueStep")).toInt() != 0, texts(QStringLiteral("sMsg10")));
}

void CheckOrder(const TMemTable& table, const TKeyTexts& texts, const QString& alphabet) {
    const QString first = Text(table, "ValueFirst");
    const QString last = Text(table, "ValueLast");
    const QString cur = Text(table, "ValueCur");
    const int sign = table.FieldValue(QStringLiteral("ValueStep")).toInt() > 0 ? 1 : -1;
    const auto inOrder = [&](const QString& low, const QString& high) {
        // Multiplying by the sign turns the comparison round for a falling step. With step -1,
        // first 100 and last 1, the comparison is positive, times -1 negative, and so accepted.
        // Equal values pass in both directions.
        return ComparePadded(low, high, alphabet) * sign <= 0;
    };
    // Picks the message for the direction: step 1 gives sMsg11, 13 and 15, step -1 gives sMsg12,
    // 14 and 16.
    const int offset = sign > 0 ? 0 : 1;
    Require(inOrder(first, last), texts(QStringLiteral("sMsg%1").arg(11 + offset)));
    Require(inOrder(cur, last), texts(QStringLiteral("sMsg%1").arg(13 + offset)));
    Require(inOrder(first, cur), texts(QStringLiteral("sMsg%1").arg(15 + offset)));
}

// Counts the characters of the value alone, without Prefix and Suffix. SNLen 3 accepts 999 and
// refuses 1000, and SNLen 0 refuses the row, since no value is empty by now.
void CheckLengths(const TMemTable& table, const TKeyTexts& texts) {
    const int length = table.FieldValue(QStringLiteral("SNLen")).toInt();
    const std::pair<const char*, const char*> values[] = {
        {"ValueFirst", "sMsg17"}, {"ValueLast", "sMsg18"}, {"ValueCur", "sMsg19"}};
    for (const auto& [field, message] : values)
        Require(Text(table, field).size() <= length, texts(QString::fromLatin1(message)));
}

} // namespace

// The list window runs this as BeforePost, so what it sets in the row is posted along with the
// user's values.
void CheckSNRow(TMemTable& table, const TKeyTexts& texts) {
    CheckNotEmpty(table, texts);
    CheckNameFree(table, texts);
    // A blank current value starts at ValueFirst; it must be filled before CheckValues, which
    // refuses an empty one.
    if (Text(table, "ValueCur").isEmpty())
        table.SetFieldValue(QStringLiteral("ValueCur"), Text(table, "ValueFirst"));
    const int style = table.FieldValue(QStringLiteral("Style")).toInt();
    if (style == snsCustom)
        CheckCharUsed(table, texts);
    // CharUsed is read only now because CheckCharUsed may have just rewritten it.
    const QString alphabet = SNRowAlphabet(style, Text(table, "CharUsed"));
    CheckValues(table, texts, alphabet);
    CheckOrder(table, texts, alphabet);
    CheckLengths(table, texts);
}

} // namespace zentrik
