#pragma once

#include "binding/vexo_form.h"

#include <QStringList>

class QComboBox;
class QToolButton;

namespace zentrik {

// The sheet chooser: a list of the workbook's sheets and two picture buttons, OK and Cancel. It
// is made on first use and kept for later ones.
class TFmSelectSheet : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    TFmSelectSheet();
    // Fills the list with the names in order and selects the first; names the buttons in the
    // current language.
    void SetSheets(const QStringList& names);
    QComboBox* ComboBox1 = nullptr;
    QToolButton* btnOK = nullptr;
    QToolButton* btnCancel = nullptr;
};

// Shows the chooser modally: the chosen sheet's 1-based number, 0 when cancelled.
int SelectSheet(const QStringList& sheetNames);

} // namespace zentrik
