/*
 * Edits a document's parameters through an in-memory copy: SetList fills it, the actions change
 * it, and done writes it back. The grid sits on a sorting proxy, so a grid row and a table row are
 * different numbers and are mapped in both directions; the table's current record follows the
 * selection. Posts pass through CheckRow, whichever dialog or method makes them. Display order
 * lives in the IDX values alone, so moving a parameter swaps two numbers and leaves the rows where
 * they are.
 */
#include "binding/lists/fm_paras.h"

#include "binding/lists/fm_para_edit.h"
#include "binding/lists/fm_para_rename.h"
#include "binding/lists/list_table_model.h"
#include "label/foundation/error_handler.h"
#include "label/settings/label_para.h"
#include "platform/exception.h"

#include <QAction>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace zentrik {

namespace {

const QString kIdx = QStringLiteral("IDX");
const QString kName = QStringLiteral("NAME");
const QString kValue = QStringLiteral("VALUE");

// Reads a given 0-based row without making it the current record, so loops can scan the table
// while a row is selected or being edited.
QVariant Cell(const TMemTable& table, int row, const QString& field) {
    return table.Value(row, table.FieldIndex(field));
}

using TParaRows = std::vector<std::tuple<QString, QString, int>>;

// Copies the contents by value, so the result outlives a clear of the list. Comparing two results
// also notices a changed row order.
TParaRows RowsOf(const TOwnList<TLabelPara>& list) {
    TParaRows rows;
    for (const auto& para : list)
        rows.emplace_back(para->Name, para->Value, para->Idx);
    return rows;
}

} // namespace

TFmParas::TFmParas(QWidget* parent)
    : TVexoForm<QDialog>(parent), sorted(new QSortFilterProxyModel(this)), viewS(new QTableView(this)),
      ActionExit(new QAction(this)), ActionAdd(new QAction(this)), ActionDel(new QAction(this)),
      ActionEdit(new QAction(this)), ActionDown(new QAction(this)), ActionUp(new QAction(this)),
      ActionRename(new QAction(this)),
      texts(QStringLiteral("ParaList"), {{"Title", "参数"},
                                         {"ActionAdd", "新增"},
                                         {"ActionEdit", "编辑"},
                                         {"ActionDel", "删除"},
                                         {"ActionExit", "退出"},
                                         {"ActionUp", "上移"},
                                         {"ActionDown", "下移"},
                                         {"ActionRename", "重命名"},
                                         {"ParaName", "参数名称"},
                                         {"ParaValue", "参数值"},
                                         {"sMsgParaIsUsed", "参数已被使用,不能删除"},
                                         {"sMsgPara", "参数"},
                                         {"sMsgCannotEmpty", "不能为空"},
                                         {"sMsgNameExists", "该参数名已存在"}}) {
    // The sizes of NAME and VALUE, 100 and 500, equal the input limits in TFmParaEdit; change them
    // together.
    memPara.AddField(kIdx, TFieldType::ftInteger, 4);
    memPara.AddField(kName, TFieldType::ftWideString, 100);
    memPara.AddField(kValue, TFieldType::ftWideString, 500);
    // Installed before any row is loaded, so it also applies to the posts in SetList, Move and the
    // rename dialog.
    memPara.BeforePost = [this](TMemTable& table) { CheckRow(table); };
    model = new TListTableModel(memPara,
                                {{kIdx, QStringLiteral("ID"), {}}, {kName, {}, {}}, {kValue, {}, {}}}, this);
    sorted->setSourceModel(model);
    // Column 0 is IDX, so the grid shows ascending order numbers whatever the row order in the
    // table.
    sorted->sort(0, Qt::AscendingOrder);
    viewS->setModel(sorted);
    viewS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewS->setSelectionBehavior(QAbstractItemView::SelectRows);
    viewS->setSelectionMode(QAbstractItemView::SingleSelection);
    viewS->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ActionUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    ActionDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    auto* toolBar = new QToolBar(this);
    toolBar->addActions({ActionExit, ActionAdd, ActionDel, ActionEdit, ActionDown, ActionUp, ActionRename});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(viewS);
    resize(600, 400);
    const std::pair<QAction*, void (TFmParas::*)()> handlers[] = {
        {ActionAdd, &TFmParas::ActionAddExecute},   {ActionEdit, &TFmParas::ActionEditExecute},
        {ActionDel, &TFmParas::ActionDelExecute},   {ActionUp, &TFmParas::ActionUpExecute},
        {ActionDown, &TFmParas::ActionDownExecute}, {ActionRename, &TFmParas::ActionRenameExecute}};
    // A lambda cannot capture a structured binding with every compiler the fuzz build uses.
    for (const auto& entry : handlers) {
        const auto handler = entry.second;
        // Handlers may throw, as ActionDelExecute does for a parameter in use, and an exception
        // must not travel through Qt's signal delivery; hence the guarded call in place of a
        // direct connection.
        connect(entry.first, &QAction::triggered, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    }
    // Exit goes through reject, which ends in done, so leaving this way stores the list too.
    connect(ActionExit, &QAction::triggered, this, &QDialog::reject);
    connect(viewS, &QTableView::doubleClicked, ActionEdit, &QAction::trigger);
    connect(viewS->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Clearing the selection reports an invalid index, which is ignored so the current
                // record stays. Otherwise the grid row is mapped first: if grid row 0 shows table
                // row 2, the record number becomes 3.
                if (current.isValid())
                    memPara.SetRecNo(sorted->mapToSource(current).row() + 1);
            });
    UpdateMsg();
    ShowRows();
}

TFmParas::~TFmParas() = default;

// Both pointers are kept, not owned, and are used again when the window closes, so the document
// and its list must live at least that long. With a null list the old rows stay visible, but
// closing stores nothing.
void TFmParas::SetList(TLabelPrint* aLabelPrint, TOwnList<TLabelPara>* alist) {
    m_LabelPrint = aLabelPrint;
    list = alist;
    if (!list)
        return;
    memPara.EmptyTable();
    for (const auto& para : *list) {
        // CheckRow would refuse a row without a name and end the loading with an exception.
        if (para->Name.isEmpty())
            continue;
        // A parameter without a positive order number gets its position instead: after two loaded
        // rows, Idx 0 becomes 3.
        const int idx = para->Idx > 0 ? para->Idx : memPara.RecordCount() + 1;
        memPara.Append();
        memPara.SetFieldValue(kIdx, idx);
        memPara.SetFieldValue(kName, para->Name);
        memPara.SetFieldValue(kValue, para->Value);
        memPara.Post();
    }
    memPara.First();
    ShowRows();
}

// Names are unique: two parameters of one name would share one placeholder.
void TFmParas::CheckRow(TMemTable& table) const {
    const QString name = table.FieldValue(kName).toString();
    if (name.isEmpty())
        throw Exception(texts(QStringLiteral("ParaName")) + texts(QStringLiteral("sMsgCannotEmpty")));
    // When editing, the row's own stored name must not count as a duplicate, or saving only a new
    // value would fail. On insert, -1 matches no row index, so the name is compared with all
    // stored rows.
    const int self = table.State() == TMemTable::TState::dsEdit ? table.RecNo() - 1 : -1;
    for (int row = 0; row < table.RecordCount(); ++row)
        if (row != self && Cell(table, row, kName).toString() == name)
            throw Exception(texts(QStringLiteral("sMsgNameExists")));
}

// Proposes the translated word for a parameter plus a number, starting at the row count plus one.
// With three rows it tries 4, and if a row already has that name, 5. The loop ends because a
// finite table can occupy only finitely many numbers.
QString TFmParas::FreeName() const {
    for (int number = memPara.RecordCount() + 1;; ++number) {
        const QString name = texts(QStringLiteral("sMsgPara")) + QString::number(number);
        bool taken = false;
        for (int row = 0; row < memPara.RecordCount() && !taken; ++row)
            taken = Cell(memPara, row, kName).toString() == name;
        if (!taken)
            return name;
    }
}

// Builds on the highest order number, not the row count, because deletions leave gaps: rows
// numbered 1 and 3 give 4, where the count would give 3 again. An empty table gives 1.
int TFmParas::NextIdx() const {
    int highest = 0;
    for (int row = 0; row < memPara.RecordCount(); ++row)
        highest = qMax(highest, Cell(memPara, row, kIdx).toInt());
    return highest + 1;
}

// Expects the table to be in insert or edit already. If the dialog was closed without its buttons,
// the row is still open here and is cancelled, so the next action finds the table browsing.
void TFmParas::RunEdit(bool nameEnabled) {
    TFmParaEdit edit(memPara, nameEnabled, this);
    edit.exec();
    if (memPara.State() != TMemTable::TState::dsBrowse)
        memPara.Cancel();
    ShowRows();
}

void TFmParas::ActionAddExecute() {
    // The free name and number are worked out from the stored rows before Append opens the new
    // one.
    const QString name = FreeName();
    const int idx = NextIdx();
    memPara.Append();
    memPara.SetFieldValue(kIdx, idx);
    memPara.SetFieldValue(kName, name);
    memPara.SetFieldValue(kValue, QStringLiteral("1234567890"));
    RunEdit(true);
}

void TFmParas::ActionEditExecute() {
    if (memPara.IsEmpty())
        return;
    memPara.Edit();
    // The name stays locked here; only the rename action may change it, as it updates the
    // placeholders as well.
    RunEdit(false);
}

void TFmParas::ActionDelExecute() {
    if (memPara.IsEmpty())
        return;
    // Deleting a parameter the document still refers to would leave its placeholders without a
    // value. Without a document there is nothing to ask and the row is deleted.
    if (m_LabelPrint && m_LabelPrint->IsUsePara(memPara.FieldValue(kName).toString()))
        throw Exception(texts(QStringLiteral("sMsgParaIsUsed")));
    memPara.Delete();
    ShowRows();
}

// Swaps the order numbers of the current row and its neighbour in order; at either end nothing
// moves.
void TFmParas::Move(int direction) {
    if (memPara.IsEmpty())
        return;
    const int current = memPara.RecNo() - 1;
    const int idx = Cell(memPara, current, kIdx).toInt();
    int neighbour = -1;
    // Looks for the closest order number on the wanted side. For numbers 1, 7 and 3 with the row
    // of 7 current, moving up finds 1 and 3 beyond it and keeps 3, so 7 and 3 are swapped. Gaps do
    // not matter, but a row with the same number as the current one is never a neighbour.
    for (int row = 0; row < memPara.RecordCount(); ++row) {
        const int other = Cell(memPara, row, kIdx).toInt();
        const bool beyond = direction < 0 ? other < idx : other > idx;
        const bool nearer = neighbour < 0 || (direction < 0 ? other > Cell(memPara, neighbour, kIdx).toInt()
                                                            : other < Cell(memPara, neighbour, kIdx).toInt());
        if (row != current && beyond && nearer)
            neighbour = row;
    }
    if (neighbour < 0)
        return;
    // Read now, because the first post below overwrites it.
    const int otherIdx = Cell(memPara, neighbour, kIdx).toInt();
    memPara.SetRecNo(neighbour + 1);
    memPara.Edit();
    memPara.SetFieldValue(kIdx, idx);
    memPara.Post();
    // The moved row is written last so that it ends as the current record and ShowRows selects it
    // again, which lets repeated clicks move the same parameter on.
    memPara.SetRecNo(current + 1);
    memPara.Edit();
    memPara.SetFieldValue(kIdx, otherIdx);
    memPara.Post();
    ShowRows();
}

void TFmParas::ActionUpExecute() {
    Move(-1);
}

void TFmParas::ActionDownExecute() {
    Move(1);
}

void TFmParas::ActionRenameExecute() {
    if (memPara.IsEmpty())
        return;
    TFmParaRename rename(this);
    // The dialog edits memPara directly, so its duplicate check also covers parameters added here
    // and not yet stored in the document.
    rename.SetPara(m_LabelPrint, memPara.FieldValue(kName).toString(), &memPara);
    rename.exec();
    ShowRows();
}

// Goes from table row to grid row through the proxy. Changing the current index also sets the
// table's record number, by way of the connection made in the constructor.
void TFmParas::SelectRow(int row) {
    viewS->setCurrentIndex(sorted->mapFromSource(model->index(row, 0)));
}

void TFmParas::ShowRows() {
    // Remembered as a table row before the refresh, so the same parameter is selected afterwards
    // even if its place in the grid has changed. An index below zero means there is no current
    // record to select.
    const int current = memPara.RecNo() - 1;
    model->Refresh();
    if (current >= 0)
        SelectRow(current);
    ActionEdit->setEnabled(!memPara.IsEmpty());
    ActionDel->setEnabled(!memPara.IsEmpty());
}

void TFmParas::StoreList() {
    if (!list)
        return;
    // The list is rebuilt each time, but the document is marked only if the contents differ, so
    // opening and closing the window does not make it modified. Pointers to the old TLabelPara
    // objects are invalid after the clear.
    const TParaRows before = RowsOf(*list);
    list->clear();
    for (int row = 0; row < memPara.RecordCount(); ++row)
        if (!Cell(memPara, row, kName).toString().isEmpty())
            list->push_back(std::make_unique<TLabelPara>(Cell(memPara, row, kName).toString(),
                                                         Cell(memPara, row, kValue).toString(),
                                                         Cell(memPara, row, kIdx).toInt()));
    if (m_LabelPrint && RowsOf(*list) != before)
        m_LabelPrint->IsModified = true;
}

// Accepting, rejecting and closing the visible window all arrive here, so there is no way to leave
// that discards the changes. Storing comes first, so code reacting to the dialog's finished signal
// already sees the new list.
void TFmParas::done(int result) {
    StoreList();
    QDialog::done(result);
}

void TFmParas::UpdateMsg() {
    texts.Update();
    setWindowTitle(texts(QStringLiteral("Title")));
    const std::pair<QAction*, const char*> actions[] = {
        {ActionAdd, "ActionAdd"},      {ActionEdit, "ActionEdit"}, {ActionDel, "ActionDel"},
        {ActionExit, "ActionExit"},    {ActionUp, "ActionUp"},     {ActionDown, "ActionDown"},
        {ActionRename, "ActionRename"}};
    for (const auto& [action, key] : actions)
        action->setText(texts(QString::fromLatin1(key)));
    // The indices follow the column order given in the constructor. Column 0 keeps its fixed
    // caption, and the refresh brings the new captions to the grid.
    model->Columns()[1].Caption = texts(QStringLiteral("ParaName"));
    model->Columns()[2].Caption = texts(QStringLiteral("ParaValue"));
    model->Refresh();
}

} // namespace zentrik
