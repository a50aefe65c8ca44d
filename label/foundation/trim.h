#pragma once

#include <QString>

namespace zentrik {

// The text without the characters up to U+0020 (blanks and control characters) at both ends: the
// trim that every edit and imported value goes through.
QString Trim(const QString& text);

} // namespace zentrik
