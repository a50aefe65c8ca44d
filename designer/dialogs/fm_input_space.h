#pragma once

#include "binding/vexo_form.h"
#include "platform/length.h"

class QLabel;
class QPushButton;

namespace zentrik {

class TVecCurrenceEdit;

// Asks for the gap in millimetres that the spacing commands put between the selected elements.
class TFmInputSpace : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmInputSpace(QWidget* parent = nullptr);

    QLabel* LabelGap;
    TVecCurrenceEdit* txtSpace;
    QPushButton* btOK;
    QPushButton* btCancel;

    // The gap typed, read as the panels read millimetres; a text that is no number gives 0 mm.
    Length Space() const;
    void UpdateMsg();
};

} // namespace zentrik
