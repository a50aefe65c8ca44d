/*
 * Builds the property panel of a text and writes its edits to the element. Edits that affect how
 * much room the text takes, such as font, type size and bold, go through Measured or the measure
 * callback, which let the element recompute its size after the write. Others, such as alignment
 * and italic, go straight to Change. Some switches clear one another in the element, and
 * ShowValues brings the controls back in line with its fields.
 */
#include "designer/panels/fm_text_prop.h"

#include "designer/panels/type_sizes.h"

#include <QCheckBox>

namespace zentrik {

namespace {

constexpr unsigned kRedraw = aInvalidate | aUpdateRuler;

} // namespace

TFmTextProp::TFmTextProp(QWidget* parent) : TElementPanel(QStringLiteral("PropertyText"), parent) {
    auto* column = new QVBoxLayout(this);
    // The size of a locked text stays editable: its content may need room the lock never foresaw.
    AddPosition(column, false);
    OnApply(txtWidth, [this] { ApplySize(txtWidth, true, kRedraw); });
    OnApply(txtHeight, [this] { ApplySize(txtHeight, false, kRedraw); });
    BuildFontGroup(column);
    column->addStretch();
}

void TFmTextProp::BuildFontGroup(QVBoxLayout* column) {
    QFormLayout* form = AddGroup(column, QStringLiteral("GroupFont"), QStringLiteral("字体"));
    txtFontName = new QFontComboBox(this);
    txtFontName->setObjectName(QStringLiteral("txtFontName"));
    form->addRow(txtFontName);
    AddEditable(txtFontName);
    // ShowValues rewrites the text of this box, so the edit asks for no refill: otherwise the name
    // could be replaced while it is still being typed.
    OnEditText(txtFontName, [this] {
        Measured([this](TLabelText& text) { return Assign(text.FontName, txtFontName->currentText()); },
                 TRefill::None);
    });
    ckFontSize = new TCloseUpCombo(this);
    ckFontSize->setObjectName(QStringLiteral("ckFontSize"));
    ckFontSize->addItems(TypeSizeItems());
    AddRow(form, QStringLiteral("FontSize"), QStringLiteral("字号"), ckFontSize);
    AddEditable(ckFontSize);
    OnCloseUp(ckFontSize, [this] { ChooseSize(); });
    txtFontHeight =
        AddLengthRow(form, "txtFontHeight", QStringLiteral("FontHeight"), QStringLiteral("字体高度(mm)"));
    txtFontWidth =
        AddLengthRow(form, "txtFontWidth", QStringLiteral("FontWidth"), QStringLiteral("字体宽度(mm)"));
    txtCharSpace =
        AddLengthRow(form, "txtCharSpace", QStringLiteral("FontGap"), QStringLiteral("字符间隔"), false);
    txtLineSpace =
        AddLengthRow(form, "txtLineSpace", QStringLiteral("LineGap"), QStringLiteral("行距(mm)"), false);
    // Captures nothing, so the handlers below can keep their own copies after this method has
    // returned. It is the same step that Measured runs after its write.
    const auto measure = [](TLabelText& text) { text.ChangeSizeByFontSize(); };
    OnApply(txtFontHeight,
            [=, this] { ApplyLength(txtFontHeight, &TLabelText::FontHeight, kRedraw, {}, measure); });
    OnApply(txtFontWidth,
            [=, this] { ApplyLength(txtFontWidth, &TLabelText::FontWidth, kRedraw, {}, measure); });
    OnApply(txtCharSpace,
            [=, this] { ApplyLength(txtCharSpace, &TLabelText::CharSpace, kRedraw, {}, measure); });
    OnApply(txtLineSpace,
            [=, this] { ApplyLength(txtLineSpace, &TLabelText::LineSpace, kRedraw, {}, measure); });
    BuildLayoutRows(form);
    BuildSwitches(form);
}

void TFmTextProp::BuildLayoutRows(QFormLayout* form) {
    ckWordWrap = AddSwitch(form, "ckWordWrap", QStringLiteral("WordWrap"), QStringLiteral("自动换行"));
    // Wrapping needs a fixed width, so turning it on ends the automatic width. Turning it off does
    // not bring the automatic width back: with AutoWidth on, a tick and an untick leave both off.
    OnClick(ckWordWrap, [this] {
        Change(
            [this] {
                TLabelText& text = *OwnerObj();
                text.WordWrap = ckWordWrap->isChecked();
                if (text.WordWrap)
                    text.AutoWidth = false;
                return true;
            },
            kRedraw);
    });
    btFontD = AddChoiceRow(form, QStringLiteral("Orientation"), QStringLiteral("文字方向"),
                           {{"btFontD_up", "↑", "0°"},
                            {"btFontD_left", "←", "90°"},
                            {"btFontD_down", "↓", "180°"},
                            {"btFontD_right", "→", "270°"}});
    // The position in the row is the value stored, in steps of 90°: the last button has face 3,
    // which is 270°. The loop variable is captured by value because the click comes long after the
    // loop has ended.
    for (int face = 0; face < 4; ++face)
        OnClick(btFontD[size_t(face)], [this, face] { Turn(&TLabelText::CharFace, face, kRedraw); });
    btHAlign = AddChoiceRow(
        form, QStringLiteral("AlignH"), QStringLiteral("水平对齐"),
        {{"btHAlign_left", "⇤", "左"}, {"btHAlign_center", "↔", "中"}, {"btHAlign_right", "⇥", "右"}});
    btVAlign = AddChoiceRow(
        form, QStringLiteral("AlignV"), QStringLiteral("垂直对齐"),
        {{"btVAlign_top", "⤒", "上"}, {"btVAlign_center", "↕", "中"}, {"btVAlign_bottom", "⤓", "下"}});
    // Both alignments number their buttons from 0 to 2 with the centre at 1, so one loop binds the
    // two rows.
    for (int value = 0; value < 3; ++value) {
        OnClick(btHAlign[size_t(value)], [this, value] {
            Change([this, value] { return Assign(OwnerObj()->HAlign, value); }, kRedraw);
        });
        OnClick(btVAlign[size_t(value)], [this, value] {
            Change([this, value] { return Assign(OwnerObj()->VAlign, value); }, kRedraw);
        });
    }
    const auto styles =
        AddChoiceRow(form, QStringLiteral("FontStyle"), QStringLiteral("字体样式"),
                     {{"btBold", "B", "粗体"}, {"btItalic", "I", "斜体"}, {"btUnderLine", "U", "下划线"}});
    btBold = styles[0];
    btItalic = styles[1];
    btUnderLine = styles[2];
    OnClick(btBold, [this] {
        // The button decides from its look: flat means normal weight, so the click makes it bold.
        const int weight = btBold->autoRaise() ? 800 : 400;
        // The weight is chosen before the write and captured by value. A heavier face can take
        // more room, so this goes through Measured, unlike italic and underline below.
        Measured([weight](TLabelText& text) { return Assign(text.FontWeight, weight); });
    });
    // Flips the element's own value and does not look at the button, so the new value differs from
    // the old one whatever the button shows.
    OnClick(btItalic,
            [this] { Change([this] { return Assign(OwnerObj()->Italic, !OwnerObj()->Italic); }, kRedraw); });
    OnClick(btUnderLine, [this] {
        Change([this] { return Assign(OwnerObj()->UnderLine, !OwnerObj()->UnderLine); }, kRedraw);
    });
}

void TFmTextProp::BuildSwitches(QFormLayout* form) {
    cbAutoWidth = AddSwitch(form, "cbAutoWidth", QStringLiteral("cbAutoWidth"), QStringLiteral("自动宽度"));
    cbAutoHeight =
        AddSwitch(form, "cbAutoHeight", QStringLiteral("cbAutoHeight"), QStringLiteral("自动高度"));
    cbAutoSmall = AddSwitch(form, "cbAutoSmall", QStringLiteral("cbAutoSmall"),
                            QStringLiteral("空间不足时自动缩小字体"));
    // The counterpart of the word wrap switch: an automatic width ends wrapping. It goes through
    // Measured, so the element's size is recomputed at the click and not at the next edit of the
    // text.
    OnClick(cbAutoWidth, [this] {
        Measured([this](TLabelText& text) {
            text.AutoWidth = cbAutoWidth->isChecked();
            if (text.AutoWidth)
                text.WordWrap = false;
            return true;
        });
    });
    OnClick(cbAutoHeight, [this] {
        Measured([this](TLabelText& text) { return Assign(text.AutoHeight, cbAutoHeight->isChecked()); });
    });
    OnClick(cbAutoSmall, [this] {
        // Shrinking the font to the box and growing the box to the font exclude each other.
        Change(
            [this] {
                TLabelText& text = *OwnerObj();
                text.AutoSmall = cbAutoSmall->isChecked();
                // Turning the switch off leaves AutoWidth and AutoHeight as they are; it does not
                // restore what turning it on cleared.
                if (text.AutoSmall)
                    text.AutoWidth = text.AutoHeight = false;
                return true;
            },
            aNothing);
    });
}

QCheckBox* TFmTextProp::AddSwitch(QFormLayout* form, const char* name, const QString& key,
                                  const QString& builtIn) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QLatin1String(name));
    AddKey(key, builtIn, [box](const QString& text) { box->setText(text); });
    form->addRow(box);
    AddEditable(box);
    return box;
}

// The common path for writes that can change the room the text needs. The write reports whether it
// changed anything; if not, the measuring is skipped and no change is reported. Measuring has to
// follow the write, or the box would be sized for the old font. The write is held by reference, so
// it has to run before this method returns.
void TFmTextProp::Measured(const std::function<bool(TLabelText&)>& write, TRefill refill) {
    Change(
        [this, &write] {
            TLabelText& text = *OwnerObj();
            if (!write(text))
                return false;
            text.ChangeSizeByFontSize();
            return true;
        },
        kRedraw, refill);
}

void TFmTextProp::ChooseSize() {
    const int index = ckFontSize->currentIndex();
    // Height and index are stored together, so the list can show the choice again later. The width
    // goes back to a default Length, dropping a width entered for the previous size. Index 3, for
    // example, stores TypeSizeHeight(3) as the height and 3 as FontSizeIndex.
    Measured([index](TLabelText& text) {
        text.FontHeight = TypeSizeHeight(index);
        text.FontWidth = Length();
        text.FontSizeIndex = index;
        return true;
    });
}

// The Chinese names of the sizes mean nothing in other languages: a language file gives the 18 items
// of its own, in order; a list of another length would choose wrong heights and is not taken.
void TFmTextProp::UpdateItems() {
    QStringList items = TLangSection(Section()).Items(QStringLiteral("ckFontSize"));
    // The count has to match exactly: a list of 17 or 19 items is dropped whole, not padded or
    // cut, and the built-in names are used.
    if (items.size() != kTypeSizeCount)
        items = TypeSizeItems();
    SetItemsKeepingChoice(ckFontSize, items);
}

void TFmTextProp::ShowValues() {
    const TLabelText* text = OwnerObj();
    ShowPosition();
    txtFontName->setCurrentFont(QFont(text->FontName));
    // Comes after setCurrentFont, which can change the edit text itself. This way the box shows
    // the stored name as it is, even when that font is not installed.
    txtFontName->setEditText(text->FontName);
    txtFontHeight->SetLength(text->FontHeight);
    txtFontWidth->SetLength(text->FontWidth);
    ShowIndex(ckFontSize, text->FontSizeIndex);
    ckWordWrap->setChecked(text->WordWrap);
    txtCharSpace->SetLength(text->CharSpace);
    txtLineSpace->SetLength(text->LineSpace);
    // The button whose position equals the stored value is raised and the others are flat:
    // CharFace 2 raises the down arrow. A value outside 0 to 3 raises none.
    for (int i = 0; i < 4; ++i)
        SetRaised(btFontD[size_t(i)], text->CharFace == i);
    for (int i = 0; i < 3; ++i) {
        SetRaised(btHAlign[size_t(i)], text->HAlign == i);
        SetRaised(btVAlign[size_t(i)], text->VAlign == i);
    }
    // Only exactly 800 counts as bold. A weight of 700 leaves the button flat, and because the
    // click decides by that look, the next click stores 800 and not 400.
    SetRaised(btBold, text->FontWeight == 800);
    SetRaised(btItalic, text->Italic);
    SetRaised(btUnderLine, text->UnderLine);
    cbAutoWidth->setChecked(text->AutoWidth);
    cbAutoHeight->setChecked(text->AutoHeight);
    cbAutoSmall->setChecked(text->AutoSmall);
}

} // namespace zentrik
