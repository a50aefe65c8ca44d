/*
 * Edits the list of file short names held in the settings. SetList copies the named items into a
 * table model, the actions change only that model, and done writes it back to the settings when
 * the dialog closes. Adding and editing share one child dialog, which is prepared anew before it
 * is shown. The Edit and Delete actions follow the table's current row through UpdateState.
 */
#include "binding/print_service/fm_path_item_list.h"

#include "binding/print_service/fm_path_item_edit.h"
#include "label/foundation/glang.h"

#include <QAction>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStringEncoder>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace zentrik {

namespace {

const QString kSection = QStringLiteral("FmPathItemList");
// Also the order of the header labels and of the two items in a new row.
enum TColumn { colName = 0, colPath = 1 };

} // namespace

// The table itself is read-only, so names and paths change through the actions and SetRow.
TFmPathItemList::TFmPathItemList(QWidget* parent)
    : TVexoForm<QDialog>(parent), memItem(new QStandardItemModel(0, 2, this)), gridS(new QTableView(this)),
      ActionExit(new QAction(QStringLiteral("关闭"), this)),
      ActionAdd(new QAction(QStringLiteral("新增"), this)),
      ActionDel(new QAction(QStringLiteral("删除"), this)),
      ActionEdit(new QAction(QStringLiteral("编辑"), this)),
      ActionRefresh(new QAction(QStringLiteral("刷新"), this)) {
    setWindowTitle(QStringLiteral("文件名简称列表"));
    memItem->setHorizontalHeaderLabels({QStringLiteral("文件名简称"), QStringLiteral("文件名")});
    gridS->setModel(memItem);
    gridS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridS->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridS->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridS->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    gridS->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addActions({ActionExit, ActionAdd, ActionDel, ActionEdit, ActionRefresh});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(gridS);
    connect(ActionExit, &QAction::triggered, this, &TFmPathItemList::ActionExitExecute);
    connect(ActionAdd, &QAction::triggered, this, &TFmPathItemList::ActionAddExecute);
    connect(ActionDel, &QAction::triggered, this, &TFmPathItemList::ActionDelExecute);
    connect(ActionEdit, &QAction::triggered, this, &TFmPathItemList::ActionEditExecute);
    connect(ActionRefresh, &QAction::triggered, this, &TFmPathItemList::ActionRefreshExecute);
    // Must come after setModel, since that call gives the view the selection model connected here.
    connect(gridS->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFmPathItemList::UpdateState);
    // Removing rows can leave the table without a current row, so the actions are checked again
    // afterwards.
    connect(memItem, &QAbstractItemModel::rowsRemoved, this, &TFmPathItemList::UpdateState);
    UpdateState();
    UpdateMsg();
}

// Cuts a name to at most kMaxNameBytes bytes of GB18030 without splitting a character. ASCII takes
// one byte and a common Chinese character two, so with a limit of 4 "A中文" would become "A中": 1,
// then 3, and 5 is too many.
QString TFmPathItemList::CutName(const QString& name) {
    QStringEncoder encoder("GB18030");
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < name.size()) {
        // A surrogate pair is two QChars but one character, so both halves are measured and kept
        // or dropped together.
        const qsizetype next = name[end].isHighSurrogate() && end + 1 < name.size() ? end + 2 : end + 1;
        const QByteArray encoded = encoder.encode(QStringView(name).mid(end, next - end));
        if (bytes + encoded.size() > kMaxNameBytes)
            break;
        bytes += encoded.size();
        end = next;
    }
    return name.left(end);
}

// Keeps the pointer without owning it; the settings must live until the dialog is done. Null
// detaches the settings but leaves the rows shown.
void TFmPathItemList::SetList(TGSET* alist) {
    list = alist;
    if (!list)
        return;
    // The old rows go first, so loading again replaces the list instead of adding to it.
    memItem->removeRows(0, memItem->rowCount());
    for (const TPathItem& item : list->Values().PathItems)
        if (!item.Name.isEmpty())
            SetRow(memItem->rowCount(), item.Name, item.Path);
    UpdateState();
}

QList<TPathItem> TFmPathItemList::Rows() const {
    QList<TPathItem> rows;
    for (int row = 0; row < memItem->rowCount(); ++row)
        rows.append({memItem->item(row, colName)->text(), memItem->item(row, colPath)->text()});
    return rows;
}

// A path is stored whole: cutting it would name another file.
void TFmPathItemList::SetRow(int row, const QString& name, const QString& path) {
    if (row == memItem->rowCount())
        memItem->appendRow({new QStandardItem, new QStandardItem});
    memItem->item(row, colName)->setText(CutName(name));
    memItem->item(row, colPath)->setText(path);
}

// Gives -1 when the table has no current row.
int TFmPathItemList::CurrentRow() const {
    return gridS->currentIndex().isValid() ? gridS->currentIndex().row() : -1;
}

// Created on first use and then reused; as a child of this window it is deleted with it. It keeps
// its last values and name state, so callers set both before exec.
TFmPathItemEdit& TFmPathItemList::EditDialog() {
    if (!edit_)
        edit_ = new TFmPathItemEdit(this);
    return *edit_;
}

void TFmPathItemList::ActionAddExecute() {
    TFmPathItemEdit& dialog = EditDialog();
    dialog.SetNameEnabled(true);
    dialog.SetValues(QString(), QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int row = memItem->rowCount();
    SetRow(row, dialog.Name(), dialog.Path());
    // Making the new row current also triggers UpdateState, which enables Edit and Delete.
    gridS->setCurrentIndex(memItem->index(row, colName));
}

// The name is locked because it identifies the entry; only the path can change, and a cancel
// leaves the row untouched.
void TFmPathItemList::ActionEditExecute() {
    const int row = CurrentRow();
    if (row < 0)
        return;
    TFmPathItemEdit& dialog = EditDialog();
    dialog.SetNameEnabled(false);
    dialog.SetValues(memItem->item(row, colName)->text(), memItem->item(row, colPath)->text());
    if (dialog.exec() == QDialog::Accepted)
        SetRow(row, dialog.Name(), dialog.Path());
}

void TFmPathItemList::ActionDelExecute() {
    const int row = CurrentRow();
    if (row >= 0)
        memItem->removeRow(row);
}

// Reads the settings again and reloads the table from them, dropping changes not yet written. From
// then on the dialog works on gSet.
void TFmPathItemList::ActionRefreshExecute() {
    if (!gSet)
        return;
    gSet->ReadSetting();
    SetList(gSet);
}

// reject calls done, so leaving this way still saves the rows.
void TFmPathItemList::ActionExitExecute() {
    reject();
}

void TFmPathItemList::UpdateState() {
    const bool hasRow = CurrentRow() >= 0;
    ActionEdit->setEnabled(hasRow);
    ActionDel->setEnabled(hasRow);
}

// The result is not looked at: accepting and rejecting both save. Rows without a name are left
// out, as they are on loading.
void TFmPathItemList::done(int result) {
    if (list) {
        QList<TPathItem> items;
        for (const TPathItem& row : Rows())
            if (!row.Name.isEmpty())
                items.append(row);
        list->Change([&items](TSettingValues& values) { values.PathItems = items; });
    }
    // With no list attached the rows are not stored, but gSet is still written if it exists.
    if (TGSET* settings = list ? list : gSet)
        settings->WriteSetting();
    // Closes the dialog only after the settings have been written.
    QDialog::done(result);
}

// Safe to call again after a language change: it sets captions and headers and leaves the rows
// alone. If the section is missing, the texts already shown remain.
void TFmPathItemList::UpdateMsg() {
    if (!gLang || gLang->FindNode(kSection).IsNull())
        return;
    const auto text = [](const char* key, const char* builtIn) {
        return gLang->Text(kSection, QString::fromLatin1(key), QString::fromUtf8(builtIn));
    };
    setWindowTitle(text("Title", "文件名简称编辑列表"));
    ActionAdd->setText(text("ActionAdd", "新增"));
    ActionEdit->setText(text("ActionEdit", "编辑"));
    ActionDel->setText(text("ActionDel", "删除"));
    ActionExit->setText(text("ActionExit", "退出"));
    ActionRefresh->setText(text("ActionRefresh", "刷新"));
    memItem->setHorizontalHeaderLabels({text("SimpleName", "文件名简称"), text("FileName", "文件名")});
}

} // namespace zentrik
