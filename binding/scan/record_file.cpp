/*
 * Adds one line to the end of a file, opening and closing it within each call.
 */
#include "binding/scan/record_file.h"

#include "label/foundation/glang.h"
#include "platform/exception.h"

#include <QFile>

namespace zentrik {

void AppendLineToFile(const QString& fileName, const QString& text) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EFileError(GLangMsg(&TGLang::sMsgCannotOpenFile).arg(fileName));
    // Joined first, so one write and one length check cover text and line end.
    const QByteArray line = text.toUtf8() + "\r\n";
    if (file.write(line) != line.size())
        throw EFileError(GLangMsg(&TGLang::sMsgCannotWriteFile).arg(fileName));
}

} // namespace zentrik
