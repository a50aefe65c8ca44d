/*
 * Cuts one element's children out of an XML part as raw bytes, tracking only as much structure as
 * finding and bounding them takes. Next drives Step, which looks at the byte at pos_ and hands
 * over to text, comment, declaration or tag handling; when bytes run out, More refills buffer_
 * from the source. Outside a captured element depth_, matched_ and open_ follow the path to the
 * container; inside one only depth_ moves, and Flush copies its bytes to chunk_. Pointers and
 * views into buffer_ are good only until the next More, while offsets counted from pos_ survive
 * it.
 */
#include "platform/workbook/xml_chunks.h"

#include "platform/message_texts.h"
#include "platform/workbook/workbook_reader.h"

#include <QByteArrayView>
#include <cstring>
#include <utility>

namespace zentrik {
namespace {

constexpr qsizetype kBlockBytes = 256 << 10;

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// The name of a tag's text ("<x:row r=...>" gives "x:row").
QByteArrayView TagName(QByteArrayView tag) {
    qsizetype start = tag.startsWith("</") ? 2 : 1, end = start;
    while (end < tag.size() && !IsBlank(tag[end]) && tag[end] != '/' && tag[end] != '>')
        ++end;
    return tag.sliced(start, end - start);
}

// Path matching ignores the namespace prefix: "x:row" gives "row", and a name without a colon
// stays whole.
QByteArrayView LocalName(QByteArrayView name) {
    const qsizetype colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

// Follows quoted literals character by character, so that markup inside them is not taken for
// the end of a tag or declaration.
class TQuotes {
public:
    // Whether ch belongs to a quoted literal, its opening and closing quotes included.
    bool Inside(char ch) {
        // Only the quote that opened the literal closes it, so the apostrophe in "it's" is plain
        // content.
        if (quote_) {
            if (ch == quote_)
                quote_ = 0;
            return true;
        }
        if (ch == '"' || ch == '\'') {
            quote_ = ch;
            return true;
        }
        return false;
    }

private:
    char quote_ = 0;
};

} // namespace

// The first block is read here already, so a failing source or a passed maxBytes throws from the
// constructor.
TXmlChunks::TXmlChunks(Source source, QByteArrayList path, bool flatten, QString part, qsizetype maxBytes)
    : source_(std::move(source)), path_(std::move(path)), flatten_(flatten), part_(std::move(part)),
      maxBytes_(maxBytes) {
    if (More() && buffer_.startsWith("\xEF\xBB\xBF"))
        pos_ = 3;
}

QByteArray TXmlChunks::Next() {
    // Once the container has ended, the rest of the part is neither read nor checked.
    if (done_)
        return {};
    chunk_ = "<d>";
    // A piece may outgrow kChunkBytes, as an element begun below that size is still taken to its
    // end.
    while (!done_ && (captureDepth_ >= 0 || chunk_.size() < kChunkBytes))
        Step();
    // Three bytes are the bare "<d>": the container or the part ended without giving another
    // element.
    if (chunk_.size() == 3)
        return {};
    chunk_ += "</d>";
    return std::exchange(chunk_, {});
}

void TXmlChunks::NotXml() const {
    throw EWorkbookError(MessageText(TMsg::PartNotXml).arg(part_));
}

bool TXmlChunks::More() {
    if (end_)
        return false;
    // Captured bytes before pos_ must reach chunk_ first, because the next step drops them from
    // the buffer.
    if (captureDepth_ >= 0)
        Flush();
    buffer_.remove(0, pos_);
    pos_ = 0;
    captureFrom_ = 0;
    const qsizetype old = buffer_.size();
    buffer_.resize(old + kBlockBytes);
    const qsizetype n = source_(buffer_.data() + old, kBlockBytes);
    buffer_.resize(old + n);
    read_ += n;
    if (read_ > maxBytes_)
        throw EWorkbookError(
            MessageText(TMsg::PartTooLarge).arg(part_, QString::number(maxBytes_ / 1000000)));
    end_ = n == 0;
    return !end_;
}

// An element being taken is copied into the piece when it ends or the buffer moves on, not a
// token at a time.
void TXmlChunks::Consume(qsizetype n) {
    pos_ += n;
    // The element's size is what was flushed plus what still waits in the buffer: 600 KiB flushed
    // and 500 KiB waiting make 1100 KiB, over the 1024 allowed.
    if (captureDepth_ >= 0 && chunk_.size() - elementStart_ + pos_ - captureFrom_ > kMaxElementBytes)
        throw EWorkbookError(
            MessageText(TMsg::PartElementBound).arg(part_, QString::number(kMaxElementBytes >> 10)));
}

void TXmlChunks::Flush() {
    chunk_.append(buffer_.constData() + captureFrom_, pos_ - captureFrom_);
    captureFrom_ = pos_;
}

void TXmlChunks::Step() {
    if (pos_ >= buffer_.size() && !More()) {
        // The part may end only after a root was seen and closed; an empty part fails here too.
        if (captureDepth_ >= 0 || depth_ > 0 || !rootSeen_)
            NotXml();
        done_ = true;
        return;
    }
    if (buffer_[pos_] != '<') {
        Text();
        return;
    }
    // Nine bytes are the length of "<![CDATA[", the longest opening to tell apart; near the part's
    // end fewer may remain.
    while (buffer_.size() - pos_ < 9 && More()) {
    }
    const QByteArrayView rest(buffer_.constData() + pos_, buffer_.size() - pos_);
    if (rest.size() > 1 && rest[1] != '!' && rest[1] != '?') {
        Tag();
    } else if (rest.startsWith("<!--")) {
        // Searching from byte 4 keeps the opening's dashes out of the terminator, so "<!-->" does
        // not end the comment.
        SkipUntil("-->", 4);
    } else if (rest.startsWith("<![CDATA[")) {
        if (depth_ == 0)
            NotXml();
        SkipUntil("]]>", 9);
    } else if (rest.startsWith("<?")) {
        SkipUntil("?>", 2);
    } else if (rest.startsWith("<!")) {
        if (depth_ > 0)
            NotXml();
        SkipDoctype();
    } else {
        Tag();
    }
}

// Character data up to the next "<" or the end of what is read; outside the root only blanks.
void TXmlChunks::Text() {
    const qsizetype found = buffer_.indexOf('<', pos_);
    const qsizetype n = (found < 0 ? buffer_.size() : found) - pos_;
    if (depth_ == 0)
        for (qsizetype i = 0; i < n; ++i)
            if (!IsBlank(buffer_[pos_ + i]))
                NotXml();
    Consume(n);
}

// Steps over everything up to and with the terminator; from is where it may start, after the
// opening. What is read is consumed as it goes, so a long comment takes no memory.
void TXmlChunks::SkipUntil(const char* terminator, qsizetype from) {
    const qsizetype length = qsizetype(std::strlen(terminator));
    for (;;) {
        const qsizetype found = buffer_.indexOf(terminator, pos_ + from);
        if (found >= 0) {
            Consume(found + length - pos_);
            return;
        }
        // The last length - 1 bytes stay, since a terminator may straddle two blocks: "--" now and
        // ">" after the refill. The start offset shrinks by what was consumed, so it still points
        // past the opening.
        const qsizetype n = std::max<qsizetype>(0, buffer_.size() - pos_ - (length - 1));
        Consume(n);
        from = std::max<qsizetype>(0, from - n);
        if (!More())
            NotXml();
    }
}

// A document type declaration, with its internal subset in brackets and its quoted literals.
void TXmlChunks::SkipDoctype() {
    TQuotes quotes;
    int brackets = 0;
    qsizetype i = 2;
    for (;;) {
        for (; pos_ + i < buffer_.size(); ++i) {
            const char ch = buffer_[pos_ + i];
            if (quotes.Inside(ch))
                continue;
            if (ch == '[') {
                ++brackets;
            } else if (ch == ']') {
                // In <!DOCTYPE a [<!ENTITY b "]>">]> the quoted "]>" is skipped and the entity's
                // own ">" falls at bracket count 1, so only the last ">" ends the declaration.
                --brackets;
            } else if (ch == '>' && brackets <= 0) {
                Consume(i + 1);
                return;
            }
        }
        Consume(i);
        i = 0;
        if (!More())
            NotXml();
    }
}

// The length of the tag at pos_ up to its ">", which may stand inside quoted attribute values.
qsizetype TXmlChunks::TagLength() {
    TQuotes quotes;
    // The tag stays unconsumed while its end is sought, so i and the quote state carry over each
    // refill.
    qsizetype i = 1;
    for (;;) {
        for (; pos_ + i < buffer_.size(); ++i) {
            const char ch = buffer_[pos_ + i];
            if (quotes.Inside(ch))
                continue;
            if (ch == '>') {
                return i + 1;
            } else if (ch == '<') {
                NotXml();
            }
        }
        // Checked before another block is read, so a tag that never closes cannot grow the buffer
        // without end.
        if (i > kMaxElementBytes)
            throw EWorkbookError(
                MessageText(TMsg::PartTagBound).arg(part_, QString::number(kMaxElementBytes >> 10)));
        if (!More())
            NotXml();
    }
}

void TXmlChunks::Tag() {
    // Must come before any view of the tag is taken, as it may refill the buffer.
    const qsizetype length = TagLength();
    if (buffer_[pos_ + 1] == '/')
        EndTag(length);
    else
        StartTag(length);
}

void TXmlChunks::StartTag(qsizetype length) {
    const QByteArrayView tag(buffer_.constData() + pos_, length);
    const QByteArrayView name = TagName(tag);
    const bool empty = tag.endsWith("/>");
    const int level = depth_;
    const int container = int(path_.size());
    if (name.isEmpty())
        NotXml();
    // The root is level 0, so a path of one name puts the container at level 1. Its children at
    // level 2 are captured whole, or with flatten the grandchildren at level 3.
    if (captureDepth_ < 0 && inContainer_ && level == container + (flatten_ ? 2 : 1)) {
        captureDepth_ = level;
        elementStart_ = chunk_.size();
        captureFrom_ = pos_;
    }
    // Names are not compared and kMaxDepth does not apply in here; kMaxElementBytes is the limit.
    if (captureDepth_ >= 0) {
        Consume(length);
        if (!empty)
            ++depth_;
        else if (level == captureDepth_)
            EndOfElement();
        return;
    }
    if (level == 0 && std::exchange(rootSeen_, true))
        NotXml();
    if (inContainer_ && flatten_ && level == container + 1) {
        // <row r="1"> loses its ">" and becomes <row r="1"/>, while a tag already empty is copied
        // as it is.
        chunk_ += empty ? tag : tag.chopped(1);
        if (!empty)
            chunk_ += "/>";
        ++elements_;
    } else if (!inContainer_ && matched_ == level && (level == 0 || LocalName(name) == path_[level - 1])) {
        // matched_ counts the open elements that follow the path from the root, whose own name is
        // free. With a path of two names the container is reached at 3. An empty element short of
        // the container leads nowhere, so its match is taken back.
        matched_ = level + 1;
        inContainer_ = matched_ == container + 1;
        done_ = inContainer_ && empty;
        if (empty && !inContainer_)
            matched_ = level;
    }
    // Copied because the name has to outlast the buffer until its end tag comes.
    const QByteArray opened = name.toByteArray();
    pos_ += length;
    if (empty)
        return;
    if (depth_ >= kMaxDepth)
        throw EWorkbookError(MessageText(TMsg::PartDepthBound).arg(part_, QString::number(kMaxDepth)));
    open_.push_back(opened);
    ++depth_;
}

void TXmlChunks::EndTag(qsizetype length) {
    if (captureDepth_ >= 0) {
        Consume(length);
        --depth_;
        if (depth_ == captureDepth_)
            EndOfElement();
        return;
    }
    const QByteArrayView name = TagName(QByteArrayView(buffer_.constData() + pos_, length));
    // The full name with its prefix must agree, letter case included.
    if (depth_ == 0 || name != open_.back())
        NotXml();
    pos_ += length;
    open_.pop_back();
    --depth_;
    // An element on the path has closed. If it was the container, reading is done; otherwise a
    // later sibling may match in its place.
    if (depth_ < matched_) {
        done_ = inContainer_;
        matched_ = depth_;
    }
}

// Both callers have consumed the closing tag by now, so the flush takes it along.
void TXmlChunks::EndOfElement() {
    Flush();
    captureDepth_ = -1;
    ++elements_;
}

} // namespace zentrik
