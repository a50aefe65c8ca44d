#include "binding/print_service/print_request_framer.h"

namespace zentrik {

namespace {

bool IsAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

TPrintRequestFramer::TState TPrintRequestFramer::Append(const QByteArray& bytes) {
    buffer_.append(bytes);
    if (buffer_.size() > kMaxRequestBytes)
        return TState::TooLong;
    // "}" is ASCII and never part of a multi-byte UTF-8 sequence, so the raw bytes tell whether
    // the decoded text ends with it.
    qsizetype last = buffer_.size() - 1;
    while (last >= 0 && IsAsciiBlank(buffer_[last]))
        --last;
    return last >= 0 && buffer_[last] == '}' ? TState::Complete : TState::Incomplete;
}

QString TPrintRequestFramer::TakeRequest() {
    const QString text = QString::fromUtf8(buffer_);
    buffer_.clear();
    return text;
}

} // namespace zentrik
