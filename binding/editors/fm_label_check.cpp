/*
 * Edits a label's checks as rows of text. SetList copies the named checks into the table of the
 * list frame, TFmLabelCheckEdit changes one row at a time, and memItemBeforePost decides whether
 * an edited row may be posted. On closing, SaveList builds new checks from the rows and replaces
 * the label's list. Values move between checks and rows by position, so the field order is shared
 * by all these steps.
 */
#include "binding/editors/fm_label_check.h"

#include "binding/editors/template_edit.h"
#include "binding/lang_section.h"
#include "label/document/label_print.h"
#include "platform/exception.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zentrik {

namespace {

// The first five names must stay in the order of kMembers: index 2 is ParaA in both. The sixth,
// the evaluated operand, is carried in the rows but has no entry there.
const QStringList kFields = {"Name", "CheckAction", "ParaA", "MinV", "MaxV", "ParaA_Value"};
// Member pointers let one loop read a check into a row and another write it back, so both
// directions keep the same order.
constexpr QString TLabelCheck::*kMembers[] = {&TLabelCheck::Name, &TLabelCheck::CheckAction,
                                              &TLabelCheck::ParaA, &TLabelCheck::MinV, &TLabelCheck::MaxV};

// The members the list writes back; the evaluated operand is left to the next evaluation.
QStringList CheckValues(const TLabelCheck& check) {
    QStringList values;
    for (QString TLabelCheck::*member : kMembers)
        values << check.*member;
    return values;
}

QString Field(const TMemTable& table, const QString& name) {
    return table.FieldValue(name).toString();
}

// Throwing makes Post fail, upon which the edit dialog shows the text and stays open. The name is
// tested first, so a row lacking both values reports the name. The section is looked up on each
// call, so the message follows the current language.
void memItemBeforePost(TMemTable& table) {
    const TLangSection section(QStringLiteral("FmLabelCheckList"));
    if (Field(table, "Name").isEmpty())
        throw Exception(section.Text(QStringLiteral("sMsgNameCannotEmpty"), QStringLiteral("名称不能为空")));
    if (Field(table, "ParaA").isEmpty())
        throw Exception(section.Text(QStringLiteral("sMsgParaCannotEmpty"), QStringLiteral("参数不能为空")));
}

} // namespace

// Name is the value a row stores, and Remark is text for display. The list window works on its own
// copy, so translating the remarks there leaves this table unchanged.
const std::vector<TCheckAction>& CheckActionTable() {
    static const std::vector<TCheckAction> table = {
        {"Check_Length", QStringLiteral("长度是否合法")},
        {"Check_Value", QStringLiteral("值是否合法")},
        {"Check_IsDigit", QStringLiteral("是否全是数字")},
        {"Check_IsLetter", QStringLiteral("是否全是字母")},
        {"Check_IsLetterOrDigit", QStringLiteral("是否全是字母或数字")},
        {"Check_Mod10", QStringLiteral("最后一位是不是Mod10校验位")}};
    return table;
}

TFmLabelCheckList::TFmLabelCheckList(QWidget* parent)
    : TFmItemList(kFields, {"Name", "CheckAction", "ParaA", "MinV", "MaxV"}, parent),
      actions_(CheckActionTable()) {
    setWindowTitle(QStringLiteral("数据校验"));
    SetHeaders({QStringLiteral("名称"), QStringLiteral("校验方法"), QStringLiteral("参数1"),
                QStringLiteral("最小值"), QStringLiteral("最大值")});
    memItem.BeforePost = memItemBeforePost;
    resize(771, 361);
    UpdateMsg();
}

// The list is not owned and must outlive the window, because closing replaces its contents. A null
// list shows nothing new and makes SaveList do nothing.
void TFmLabelCheckList::SetList(std::vector<std::unique_ptr<TLabelCheck>>* aList) {
    list = aList;
    if (!list)
        return;
    std::vector<QStringList> rows;
    // Unnamed checks get no row, and since SaveList rebuilds the list from the rows, closing
    // removes them. A label with one named and one unnamed check ends up with one check and is
    // marked modified, even without an edit.
    for (const auto& check : *list)
        if (!check->Name.isEmpty())
            rows.push_back(CheckValues(*check) << check->ParaA_Value);
    SetRows(rows);
}

std::unique_ptr<TFmItemEdit> TFmLabelCheckList::NewEditDialog() {
    return std::make_unique<TFmLabelCheckEdit>(actions_, this);
}

void TFmLabelCheckList::SaveList() {
    if (!list)
        return;
    std::vector<std::unique_ptr<TLabelCheck>> checks;
    for (const QStringList& row : Rows()) {
        if (row.first().isEmpty())
            continue;
        auto check = std::make_unique<TLabelCheck>();
        // Copies the five stored members; row[5], the evaluated operand, is left behind.
        for (size_t i = 0; i < std::size(kMembers); ++i)
            (*check).*kMembers[i] = row[qsizetype(i)];
        checks.push_back(std::move(check));
    }
    // Compared before the old list is replaced. Passing both ends makes lists of different length
    // unequal, and the evaluated operand does not count. The replacement happens even when nothing
    // changed, so pointers to the old checks do not survive closing.
    const auto same =
        std::equal(checks.begin(), checks.end(), list->begin(), list->end(),
                   [](const auto& a, const auto& b) { return CheckValues(*a) == CheckValues(*b); });
    *list = std::move(checks);
    // The mark is only ever set here, so changes made elsewhere in the document stay marked.
    if (!same && mLabelPrint)
        mLabelPrint->IsModified = true;
}

void TFmLabelCheckList::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmLabelCheckList"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("数据校验")));
    ActionAdd->setText(section.Text("ActionAdd", QStringLiteral("新增")));
    ActionEdit->setText(section.Text("ActionEdit", QStringLiteral("编辑")));
    ActionDel->setText(section.Text("ActionDel", QStringLiteral("删除")));
    ActionExit->setText(section.Text("ActionExit", QStringLiteral("关闭")));
    // The keys do not match the field names throughout: memItemParaB heads the MinV column and
    // memItemParaC the MaxV column. The order must be that of the shown fields given to the
    // constructor.
    SetHeaders({section.Text("memItemName", QStringLiteral("名称")),
                section.Text("memItemCacuAction", QStringLiteral("校验方法")),
                section.Text("memItemParaA", QStringLiteral("参数1")),
                section.Text("memItemParaB", QStringLiteral("最小值")),
                section.Text("memItemParaC", QStringLiteral("最大值"))});
    const QStringList remarks = section.Items("memActionREMARK");
    if (remarks.isEmpty())
        return;
    // Remarks belong to actions by position. With four remarks for the six actions, the last two
    // get an empty remark, whereas a section with no remarks at all keeps the built-in ones.
    for (size_t row = 0; row < actions_.size(); ++row)
        actions_[row].Remark = qsizetype(row) < remarks.size() ? remarks[qsizetype(row)] : QString();
}

TFmLabelCheckEdit::TFmLabelCheckEdit(const std::vector<TCheckAction>& actions, QWidget* parent)
    : TFmItemEdit(parent), Label_Name(new QLabel(QStringLiteral("名称"), this)), txtName(new QLineEdit(this)),
      Label_CheckAction(new QLabel(QStringLiteral("校验方法"), this)), cbCheckAction(new QComboBox(this)),
      Label_ParaA(new QLabel(QStringLiteral("参数"), this)),
      Label_MinV(new QLabel(QStringLiteral("最小"), this)), txtMinV(new QLineEdit(this)),
      Label_MaxV(new QLabel(QStringLiteral("最大"), this)), txtMaxV(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("数据校验"));
    txtName->setObjectName(QStringLiteral("txtName"));
    // The visible text joins name and remark, while the item's data is the bare name. Rows are
    // matched and stored by the data, so a change of language does not affect them.
    for (const TCheckAction& action : actions)
        cbCheckAction->addItem(action.Name + QStringLiteral("  ") + action.Remark, action.Name);
    form->addRow(Label_Name, txtName);
    form->addRow(Label_CheckAction, cbCheckAction);
    form->addRow(Label_ParaA, txtText);
    form->addRow(Label_MinV, txtMinV);
    form->addRow(Label_MaxV, txtMaxV);
    setFixedSize(791, 464);
    UpdateMsg();
}

// Mirrors StoreRow: a field added to one needs its counterpart in the other, or edits to it are
// lost. An action name the list lacks leaves the box without a choice and is stored back unchanged
// unless the user picks another.
void TFmLabelCheckEdit::LoadRow(const TMemTable& table) {
    txtName->setText(Field(table, "Name"));
    checkAction_.Show(Field(table, "CheckAction"));
    txtText->SetText(Field(table, "ParaA"));
    txtMinV->setText(Field(table, "MinV"));
    txtMaxV->setText(Field(table, "MaxV"));
}

// Writes the texts as typed, limits included; the row check follows when the base class posts the
// row. The evaluated operand is not written, so the row keeps the value it had.
void TFmLabelCheckEdit::StoreRow(TMemTable& table) const {
    table.SetFieldValue("Name", txtName->text());
    table.SetFieldValue("CheckAction", checkAction_.Name());
    table.SetFieldValue("ParaA", txtText->Text());
    table.SetFieldValue("MinV", txtMinV->text());
    table.SetFieldValue("MaxV", txtMaxV->text());
}

void TFmLabelCheckEdit::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmLabelCheckEdit"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("数据校验")));
    Label_Name->setText(section.Text("Label_Name", QStringLiteral("名称")));
    Label_CheckAction->setText(section.Text("Label_CheckAction", QStringLiteral("校验方法")));
    Label_ParaA->setText(section.Text("Label_ParaA", QStringLiteral("参数")));
    Label_MinV->setText(section.Text("Label_MinV", QStringLiteral("最小")));
    Label_MaxV->setText(section.Text("Label_MaxV", QStringLiteral("最大")));
    txtText->UpdateMsg(section);
    ButtonOK->setText(section.Text("ButtonOK", QStringLiteral("确定")));
    ButtonCancel->setText(section.Text("ButtonCancel", QStringLiteral("取消")));
}

// Both setters must run before exec: the label receives the modified mark and serves the edit
// dialog, and the list supplies the rows. The label's checks are replaced when the window closes,
// not while rows are being edited.
void EditLabelChecks(TLabelPrint& label, QWidget* parent) {
    TFmLabelCheckList window(parent);
    window.SetLabelPrint(&label);
    window.SetList(&label.CheckItems);
    window.exec();
}

} // namespace zentrik
