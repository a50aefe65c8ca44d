#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace zentrik {

// Collects the bytes of print requests from a connection. A request is complete when the bytes
// received form one whole JSON object: its braces are counted outside strings, so a request that
// arrives in pieces is answered once, whatever its pieces end with. Each byte is looked at once.
class TPrintRequestFramer {
public:
    enum class TState {
        Incomplete,
        Complete,
        // The value does not start with "{": no request can follow from these bytes, which are
        // dropped.
        NotObject,
        TooLong
    };

    // No request is longer: a client that never closes its object cannot make the service grow
    // without bound.
    static constexpr qsizetype kMaxRequestBytes = 1 << 20;

    // Adds the bytes and looks for the next request.
    TState Append(const QByteArray& bytes);
    // Looks for a request after the one just taken, in bytes that came with it.
    TState Scan();
    // The complete request as text; bytes after it stay for the next request.
    QString TakeRequest();
    // The bytes of the complete request, before it is taken.
    QByteArrayView CompleteRequest() const { return QByteArrayView(buffer_).sliced(start_, end_ - start_); }
    // Some bytes of an unfinished request have arrived.
    bool HasPartialRequest() const { return start_ >= 0; }
    // The bytes held, of requests not yet taken.
    qsizetype BufferedBytes() const { return buffer_.size(); }

private:
    static constexpr qsizetype kKeptRoom = 64 * 1024;

    QByteArray buffer_;
    qsizetype scanned_ = 0;
    // Where the request's "{" stands; -1 before it.
    qsizetype start_ = -1;
    qsizetype end_ = -1;
    int depth_ = 0;
    bool inString_ = false;
    bool escaped_ = false;
};

} // namespace zentrik
