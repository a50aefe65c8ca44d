/*
 * Builds the line panel and keeps its fields in step with the TLabelLine being shown. The style
 * and cap lists are tied to integer fields by item position, so the order of the text tables is
 * part of the data's meaning. The constructor fills the lists with Chinese texts, and UpdateItems
 * swaps in the set that fits the language setting while keeping the choice.
 */
#include "designer/panels/fm_line_prop.h"

#include "designer/panels/style_icons.h"

namespace zentrik {

namespace {

// The position of a text is the number kept in CapStart or CapEnd. Both language tables must
// therefore have the same length and order: index 3 is the triangle and index 8 the arrow anchor
// in each. Reordering would change how existing lines are shown.
const char* const kCapsChinese[] = {"无",       "方形",     "圆形",     "三角形",  "无锚点",
                                    "方形锚点", "圆形锚点", "菱形锚点", "箭头锚点"};
// The blanks after some items are part of the texts as the program has always shown them.
const char* const kCapsOther[] = {"none",        "square ",        "round",           "triangle ",
                                  "no anchor",   "square anchor ", "circular anchor", "diamond anchor ",
                                  "arrow anchor"};
// Dash caps have their own shorter numbering: the triangle is 2 here but 3 in the tables above, so
// the two kinds must not be mixed.
const char* const kDashCapsChinese[] = {"无", "圆形", "三角形"};
const char* const kDashCapsOther[] = {"none", "round", "triangle"};

// The array length is deduced from the argument, so a table can grow without a count to maintain.
// The texts are read as UTF-8, which the Chinese ones need.
template <size_t N> QStringList Items(const char* const (&texts)[N]) {
    QStringList items;
    for (const char* text : texts)
        items << QString::fromUtf8(text);
    return items;
}

// Picks one of four tables, first by kind of cap and then by language.
QStringList Caps(bool chinese, bool dash) {
    if (dash)
        return chinese ? Items(kDashCapsChinese) : Items(kDashCapsOther);
    return chinese ? Items(kCapsChinese) : Items(kCapsOther);
}

} // namespace

TFmLineProp::TFmLineProp(QWidget* parent) : TElementPanel(QStringLiteral("PropertyLine"), parent) {
    auto* column = new QVBoxLayout(this);
    AddPosition(column);
    OnApply(txtWidth, [this] { ApplySize(txtWidth, true, aInvalidate | aUpdateRuler); });
    OnApply(txtHeight, [this] { ApplySize(txtHeight, false, aInvalidate | aUpdateRuler); });
    QFormLayout* form = AddGroup(column, QStringLiteral("GroupOther"), QStringLiteral("其它"));
    txtLineWidth = new TVecCurrenceEdit(this);
    txtLineWidth->setObjectName(QStringLiteral("txtLineWidth"));
    AddRow(form, QStringLiteral("LineWidth"), QStringLiteral("线粗"), txtLineWidth);
    AddEditable(txtLineWidth);
    OnStrictLength(txtLineWidth, &TLabelLine::LineWidth, aInvalidate | aUpdateRuler);
    cmbPenStyle = AddList(form, "cmbPenStyle", QStringLiteral("LineStyle"), QStringLiteral("线型"),
                          &TLabelLine::PenStyle);
    // The pen styles are icons with empty texts, which is why UpdateItems has nothing to translate
    // for this list. The item index is the PenStyle value, from 0 to 4.
    for (int i = 0; i < 5; ++i)
        cmbPenStyle->addItem(PenStyleIcon(i), QString());
    cmbCapStart = AddList(form, "cmbCapStart", QStringLiteral("CapStart"), QStringLiteral("起点线帽"),
                          &TLabelLine::CapStart);
    cmbCapEnd =
        AddList(form, "cmbCapEnd", QStringLiteral("CapEnd"), QStringLiteral("终点线帽"), &TLabelLine::CapEnd);
    cmbCapDash = AddList(form, "cmbCapDash", QStringLiteral("CapDash"), QStringLiteral("虚线线帽"),
                         &TLabelLine::CapDash);
    // The lists need items before a value can be shown by index; UpdateItems replaces these texts
    // later.
    cmbCapStart->addItems(Caps(true, false));
    cmbCapEnd->addItems(Caps(true, false));
    cmbCapDash->addItems(Caps(true, true));
    column->addStretch();
}

// Creates an empty list bound to one integer field of the line; the caller adds the items, whose
// order must match the field's values.
TCloseUpCombo* TFmLineProp::AddList(QFormLayout* form, const char* name, const QString& key,
                                    const QString& caption, int TLabelLine::*field) {
    auto* combo = new TCloseUpCombo(this);
    combo->setObjectName(QLatin1String(name));
    AddRow(form, key, caption, combo);
    AddEditable(combo);
    OnIndex(combo, field, aInvalidate | aUpdateRuler);
    return combo;
}

// Copies the element into the fields and expects one to be set, as the pointer is used unchecked.
void TFmLineProp::ShowValues() {
    const TLabelLine* line = OwnerObj();
    ShowPosition();
    txtLineWidth->SetLength(line->LineWidth);
    ShowIndex(cmbPenStyle, line->PenStyle);
    ShowIndex(cmbCapStart, line->CapStart);
    ShowIndex(cmbCapEnd, line->CapEnd);
    ShowIndex(cmbCapDash, line->CapDash);
}

void TFmLineProp::UpdateItems() {
    const bool chinese = IsChineseSetting();
    // The choice can survive the exchange because an index means the same cap in both languages.
    SetItemsKeepingChoice(cmbCapStart, Caps(chinese, false));
    SetItemsKeepingChoice(cmbCapEnd, Caps(chinese, false));
    SetItemsKeepingChoice(cmbCapDash, Caps(chinese, true));
}

} // namespace zentrik
