#pragma once

#include "binding/vexo_form.h"

#include <QDialog>

class QPushButton;

namespace zentrik {

class TLabelItem;
class TTemplateEdit;

// The content editor of a text, 1D-barcode or 2D-code element: its template in a template edit.
// OK closes the window with OK and then writes the template into the element with one undo
// snapshot; an empty template is refused with a message and the element keeps its content.
class TFmContent : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmContent(QWidget* parent = nullptr);
    void SetObj(TLabelItem* aItem);
    void UpdateMsg();

    TTemplateEdit* edit;
    QPushButton* btOK;
    QPushButton* btCancel;

private:
    void btOKClick();

    TLabelItem* item = nullptr;
    QString sMsgContentCannotEmpty;
};

// The canvas's opener for a double click on an element: shows the content editor for a text, 1D
// or 2D element. True when the editor closed with OK; any other element is left alone and gives
// false.
bool EditItemContent(TLabelItem& item, QWidget* parent = nullptr);

} // namespace zentrik
