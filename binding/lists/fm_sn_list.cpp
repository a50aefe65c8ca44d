/*
 * Lets serial numbers be added, edited and deleted on a table copy. SetList fills memSN, the
 * actions change it, with TFmSNEdit as the row editor, and done() writes it back through
 * StoreList. Rows posted from the editor pass CheckSNRow, hung on BeforePost; SetList and
 * FollowListValues lift that check for their own posts. Rows and list entries are matched by name.
 * Record numbers in memSN start at 1 and the view's rows at 0, hence the conversions by one.
 */
#include "binding/lists/fm_sn_list.h"

#include "binding/lists/fm_sn_edit.h"
#include "binding/lists/list_table_model.h"
#include "binding/lists/sn_row_check.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/sn_arithmetic.h"
#include "label/settings/label_sn.h"
#include "platform/exception.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <map>

namespace zentrik {

namespace {

// Field name and caption key of each column, in grid order. kValueCurColumn and the indexes 8 and
// 9 in UpdateMsg count on this order.
const char* const kShownFields[][2] = {
    {"NAME", "Name"},           {"Prefix", "Prefix"},         {"Suffix", "Suffix"},
    {"SNLen", "SNLen"},         {"ValueFirst", "ValueFirst"}, {"ValueStep", "ValueStep"},
    {"ValueLast", "ValueLast"}, {"ValueCur", "ValueCur"},     {"ActionEnd", "ActionEnd"},
    {"Style", "Style"}};

// The column of ValueCur above.
constexpr int kValueCurColumn = 7;

QString RowText(const TMemTable& table, int row, const char* field) {
    return table.Value(row, table.FieldIndex(QString::fromLatin1(field))).toString();
}

int RowInt(const TMemTable& table, int row, const char* field) {
    return table.Value(row, table.FieldIndex(QString::fromLatin1(field))).toInt();
}

std::unique_ptr<TLabelSN> SNOfRow(const TMemTable& table, int row) {
    auto sn = std::make_unique<TLabelSN>(RowText(table, row, "NAME"));
    sn->Prefix = RowText(table, row, "Prefix");
    sn->Suffix = RowText(table, row, "Suffix");
    sn->SNLen = RowInt(table, row, "SNLen");
    sn->ValueFirst = RowText(table, row, "ValueFirst");
    sn->ValueStep = RowInt(table, row, "ValueStep");
    sn->ValueLast = RowText(table, row, "ValueLast");
    sn->ValueCur = RowText(table, row, "ValueCur");
    sn->ActionEnd = RowInt(table, row, "ActionEnd");
    sn->LastJump4 = RowInt(table, row, "LastJump4") != 0;
    sn->Style = RowInt(table, row, "Style");
    // A built-in style takes its fixed alphabet whatever the row holds; a custom one uses the
    // characters stored in the row.
    sn->CharsUsed = sn->Style >= snsDecimal && sn->Style < snsCustom ? SNStyleChars(sn->Style)
                                                                     : RowText(table, row, "CharUsed");
    return sn;
}

void AppendRow(TMemTable& table, const TLabelSN& sn) {
    table.Append();
    table.SetFieldValue(QStringLiteral("NAME"), sn.Name);
    table.SetFieldValue(QStringLiteral("Prefix"), sn.Prefix);
    table.SetFieldValue(QStringLiteral("Suffix"), sn.Suffix);
    table.SetFieldValue(QStringLiteral("SNLen"), sn.SNLen);
    table.SetFieldValue(QStringLiteral("ValueFirst"), sn.ValueFirst);
    table.SetFieldValue(QStringLiteral("ValueStep"), sn.ValueStep);
    table.SetFieldValue(QStringLiteral("ValueLast"), sn.ValueLast);
    table.SetFieldValue(QStringLiteral("ValueCur"), sn.ValueCur);
    table.SetFieldValue(QStringLiteral("ActionEnd"), sn.ActionEnd);
    table.SetFieldValue(QStringLiteral("LastJump4"), sn.LastJump4 ? 1 : 0);
    table.SetFieldValue(QStringLiteral("Style"), sn.Style);
    table.SetFieldValue(QStringLiteral("CharUsed"), sn.CharsUsed);
    table.Post();
}

} // namespace

TFmSNList::TFmSNList(QWidget* parent)
    : TVexoForm<QDialog>(parent), viewS(new QTableView(this)), ActionAdd(new QAction(this)),
      ActionEdit(new QAction(this)), ActionDel(new QAction(this)), ActionClose(new QAction(this)),
      texts(SNListTexts()) {
    AddSNFields(memSN);
    std::vector<TListTableModel::TColumn> columns;
    for (const auto& field : kShownFields)
        columns.push_back({QString::fromLatin1(field[0]), QString(), {}});
    model = new TListTableModel(memSN, std::move(columns), this);
    // A used-up serial number stands at the last value it printed, which would read as one value
    // left.
    model->Show = [this](int row, int column, const QVariant& shown) {
        if (column != kValueCurColumn || !IsRowUsedUp(row))
            return shown;
        return QVariant(QStringLiteral("%1 (%2)").arg(shown.toString(), texts(QStringLiteral("UsedUp"))));
    };
    viewS->setModel(model);
    viewS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewS->setSelectionBehavior(QAbstractItemView::SelectRows);
    viewS->setSelectionMode(QAbstractItemView::SingleSelection);
    // A column is as wide as its caption and values: a share of the window's width cut the longer
    // captions of some languages. The list holds a few rows, so measuring them costs nothing.
    viewS->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* toolBar = new QToolBar(this);
    toolBar->addActions({ActionAdd, ActionEdit, ActionDel, ActionClose});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(viewS);
    resize(900, 400);
    memSN.BeforePost = [this](TMemTable& table) { CheckSNRow(table, texts); };
    connect(ActionAdd, &QAction::triggered, this, [this] { RunGuarded([this] { ActionAddExecute(); }); });
    connect(ActionEdit, &QAction::triggered, this, [this] { RunGuarded([this] { ActionEditExecute(); }); });
    connect(ActionDel, &QAction::triggered, this, [this] { RunGuarded([this] { ActionDelExecute(); }); });
    connect(ActionClose, &QAction::triggered, this, &QDialog::reject);
    connect(viewS, &QTableView::doubleClicked, ActionEdit, &QAction::trigger);
    // setModel gave the view its selection model, so this connection must come after it. It makes
    // the row picked in the grid the table's current one, which editing and deleting work on.
    connect(viewS->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { memSN.SetRecNo(current.row() + 1); });
    UpdateMsg();
    UpdateState();
}

TFmSNList::~TFmSNList() = default;

void TFmSNList::SetList(TOwnList<TLabelSN>* alist, TLabelPrint* aLabelPrint) {
    list = alist;
    if (list) {
        memSN.EmptyTable();
        takenCur_.clear();
        // Entries come in without the row check, so one that CheckSNRow would refuse still loads,
        // and none is altered on the way.
        const auto check = std::exchange(memSN.BeforePost, nullptr);
        for (const auto& sn : *list) {
            AppendRow(memSN, *sn);
            // Remembered so that FollowListValues can tell a value typed here from one merely
            // copied.
            takenCur_[sn->Name] = sn->ValueCur;
        }
        memSN.BeforePost = check;
        memSN.First();
    }
    m_LabelPrint = aLabelPrint;
    ShowRows();
}

// Starts one past the row count and goes up to the first name not in the table. When RecordCount()
// is 3 it tries number 4, then 5 if 4 is taken; it ends because the rows can block only as many
// numbers as there are rows.
QString TFmSNList::FreeName() const {
    const int field = memSN.FieldIndex(QStringLiteral("NAME"));
    for (int number = memSN.RecordCount() + 1;; ++number) {
        const QString name = texts(QStringLiteral("SN")) + QString::number(number);
        bool taken = false;
        for (int row = 0; row < memSN.RecordCount() && !taken; ++row)
            taken = memSN.Value(row, field).toString() == name;
        if (!taken)
            return name;
    }
}

// These values pass CheckSNRow as they stand: 1 is not above 999, the step is not 0, and no value
// is longer than 5 characters. CharUsed stays unset, as the check asks for it only with a custom
// style.
void TFmSNList::NewRowDefaults() {
    memSN.SetFieldValue(QStringLiteral("NAME"), FreeName());
    memSN.SetFieldValue(QStringLiteral("SNLen"), 5);
    memSN.SetFieldValue(QStringLiteral("ValueFirst"), QStringLiteral("1"));
    memSN.SetFieldValue(QStringLiteral("ValueStep"), 1);
    memSN.SetFieldValue(QStringLiteral("ValueLast"), QStringLiteral("999"));
    memSN.SetFieldValue(QStringLiteral("ValueCur"), QStringLiteral("1"));
    memSN.SetFieldValue(QStringLiteral("ActionEnd"), 0);
    memSN.SetFieldValue(QStringLiteral("LastJump4"), 0);
    memSN.SetFieldValue(QStringLiteral("Style"), 0);
}

int TFmSNList::RunEdit(bool nameEnabled) {
    TFmSNEdit edit(memSN, texts, nameEnabled, this);
    // A new row has no list entry that could be used up, so only an existing one is marked.
    if (!nameEnabled)
        edit.ShowUsedUp(IsRowUsedUp(memSN.RecNo() - 1));
    const int result = edit.exec();
    // The editor can be closed past its own buttons, which leaves the row pending; dropping it
    // here keeps a half-entered row out of the table.
    if (memSN.State() != TMemTable::TState::dsBrowse)
        memSN.Cancel();
    ShowRows();
    return result;
}

void TFmSNList::ActionAddExecute() {
    memSN.Append();
    NewRowDefaults();
    RunEdit(true);
}

void TFmSNList::ActionEditExecute() {
    if (memSN.IsEmpty())
        return;
    // Comes before Edit() because FollowListValues moves the current record and edits and posts
    // rows itself.
    if (beforeEdit) {
        if (!beforeEdit())
            return;
        FollowListValues();
    }
    memSN.Edit();
    RunEdit(false);
}

void TFmSNList::ActionDelExecute() {
    if (memSN.IsEmpty())
        return;
    // Without a label, as after SetList with a null aLabelPrint, the in-use test is skipped.
    if (m_LabelPrint && m_LabelPrint->IsUseSN(memSN.FieldValue(QStringLiteral("NAME")).toString()))
        throw Exception(texts(QStringLiteral("sMsg1")));
    memSN.Delete();
    ShowRows();
}

// A row whose current value is still the one it took from the list takes the list's value now;
// a value typed here stays.
void TFmSNList::FollowListValues() {
    if (!list)
        return;
    // The loop moves the current record, so it is put back at the end; otherwise the wrong row
    // would be edited next.
    const int recNo = memSN.RecNo();
    const auto check = std::exchange(memSN.BeforePost, nullptr);
    for (const auto& sn : *list) {
        const auto taken = takenCur_.find(sn->Name);
        if (taken == takenCur_.end() || taken->second == sn->ValueCur)
            continue;
        // If 5 was taken and the list now stands at 12, a row still showing 5 becomes 12, while
        // one set to 7 here keeps 7. A renamed row no longer matches and is left alone.
        for (int row = 0; row < memSN.RecordCount(); ++row) {
            if (RowText(memSN, row, "NAME") != sn->Name || RowText(memSN, row, "ValueCur") != taken->second)
                continue;
            memSN.SetRecNo(row + 1);
            memSN.Edit();
            memSN.SetFieldValue(QStringLiteral("ValueCur"), sn->ValueCur);
            memSN.Post();
        }
        // Recorded even when no row followed, so the next call compares with the list's latest
        // value.
        taken->second = sn->ValueCur;
    }
    memSN.BeforePost = check;
    memSN.SetRecNo(recNo);
    ShowRows();
}

// Refresh resets the model and the view loses its current row, so it is set again from the table's
// record.
void TFmSNList::ShowRows() {
    model->Refresh();
    if (!memSN.IsEmpty())
        viewS->setCurrentIndex(model->index(memSN.RecNo() - 1, 0));
    UpdateState();
}

void TFmSNList::UpdateState() {
    ActionEdit->setEnabled(!memSN.IsEmpty());
    ActionDel->setEnabled(!memSN.IsEmpty());
}

// The list entry must be used up and the row must still hold its value; another value typed here
// ends the match. Without a list no row counts as used up.
bool TFmSNList::IsRowUsedUp(int row) const {
    if (!list)
        return false;
    const QString name = RowText(memSN, row, "NAME");
    for (const auto& sn : *list)
        if (sn->Name == name)
            return sn->UsedUp && sn->ValueCur == RowText(memSN, row, "ValueCur");
    return false;
}

// A serial number whose row keeps the value it stood at stays used up: that value has printed.
void TFmSNList::StoreList() {
    if (!list)
        return;
    // Positions are saved before clear() removes the entries they come from.
    std::map<QString, TLabelSN::TPosition> stood;
    for (const auto& sn : *list)
        stood.emplace(sn->Name, sn->Position());
    list->clear();
    for (int row = 0; row < memSN.RecordCount(); ++row) {
        if (RowText(memSN, row, "NAME").isEmpty())
            continue;
        std::unique_ptr<TLabelSN> sn = SNOfRow(memSN, row);
        const auto found = stood.find(sn->Name);
        // An entry used up at 999 stays so if its row still says 999; set back to 1 it loses the
        // mark, and a name the old list did not have starts without it.
        sn->UsedUp = found != stood.end() && found->second.usedUp && found->second.value == sn->ValueCur;
        list->push_back(std::move(sn));
    }
}

// QDialog's accept(), reject() and closing the window all end in done(), so the rows are stored on
// each way out, ActionClose included.
void TFmSNList::done(int result) {
    StoreList();
    QDialog::done(result);
}

void TFmSNList::UpdateMsg() {
    texts.Update();
    setWindowTitle(texts(QStringLiteral("Title")));
    ActionAdd->setText(texts(QStringLiteral("ActionAdd")));
    ActionEdit->setText(texts(QStringLiteral("ActionEdit")));
    ActionDel->setText(texts(QStringLiteral("ActionDel")));
    ActionClose->setText(texts(QStringLiteral("ActionExit")));
    auto& columns = model->Columns();
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i].Caption = texts(QString::fromLatin1(kShownFields[i][1]));
    // A lookup text is found by the field's integer value, so these lists must keep the order of
    // the combo boxes in TFmSNEdit; Style 1 reads as Style16.
    columns[8].Lookup = QStringList{texts(QStringLiteral("StopPrint")), texts(QStringLiteral("Reset"))};
    columns[9].Lookup = QStringList{};
    for (const char* key : {"Style10", "Style16", "Style36", "Style34", "StyleUser"})
        columns[9].Lookup.append(texts(QString::fromLatin1(key)));
    model->Refresh();
}

} // namespace zentrik
