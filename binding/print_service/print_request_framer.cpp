#include "binding/print_service/print_request_framer.h"

namespace zentrik {

namespace {

bool IsAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

TPrintRequestFramer::TState TPrintRequestFramer::Append(const QByteArray& bytes) {
    buffer_.append(bytes);
    return Scan();
}

TPrintRequestFramer::TState TPrintRequestFramer::Scan() {
    if (end_ >= 0)
        return TState::Complete;
    // Braces and quotes are ASCII and never part of a multi-byte UTF-8 sequence, so the raw bytes
    // are counted without decoding them.
    const qsizetype limit = std::min(buffer_.size(), kMaxRequestBytes);
    for (; scanned_ < limit; ++scanned_) {
        const char c = buffer_[scanned_];
        if (start_ < 0) {
            if (IsAsciiBlank(c))
                continue;
            if (c != '{') {
                buffer_.clear();
                scanned_ = 0;
                return TState::NotObject;
            }
            start_ = scanned_;
        }
        if (inString_) {
            if (escaped_)
                escaped_ = false;
            else if (c == '\\')
                escaped_ = true;
            else if (c == '"')
                inString_ = false;
        } else if (c == '"') {
            inString_ = true;
        } else if (c == '{') {
            ++depth_;
        } else if (c == '}' && --depth_ == 0) {
            end_ = ++scanned_;
            return TState::Complete;
        }
    }
    return buffer_.size() > kMaxRequestBytes ? TState::TooLong : TState::Incomplete;
}

QString TPrintRequestFramer::TakeRequest() {
    const QString text = QString::fromUtf8(buffer_.constData() + start_, end_ - start_);
    buffer_.remove(0, end_);
    // A connection that stays open after a long request must not keep the room it took; the
    // room goes once the rest is small, so requests that came in one piece are not copied each.
    if (buffer_.capacity() > 2 * buffer_.size() + kKeptRoom)
        buffer_.squeeze();
    scanned_ = 0;
    start_ = -1;
    end_ = -1;
    return text;
}

} // namespace zentrik
