#pragma once

#include "binding/vexo_form.h"

#include <QColor>
#include <QImage>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zentrik {

class TLabelPrint;

// Saves the label as a JPEG picture as the canvas shows it at its zoom, with an optional border
// of a chosen colour.
class TFmSaveToPic : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    TFmSaveToPic(TLabelPrint& label, double zoom, QWidget* parent = nullptr);

    QLabel* Label2;
    QLineEdit* txtWidth;
    QLabel* Label3;
    QLabel* labBorderColor;
    QPushButton* cxButton2;
    QPushButton* btOK;
    QPushButton* btCancel;

    QString sMsgSaveComplete = QStringLiteral("保存完成");
    QString sMsgSaveAsImage = QStringLiteral("保存为图片");

    // The colour dialog; tests answer it. An invalid colour means cancelled.
    std::function<QColor(const QColor& initial)> chooseColor;

    QColor BorderColor() const { return borderColor_; }
    void SetBorderColor(const QColor& colour);
    // The label at the zoom, inside the border of the width typed (none below 1 or for no number).
    QImage RenderPicture() const;

    void UpdateMsg();
    void btOKClick();
    void ActionSelectColorBorder();

private:
    TLabelPrint& label_;
    double zoom_;
    QColor borderColor_;
};

} // namespace zentrik
