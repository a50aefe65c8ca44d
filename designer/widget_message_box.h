#pragma once

#include <QString>
#include <cstdint>

namespace zentrik {

// The caption of the OK button in a language id (0: the current language).
QString OkButtonCaption(uint32_t langID);

// Shows messages in a QMessageBox owned by the active window, from now on.
void InstallWidgetMessageBox();

} // namespace zentrik
