#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace zentrik {

// The program's failures: an exception carrying the user message and the class name that the
// application-wide handler writes to the log. Derived types name their class and, where the
// handler treats them apart, their kind.
class Exception : public std::exception {
public:
    explicit Exception(const QString& message, const QString& className = QStringLiteral("Exception"))
        : message_(message), className_(className), utf8_(message.toUtf8()) {}

    const QString& Message() const { return message_; }
    const QString& ClassName() const { return className_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QString className_;
    QByteArray utf8_;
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

} // namespace zentrik
