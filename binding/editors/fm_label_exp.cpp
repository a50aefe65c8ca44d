/*
 * Edits a label's expressions in a table and writes them back to the label. SetList turns each
 * named expression into a row of ten texts, memItemBeforePost checks a row and fills in its
 * dependencies before it is stored, and SaveList builds new expressions from the rows. After an
 * edit, AfterEdit saves first, has the label compute its texts again and then reloads the rows, so
 * the table shows the new values. The edit dialog only moves texts between its widgets and the
 * current record.
 */
#include "binding/editors/fm_label_exp.h"

#include "binding/editors/exp_dependencies.h"
#include "binding/editors/template_edit.h"
#include "binding/lang_section.h"
#include "label/document/label_print.h"
#include "label/document/placeholders.h"
#include "label/foundation/conversions.h"
#include "platform/exception.h"
#include "platform/mem_table_fields_model.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zentrik {

namespace {

// The table's fields in the order of the expression's members.
const QStringList kFields = {"Name",        "CacuAction",  "ParaA",       "ParaB", "ParaC",
                             "ParaA_Value", "ParaB_Value", "ParaC_Value", "Value", "SonExps"};
// Entry i here and entry i of kFields must name the same thing, because SaveList writes column i
// of a row into member i. RefsOf also relies on the order by number: columns 2 to 4 have to stay
// ParaA, ParaB and ParaC.
constexpr QString TLabelExp::*kMembers[] = {
    &TLabelExp::Name,  &TLabelExp::CacuAction,  &TLabelExp::ParaA,       &TLabelExp::ParaB,
    &TLabelExp::ParaC, &TLabelExp::ParaA_Value, &TLabelExp::ParaB_Value, &TLabelExp::ParaC_Value,
    &TLabelExp::Value, &TLabelExp::SonExps};

// Gives the row of an expression in field order. SaveList also uses it to compare two expressions,
// so a difference in any of the ten texts, computed ones included, counts as a change.
QStringList ExpValues(const TLabelExp& exp) {
    QStringList values;
    for (QString TLabelExp::*member : kMembers)
        values << exp.*member;
    return values;
}

QString Field(const TMemTable& table, const QString& name) {
    return table.FieldValue(name).toString();
}

// One list goes through GetSonExps for every operand, so the result covers the references of all
// of them together.
QStringList DirectRefs(const QStringList& operands) {
    QStringList refs;
    for (const QString& operand : operands)
        GetSonExps(operand, refs);
    return refs;
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<TExpAction>& ExpActionTable() {
    static const std::vector<TExpAction> table = {
        {"CheckSum_Mod10", QStringLiteral("计算Mod10校验位")},
        {"JFCheckSum", QStringLiteral("计算JF校验位(V1.5, 18位文本)")},
        {"JFEncode", QStringLiteral("JF编码(V1.5)")},
        {"JFDecode", QStringLiteral("JF解码(V1.5)")}};
    return table;
}

TFmLabelExpList::TFmLabelExpList(QWidget* parent)
    : TFmItemList(kFields, {"Name", "CacuAction", "ParaA", "ParaB", "ParaC", "Value"}, parent) {
    setWindowTitle(QStringLiteral("表达式"));
    SetHeaders({QStringLiteral("名称"), QStringLiteral("动作"), QStringLiteral("参数1"),
                QStringLiteral("参数2"), QStringLiteral("参数3"), QStringLiteral("值")});
    // The check hangs on the table itself, so it runs for each post; an exception from it keeps
    // the row from being stored.
    memItem.BeforePost = [this](TMemTable& table) { memItemBeforePost(table); };
    resize(832, 345);
    UpdateMsg();
}

// With null the rows stay as they are and SaveList does nothing afterwards. An expression without
// a name gets no row, so the next SaveList leaves it out of the label too.
void TFmLabelExpList::SetList(std::vector<std::unique_ptr<TLabelExp>>* aList) {
    list = aList;
    if (!list)
        return;
    std::vector<QStringList> rows;
    for (const auto& exp : *list)
        if (!exp->Name.isEmpty())
            rows.push_back(ExpValues(*exp));
    SetRows(rows);
}

std::unique_ptr<TFmItemEdit> TFmLabelExpList::NewEditDialog() {
    return std::make_unique<TFmLabelExpEdit>(this);
}

// The order matters: the label must hold the edited expressions before UpdateTextValue works on
// them, and only then can SetList fetch the fresh results. Without a label the rows are saved but
// nothing is computed.
void TFmLabelExpList::AfterEdit() {
    SaveList();
    if (!mLabelPrint)
        return;
    mLabelPrint->UpdateTextValue();
    SetList(&mLabelPrint->ExpItems);
}

// Replaces every expression object of the label, even when nothing changed, so a pointer to an old
// TLabelExp is invalid after this call.
void TFmLabelExpList::SaveList() {
    if (!list)
        return;
    std::vector<std::unique_ptr<TLabelExp>> exps;
    for (const QStringList& row : Rows()) {
        // The first column is Name, as in kFields.
        if (row.first().isEmpty())
            continue;
        auto exp = std::make_unique<TLabelExp>();
        for (size_t i = 0; i < std::size(kMembers); ++i)
            (*exp).*kMembers[i] = row[qsizetype(i)];
        exps.push_back(std::move(exp));
    }
    // Has to run before the move below, which empties exps. Order and length count as well: rows
    // B, A against a list A, B are a change, and so is a row more or less.
    const auto same = std::equal(exps.begin(), exps.end(), list->begin(), list->end(),
                                 [](const auto& a, const auto& b) { return ExpValues(*a) == ExpValues(*b); });
    *list = std::move(exps);
    // The flag is only ever raised here, so a change made elsewhere in the label stays marked.
    if (!same && mLabelPrint)
        mLabelPrint->IsModified = true;
}

// The names the expressions of that name refer to; the row being stored counts with its new
// operands in place of its stored ones.
QStringList TFmLabelExpList::RefsOf(const TMemTable& table, const QString& name) const {
    QStringList operands;
    // RecNo counts from 1 and the rows from 0, so editing record 3 skips row 2. In any other state
    // -1 matches no row and all stored rows count.
    const int editedRow = table.State() == TMemTable::TState::dsEdit ? table.RecNo() - 1 : -1;
    for (int row = 0; row < table.RecordCount(); ++row) {
        if (row == editedRow || table.Value(row, 0).toString().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Columns 2 to 4 are ParaA, ParaB and ParaC. Rows that share a name, ignoring case, pool
        // their operands.
        for (int field = 2; field <= 4; ++field)
            operands << table.Value(row, field).toString();
    }
    // Reads the current record's fields, which already carry the new operands.
    if (Field(table, "Name").compare(name, Qt::CaseInsensitive) == 0)
        operands << Field(table, "ParaA") << Field(table, "ParaB") << Field(table, "ParaC");
    return DirectRefs(operands);
}

// Rejects an empty name or a circular reference by throwing; SonExps is written only when both
// checks pass.
void TFmLabelExpList::memItemBeforePost(TMemTable& table) const {
    const TLangSection section(QStringLiteral("FmLabelExpList"));
    const QString name = Field(table, "Name");
    if (name.isEmpty())
        throw Exception(section.Text(QStringLiteral("sMsgNameCannotEmpty"), QStringLiteral("名称不能为空")));
    const QStringList direct =
        DirectRefs({Field(table, "ParaA"), Field(table, "ParaB"), Field(table, "ParaC")});
    // Follows the references from the row's own operands through the other rows. If A refers to B
    // and B is now edited to refer to A, direct is {A}, RefsOf gives {B} for A, and the result
    // holds both.
    const QStringList all =
        CompleteSonExps(direct, [this, &table](const QString& son) { return RefsOf(table, son); });
    // Finding the row's own name among its dependencies means a cycle. In the example above B
    // finds itself; an expression that names itself directly is caught as well, since direct
    // already holds it.
    if (all.contains(TrimControls(name), Qt::CaseInsensitive))
        throw Exception(section.Text(QStringLiteral("sMsgCycle"), QStringLiteral("不能回环引用")));
    table.SetFieldValue("SonExps", all.join(QLatin1Char(';')));
}

// The order has to match the six visible columns passed to the base class in the list's
// constructor.
QStringList LabelExpHeaders(const TLangSection& section) {
    return {section.Text("memItemName", QStringLiteral("名称")),
            section.Text("memItemCacuAction", QStringLiteral("动作")),
            section.Text("memItemParaA", QStringLiteral("参数1")),
            section.Text("memItemParaB", QStringLiteral("参数2")),
            section.Text("memItemParaC", QStringLiteral("参数3")),
            section.Text("memItemValue", QStringLiteral("值"))};
}

void TFmLabelExpList::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmLabelExpList"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("表达式")));
    ActionAdd->setText(section.Text("ActionAdd", QStringLiteral("新增")));
    ActionEdit->setText(section.Text("ActionEdit", QStringLiteral("编辑")));
    ActionDel->setText(section.Text("ActionDel", QStringLiteral("删除")));
    ActionExit->setText(section.Text("ActionExit", QStringLiteral("关闭")));
    SetHeaders(LabelExpHeaders(section));
}

TFmLabelExpEdit::TFmLabelExpEdit(QWidget* parent)
    : TFmItemEdit(parent), LabelName(new QLabel(QStringLiteral("名称"), this)), txtName(new QLineEdit(this)),
      LabelCacuAction(new QLabel(QStringLiteral("函数"), this)), cbCacuAction(new QComboBox(this)),
      LabelParaA(new QLabel(QStringLiteral("表达式参数"), this)) {
    setWindowTitle(QStringLiteral("表达式编辑"));
    txtName->setObjectName(QStringLiteral("txtName"));
    // The item's data keeps the bare function name while its text adds the remark. UpdateMsg needs
    // that name to rebuild the text in another language.
    for (const TExpAction& action : ExpActionTable())
        cbCacuAction->addItem(action.Name + QStringLiteral("  ") + action.Remark, action.Name);
    form->addRow(LabelName, txtName);
    form->addRow(LabelCacuAction, cbCacuAction);
    form->addRow(LabelParaA, txtText);
    setFixedSize(791, 397);
    UpdateMsg();
}

void TFmLabelExpEdit::LoadRow(const TMemTable& table) {
    txtName->setText(Field(table, "Name"));
    cacuAction_.Show(Field(table, "CacuAction"));
    txtText->SetText(Field(table, "ParaA"));
}

// Only these three fields are written. ParaB and ParaC keep what the record holds and still count
// when references are followed.
void TFmLabelExpEdit::StoreRow(TMemTable& table) const {
    table.SetFieldValue("Name", txtName->text());
    table.SetFieldValue("CacuAction", cacuAction_.Name());
    table.SetFieldValue("ParaA", txtText->Text());
}

void TFmLabelExpEdit::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmLabelExpEdit"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("表达式编辑")));
    LabelName->setText(section.Text("LabelName", QStringLiteral("名称")));
    LabelCacuAction->setText(section.Text("LabelCacuAction", QStringLiteral("函数")));
    LabelParaA->setText(section.Text("LabelParaA", QStringLiteral("表达式参数")));
    // The functions keep their names; their remarks follow the language, row by row.
    const QStringList remarks = section.Items("memActionREMARK");
    // Without translated remarks the built-in ones stay. A list shorter than the table leaves the
    // remaining rows with an empty remark, because value() returns an empty string past the end.
    if (!remarks.isEmpty())
        for (int row = 0; row < cbCacuAction->count(); ++row)
            cbCacuAction->setItemText(row, cbCacuAction->itemData(row).toString() + QStringLiteral("  ") +
                                               remarks.value(row));
    txtText->UpdateMsg(section);
    ButtonOK->setText(section.Text("ButtonOK", QStringLiteral("确定")));
    ButtonCancel->setText(section.Text("ButtonCancel", QStringLiteral("取消")));
}

// The window keeps pointers to the label and its list, so the label must outlive exec(). There is
// no cancel for the whole list: each edit is already in the label when its dialog is done.
void EditLabelExps(TLabelPrint& label, QWidget* parent) {
    TFmLabelExpList window(parent);
    window.SetLabelPrint(&label);
    window.SetList(&label.ExpItems);
    window.exec();
}

} // namespace zentrik
