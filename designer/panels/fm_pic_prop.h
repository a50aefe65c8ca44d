#pragma once

#include "designer/panels/element_panel.h"
#include "label/elements/label_pic.h"

#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;

namespace zentrik {

// The panel of a picture: the parameter that holds its file path, position and size, fitting one
// side to the picture's proportions, quarter turns, black-and-white and the background mode.
class TFmPicProp : public TElementPanel<TLabelPic> {
    Q_OBJECT
public:
    explicit TFmPicProp(QWidget* parent = nullptr);

    // The parameter picker: the chosen parameter's name, or nothing when cancelled. Set by the
    // main window to the placeholder pickers' bare-name entry.
    std::function<std::optional<QString>(TLabelPrint&)> SelectParaName;

    QLineEdit* txtPathPara = nullptr;
    QPushButton* ButtonSelectPara = nullptr;
    QToolButton* btClearPara = nullptr;
    QToolButton* bt1 = nullptr;
    QToolButton* bt2 = nullptr;
    QCheckBox* ckIsJustShow = nullptr;
    QPushButton* bt3 = nullptr;
    QPushButton* bt4 = nullptr;
    QCheckBox* ckIsBlack = nullptr;

protected:
    void ShowValues() override;

private:
    void BuildPathGroup(QVBoxLayout* column);
    void BuildOtherGroup(QVBoxLayout* column);
    void SetPathPara(const QString& name);
    void Turn(void (TLabelPic::*turn)());
    void Fit(void (TLabelPic::*fit)());
};

} // namespace zentrik
