#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace zentrik {

// The failures that the application-wide handler answers with a text of its own instead of the
// exception's message.
enum class TErrorKind {
    Other,
    HostNotFound,           // a server name did not resolve
    SerialPortOpen,         // a serial port could not be opened
    DataChangedByOtherUser, // a write-back found the row changed since it was read
    RecordInUse,            // a delete was refused because other rows refer to the record
};

// The program's failures: an exception carrying the user message and the class name that the
// application-wide handler writes to the log. Derived types name their class and, where the
// handler treats them apart, their kind.
class Exception : public std::exception {
public:
    explicit Exception(const QString& message, const QString& className = QStringLiteral("Exception"),
                       TErrorKind kind = TErrorKind::Other)
        : message_(message), className_(className), utf8_(message.toUtf8()), kind_(kind) {}

    const QString& Message() const { return message_; }
    const QString& ClassName() const { return className_; }
    TErrorKind Kind() const { return kind_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QString className_;
    QByteArray utf8_;
    TErrorKind kind_;
};

// A file could not be read or written.
class EFileError : public Exception {
public:
    explicit EFileError(const QString& message) : Exception(message, QStringLiteral("EFileError")) {}
};

// A text did not convert to the value asked for.
class EConvertError : public Exception {
public:
    explicit EConvertError(const QString& message) : Exception(message, QStringLiteral("EConvertError")) {}
};

// A network connection failed (client probe, print service).
class ESocketError : public Exception {
public:
    explicit ESocketError(const QString& message, TErrorKind kind = TErrorKind::Other)
        : Exception(message, QStringLiteral("ESocketError"), kind) {}
};

// A serial port failed; kind SerialPortOpen when it could not be opened.
class ESerialPortError : public Exception {
public:
    explicit ESerialPortError(const QString& message, TErrorKind kind = TErrorKind::Other)
        : Exception(message, QStringLiteral("ESerialPortError"), kind) {}
};

// A database operation failed.
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const QString& message, TErrorKind kind = TErrorKind::Other)
        : Exception(message, QStringLiteral("EDatabaseError"), kind) {}
};

} // namespace zentrik
