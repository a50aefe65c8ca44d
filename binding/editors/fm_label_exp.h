#pragma once

#include "binding/editors/fm_item_edit.h"
#include "binding/editors/fm_item_list.h"

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace zentrik {

class TLabelExp;
class TLangSection;

// The calculations an expression offers, with their remarks.
struct TExpAction {
    QString Name;
    QString Remark;
};
const std::vector<TExpAction>& ExpActionTable();

// The expressions of a label. A row is stored only when its name is not empty and it does not
// come back to itself through the current operands of all rows; its SonExps then lists every
// expression it depends on. After every edit dialog the label's list is rebuilt from the table and
// evaluated again; closing rebuilds it once more.
class TFmLabelExpList : public TFmItemList {
    Q_OBJECT
public:
    explicit TFmLabelExpList(QWidget* parent = nullptr);
    // Binds the label's list and copies its named expressions into the table; null binds nothing.
    void SetList(std::vector<std::unique_ptr<TLabelExp>>* aList);
    void UpdateMsg();

protected:
    std::unique_ptr<TFmItemEdit> NewEditDialog() override;
    void AfterEdit() override;
    void SaveList() override;

private:
    void memItemBeforePost(TMemTable& table) const;
    QStringList RefsOf(const TMemTable& table, const QString& name) const;

    std::vector<std::unique_ptr<TLabelExp>>* list = nullptr;
};

// One expression: its name, calculation and first operand.
class TFmLabelExpEdit : public TFmItemEdit {
    Q_OBJECT
public:
    explicit TFmLabelExpEdit(QWidget* parent = nullptr);
    void UpdateMsg();

    QLabel* LabelName;
    QLineEdit* txtName;
    QLabel* LabelCacuAction;
    QComboBox* cbCacuAction;
    QLabel* LabelParaA;

protected:
    void LoadRow(const TMemTable& table) override;
    void StoreRow(TMemTable& table) const override;

private:
    TKeptChoice cacuAction_{cbCacuAction};
};

// The captions of an expression table's columns, as a language section names them.
QStringList LabelExpHeaders(const TLangSection& section);

// The main window's expression command: the list for the label, shown modally.
void EditLabelExps(TLabelPrint& label, QWidget* parent = nullptr);

} // namespace zentrik
