/*
 * Lets the user edit one 2D barcode element. The rows for position, symbology and rotation are
 * always there, while the options of the three symbologies lie on stacked pages, of which
 * ShowValues brings the matching one to the front. Edits write the element inside Change. Plain
 * options only ask for a redraw, but a new symbology or symbol size is handed to the symbol at
 * once, because the element's box has to be fitted to it. List positions are the stored values, so
 * their order must not change.
 */
#include "designer/panels/fm_bar2d_prop.h"

#include "designer/panels/fm_code_page_select.h"

#include <QPushButton>
#include <QStackedWidget>

namespace zentrik {

namespace {

constexpr unsigned kRedraw = aInvalidate | aUpdateRuler;

// The literals hold Chinese text, so they are read as UTF-8 and not as Latin-1.
QStringList Texts(std::initializer_list<const char*> texts) {
    QStringList items;
    for (const char* text : texts)
        items << QString::fromUtf8(text);
    return items;
}

// The position is what DMSymbolSize stores, with 0 for automatic. The rectangular sizes are mixed
// in, so 8x18 is 3 and 14x14 is 4; sorting the list or grouping the shapes would change the
// meaning of stored labels.
QStringList DataMatrixSizes(const char* automatic) {
    return Texts({automatic, "10x10", "12x12", "8x18",    "14x14",   "8x32",    "16x16",  "12x26",
                  "18x18",   "20x20", "12x36", "22x22",   "16x36",   "24x24",   "26x26",  "16x48",
                  "32x32",   "36x36", "40x40", "44x44",   "48x48",   "52x52",   "64x64",  "72x72",
                  "80x80",   "88x88", "96x96", "104x104", "120x120", "132x132", "144x144"});
}

// The automatic entry comes first, so the stored value is one more than the level: level 2 is kept
// as 3. Both languages need the same entries in the same order.
QStringList PdfCorrections(bool chinese) {
    if (chinese)
        return Texts({"自动", "0级", "1级", "2级", "3级", "4级", "5级", "6级", "7级", "8级"});
    return Texts({"Auto", "Level 0", "Level 1", "Level 2", "Level 3", "Level 4", "Level 5", "Level 6",
                  "Level 7", "Level 8"});
}

QStringList PdfCompactions(bool chinese) {
    return chinese ? Texts({"自动", "字符模式", "数字模式", "二进制模式"})
                   : Texts({"Auto", "Character", "Number", "Binary"});
}

QStringList DataMatrixEncodings(const char* automatic) {
    return Texts({automatic, "Ascii", "C40", "Txt", "Base256", "X12", "Edifact"});
}

QStringList QrEncodings(bool chinese) {
    return chinese
               ? Texts({"自动", "数字", "字母", "ISO88591", "UTF8 No BOM", "UTF8 BOM", "Shift_JIS"})
               : Texts({"Auto", "Number", "Character", "ISO88591", "UTF8 No BOM", "UTF8 BOM", "Shift_JIS"});
}

} // namespace

TFmBar2DProp::TFmBar2DProp(QWidget* parent) : TElementPanel(QStringLiteral("Property2D"), parent) {
    auto* column = new QVBoxLayout(this);
    AddPosition(column);
    // One side follows the other: after a new width the height is adjusted, and after a new height
    // the width. The follow-up runs only when the edit was accepted, so a rejected size leaves
    // both sides alone.
    OnApply(txtWidth,
            [this] { ApplySize(txtWidth, true, kRedraw, [](TLabelBar2D& bar) { bar.AdjustHeight(); }); });
    OnApply(txtHeight,
            [this] { ApplySize(txtHeight, false, kRedraw, [](TLabelBar2D& bar) { bar.AdjustWidth(); }); });
    BuildBarcodeGroup(column);
    // The stack must exist before the page builders run, since AddPage parents its groups to it.
    // They run in the order PDF417, DataMatrix, QRCode, because ShowValues uses the symbology's
    // number as the page index.
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    column->addWidget(pages);
    BuildPdfPage();
    BuildDataMatrixPage();
    BuildQrPage();
    column->addStretch();
}

void TFmBar2DProp::BuildBarcodeGroup(QVBoxLayout* column) {
    QFormLayout* form = AddGroup(column, QStringLiteral("GroupBarcode"), QStringLiteral("条码"));
    cb1 = new TCloseUpCombo(this);
    cb1->setObjectName(QStringLiteral("cb1"));
    // These positions are the TBarcode2DType values and also the page numbers of the stack, so a
    // symbology added here needs its page at the same place.
    cb1->addItems({QStringLiteral("PDF417"), QStringLiteral("DataMatrix"), QStringLiteral("QRCode")});
    form->addRow(cb1);
    AddEditable(cb1);
    OnCloseUp(cb1, [this] { ChangeSymbology(cb1->currentIndex()); });
    cbRotate = AddRotation(form);
    // The symbol turns inside the element's box, so width and height stay.
    OnIndex(cbRotate, &TLabelBar2D::Rotation, kRedraw);
}

QFormLayout* TFmBar2DProp::AddPage(const QString& key, const QString& builtIn) {
    auto* group = new QGroupBox(pages);
    AddKey(key, builtIn, [group](const QString& text) { group->setTitle(text); });
    pages->addWidget(group);
    return new QFormLayout(group);
}

void TFmBar2DProp::BuildPdfPage() {
    QFormLayout* form = AddPage(QStringLiteral("PDF417Prop"), QStringLiteral("PDF417 属性"));
    cmbPDFErrorCorrection =
        AddOption(form, "cmbPDFErrorCorrection", QStringLiteral("PDF417ErrorLevel"),
                  QStringLiteral("纠错等级"), PdfCorrections(true), &TLabelBar2D::PDFErrorCorrection);
    // The built-in list has carried a stray comma in its second item; a language file writes it anew.
    cmbPDFCompactionMode =
        AddOption(form, "cmbPDFCompactionMode", QStringLiteral("PDF417ZipMode"), QStringLiteral("压缩模式"),
                  Texts({"自动", "字符模式,", "数字模式", "二进制模式"}), &TLabelBar2D::PDFCompactionMode);
    // AddCodePage creates the button and returns it through bt1, so the button can be named only
    // after the call.
    txtPDFCodePage =
        AddCodePage(form, "txtPDFCodePage", QStringLiteral("PDF417CodePage"), bt1, &TLabelBar2D::PDFCodePage);
    bt1->setObjectName(QStringLiteral("bt1"));
}

void TFmBar2DProp::BuildDataMatrixPage() {
    QFormLayout* form = AddPage(QStringLiteral("DataMatrixProp"), QStringLiteral("DataMatrix 属性"));
    cmbDMSymbolSize = new TCloseUpCombo(this);
    cmbDMSymbolSize->setObjectName(QStringLiteral("cmbDMSymbolSize"));
    cmbDMSymbolSize->addItems(DataMatrixSizes("自动"));
    AddRow(form, QStringLiteral("DataMatrixLevel"), QStringLiteral("等级"), cmbDMSymbolSize);
    // OnIndex is not enough here: besides storing the index, a new symbol size has to refit the
    // element's width.
    OnCloseUp(cmbDMSymbolSize, [this] { ChangeSymbolSize(cmbDMSymbolSize->currentIndex()); });
    cmbDMEncoding =
        AddOption(form, "cmbDMEncoding", QStringLiteral("DataMatrixCoding"), QStringLiteral("编码方式"),
                  DataMatrixEncodings("自动"), &TLabelBar2D::DMEncoding);
    txtDMCodePage = AddCodePage(form, "txtDMCodePage", QStringLiteral("DataMatrixCodePage"), bt2,
                                &TLabelBar2D::DMCodePage);
    bt2->setObjectName(QStringLiteral("bt2"));
}

void TFmBar2DProp::BuildQrPage() {
    QFormLayout* form = AddPage(QStringLiteral("QRProp"), QStringLiteral("QR 属性"));
    cmbQREncoding = AddOption(form, "cmbQREncoding", QStringLiteral("QRCoding"), QStringLiteral("编码方式"),
                              QrEncodings(true), &TLabelBar2D::QREncoding);
    cmbQRErrorLevels =
        AddOption(form, "cmbQRErrorLevels", QStringLiteral("QRErrorLevel"), QStringLiteral("纠错等级"),
                  Texts({"L (7%)", "M (15%)", "Q (25%)", "H (30%)"}), &TLabelBar2D::QRErrorLevels);
}

// Builds a list whose position is written to the field as it stands. The items must therefore
// follow the numbering of that field, and a list in another language must keep it.
TCloseUpCombo* TFmBar2DProp::AddOption(QFormLayout* form, const char* name, const QString& key,
                                       const QString& builtIn, const QStringList& items,
                                       int TLabelBar2D::*field) {
    auto* combo = new TCloseUpCombo(this);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    AddRow(form, key, builtIn, combo);
    // The element hands its options to the symbol when it draws next.
    OnIndex(combo, field, aInvalidate);
    return combo;
}

// Builds a read-only number with a button that opens the code page selection. The new button is
// handed back through the reference parameter, the edit as the result.
QLineEdit* TFmBar2DProp::AddCodePage(QFormLayout* form, const char* name, const QString& key,
                                     QPushButton*& button, int TLabelBar2D::*field) {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(row);
    edit->setObjectName(QLatin1String(name));
    // Typing is shut off, so a code page gets into the field only through the selection.
    edit->setReadOnly(true);
    button = new QPushButton(QStringLiteral("..."), row);
    button->setFixedWidth(32);
    line->addWidget(edit);
    line->addWidget(button);
    AddRow(form, key, QStringLiteral("代码页"), row);
    // The same key is used a second time for the button, which shows just three dots and needs the
    // caption as its tooltip and accessible name.
    AddKey(key, QStringLiteral("代码页"), [button](const QString& text) {
        button->setToolTip(text);
        button->setAccessibleName(text);
    });
    OnClick(button, [this, edit, field] {
        // The selection is made before Change begins, so cancelling it leaves both the element and
        // the shown number untouched.
        const std::optional<QString> page = SelectCodePage();
        if (!page)
            return;
        // The step holds page by reference, so it has to run before this handler returns; it must
        // not be put off until later.
        Change(
            [this, edit, field, &page] {
                edit->setText(*page);
                // toInt gives 0 for a text that is no number. Choosing the page already stored
                // reports no change.
                return Assign(OwnerObj()->*field, page->toInt());
            },
            aInvalidate);
    });
    return edit;
}

void TFmBar2DProp::ChangeSymbology(int index) {
    Change(
        [this, index] {
            TLabelBar2D& bar = *OwnerObj();
            if (index == int(bar.BarcodeType))
                return false;
            bar.BarcodeType = TBarcode2DType(index);
            // The symbol object keeps a type of its own, so it is switched together with the
            // element's field; otherwise the two would disagree.
            bar.ObjBarcode->SetBarType(bar.BarcodeType);
            bar.ObjBarcode->SetShowText(false);
            // The options go to the symbol after its type is set and before the width is adjusted,
            // so the fit is made for the new symbology with its own options.
            bar.SetBarProp();
            bar.AdjustWidth();
            return true;
        },
        aInvalidate);
}

void TFmBar2DProp::ChangeSymbolSize(int index) {
    Change(
        [this, index] {
            TLabelBar2D& bar = *OwnerObj();
            if (!Assign(bar.DMSymbolSize, index))
                return false;
            // Other options wait for the next drawing, but the adjustment that follows needs the
            // symbol to know its new size now.
            bar.SetBarProp();
            bar.AdjustWidth();
            return true;
        },
        aInvalidate);
}

void TFmBar2DProp::ShowValues() {
    const TLabelBar2D* bar = OwnerObj();
    ShowPosition();
    ShowIndex(cb1, int(bar->BarcodeType));
    ShowIndex(cbRotate, bar->Rotation);
    ShowIndex(cmbPDFErrorCorrection, bar->PDFErrorCorrection);
    ShowIndex(cmbPDFCompactionMode, bar->PDFCompactionMode);
    txtPDFCodePage->setText(QString::number(bar->PDFCodePage));
    txtDMCodePage->setText(QString::number(bar->DMCodePage));
    ShowIndex(cmbDMSymbolSize, bar->DMSymbolSize);
    ShowIndex(cmbDMEncoding, bar->DMEncoding);
    ShowIndex(cmbQREncoding, bar->QREncoding);
    ShowIndex(cmbQRErrorLevels, bar->QRErrorLevels);
    // The clamp keeps some page in front for a type outside the list: 7 shows the QR page, while
    // the symbology list above shows no selection.
    pages->setCurrentIndex(std::clamp(int(bar->BarcodeType), 0, 2));
}

// Swaps the texts and keeps the chosen positions, which works because the lists have the same
// order in both languages. The QR error levels, symbologies and angles read the same in either
// language and are left alone.
void TFmBar2DProp::UpdateItems() {
    const bool chinese = IsChineseSetting();
    const char* automatic = chinese ? "自动" : "Auto";
    SetItemsKeepingChoice(cmbPDFErrorCorrection, PdfCorrections(chinese));
    SetItemsKeepingChoice(cmbPDFCompactionMode, PdfCompactions(chinese));
    SetItemsKeepingChoice(cmbDMSymbolSize, DataMatrixSizes(automatic));
    SetItemsKeepingChoice(cmbDMEncoding, DataMatrixEncodings(automatic));
    SetItemsKeepingChoice(cmbQREncoding, QrEncodings(chinese));
}

} // namespace zentrik
