#include "platform/xml_node.h"

#include "platform/exception.h"

#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace zentrik {

namespace {

// A text as UTF-8 for pugixml, held on the stack when it is short ASCII: names and most values
// are, and each value written converts its name and its text.
class Utf8 {
public:
    explicit Utf8(const QString& text) {
        if (text.size() < qsizetype(sizeof small_) &&
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
            std::transform(text.begin(), text.end(), small_, [](QChar c) { return char(c.unicode()); });
            small_[text.size()] = '\0';
            data_ = small_;
        } else {
            large_ = text.toUtf8();
            data_ = large_.constData();
        }
    }
    Utf8(const Utf8&) = delete;
    Utf8& operator=(const Utf8&) = delete;

    const char* constData() const { return data_; }

private:
    char small_[64];
    QByteArray large_;
    const char* data_;
};

QString FromUtf8(const char* s) {
    return QString::fromUtf8(s);
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A child name to compare node names with, ignoring letter case. The names of the files are
// ASCII and compare character by character, without a conversion: a load compares the name of
// each value it reads with the names of its siblings.
class NameKey {
public:
    explicit NameKey(const QString& name)
        : name_(name), first_(name.isEmpty() ? u'\0' : char16_t(AsciiLower(name[0].toLatin1()))),
          firstAscii_(name.isEmpty() || name[0].unicode() < 0x80) {}

    // The name of an element or of another node, which has none (""). Inline, since most names
    // part at their first letter.
    bool Matches(const char* nodeName) const {
        if (firstAscii_ && uchar(nodeName[0]) < 0x80 && char16_t(AsciiLower(nodeName[0])) != first_)
            return false;
        return MatchesWhole(nodeName);
    }

private:
    bool MatchesWhole(const char* nodeName) const;

    const QString& name_;
    char16_t first_;
    bool firstAscii_;
};

bool NameKey::MatchesWhole(const char* nodeName) const {
    for (qsizetype i = 0;; ++i) {
        const uchar a = uchar(nodeName[i]);
        const char16_t b = i < name_.size() ? name_[i].unicode() : u'\0';
        // Past a character that is not ASCII the two texts may fold alike, or their positions
        // part: the whole names are compared as texts.
        if (a >= 0x80 || b >= 0x80)
            return QString::compare(FromUtf8(nodeName), name_, Qt::CaseInsensitive) == 0;
        if (AsciiLower(char(a)) != AsciiLower(char(b)))
            return false;
        if (a == 0)
            return true;
    }
}

// A number for a name ignoring ASCII letter case, equal for names that match. A name with a
// character beyond ASCII may fold to another name as a text, so it gets kAnyName, which is
// compared as a text with every name.
constexpr uint32_t kAnyName = 0;

// Adds one character to a name's number; false for a character beyond ASCII.
bool AddToNameNumber(uint32_t& number, uint32_t code) {
    if (code >= 0x80)
        return false;
    number = (number ^ uint32_t(uchar(AsciiLower(char(code))))) * 16777619u;
    return true;
}

constexpr uint32_t kNameNumberStart = 2166136261u;

uint32_t FinishNameNumber(uint32_t number) {
    return number == kAnyName ? 1 : number;
}

uint32_t NameNumber(const QString& name) {
    uint32_t number = kNameNumberStart;
    for (const QChar c : name)
        if (!AddToNameNumber(number, c.unicode()))
            return kAnyName;
    return FinishNameNumber(number);
}

// The length of the name too, which a lookup compares before the letters.
uint32_t NameNumber(const char* name, uint32_t& length) {
    uint32_t number = kNameNumberStart;
    const char* const start = name;
    bool ascii = true;
    for (; *name; ++name)
        ascii = ascii && AddToNameNumber(number, uchar(*name));
    length = uint32_t(name - start);
    return ascii ? FinishNameNumber(number) : kAnyName;
}

// Two ASCII names of the same number, compared ignoring letter case.
bool SameAsciiName(const char* nodeName, uint32_t length, const QString& name) {
    if (qsizetype(length) != name.size())
        return false;
    for (uint32_t i = 0; i < length; ++i)
        if (AsciiLower(nodeName[i]) != AsciiLower(char(name[qsizetype(i)].unicode())))
            return false;
    return true;
}

inline bool IsElementNamed(const pugi::xml_node& node, const NameKey& key) {
    return key.Matches(node.name()) && node.type() == pugi::node_element;
}

// Keeps CR LF and lone CR inside texts as they are: a multi-line code content must survive a save,
// and files written before carriage returns were saved as references hold them raw. A value of
// blanks, tabs or line ends alone is kept too, while the indentation between elements, which has
// siblings, is still dropped. A value's text is kept in its element rather than in a text node of
// its own: a label file is mostly such values, and its parse tree takes half the memory.
constexpr unsigned kParseOptions =
    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// pugixml's own declaration names no encoding; readers of our files expect UTF-8 named.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr char kIndent[] = "  ";
constexpr unsigned kSaveFormat = pugi::format_indent | pugi::format_no_declaration;

// Takes pugixml's output straight into the bytes the caller gets, carriage returns as references:
// an XML reader turns a raw CR, and CR LF, into LF, and only a reference keeps it. pugixml escapes
// them in attributes itself but leaves them raw in text.
struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override {
        const char* from = static_cast<const char*>(data);
        const char* const end = from + size;
        while (const char* cr = static_cast<const char*>(std::memchr(from, '\r', size_t(end - from)))) {
            bytes.append(from, cr - from).append("&#13;");
            from = cr + 1;
        }
        bytes.append(from, end - from);
    }
};

// XML 1.0 holds no control character but TAB, LF and CR, and neither U+FFFE nor U+FFFF, not even
// as a character reference. A text with one of them is stored as Base64 of its UTF-8 bytes and its
// element marked Encoding="Base64": every XML reader takes the file and the text comes back exactly.
const char* const kEncoding = "Encoding";
const char* const kBase64 = "Base64";

bool XmlHolds(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 || u == 0x09 || u == 0x0A || u == 0x0D) && u != 0xFFFE && u != 0xFFFF;
    });
}

// UTF-8 has no form for half of a surrogate pair: such a text cannot be stored at all.
void RequireWholeCharacters(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            throw EConvertError(QStringLiteral("文本含有无法保存的字符(U+%1，第%2个字符)")
                                    .arg(int(text[i].unicode()), 4, 16, QLatin1Char('0'))
                                    .arg(i + 1));
    }
}

bool IsBase64(const pugi::xml_node& node) {
    return std::strcmp(node.attribute(kEncoding).value(), kBase64) == 0;
}

// A CDATA section of a loaded file becomes plain text of the same value, so that every carriage
// return a save writes raw stands in text, where ByteWriter may write it as a reference.
// The walk does not recurse, so a deeply nested file cannot exhaust the stack.
void CdataToText(pugi::xml_document& doc) {
    struct Finder : pugi::xml_tree_walker {
        std::vector<pugi::xml_node> found;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_cdata)
                found.push_back(node);
            return true;
        }
    } finder;
    doc.traverse(finder);
    for (pugi::xml_node cdata : finder.found) {
        pugi::xml_node parent = cdata.parent();
        parent.insert_child_before(pugi::node_pcdata, cdata).set_value(cdata.value());
        parent.remove_child(cdata);
    }
}

const QDateTime& DayZero() {
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

} // namespace

QString TXmlNode::Name() const {
    return FromUtf8(node_.name());
}

void TXmlNode::SetName(const QString& name) {
    node_.set_name(Utf8(name).constData());
}

QString TXmlNode::Value() const {
    if (IsBase64(node_)) {
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray(node_.child_value()),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return QString::fromUtf8(*decoded);
    }
    return FromUtf8(node_.child_value());
}

void TXmlNode::SetValue(const QString& value) {
    RequireWholeCharacters(value);
    // Replace every text child by one, so the value reads back exactly as written.
    for (pugi::xml_node child = node_.first_child(); child;) {
        pugi::xml_node next = child.next_sibling();
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            node_.remove_child(child);
        child = next;
    }
    // A loaded element holds its text itself; an empty text removes it.
    if (*node_.value())
        node_.text().set("");
    node_.remove_attribute(kEncoding);
    if (value.isEmpty())
        return;
    if (XmlHolds(value)) {
        node_.prepend_child(pugi::node_pcdata).set_value(Utf8(value).constData());
        return;
    }
    node_.append_attribute(kEncoding).set_value(kBase64);
    node_.prepend_child(pugi::node_pcdata).set_value(value.toUtf8().toBase64().constData());
}

QByteArrayView TXmlNode::Utf8Value() const {
    return QByteArrayView(node_.child_value());
}

void TXmlNode::SetUtf8Value(QByteArrayView value) {
    SetValue(QString());
    if (!value.isEmpty())
        node_.prepend_child(pugi::node_pcdata).set_value(value.data(), size_t(value.size()));
}

int TXmlNode::NodeCount() const {
    int count = 0;
    for (pugi::xml_node child : node_.children())
        if (child.type() == pugi::node_element)
            ++count;
    return count;
}

std::vector<TXmlNode> TXmlNode::Nodes() const {
    std::vector<TXmlNode> nodes;
    for (pugi::xml_node child : node_.children())
        if (child.type() == pugi::node_element)
            nodes.emplace_back(child);
    return nodes;
}

TXmlNode TXmlNode::NodeNew(const QString& name) {
    const pugi::xml_node child = node_.append_child(Utf8(name).constData());
    if (childNames_)
        childNames_->Add(child);
    return TXmlNode(child);
}

void TXmlChildNames::Read(pugi::xml_node parent) {
    entries_.clear();
    valid_ = true;
    for (pugi::xml_node child : parent.children())
        Add(child);
}

void TXmlChildNames::Add(pugi::xml_node child) {
    if (child.type() != pugi::node_element)
        return;
    const char* const name = child.name();
    uint32_t length = 0;
    const uint32_t key = NameNumber(name, length);
    entries_.push_back({key, length, name, child});
}

pugi::xml_node TXmlChildNames::Find(const QString& name) const {
    const uint32_t number = NameNumber(name);
    const NameKey key(name);
    for (const Entry& entry : entries_) {
        if (entry.key == kAnyName || number == kAnyName) {
            if (key.Matches(entry.name))
                return entry.node;
        } else if (entry.key == number && SameAsciiName(entry.name, entry.length, name)) {
            return entry.node;
        }
    }
    return {};
}

TXmlNode TXmlNode::NodeByName(const QString& name) const {
    if (childNames_ && childNames_->Valid())
        return TXmlNode(childNames_->Find(name));
    const NameKey key(name);
    for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling())
        if (IsElementNamed(child, key))
            return TXmlNode(child);
    return {};
}

TXmlNode TXmlNode::FindNode(const QString& name) const {
    const NameKey key(name);
    pugi::xml_node found = node_.find_node([&](const pugi::xml_node& n) { return IsElementNamed(n, key); });
    return TXmlNode(found);
}

void TXmlNode::RemoveChild(TXmlNode child) {
    if (childNames_)
        childNames_->Forget();
    node_.remove_child(child.node_);
}

void TXmlNode::Clear() {
    if (childNames_)
        childNames_->Forget();
    while (node_.first_child())
        node_.remove_child(node_.first_child());
}

QString TXmlNode::vecGetSonValue(const QString& name, const QString& defaultText) {
    TXmlNode child = NodeByName(name);
    if (!child)
        child = NodeNew(name);
    const QString value = child.Value();
    return value.isEmpty() ? defaultText : value;
}

void TXmlNode::vecSetSonValue(const QString& name, const QString& value) {
    TXmlNode child = NodeByName(name);
    if (!child)
        child = NodeNew(name);
    child.SetValue(value);
}

void TXmlNode::vecSetSonUtf8(const QString& name, QByteArrayView value) {
    TXmlNode child = NodeByName(name);
    if (!child)
        child = NodeNew(name);
    child.SetUtf8Value(value);
}

void TXmlNode::vecGetSonStrList(const QString& name, QStringList& list) const {
    const NameKey key(name);
    for (pugi::xml_node child : node_.children())
        if (IsElementNamed(child, key))
            list.append(TXmlNode(child).Value());
}

void TXmlNode::vecSetSonStrList(const QString& name, const QStringList& list) {
    for (const QString& line : list)
        NodeNew(name).SetValue(line);
}

void TXmlNode::vecSetSonStrArray(const QString& name, const std::vector<QString>& array) {
    for (const QString& line : array)
        NodeNew(name).SetValue(line);
}

void TXmlNode::vecGetSonCurrList(const QString& name, std::vector<Length>& list) const {
    QStringList texts;
    vecGetSonStrList(name, texts);
    for (const QString& text : texts)
        list.push_back(TextToLength(text));
}

void TXmlNode::vecSetSonCurrList(const QString& name, const std::vector<Length>& list) {
    for (Length value : list)
        NodeNew(name).SetValue(LengthToText(value));
}

TXmlNode TXmlNode::vecFindNode(const QString& name) const {
    const bool byPath = name.startsWith('/');
    const NameKey key(name);
    for (pugi::xml_node child : node_.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (byPath ? QString::compare(TXmlNode(child).FullPath(), name, Qt::CaseInsensitive) == 0
                   : IsElementNamed(child, key))
            return TXmlNode(child);
    }
    return {};
}

QString TXmlNode::FullPath() const {
    return FromUtf8(node_.path().c_str());
}

std::optional<QLatin1StringView> TXmlNode::SonAsciiText(const QString& name) {
    TXmlNode child = NodeByName(name);
    if (!child)
        child = NodeNew(name);
    if (IsBase64(child.node_))
        return std::nullopt;
    const QByteArrayView text = child.Utf8Value();
    if (!std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; }))
        return std::nullopt;
    if (text.trimmed().isEmpty())
        return QLatin1StringView();
    return QLatin1StringView(text);
}

namespace {

// As IntFromText reads the same text as a QString, for ASCII.
template <class Int> Int IntFromAscii(QLatin1StringView text, Int fallback) {
    bool ok = false;
    const qlonglong value = QByteArrayView(text.data(), text.size()).trimmed().toLongLong(&ok);
    return ok && value >= std::numeric_limits<Int>::min() && value <= std::numeric_limits<Int>::max()
               ? Int(value)
               : fallback;
}

} // namespace

int TXmlNode::GetSonInt(const QString& name, const QString& defaultText, int fallback) {
    const auto text = SonAsciiText(name);
    if (!text)
        return IntFromText(vecGetSonValue(name, defaultText), fallback);
    return text->isEmpty() ? IntFromText(defaultText, fallback) : IntFromAscii(*text, fallback);
}

int64_t TXmlNode::GetSonInt64(const QString& name, const QString& defaultText, int64_t fallback) {
    const auto text = SonAsciiText(name);
    if (!text)
        return Int64FromText(vecGetSonValue(name, defaultText), fallback);
    return text->isEmpty() ? Int64FromText(defaultText, fallback) : IntFromAscii(*text, fallback);
}

bool TXmlNode::GetSonBool(const QString& name, const QString& defaultText) {
    const auto text = SonAsciiText(name);
    if (!text)
        return BoolFromText(vecGetSonValue(name, defaultText));
    return text->isEmpty() ? BoolFromText(defaultText) : *text == QLatin1StringView("1");
}

Length TXmlNode::GetSonLength(const QString& name, const QString& defaultText, Length fallback) {
    const auto text = SonAsciiText(name);
    if (!text)
        return TextToLength(vecGetSonValue(name, defaultText), fallback);
    return text->isEmpty() ? TextToLength(defaultText, fallback) : TextToLength(*text, fallback);
}

double TXmlNode::GetSonDateTime(const QString& name, const QString& defaultText) {
    return DateTimeFromText(vecGetSonValue(name, defaultText));
}

void TXmlNode::SetSonInt(const QString& name, int64_t value) {
    vecSetSonValue(name, QString::number(value));
}

void TXmlNode::SetSonBool(const QString& name, bool value) {
    vecSetSonValue(name, BoolToText(value));
}

void TXmlNode::SetSonLength(const QString& name, Length value) {
    vecSetSonValue(name, LengthToText(value));
}

void TXmlNode::SetSonDateTime(const QString& name, double dayCount) {
    vecSetSonValue(name, DateTimeToText(dayCount));
}

TXmlDocument::TXmlDocument() = default;

TXmlNode TXmlDocument::Root() const {
    return TXmlNode(doc_.document_element());
}

TXmlNode TXmlDocument::CreateRoot(const QString& name) {
    Clear();
    return TXmlNode(doc_.append_child(Utf8(name).constData()));
}

void TXmlDocument::Clear() {
    doc_.reset();
    buffer_.clear();
}

bool TXmlDocument::LoadFromBytes(QByteArray bytes) {
    doc_.reset();
    buffer_ = std::move(bytes);
    const pugi::xml_parse_result result =
        doc_.load_buffer_inplace(buffer_.data(), size_t(buffer_.size()), kParseOptions, pugi::encoding_auto);
    if (!result || !doc_.document_element()) {
        error_ = result ? QStringLiteral("No root element") : QString::fromUtf8(result.description());
        doc_.reset();
        buffer_.clear();
        return false;
    }
    CdataToText(doc_);
    error_.clear();
    return true;
}

bool TXmlDocument::LoadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = file.errorString();
        doc_.reset();
        return false;
    }
    return LoadFromBytes(file.readAll());
}

bool TXmlDocument::LoadFromString(const QString& text) {
    return LoadFromBytes(text.toUtf8());
}

QByteArray TXmlDocument::SaveToBytes() const {
    ByteWriter out;
    out.bytes = kDeclaration;
    doc_.save(out, kIndent, kSaveFormat, pugi::encoding_utf8);
    return out.bytes;
}

QString TXmlDocument::SaveToString() const {
    return QString::fromUtf8(SaveToBytes());
}

void TXmlDocument::SaveToFile(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = SaveToBytes();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

namespace {

// A text as pugixml writes it in an element, with carriage returns as ByteWriter writes them;
// the runs between the characters it escapes go in whole.
void AppendEscaped(std::string& out, const char* text) {
    for (const char* run = text;; ++text) {
        const char* escape = nullptr;
        switch (*text) {
        case '\0':
            out.append(run, size_t(text - run));
            return;
        case '&':
            escape = "&amp;";
            break;
        case '<':
            escape = "&lt;";
            break;
        case '>':
            escape = "&gt;";
            break;
        case '\r':
            escape = "&#13;";
            break;
        default:
            continue;
        }
        out.append(run, size_t(text - run)).append(escape);
        run = text + 1;
    }
}

// The lines of a list are indented two levels below the root, as in the whole tree.
constexpr char kChildIndent[] = "    <";
constexpr char kValueIndent[] = "      <";
constexpr char kLineEnd[] = ">\n";
constexpr char kEmptyEnd[] = " />\n";

} // namespace

TXmlListWriter::TXmlListWriter(const QString& rootName, const QString& listName)
    : rootName_(rootName.toStdString()), listName_(listName.toStdString()) {
    text_.append(kDeclaration).append(1, '<').append(rootName_).append(kLineEnd);
    text_.append(kIndent).append(1, '<').append(listName_);
}

void TXmlListWriter::NewChild(const QString& name) {
    EndChild();
    // The list's own tag closes with its first child.
    if (child_.empty())
        text_.append(kLineEnd);
    child_ = name.toStdString();
    text_.append(kChildIndent).append(child_);
}

void TXmlListWriter::Value(const QString& name, const QString& text) {
    RequireWholeCharacters(text);
    if (!childHasValues_)
        text_.append(kLineEnd);
    childHasValues_ = true;
    const Utf8 tag(name);
    text_.append(kValueIndent).append(tag.constData());
    if (text.isEmpty()) {
        text_.append(kEmptyEnd);
        return;
    }
    if (XmlHolds(text)) {
        text_.append(1, '>');
        AppendEscaped(text_, Utf8(text).constData());
    } else {
        text_.append(1, ' ').append(kEncoding).append("=\"").append(kBase64).append("\">");
        text_.append(text.toUtf8().toBase64().toStdString());
    }
    text_.append("</").append(tag.constData()).append(kLineEnd);
}

void TXmlListWriter::EndChild() {
    if (child_.empty())
        return;
    if (childHasValues_)
        text_.append(kIndent).append(kIndent).append("</").append(child_).append(kLineEnd);
    else
        text_.append(kEmptyEnd);
    childHasValues_ = false;
}

QString TXmlListWriter::Finish() {
    EndChild();
    if (child_.empty())
        text_.append(kEmptyEnd);
    else
        text_.append(kIndent).append("</").append(listName_).append(kLineEnd);
    text_.append("</").append(rootName_).append(kLineEnd);
    return QString::fromStdString(text_);
}

int IntFromText(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

int64_t Int64FromText(const QString& text, int64_t fallback) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

QString BoolToText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool BoolFromText(const QString& text) {
    return text == QLatin1String("1");
}

QString DateTimeToText(double dayCount) {
    return QString::asprintf("%.16f", dayCount);
}

double DateTimeFromText(const QString& text) {
    QString normal = text.trimmed();
    normal.replace(',', '.');
    bool ok = false;
    const double value = normal.toDouble(&ok);
    return ok ? value : 0.0;
}

double DateTimeToDayCount(const QDateTime& value) {
    const QDateTime local = value.toLocalTime();
    const qint64 days = DayZero().date().daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day zero the fraction counts away from zero, as the day count's own convention.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime DayCountToDateTime(double dayCount) {
    const qint64 days = qint64(dayCount);
    const double fraction = std::abs(dayCount - double(days));
    const QDate date = DayZero().date().addDays(days);
    const QTime time = QTime(0, 0).addMSecs(int(fraction * 86400000.0 + 0.5));
    return QDateTime(date, time);
}

} // namespace zentrik
