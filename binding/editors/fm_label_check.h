#pragma once

#include "binding/editors/fm_item_edit.h"
#include "binding/editors/fm_item_list.h"

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace zentrik {

class TLabelCheck;

// A rule a check applies, with its remark.
struct TCheckAction {
    QString Name;
    QString Remark;
};
// The six rules in the order they are offered.
const std::vector<TCheckAction>& CheckActionTable();

// The content checks of a label. A row is stored only with a name and an operand; the label's
// list is rebuilt from the table when the window closes.
class TFmLabelCheckList : public TFmItemList {
    Q_OBJECT
public:
    explicit TFmLabelCheckList(QWidget* parent = nullptr);
    // Binds the label's list and copies its named checks into the table; null binds nothing.
    void SetList(std::vector<std::unique_ptr<TLabelCheck>>* aList);
    void UpdateMsg();
    // The rules with the remarks of the language in force.
    const std::vector<TCheckAction>& Actions() const { return actions_; }

protected:
    std::unique_ptr<TFmItemEdit> NewEditDialog() override;
    void SaveList() override;

private:
    std::vector<std::unique_ptr<TLabelCheck>>* list = nullptr;
    std::vector<TCheckAction> actions_;
};

// One check: name, rule, operand and bounds.
class TFmLabelCheckEdit : public TFmItemEdit {
    Q_OBJECT
public:
    explicit TFmLabelCheckEdit(const std::vector<TCheckAction>& actions, QWidget* parent = nullptr);
    void UpdateMsg();

    QLabel* Label_Name;
    QLineEdit* txtName;
    QLabel* Label_CheckAction;
    QComboBox* cbCheckAction;
    QLabel* Label_ParaA;
    QLabel* Label_MinV;
    QLineEdit* txtMinV;
    QLabel* Label_MaxV;
    QLineEdit* txtMaxV;

protected:
    void LoadRow(const TMemTable& table) override;
    void StoreRow(TMemTable& table) const override;

private:
    TKeptChoice checkAction_{cbCheckAction};
};

// The main window's check command: the list for the label, shown modally.
void EditLabelChecks(TLabelPrint& label, QWidget* parent = nullptr);

} // namespace zentrik
