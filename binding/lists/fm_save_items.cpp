/*
 * Edits the name of the table that print records go to and the list of items saved in it.
 * SetLabelPrint and SetList load the document's values into a line edit and an in-memory table,
 * the actions change that copy, and closing writes both back through StoreList. A malformed table
 * name blocks the closing, so the document never receives one from here. The grid shows the table
 * without sorting, so grid rows and table rows have the same index.
 */
#include "binding/lists/fm_save_items.h"

#include "binding/lists/fm_save_item_edit.h"
#include "binding/lists/list_table_model.h"
#include "label/foundation/conversions.h"
#include "label/foundation/error_handler.h"
#include "label/settings/label_save_item.h"
#include "platform/database.h"
#include "platform/exception.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace zentrik {

namespace {

const QString kFieldName = QStringLiteral("FieldName");
const QString kCaption = QStringLiteral("Caption");
const QString kText = QStringLiteral("Text");

QString Cell(const TMemTable& table, int row, const QString& field) {
    return table.Value(row, table.FieldIndex(field)).toString();
}

// A copy of the contents, taken before and after the rebuild in StoreList to tell whether anything
// changed.
std::vector<std::tuple<QString, QString, QString>> ItemsOf(const TOwnList<TLabelSaveItem>& list) {
    std::vector<std::tuple<QString, QString, QString>> items;
    for (const auto& item : list)
        items.emplace_back(item->FieldName, item->Caption, item->Text);
    return items;
}

} // namespace

TFmSaveItems::TFmSaveItems(QWidget* parent)
    : QDialog(parent), viewS(new QTableView(this)), LabelTableName(new QLabel(this)),
      Edit_SaveTableName(new QLineEdit(this)), ActionExit(new QAction(this)), ActionAdd(new QAction(this)),
      ActionDel(new QAction(this)), ActionEdit(new QAction(this)),
      texts(QStringLiteral("FmSaveItems"),
            {{"Caption", "数据保存设置"},
             {"ActionAdd", "新增"},
             {"ActionEdit", "编辑"},
             {"ActionDel", "删除"},
             {"ActionExit", "关闭"},
             {"memItemFieldName", "字段"},
             {"memItemCaption", "标题"},
             {"memItemText", "内容"},
             {"LabelTableName", "数据表名称"},
             {"sMsgTableNameError", "数据表名称只能由字母、数字和下划线组成，且不能以数字开头"},
             {"sMsgFieldNameEmpty", "字段名不能为空"}}) {
    // The sizes match what TFmSaveItemEdit lets through: 50 characters for the caption and 300 for
    // the content.
    memItem.AddField(kFieldName, TFieldType::ftWideString, 50);
    memItem.AddField(kCaption, TFieldType::ftWideString, 50);
    memItem.AddField(kText, TFieldType::ftWideString, 300);
    // An item without a column could not be saved anywhere. The exception comes out of Post, so
    // the edit dialog shows it and stays open.
    memItem.BeforePost = [this](TMemTable& table) {
        if (table.FieldValue(kFieldName).toString().isEmpty())
            throw Exception(texts(QStringLiteral("sMsgFieldNameEmpty")));
    };
    model = new TListTableModel(memItem, {{kFieldName, {}, {}}, {kCaption, {}, {}}, {kText, {}, {}}}, this);
    viewS->setModel(model);
    viewS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewS->setSelectionBehavior(QAbstractItemView::SelectRows);
    viewS->setSelectionMode(QAbstractItemView::SingleSelection);
    viewS->horizontalHeader()->setStretchLastSection(true);
    auto* toolBar = new QToolBar(this);
    toolBar->addActions({ActionExit, ActionAdd, ActionDel, ActionEdit});
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(LabelTableName);
    nameRow->addWidget(Edit_SaveTableName);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(nameRow);
    layout->addWidget(viewS);
    resize(700, 400);
    connect(ActionExit, &QAction::triggered, this, &QDialog::reject);
    connect(ActionAdd, &QAction::triggered, this, [this] { RunGuarded([this] { ActionAddExecute(); }); });
    connect(ActionEdit, &QAction::triggered, this, [this] { RunGuarded([this] { ActionEditExecute(); }); });
    connect(ActionDel, &QAction::triggered, this, &TFmSaveItems::ActionDelExecute);
    connect(viewS, &QTableView::doubleClicked, ActionEdit, &QAction::trigger);
    // Keeps the table's current record on the selected row, which is the one Edit and Delete act
    // on. Rows count from 0, record numbers from 1.
    connect(viewS->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { memItem.SetRecNo(current.row() + 1); });
    UpdateMsg();
    ShowRows();
}

TFmSaveItems::~TFmSaveItems() = default;

// Needed besides SetList: without a document StoreList writes nothing back, and the item editor
// has no placeholders to offer. Null empties the name field.
void TFmSaveItems::SetLabelPrint(TLabelPrint* aLabelPrint) {
    mLabelPrint = aLabelPrint;
    Edit_SaveTableName->setText(mLabelPrint ? mLabelPrint->SaveTableName : QString());
}

void TFmSaveItems::SetList(TOwnList<TLabelSaveItem>* aList) {
    list = aList;
    // The rows already shown stay, but with no list to write to, closing stores nothing, not even
    // the table name.
    if (!list)
        return;
    memItem.EmptyTable();
    for (const auto& item : *list) {
        // Posting an item without a field name would throw and stop the loading halfway.
        if (item->FieldName.isEmpty())
            continue;
        memItem.Append();
        memItem.SetFieldValue(kFieldName, item->FieldName);
        memItem.SetFieldValue(kCaption, item->Caption);
        memItem.SetFieldValue(kText, item->Text);
        memItem.Post();
    }
    memItem.First();
    ShowRows();
}

void TFmSaveItems::RunEdit() {
    TFmSaveItemEdit edit(memItem, this);
    edit.SetLabelPrint(mLabelPrint);
    edit.exec();
    // The edit dialog's buttons post or cancel the row themselves. This catches the other ways of
    // closing it, which leave the insert or edit open.
    if (memItem.State() != TMemTable::TState::dsBrowse)
        memItem.Cancel();
    ShowRows();
}

void TFmSaveItems::ActionAddExecute() {
    // The new row starts without a field name, so it can be posted only after a column has been
    // chosen.
    memItem.Append();
    RunEdit();
}

void TFmSaveItems::ActionEditExecute() {
    if (memItem.IsEmpty())
        return;
    memItem.Edit();
    RunEdit();
}

void TFmSaveItems::ActionDelExecute() {
    if (memItem.IsEmpty())
        return;
    memItem.Delete();
    ShowRows();
}

void TFmSaveItems::ShowRows() {
    // The refresh comes first so that the index requested next is built from the current rows.
    // Selecting it again after an edit or a deletion keeps grid and table on the same record.
    model->Refresh();
    if (!memItem.IsEmpty())
        viewS->setCurrentIndex(model->index(memItem.RecNo() - 1, 0));
    ActionEdit->setEnabled(!memItem.IsEmpty());
    ActionDel->setEnabled(!memItem.IsEmpty());
}

// False, with the message, when the table name cannot name a table.
bool TFmSaveItems::StoreList() {
    const QString tableName = TrimControls(Edit_SaveTableName->text());
    // An empty name is allowed and stored as such; only a non-empty one must be a plain
    // identifier. "print_log" passes, "1log" does not, as it begins with a digit.
    if (!tableName.isEmpty() && !TDbQuery::IsPlainIdentifier(tableName)) {
        // Reported here and not thrown, so that done receives a plain false and nothing has been
        // changed yet.
        HandleException(Exception(texts(QStringLiteral("sMsgTableNameError"))));
        return false;
    }
    // Nothing to store is not a failure: true lets the window close.
    if (!list || !mLabelPrint)
        return true;
    const auto before = ItemsOf(*list);
    list->clear();
    for (int row = 0; row < memItem.RecordCount(); ++row)
        if (!Cell(memItem, row, kFieldName).isEmpty())
            list->push_back(std::make_unique<TLabelSaveItem>(
                Cell(memItem, row, kFieldName), Cell(memItem, row, kCaption), Cell(memItem, row, kText)));
    // Must come before the assignment below, or a changed table name would compare equal and the
    // document would not be marked. Reordered items count as a change too.
    if (ItemsOf(*list) != before || mLabelPrint->SaveTableName != tableName)
        mLabelPrint->IsModified = true;
    mLabelPrint->SaveTableName = tableName;
    return true;
}

// Exit, Escape and the title bar all lead here through reject. While StoreList returns false the
// base method is not called, so the window stays open until the name is corrected or cleared.
void TFmSaveItems::done(int result) {
    if (StoreList())
        QDialog::done(result);
}

void TFmSaveItems::UpdateMsg() {
    texts.Update();
    const auto text = [this](const char* key) { return texts(QString::fromLatin1(key)); };
    setWindowTitle(text("Caption"));
    ActionAdd->setText(text("ActionAdd"));
    ActionEdit->setText(text("ActionEdit"));
    ActionDel->setText(text("ActionDel"));
    ActionExit->setText(text("ActionExit"));
    LabelTableName->setText(text("LabelTableName"));
    // The indices follow the column order set in the constructor; a column added or moved there
    // has to be matched here.
    model->Columns()[0].Caption = text("memItemFieldName");
    model->Columns()[1].Caption = text("memItemCaption");
    model->Columns()[2].Caption = text("memItemText");
    model->Refresh();
}

} // namespace zentrik
