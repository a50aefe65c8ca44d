#pragma once

#include <QByteArray>
#include <QString>

namespace zentrik {

// Collects the bytes of one print request from a connection. A request is the UTF-8 text that has
// arrived once it ends with "}" (trailing blanks and line ends ignored, so a client that ends its
// line is not kept waiting).
class TPrintRequestFramer {
public:
    enum class TState { Incomplete, Complete, TooLong };

    // No request is longer: a client that never closes its object cannot make the service grow
    // without bound.
    static constexpr qsizetype kMaxRequestBytes = 1 << 20;

    TState Append(const QByteArray& bytes);
    // The complete request as text; the buffer starts empty again for the next request.
    QString TakeRequest();

private:
    QByteArray buffer_;
};

} // namespace zentrik
