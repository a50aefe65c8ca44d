/*
 * Lets the user edit one 1D barcode element. The constructor builds the rows once and wires the
 * edits to small steps that run inside Change; a step writes the element and returns whether
 * anything changed, and the flags passed along say whether the ruler follows as well as the
 * canvas. In the other direction ShowValues copies the element into the controls. Lists store
 * their index as the value, so the order of their items is part of the data.
 */
#include "designer/panels/fm_bar1d_prop.h"

#include "designer/panels/type_sizes.h"

#include <QCheckBox>
#include <QLabel>

namespace zentrik {

namespace {

constexpr unsigned kRedraw = aInvalidate | aUpdateRuler;

// The position in this list is the TBarcodeType value: the list handler casts the index to the
// type and ShowValues casts it back. Code128 therefore has to stay at 5 and EAN13 at 15, and a new
// type needs its name at the matching place.
const char* const kSymbologies[] = {
    "Interleaved 25",  "Industrial 25", "Matrix 25", "Code39",   "Full ASCII Code39",
    "Code128",         "Code128A",      "Code128B",  "Code128C", "Code93",
    "Code93 Extended", "MSI",           "PostNet",   "Codabar",  "EAN8",
    "EAN13",           "UPC_A",         "UPC_E0",    "UPC_E1",   "UPC_Supp2",
    "UPC_Supp5",       "GS1 128",       "GS1 128A",  "GS1 128B", "GS1 128C"};

// Item i stands for type size i in either language, so an index stays valid when the texts are
// swapped, and ChooseSize can hand it straight to TypeSizeHeight.
QStringList SizeItems(bool chinese) {
    QStringList items;
    for (int i = 0; i < kTypeSizeCount; ++i)
        items << TypeSizeItemFor(i, chinese);
    return items;
}

} // namespace

// A symbol 30 mm wide with 100 modules at 300 dpi has 30 * 11.811 / 100 = 3.54 dots per module and
// reads 0.300mm 11.8mil. With printBetter the dots are cut to 3, which reads 0.254mm 10.0mil.
QString ModuleWidthLine(Length width, int modules, int dpi, bool printBetter) {
    float mm = 0;
    if (modules > 0 && dpi > 0) {
        // Single precision, as the line has always been computed, so the shown digits stay.
        float dots = float(width.Mm()) * (float(dpi) / 25.4f) / float(modules);
        // At least one dot remains, so a module of 0.6 dots is shown as one dot and not as zero.
        if (printBetter)
            dots = std::max(std::trunc(dots), 1.0f);
        mm = 25.4f * dots / float(dpi);
    }
    return QString::asprintf("X: %.3fmm %.1fmil", double(mm), double(mm / 0.0254f));
}

TFmBar1DProp::TFmBar1DProp(QWidget* parent) : TElementPanel(QStringLiteral("PropertyBarcode"), parent) {
    auto* column = new QVBoxLayout(this);
    QFormLayout* position = AddPosition(column);
    OnApply(txtWidth, [this] { ApplySize(txtWidth, true, kRedraw); });
    OnApply(txtHeight, [this] { ApplySize(txtHeight, false, aInvalidate); });
    Label_mil = new QLabel(this);
    Label_mil->setObjectName(QStringLiteral("Label_mil"));
    position->addRow(Label_mil);
    BuildBarcodeGroup(column);
    BuildTextGroup(column);
    column->addStretch();
}

void TFmBar1DProp::BuildBarcodeGroup(QVBoxLayout* column) {
    QFormLayout* form = AddGroup(column, QStringLiteral("GroupBarcode"), QStringLiteral("条码"));
    cb1 = new TCloseUpCombo(this);
    cb1->setObjectName(QStringLiteral("cb1"));
    for (const char* name : kSymbologies)
        cb1->addItem(QLatin1String(name));
    form->addRow(cb1);
    AddEditable(cb1);
    OnCloseUp(cb1, [this] {
        const int index = cb1->currentIndex();
        Change(
            [this, index] {
                TLabelBar1D& bar = *OwnerObj();
                // An empty selection gives -1, which must not reach the cast below. Picking the
                // current type again counts as no change.
                if (index < 0 || index == int(bar.BarcodeType()))
                    return false;
                bar.SetBarcodeType(TBarcodeType(index));
                return true;
            },
            aInvalidate);
    });
    cbRotate = AddRotation(form);
    // The box turns with the symbol: going from 0 to 90 makes a 30 x 10 element 10 x 30, while 0
    // to 180 keeps the size.
    OnCloseUp(cbRotate, [this] { Turn(&TLabelBar1D::Rotation, cbRotate->currentIndex(), kRedraw); });
    ckPrintBetter =
        AddCheck(form, "ckPrintBetter", QStringLiteral("PrintBetter"), QStringLiteral("打印优化"));
    OnClick(ckPrintBetter, [this] {
        Change([this] { return Assign(OwnerObj()->PrintBetter, ckPrintBetter->isChecked()); }, aInvalidate);
    });
}

void TFmBar1DProp::BuildTextGroup(QVBoxLayout* column) {
    QFormLayout* form = AddGroup(column, QStringLiteral("GroupText"), QStringLiteral("文本"));
    ckShowText = AddCheck(form, "ckShowText", QStringLiteral("ShowText"), QStringLiteral("显示文本"));
    OnClick(ckShowText, [this] {
        Change([this] { return Assign(OwnerObj()->ShowText, ckShowText->isChecked()); }, aInvalidate);
    });
    txtFontName = new QFontComboBox(this);
    txtFontName->setObjectName(QStringLiteral("txtFontName"));
    form->addRow(txtFontName);
    AddEditable(txtFontName);
    // TRefill::None is needed because a refill runs ShowValues, which would set the font and text
    // of the very box the user is editing.
    OnEditText(txtFontName, [this] {
        Change([this] { return Assign(OwnerObj()->FontName, txtFontName->currentText()); }, kRedraw,
               TRefill::None);
    });
    ckFontSize = new TCloseUpCombo(this);
    ckFontSize->setObjectName(QStringLiteral("ckFontSize"));
    ckFontSize->addItems(SizeItems(true));
    AddRow(form, QStringLiteral("FontSize"), QStringLiteral("字号"), ckFontSize);
    AddEditable(ckFontSize);
    OnCloseUp(ckFontSize, [this] { ChooseSize(); });
    txtFontHeight =
        AddLengthRow(form, "txtFontHeight", QStringLiteral("FontHeight"), QStringLiteral("字体高度(mm)"));
    txtFontWidth =
        AddLengthRow(form, "txtFontWidth", QStringLiteral("FontWidth"), QStringLiteral("字体宽度(mm)"));
    txtCharSpace = AddLengthRow(form, "txtCharSpace", QStringLiteral("FontGap"), QStringLiteral("字符间隔"));
    // In these three edits a text that is no number stores zero, unlike the element's width and
    // height, where it changes nothing. A typed font height leaves FontSizeIndex as it was.
    OnApply(txtFontHeight, [this] { ApplyLength(txtFontHeight, &TLabelBar1D::FontHeight, kRedraw); });
    OnApply(txtFontWidth, [this] { ApplyLength(txtFontWidth, &TLabelBar1D::FontWidth, kRedraw); });
    OnApply(txtCharSpace, [this] { ApplyLength(txtCharSpace, &TLabelBar1D::CharSpace, kRedraw); });
    // The buttons come back in the order given here, and that position is the HAlign value: 0
    // left, 1 center, 2 right. They sit inside one row widget, and the form finds the caption only
    // by that row, hence parentWidget below.
    btHAlign = AddChoiceRow(
        form, QStringLiteral("AlignStyle"), QStringLiteral("对方方式"),
        {{"btHAlign_left", "⇤", "左"}, {"btHAlign_center", "↔", "中"}, {"btHAlign_right", "⇥", "右"}});
    // Until a language is read the caption shows the form's own, correctly written text.
    qobject_cast<QLabel*>(form->labelForField(btHAlign[0]->parentWidget()))
        ->setText(QStringLiteral("对齐方式"));
    for (int value = 0; value < 3; ++value)
        OnClick(btHAlign[size_t(value)], [this, value] {
            Change([this, value] { return Assign(OwnerObj()->HAlign, value); }, kRedraw);
        });
    btBold = AddChoiceRow(form, QStringLiteral("FontStyle"), QStringLiteral("字体样式"),
                          {{"btBold", "B", "粗体"}})[0];
    OnClick(btBold, [this] {
        // The button is not checkable, so its autoRaise flag serves as the state: a flat button
        // means not bold yet and a click chooses 800, otherwise 400.
        const int weight = btBold->autoRaise() ? 800 : 400;
        Change([this, weight] { return Assign(OwnerObj()->FontWeight, weight); }, kRedraw);
    });
}

QCheckBox* TFmBar1DProp::AddCheck(QFormLayout* form, const char* name, const QString& key,
                                  const QString& builtIn) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QLatin1String(name));
    AddKey(key, builtIn, [box](const QString& text) { box->setText(text); });
    form->addRow(box);
    AddEditable(box);
    return box;
}

void TFmBar1DProp::ChooseSize() {
    const int index = ckFontSize->currentIndex();
    if (index < 0 || index >= kTypeSizeCount)
        return;
    Change(
        [this, index] {
            TLabelBar1D& bar = *OwnerObj();
            bar.FontHeight = TypeSizeHeight(index);
            // The width returns to zero, so one typed for the old height does not stay with the
            // new height.
            bar.FontWidth = Length();
            bar.FontSizeIndex = index;
            // Counts as a change even for the same index: after a height was typed by hand,
            // choosing the listed size again has to bring its height back.
            return true;
        },
        kRedraw);
}

void TFmBar1DProp::ShowValues() {
    const TLabelBar1D* bar = OwnerObj();
    ShowPosition();
    // Computed from the element at each fill, so after a width edit the line is renewed by the
    // refill and not by the edit itself.
    Label_mil->setText(ModuleWidthLine(bar->Width(), bar->BarWidth, OwnerLabel()->DPI, bar->PrintBetter));
    ckShowText->setChecked(bar->ShowText);
    ckPrintBetter->setChecked(bar->PrintBetter);
    ShowIndex(cb1, int(bar->BarcodeType()));
    ShowIndex(cbRotate, bar->Rotation);
    txtFontName->setCurrentFont(QFont(bar->FontName));
    // Set after the font, so the box ends up with the stored name even when setCurrentFont settles
    // on another family.
    txtFontName->setEditText(bar->FontName);
    txtFontHeight->SetLength(bar->FontHeight);
    txtFontWidth->SetLength(bar->FontWidth);
    ShowIndex(ckFontSize, bar->FontSizeIndex);
    txtCharSpace->SetLength(bar->CharSpace);
    for (int i = 0; i < 3; ++i)
        SetRaised(btHAlign[size_t(i)], bar->HAlign == i);
    // Exactly 800 shows as bold; a stored weight of 700 shows the same as 400.
    SetRaised(btBold, bar->FontWeight == 800);
}

void TFmBar1DProp::UpdateItems() {
    SetItemsKeepingChoice(ckFontSize, SizeItems(IsChineseSetting()));
}

} // namespace zentrik
