#pragma once

#include "binding/vexo_form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zentrik {

// The about box: the product line with its version, a link to the product's web page and the
// feature and shortcut notes of the language file.
class TFmAbout : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmAbout(QWidget* parent = nullptr);

    QString strVersion;
    QLabel* lab2;
    QLabel* lab3;
    QPlainTextEdit* mmo1;
    QPushButton* OKButton;

    void UpdateMsg();
    void lab3Click();
};

} // namespace zentrik
