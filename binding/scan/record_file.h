#pragma once

#include <QString>

namespace zentrik {

// Appends text and CR LF to the scan record file in UTF-8 without a byte-order mark, creating the
// file when it is missing. Raises EFileError when the file cannot be opened for writing.
void AppendLineToFile(const QString& fileName, const QString& text);

} // namespace zentrik
