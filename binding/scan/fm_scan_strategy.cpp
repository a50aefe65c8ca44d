/*
 * Edits how a scanned code is split into label parameters, working on widgets and a table rather
 * than on the label itself. SetData stores the strategy and the label, fills the widgets through
 * ReadSetting and collects the parameter names that the table's delegate offers. Adding and
 * deleting rows changes only the table. SaveSetting builds a new strategy from the widgets,
 * compares it with the stored one through SameStrategy and touches the label only when they
 * differ. SetData must therefore come before any save.
 */
#include "binding/scan/fm_scan_strategy.h"

#include "binding/combo_items.h"
#include "binding/scan/work_form_parts.h"
#include "label/document/label_print.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zentrik {

namespace {

// The order must match the header texts set in UpdateMsg and the three columns the constructor
// creates.
enum { colIdx, colLen, colParaName };

// The PARA_NAME cells edit with the label's parameter names, and free text is allowed.
class TParaNameDelegate : public QStyledItemDelegate {
public:
    TParaNameDelegate(const TFmScanStrategy* form, QObject* parent)
        : QStyledItemDelegate(parent), form_(form) {}

    // The list is filled each time a cell is opened, so names that SetData loads long after the
    // delegate was created are still offered.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(form_->ParaNames());
        return combo;
    }
    // Since the combo is editable, a stored name that is not among the label's parameters is shown
    // as it is instead of being lost.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // Keeps at most 50 characters: of a text of 60, the last 10 are dropped.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText().left(50));
    }

private:
    const TFmScanStrategy* form_;
};

// The order of the items counts, so the same parts in another order make a different strategy. The
// sizes are compared first, which lets the loop index both lists with one counter.
bool SameStrategy(const TLabelScanStrategy& a, const TLabelScanStrategy& b) {
    if (a.Enable != b.Enable || a.DivideCnt != b.DivideCnt || a.DivideStyle != b.DivideStyle ||
        a.DivideSeparator != b.DivideSeparator || a.StrategyItems.size() != b.StrategyItems.size())
        return false;
    for (size_t i = 0; i < a.StrategyItems.size(); ++i) {
        const TLabelScanStrategyItem& x = a.StrategyItems[i];
        const TLabelScanStrategyItem& y = b.StrategyItems[i];
        if (x.Idx != y.Idx || x.Len != y.Len || x.ParaName != y.ParaName)
            return false;
    }
    return true;
}

} // namespace

TFmScanStrategy::TFmScanStrategy(QWidget* parent) : TWorkSetForm(QStringLiteral("FmScanStrategy"), parent) {
    ActionAdd = new QAction(this);
    ActionAdd->setObjectName(QStringLiteral("ActionAdd"));
    ActionDelete = new QAction(this);
    ActionDelete->setObjectName(QStringLiteral("ActionDelete"));
    Check_Enable = new QCheckBox(this);
    Edit_DivideCnt = new QSpinBox(this);
    Combo_DivideStyle = new QComboBox(this);
    Combo_DivideSeparator = new QComboBox(this);
    viewM = new QTableWidget(0, 3, this);
    viewM->setObjectName(QStringLiteral("viewM"));
    // Creates the labels_ entries that UpdateMsg fills, so it has to run first.
    BuildLayout();
    UpdateMsg();
    connect(ActionAdd, &QAction::triggered, this, &TFmScanStrategy::AddRow);
    connect(ActionDelete, &QAction::triggered, this, &TFmScanStrategy::DeleteRow);
}

void TFmScanStrategy::BuildLayout() {
    resize(775, 404);
    // The spin box clamps what ReadSetting puts in: a stored count of 0 shows as 1, and saving
    // then counts as a change.
    Edit_DivideCnt->setRange(1, 1000);
    // The position of an entry is the stored value, here 0 for splitting by separator and 1 by
    // length, so the order must stay the same in every language. The separator list below follows
    // the same rule.
    Combo_DivideStyle->addItems({QStringLiteral("按分隔符拆分"), QStringLiteral("按长度拆分")});
    Combo_DivideSeparator->addItems(
        {QStringLiteral("逗号(,)"), QStringLiteral("TAB(0x09)"), QStringLiteral("分号(;)")});
    // The table does not take ownership of a delegate; having viewM as parent is what gets it
    // deleted.
    viewM->setItemDelegateForColumn(colParaName, new TParaNameDelegate(this, viewM));
    viewM->setSelectionBehavior(QAbstractItemView::SelectRows);
    viewM->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < 3; ++i)
        labels_.append(new QLabel(this));
    auto* grid = new QGridLayout;
    grid->addWidget(Check_Enable, 0, 1);
    grid->addWidget(labels_[0], 1, 0);
    grid->addWidget(Edit_DivideCnt, 1, 1);
    grid->addWidget(labels_[1], 2, 0);
    grid->addWidget(Combo_DivideStyle, 2, 1);
    grid->addWidget(labels_[2], 3, 0);
    grid->addWidget(Combo_DivideSeparator, 3, 1);
    auto* items = new QVBoxLayout;
    items->addWidget(MakeTopBar(this, {ActionAdd, ActionDelete}));
    items->addWidget(viewM, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(grid);
    body->addLayout(items, 1);
    SetBody(body);
}

void TFmScanStrategy::UpdateMsg() {
    UpdateFrameMsg(Text("Caption", QStringLiteral("扫描策略")));
    Check_Enable->setText(Text("Check_Enable", QStringLiteral("启用扫描策略")));
    labels_[0]->setText(Text("Label_DivideCnt", QStringLiteral("拆分数量")));
    labels_[1]->setText(Text("Label_DivideStyle", QStringLiteral("拆分方式")));
    labels_[2]->setText(Text("Label_DivideSeparator", QStringLiteral("分隔符")));
    SetItemsKeepingChoice(Combo_DivideStyle, Items("Combo_DivideStyle"));
    SetItemsKeepingChoice(Combo_DivideSeparator, Items("Combo_DivideSeparator"));
    ActionAdd->setText(Text("ActionAdd", QStringLiteral("新增")));
    ActionDelete->setText(Text("ActionDelete", QStringLiteral("删除")));
    viewM->setHorizontalHeaderLabels({Text("memItemIDX", QStringLiteral("序号")),
                                      Text("memItemLEN", QStringLiteral("长度")),
                                      Text("memItemPARA_NAME", QStringLiteral("对应参数"))});
}

void TFmScanStrategy::SetData(TLabelScanStrategy* aaLabelScanStrategy, TLabelPrint* aaLabelPrint) {
    aLabelScanStrategy = aaLabelScanStrategy;
    aLabelPrint = aaLabelPrint;
    ReadSetting();
    // Emptied first, so a second call does not offer the previous label's names as well.
    paraNames_.clear();
    for (const auto& para : aLabelPrint->Paras)
        paraNames_ << para->Name;
}

void TFmScanStrategy::ReadSetting() {
    Check_Enable->setChecked(aLabelScanStrategy->Enable);
    Edit_DivideCnt->setValue(aLabelScanStrategy->DivideCnt);
    Combo_DivideStyle->setCurrentIndex(aLabelScanStrategy->DivideStyle);
    Combo_DivideSeparator->setCurrentIndex(aLabelScanStrategy->DivideSeparator);
    // Drops the rows of an earlier call before the stored items are appended.
    viewM->setRowCount(0);
    for (const TLabelScanStrategyItem& item : aLabelScanStrategy->StrategyItems)
        AppendRow(item.Idx, item.Len, item.ParaName);
}

// The new row becomes the current one, so a delete right after an add removes that row; after
// ReadSetting the last item is current.
void TFmScanStrategy::AppendRow(int idx, int len, const QString& paraName) {
    const int row = viewM->rowCount();
    viewM->insertRow(row);
    viewM->setItem(row, colIdx, new QTableWidgetItem(QString::number(idx)));
    viewM->setItem(row, colLen, new QTableWidgetItem(QString::number(len)));
    viewM->setItem(row, colParaName, new QTableWidgetItem(paraName));
    viewM->setCurrentCell(row, colIdx);
}

// A missing cell and a text that is not a number both give 0.
int TFmScanStrategy::CellInt(int row, int column) const {
    const QTableWidgetItem* item = viewM->item(row, column);
    return item ? item->text().toInt() : 0;
}

void TFmScanStrategy::AddRow() {
    const int rows = viewM->rowCount();
    // Continues from the number in the last row, not from the row count: after a last row numbered
    // 4 the new one gets 5, and an empty table starts at 1. The length starts at 10.
    AppendRow(rows == 0 ? 1 : CellInt(rows - 1, colIdx) + 1, 10, QString());
}

void TFmScanStrategy::DeleteRow() {
    // currentRow() is -1 when no cell is current, and then nothing is removed.
    if (viewM->rowCount() > 0 && viewM->currentRow() >= 0)
        viewM->removeRow(viewM->currentRow());
}

// The main window does not save the label after this dialog, so a changed strategy marks the
// label modified and is saved with its next save.
void TFmScanStrategy::SaveSetting() {
    TLabelScanStrategy edited;
    bool ok = false;
    // Text that does not convert to a number is stored as a count of 1.
    const int count = Edit_DivideCnt->text().toInt(&ok);
    edited.Enable = Check_Enable->isChecked();
    edited.DivideCnt = ok ? count : 1;
    edited.DivideStyle = Combo_DivideStyle->currentIndex();
    edited.DivideSeparator = Combo_DivideSeparator->currentIndex();
    for (int row = 0; row < viewM->rowCount(); ++row) {
        const QTableWidgetItem* para = viewM->item(row, colParaName);
        // Numbers the parts by row and ignores the index column: rows showing 1, 3 and 4 after a
        // deletion are stored as 1, 2 and 3.
        edited.StrategyItems.emplace_back(row + 1, CellInt(row, colLen), para ? para->text() : QString());
    }
    // Leaves the label unmodified when nothing differs. Stored items whose numbers do not run 1,
    // 2, 3 differ through the renumbering alone.
    if (SameStrategy(edited, *aLabelScanStrategy))
        return;
    *aLabelScanStrategy = std::move(edited);
    aLabelPrint->IsModified = true;
}

} // namespace zentrik
