/*
 * Picks the workbook reader from the file's first four bytes and hands over the file's name, so
 * the chosen reader opens the file again itself.
 */
#include "platform/workbook/workbook_reader.h"

#include "platform/message_texts.h"
#include "platform/workbook/xls_reader.h"
#include "platform/workbook/xlsx_reader.h"

#include <QFile>

namespace zentrik {

std::unique_ptr<TWorkbookReader> OpenWorkbook(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(MessageText(TMsg::CannotOpenWorkbook).arg(file.errorString()));
    const QByteArray head = file.read(4);
    file.close();
    if (head.startsWith("PK"))
        return OpenXlsxWorkbook(fileName);
    if (head == QByteArray("\xD0\xCF\x11\xE0", 4))
        return OpenXlsWorkbook(fileName);
    // Empty files and those shorter than a signature also end here, since read simply returns
    // fewer bytes.
    throw EWorkbookError(MessageText(TMsg::NotWorkbook));
}

} // namespace zentrik
