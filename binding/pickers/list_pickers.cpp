/*
 * Concrete pickers on top of TFmGridPicker, each with its own columns, rows and captions. Some
 * fill themselves from a fixed table in the constructor; the others stay empty until the owner
 * calls SetData. The constructors set Chinese captions and then call UpdateMsg, which replaces
 * them if the language has a section for the picker. Rows and headers are matched to columns by
 * position, so the field list, the header lists and the row builder of a picker must change
 * together.
 */
#include "binding/pickers/list_pickers.h"

#include "binding/editors/fm_label_exp.h"
#include "binding/lang_section.h"
#include "binding/pickers/gs1_ai_table.h"
#include "binding/pickers/picker_tables.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "label/foundation/sql_source.h"

#include <QPushButton>
#include <QTableView>

namespace zentrik {

namespace {

// The keys are parameters because the sections name the buttons differently: "OK", "btOK" or
// "ActionOK", and likewise for Cancel.
void SetButtons(TFmGridPicker& picker, const TLangSection& section, const char* okKey,
                const char* cancelKey) {
    picker.btOK->setText(section.Text(okKey, QStringLiteral("确定")));
    picker.btCancel->setText(section.Text(cancelKey, QStringLiteral("取消")));
}

// The entries of a repeated "Item" list for rows of a table; rows beyond the list get none.
QString ItemAt(const QStringList& items, qsizetype row) {
    return row < items.size() ? items[row] : QString();
}

} // namespace

TFmParaSelect::TFmParaSelect(QWidget* parent)
    : TFmGridPicker({"NAME", "VALUE"}, {QStringLiteral("参数名称"), QStringLiteral("参数值")}, parent) {
    setWindowTitle(QStringLiteral("参数选择"));
    UpdateMsg();
}

// The rows hold copies of the names and values, so a later change to the label shows up only after
// another SetData.
void TFmParaSelect::SetData(const TLabelPrint& label) {
    std::vector<QStringList> rows;
    for (const auto& para : label.Paras)
        rows.push_back({para->Name, para->Value});
    SetRows(rows);
}

void TFmParaSelect::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmParaSelect"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("参数选择")));
    // Same order as the "NAME" and "VALUE" fields given to the base class.
    SetHeaders({section.Text("ParaName", QStringLiteral("参数名称")),
                section.Text("ParaValue", QStringLiteral("参数值"))});
    SetButtons(*this, section, "OK", "Cancel");
}

// endActions_ holds the texts for ActionEnd 0 and 1 in that order. It is set before the body runs,
// so UpdateMsg can replace it and SetData always finds two entries.
TFmSNSelect::TFmSNSelect(QWidget* parent)
    : TFmGridPicker({"NAME", "Prefix", "Suffix", "SNLen", "ValueFirst", "ValueStep", "ValueLast", "ValueCur",
                     "ActionEnd"},
                    {QStringLiteral("名称"), QStringLiteral("前缀"), QStringLiteral("后缀"),
                     QStringLiteral("长度"), QStringLiteral("起始值"), QStringLiteral("增量"),
                     QStringLiteral("结束值"), QStringLiteral("当前值"), QStringLiteral("结束动作")},
                    parent),
      endActions_({QStringLiteral("停止打印"), QStringLiteral("重置为开始值")}) {
    setWindowTitle(QStringLiteral("选择序列号"));
    UpdateMsg();
}

void TFmSNSelect::SetData(const TLabelPrint& label) {
    std::vector<QStringList> rows;
    for (const auto& sn : label.SNs)
        rows.push_back({sn->Name, sn->Prefix, sn->Suffix, QString::number(sn->SNLen), sn->ValueFirst,
                        QString::number(sn->ValueStep), sn->ValueLast, sn->ValueCur,
                        sn->ActionEnd == 0 || sn->ActionEnd == 1 ? endActions_[sn->ActionEnd] : QString()});
    SetRows(rows);
}

void TFmSNSelect::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmSNSelect"));
    if (!section.Exists())
        return;
    // The title is under "Title" in this section, where the other pickers read "Caption".
    setWindowTitle(section.Text("Title", QStringLiteral("序列号")));
    SetButtons(*this, section, "OK", "Cancel");
    // Nine headers in the order of the constructor's field list; SetHeaders has no names to match
    // them by.
    SetHeaders({section.Text("Name", QStringLiteral("名称")), section.Text("Prefix", QStringLiteral("前缀")),
                section.Text("Suffix", QStringLiteral("后缀")), section.Text("SNLen", QStringLiteral("长度")),
                section.Text("ValueFirst", QStringLiteral("起始值")),
                section.Text("ValueStep", QStringLiteral("增量")),
                section.Text("ValueLast", QStringLiteral("结束值")),
                section.Text("ValueCur", QStringLiteral("当前值")),
                section.Text("ActionEnd", QStringLiteral("结束动作"))});
    // The action texts are copied into the rows during a fill, so new ones take effect with the
    // next SetData. Keep the order, since ActionEnd selects by position.
    endActions_ = {section.Text("StopPrint", QStringLiteral("停止打印")),
                   section.Text("Reset", QStringLiteral("重置为开始值"))};
}

TFmSqlFieldSelect::TFmSqlFieldSelect(QWidget* parent)
    : TFmGridPicker({"NAME"}, {QStringLiteral("字段名称")}, parent) {
    setWindowTitle(QStringLiteral("选择字段"));
    UpdateMsg();
}

// Lists the column names of the query. The rows are gathered first and shown at the end, so a
// failure leaves the list as it was. The source is not closed here and stays open for the caller.
void TFmSqlFieldSelect::SetData(const TLabelSql& sql, TSqlSource& source) {
    std::vector<QStringList> rows;
    try {
        // A source already open for this query is used as it is, which saves running the query
        // again.
        if (!source.IsOpenFor(sql))
            source.OpenFor(sql);
        for (const QString& name : source.qrSql.FieldNames())
            rows.push_back({name});
    } catch (const std::exception&) {
        // Failures to open the source and to read its names both end in this one message; the text
        // of the original exception is not passed on.
        throw Exception(GLangMsg(&TGLang::sMsgConnectToSqlError));
    }
    SetRows(rows);
}

void TFmSqlFieldSelect::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmSqlFieldSelect"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("选择字段")));
    SetButtons(*this, section, "ActionOK", "ActionCancel");
    SetHeaders({section.Text("FieldName", QStringLiteral("字段名称"))});
}

// The rows come from a fixed table, so this picker is complete after construction and needs no
// SetData.
TFmControlCharSelect::TFmControlCharSelect(QWidget* parent)
    : TFmGridPicker({"VALUE_DEC", "VALUE_HEX", "NAME"},
                    {QStringLiteral("十进制"), QStringLiteral("十六进制"), QStringLiteral("说明")}, parent) {
    setWindowTitle(QStringLiteral("选择控制字符"));
    std::vector<QStringList> rows;
    for (const TControlChar& c : ControlCharTable())
        rows.push_back({c.Dec, c.Hex, c.Name});
    SetRows(rows);
    UpdateMsg();
}

// Changes captions only. The rows do not depend on the language, so they and the current row stay.
void TFmControlCharSelect::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmControlCharSelect"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("选择控制字符")));
    SetHeaders({section.Text("memDataVALUE_DEC", QStringLiteral("十进制")),
                section.Text("memDataVALUE_HEX", QStringLiteral("十六进制")),
                section.Text("memDataNAME", QStringLiteral("说明"))});
    SetButtons(*this, section, "btOK", "btCancel");
}

TFmAddDateTime::TFmAddDateTime(QWidget* parent)
    : TFmGridPicker({"NAME", "VALUE", "REMARK"},
                    {QStringLiteral("格式"), QStringLiteral("当前值"), QStringLiteral("说明")}, parent) {
    setWindowTitle(QStringLiteral("增加日期时间"));
    // Loads remarks_ as well as the captions, so it has to run before the first SetData for the
    // remarks to appear.
    UpdateMsg();
}

// valueOf is called once per format during the fill, so the values shown are those of that moment
// and do not move on while the dialog is open.
void TFmAddDateTime::SetData(const std::function<QString(const QString&)>& valueOf) {
    std::vector<QStringList> rows;
    const QStringList& formats = DateFormatTable();
    for (qsizetype row = 0; row < formats.size(); ++row)
        rows.push_back({formats[row], valueOf(formats[row]), ItemAt(remarks_, row)});
    SetRows(rows);
}

void TFmAddDateTime::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmAddDateTime"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("增加日期时间")));
    SetButtons(*this, section, "btOK", "btCancel");
    SetHeaders({section.Text("FORMAT", QStringLiteral("格式")),
                section.Text("VALUE", QStringLiteral("当前值")),
                section.Text("REMARK", QStringLiteral("说明"))});
    // Kept for the next SetData; rows already shown are not rewritten. With no section the list
    // stays empty and so does the remark column.
    remarks_ = section.Entries("Item");
}

TFmAddSysVar::TFmAddSysVar(QWidget* parent)
    : TFmGridPicker({"NAME", "REMARK"}, {QStringLiteral("变量名称"), QStringLiteral("说明")}, parent) {
    setWindowTitle(QStringLiteral("选择系统变量"));
    std::vector<QStringList> rows;
    for (const TSysVar& var : SysVarTable())
        rows.push_back({var.Name, var.Remark});
    // Fills the list with the table's own remarks, which remain when UpdateMsg finds no section
    // and returns early.
    SetRows(rows);
    UpdateMsg();
}

// Unlike most of the pickers here, this one rebuilds its rows too, because the remarks are part of
// the translation.
void TFmAddSysVar::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmAddSysVar"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("选择系统变量")));
    SetButtons(*this, section, "OK", "Cancel");
    SetHeaders({section.Text("Name", QStringLiteral("变量名称")),
                section.Text("Remark", QStringLiteral("变量说明"))});
    // The section's entries replace the built-in remarks altogether. They are matched by position,
    // so they must follow the order of SysVarTable, and a variable past the end of the list gets
    // an empty remark.
    const QStringList remarks = section.Entries("Item");
    std::vector<QStringList> rows;
    const std::vector<TSysVar>& vars = SysVarTable();
    for (size_t row = 0; row < vars.size(); ++row)
        rows.push_back({vars[row].Name, ItemAt(remarks, qsizetype(row))});
    // A refill makes the first row current again, so a choice made before the language change is
    // lost.
    SetRows(rows);
}

TFmLabelExpSelect::TFmLabelExpSelect(QWidget* parent)
    : TFmGridPicker({"Name", "CacuAction", "ParaA", "ParaB", "ParaC", "Value"},
                    {QStringLiteral("名称"), QStringLiteral("动作"), QStringLiteral("参数1"),
                     QStringLiteral("参数2"), QStringLiteral("参数3"), QStringLiteral("值")},
                    parent) {
    setWindowTitle(QStringLiteral("选择表达式"));
    UpdateMsg();
}

// Expressions without a name are left out. A grid row therefore need not equal the index in
// ExpItems: if the first of three has no name, row 0 is the second. Identify the choice by its
// Name value.
void TFmLabelExpSelect::SetData(const TLabelPrint& label) {
    std::vector<QStringList> rows;
    for (const auto& exp : label.ExpItems)
        if (!exp->Name.isEmpty())
            rows.push_back({exp->Name, exp->CacuAction, exp->ParaA, exp->ParaB, exp->ParaC, exp->Value});
    SetRows(rows);
}

void TFmLabelExpSelect::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmLabelExpSelect"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("选择表达式")));
    SetButtons(*this, section, "ActionOK", "ActionCancel");
    // The headers come from a function declared outside this picker, which has to deliver them in
    // the order of the six fields above.
    SetHeaders(LabelExpHeaders(section));
}

TFmAddAI::TFmAddAI(QWidget* parent)
    : TFmGridPicker({"AI", "REMARK", "FMT", "FUC1", "DEMO", "REMARK_E"},
                    {QStringLiteral("AI"), QStringLiteral("描述"), QStringLiteral("格式"),
                     QStringLiteral("FUC1"), QStringLiteral("样本"), QStringLiteral("REMARK_E")},
                    parent) {
    setWindowTitle(QStringLiteral("选择AI"));
    // Filled before UpdateMsg so that the list has its rows even without a language section;
    // UpdateMsg fills it again if there is one.
    ShowRows(false);
    // Replaces the 640 by 400 set by the base constructor, as six columns need more room.
    resize(900, 500);
    UpdateMsg();
}

// The flag selects the text of the second column. An identifier without an English remark keeps
// its Remark, so the cell does not go blank for lack of a translation. The last column shows
// RemarkE in either case.
void TFmAddAI::ShowRows(bool english) {
    std::vector<QStringList> rows;
    for (const TGs1Ai& ai : Gs1AiTable())
        rows.push_back({ai.Ai, english && !ai.RemarkE.isEmpty() ? ai.RemarkE : ai.Remark, ai.Fmt, ai.Fuc1,
                        ai.Demo, ai.RemarkE});
    SetRows(rows);
}

void TFmAddAI::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmAddAI"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("选择AI")));
    SetButtons(*this, section, "btOK", "btCancel");
    // "AI" and "FUC1" are the same in all languages and are not looked up.
    SetHeaders({QStringLiteral("AI"), section.Text("REMARK", QStringLiteral("描述")),
                section.Text("FMT", QStringLiteral("格式")), QStringLiteral("FUC1"),
                section.Text("DEMO", QStringLiteral("样本")),
                section.Text("REMARK_E", QStringLiteral("REMARK_E"))});
    // Any language setting that is not Chinese gets the English remarks. The refill also returns
    // the choice to the first row.
    ShowRows(!IsChineseSetting());
}

// Builds the text to insert for the chosen identifier, with the sample as its data. A row with AI
// "10", DEMO "ABC" and FUC1 set gives "[#A10A#]ABC[#<FUC1>#]"; without FUC1 it ends after "ABC".
// With no current row the result is empty, not a bare pair of markers.
QString TFmAddAI::AIName() const {
    if (!gridS->currentIndex().isValid())
        return QString();
    QString text = QStringLiteral("[#A") + CurrentValue(QStringLiteral("AI")) + QStringLiteral("A#]") +
                   CurrentValue(QStringLiteral("DEMO"));
    // The marker goes after the data because the function character ends a value of varying
    // length.
    if (CurrentValue(QStringLiteral("FUC1")) == QLatin1String("FUC1"))
        text += QStringLiteral("[#<FUC1>#]");
    return text;
}

} // namespace zentrik
