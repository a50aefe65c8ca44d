#pragma once

#include "designer/panels/element_panel.h"
#include "label/elements/label_text.h"

class QCheckBox;

namespace zentrik {

// The panel of a text: position and size, font, type size, spacing, word wrap, direction,
// alignment, style and the automatic sizing switches.
class TFmTextProp : public TElementPanel<TLabelText> {
    Q_OBJECT
public:
    explicit TFmTextProp(QWidget* parent = nullptr);

    QFontComboBox* txtFontName = nullptr;
    TCloseUpCombo* ckFontSize = nullptr;
    TVecCurrenceEdit* txtFontHeight = nullptr;
    TVecCurrenceEdit* txtFontWidth = nullptr;
    TVecCurrenceEdit* txtCharSpace = nullptr;
    TVecCurrenceEdit* txtLineSpace = nullptr;
    QCheckBox* ckWordWrap = nullptr;
    // Up, left, down, right: CharFace 0 to 3.
    std::vector<QToolButton*> btFontD;
    std::vector<QToolButton*> btHAlign;
    std::vector<QToolButton*> btVAlign;
    QToolButton* btBold = nullptr;
    QToolButton* btItalic = nullptr;
    QToolButton* btUnderLine = nullptr;
    QCheckBox* cbAutoWidth = nullptr;
    QCheckBox* cbAutoHeight = nullptr;
    QCheckBox* cbAutoSmall = nullptr;

protected:
    void ShowValues() override;
    void UpdateItems() override;

private:
    void BuildFontGroup(QVBoxLayout* column);
    void BuildLayoutRows(QFormLayout* form);
    void BuildSwitches(QFormLayout* form);
    QCheckBox* AddSwitch(QFormLayout* form, const char* name, const QString& key, const QString& builtIn);
    void Measured(const std::function<bool(TLabelText&)>& write, TRefill refill = TRefill::All);
    void ChooseSize();
};

} // namespace zentrik
