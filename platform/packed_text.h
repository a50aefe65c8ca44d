#pragma once

#include <QByteArray>
#include <QString>

namespace zentrik {

// Label files embed binary data (the data table, raster pictures) as "packed text": the bytes as
// one zlib stream (header 78 9C, default level), Base64 with "=" fill, in lines of 76 characters
// separated by CR LF.
QString StreamToPackedText(const QByteArray& bytes);
// The reverse; line breaks and other white space in the text are ignored. Text that is not
// Base64, or bytes that are not one whole zlib stream, throw EConvertError.
QByteArray PackedTextToStream(const QString& text);

} // namespace zentrik
