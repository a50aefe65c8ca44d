#pragma once

#include <QString>

namespace zentrik {

// Qt's own texts (the file, print and colour dialogs, the standard buttons) follow the
// "Language" setting: installs Qt's translation of that language in place of the one installed
// before. English, and a language whose translation is not installed, leave Qt's English.
void SelectQtTranslation(const QString& language);

} // namespace zentrik
