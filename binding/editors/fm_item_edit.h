#pragma once

#include "binding/vexo_form.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QFormLayout;
class QPushButton;

namespace zentrik {

class TLabelPrint;
class TMemTable;
class TTemplateEdit;

// A list whose items carry the names a row stores. A stored name the list does not offer is kept
// as it was, so editing a row never loses what a newer or hand-edited label file holds.
class TKeptChoice {
public:
    explicit TKeptChoice(QComboBox* combo) : combo_(combo) {}
    // Chooses the item of that name, or none.
    void Show(const QString& name);
    // The chosen item's name, or the shown name when none is chosen.
    QString Name() const;

private:
    QComboBox* combo_;
    QString kept_;
};

// The frame of the dialogs that edit one row of a list's table: a form of fields, a template edit
// for the operand and OK and Cancel. OK stores the row, and the dialog stays open with the row
// still being edited when the table's row check refuses it; Cancel or closing drops the row's
// changes (a new row disappears).
class TFmItemEdit : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmItemEdit(QWidget* parent = nullptr);

    // The document whose contents the insert buttons' pickers offer.
    void SetLabelPrint(TLabelPrint* aLabelPrint);
    // Binds the table whose current row is being added or edited and shows the row.
    void SetTable(TMemTable* table);
    void done(int result) override;

    TTemplateEdit* txtText;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

protected:
    virtual void LoadRow(const TMemTable& table) = 0;
    // Writes the controls into the row being edited.
    virtual void StoreRow(TMemTable& table) const = 0;

    QFormLayout* form;

private:
    bool Store();

    TMemTable* table_ = nullptr;
};

} // namespace zentrik
