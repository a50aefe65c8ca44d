#pragma once

#include <QString>
#include <cstdint>

namespace zentrik {

// The caption of the OK button in a language id (0: the current language).
QString OkButtonCaption(uint32_t langID);

// The captions of the Yes, No and Cancel buttons in a language id (0: the current language).
QString YesButtonCaption(uint32_t langID);
QString NoButtonCaption(uint32_t langID);
QString CancelButtonCaption(uint32_t langID);

// Shows messages and questions in a QMessageBox owned by the active window, from now on.
void InstallWidgetMessageBox();

} // namespace zentrik
