#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <functional>

namespace zentrik {

// Reads the children of one element of an XML part in pieces, so that a part of any size is read
// with little memory and in one pass: each piece is a small document "<d>...</d>" of whole child
// elements for pugixml. Comments, CDATA sections, processing instructions and quoted attribute
// values are stepped over as XML defines them, so a "<" or an element name inside them changes
// nothing. Throws EWorkbookError naming the part when the part is not XML, unpacks to more than
// maxBytes, nests deeper than kMaxDepth outside the pieces or holds an element larger than
// kMaxElementBytes.
class TXmlChunks {
public:
    // Reads up to size bytes into buffer; returns how many, 0 at the end. Throws when it fails.
    using Source = std::function<qsizetype(char* buffer, qsizetype size)>;

    static constexpr qsizetype kChunkBytes = 1 << 20;
    static constexpr qsizetype kMaxElementBytes = 1 << 20;
    static constexpr int kMaxDepth = 256;

    // path: the local names of the elements from below the root down to the container, empty when
    // the root is the container. With flatten the container's children are given as empty
    // markers (their start tags closed at once), each followed by its own children whole; so a
    // sheet's rows cost nothing whatever their size, and pieces end between any two cells.
    TXmlChunks(Source source, QByteArrayList path, bool flatten, QString part, qsizetype maxBytes);

    // The next piece; empty after the container's end, or at the part's end when it has none.
    QByteArray Next();
    const QString& Part() const { return part_; }
    // The elements given so far, markers included.
    qsizetype Elements() const { return elements_; }

private:
    [[noreturn]] void NotXml() const;
    bool More();
    void Consume(qsizetype n);
    void Flush();
    void Step();
    void Text();
    void SkipUntil(const char* terminator, qsizetype from);
    void SkipDoctype();
    qsizetype TagLength();
    void Tag();
    void StartTag(qsizetype length);
    void EndTag(qsizetype length);
    void EndOfElement();

    Source source_;
    QByteArrayList path_;
    bool flatten_;
    QString part_;
    qsizetype maxBytes_;
    qsizetype read_ = 0;
    bool end_ = false;

    // Unconsumed bytes start at pos_; those of an element being taken from captureFrom_ on still
    // have to go into the piece.
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qsizetype captureFrom_ = 0;
    QByteArray chunk_;
    qsizetype elementStart_ = 0;

    QByteArrayList open_;
    int matched_ = 0;
    int depth_ = 0;
    int captureDepth_ = -1;
    bool rootSeen_ = false;
    bool inContainer_ = false;
    bool done_ = false;
    qsizetype elements_ = 0;
};

} // namespace zentrik
