#pragma once

#include <QByteArray>
#include <QStringList>

namespace zentrik {

// Reads a stream out of an OLE compound file (the container of .xls workbooks): the first stream
// whose name matches one of names, ignoring case. Every sector number, chain and size is checked
// against the file, so a damaged or hostile file throws EWorkbookError instead of reading beyond it.
QByteArray ReadCompoundStream(const QByteArray& file, const QStringList& names);
// A compound file holding the stream as its "Workbook", as an .xls file does. A stream under 4096
// bytes must be padded to that size, since it would belong in the mini stream.
QByteArray WorkbookCompoundFile(const QByteArray& stream);

} // namespace zentrik
