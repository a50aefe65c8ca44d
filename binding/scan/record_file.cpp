#include "binding/scan/record_file.h"

#include "platform/exception.h"

#include <QFile>

namespace zentrik {

void AppendLineToFile(const QString& fileName, const QString& text) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray line = text.toUtf8() + "\r\n";
    if (file.write(line) != line.size())
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

} // namespace zentrik
