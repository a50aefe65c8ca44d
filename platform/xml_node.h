#pragma once

#include "platform/length.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace zentrik {

class TXmlChildNames;

// An element of an XML document. Values live in the text of child elements ("<Left>4.5</Left>"),
// never in attributes; child names are compared ignoring letter case. A text that XML 1.0 cannot
// hold (control characters but TAB, LF and CR; U+FFFE, U+FFFF) is stored as Base64 of its UTF-8
// bytes in an element marked Encoding="Base64", so any XML reader takes the file.
class TXmlNode {
public:
    TXmlNode() = default;
    explicit TXmlNode(pugi::xml_node node) : node_(node) {}
    // Lookups by name among the children go through the names read beforehand (TXmlChildNames);
    // the node returned and the children found carry no names of their own.
    TXmlNode(pugi::xml_node node, TXmlChildNames* childNames) : node_(node), childNames_(childNames) {}

    bool IsNull() const { return !node_; }
    explicit operator bool() const { return bool(node_); }
    pugi::xml_node Raw() const { return node_; }

    QString Name() const;
    void SetName(const QString& name);
    QString Value() const;
    // Throws EConvertError for a text with half of a surrogate pair, which no file can hold.
    void SetValue(const QString& value);
    // The text as it stands in the document, UTF-8, valid while the document is unchanged: large
    // texts go in and out without a conversion to QString and back.
    QByteArrayView Utf8Value() const;
    void SetUtf8Value(QByteArrayView value);

    // The element children in document order, found in one pass over the children.
    std::vector<TXmlNode> Nodes() const;
    int NodeCount() const;
    // Appends a new child element.
    TXmlNode NodeNew(const QString& name);
    // The first direct child of that name, or a null node.
    TXmlNode NodeByName(const QString& name) const;
    // The first element at any depth below this one (document order) of that name.
    TXmlNode FindNode(const QString& name) const;
    void RemoveChild(TXmlNode child);
    void Clear();

    // The text of the first child of that name, creating an empty child when there is none; the
    // default when the text is empty.
    QString vecGetSonValue(const QString& name, const QString& defaultText = QString());
    // Sets the text of the first child of that name, creating it when there is none.
    void vecSetSonValue(const QString& name, const QString& value);
    void vecSetSonUtf8(const QString& name, QByteArrayView value);
    // Appends the text of every child of that name to the list (which is not emptied first).
    void vecGetSonStrList(const QString& name, QStringList& list) const;
    // Appends one new child of that name per entry.
    void vecSetSonStrList(const QString& name, const QStringList& list);
    void vecSetSonStrArray(const QString& name, const std::vector<QString>& array);
    void vecGetSonCurrList(const QString& name, std::vector<Length>& list) const;
    void vecSetSonCurrList(const QString& name, const std::vector<Length>& list);
    // The first direct child of that name; a name starting with "/" is matched against the
    // child's full path.
    TXmlNode vecFindNode(const QString& name) const;

    // Typed forms of vecGetSonValue / vecSetSonValue with the file encodings below.
    int GetSonInt(const QString& name, const QString& defaultText = QStringLiteral("0"), int fallback = 0);
    int64_t GetSonInt64(const QString& name, const QString& defaultText = QStringLiteral("0"),
                        int64_t fallback = 0);
    bool GetSonBool(const QString& name, const QString& defaultText = QStringLiteral("0"));
    Length GetSonLength(const QString& name, const QString& defaultText = QStringLiteral("0"),
                        Length fallback = Length());
    double GetSonDateTime(const QString& name, const QString& defaultText = QStringLiteral("0"));
    void SetSonInt(const QString& name, int64_t value);
    void SetSonBool(const QString& name, bool value);
    void SetSonLength(const QString& name, Length value);
    void SetSonDateTime(const QString& name, double dayCount);

    QString FullPath() const;

private:
    // The text of the first child of that name as it is stored, creating an empty child when
    // there is none; nothing when it is encoded or not ASCII. Numbers and flags are read from it
    // without a QString: a label file holds a few dozen of them for each element. Blanks alone read
    // as an empty text, as they did when loading dropped them, so such a number takes its default.
    std::optional<QLatin1StringView> SonAsciiText(const QString& name);

    pugi::xml_node node_;
    TXmlChildNames* childNames_ = nullptr;
};

// The names of an element's children, read in one pass. A reader asks for each of an element's
// values by name, so each lookup would compare names along the children: with the names read
// once, a lookup compares numbers, and one name. Children added through a TXmlNode made with
// these names are added to them; a removal through one makes them unused. One set serves one
// element after another without allocating again.
class TXmlChildNames {
public:
    TXmlChildNames() = default;
    explicit TXmlChildNames(pugi::xml_node parent) { Read(parent); }
    // Forgets the names it had and reads those of the parent's children.
    void Read(pugi::xml_node parent);
    // The first element child of that name, ignoring letter case, or a null node.
    pugi::xml_node Find(const QString& name) const;
    void Add(pugi::xml_node child);
    void Forget() { valid_ = false; }
    bool Valid() const { return valid_; }

private:
    struct Entry {
        uint32_t key;
        uint32_t length;
        const char* name;
        pugi::xml_node node;
    };
    std::vector<Entry> entries_;
    bool valid_ = true;
};

// A whole XML document with a UTF-8 declaration, written indented.
class TXmlDocument {
public:
    TXmlDocument();
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    TXmlNode Root() const;
    // Empties the document and gives it a root element of that name.
    TXmlNode CreateRoot(const QString& name);
    void Clear();

    // Loading keeps CR LF inside texts as it stands. Each returns false and leaves the document
    // empty when the bytes are not well-formed XML; ErrorText() says why.
    bool LoadFromFile(const QString& path);
    // The document is parsed in the bytes themselves, which it keeps.
    bool LoadFromBytes(QByteArray bytes);
    bool LoadFromString(const QString& text);
    QString ErrorText() const { return error_; }

    QByteArray SaveToBytes() const;
    QString SaveToString() const;
    // Atomic: the previous file stays whole when writing fails. Throws EFileError.
    void SaveToFile(const QString& path) const;

private:
    QByteArray buffer_;
    pugi::xml_document doc_;
    QString error_;
};

// The text of a document whose root holds one list of children, each a few plain values, as
// SaveToString gives it for the whole tree: written straight into the text, without a tree, so a
// list of a large label costs its text and no more. Values are stored as TXmlNode::SetValue
// stores them.
class TXmlListWriter {
public:
    TXmlListWriter(const QString& rootName, const QString& listName);

    // Starts the next child of the list; the values written after it are its children.
    void NewChild(const QString& name);
    // Throws EConvertError for a text with half of a surrogate pair, which no file can hold.
    void Value(const QString& name, const QString& text);
    QString Finish();

private:
    void EndChild();

    std::string rootName_, listName_, child_;
    std::string text_;
    bool childHasValues_ = false;
};

// Value encodings of the files: integers in decimal, Booleans "1"/"0" (only "1" is true),
// date-times as the day count since 1899-12-30 with 16 decimals.
int IntFromText(const QString& text, int fallback = 0);
int64_t Int64FromText(const QString& text, int64_t fallback = 0);
QString BoolToText(bool value);
bool BoolFromText(const QString& text);
QString DateTimeToText(double dayCount);
double DateTimeFromText(const QString& text);
// Day counts since 1899-12-30 (fractions are the time of day) and back, in local time.
double DateTimeToDayCount(const QDateTime& value);
QDateTime DayCountToDateTime(double dayCount);

} // namespace zentrik
