/*
 * Runs the modal dialog in which a label's printer, sheet, layout, rotation and switches are
 * edited beside a scaled preview. ExecPaperProperty builds the dialog, SetLabel copies the label
 * into the controls, and WriteLabel copies them back on OK, so a cancelled dialog leaves the label
 * as it was. In between, the controls alone hold the state: the printer decides which preset list
 * is offered, a preset fills the size fields, and DrawPaper draws from those fields. While
 * loading_ is set, changes made by the code are not taken for the user's. Texts go through Key,
 * which remembers a setter for each so that UpdateMsg can apply the current language again.
 */
#include "designer/fm_paper_property.h"

#include "binding/lang_section.h"
#include "binding/number_edit.h"
#include "designer/fm_main_design.h"
#include "label/document/label_print.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "label/foundation/printer.h"
#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "platform/round.h"
#include "platform/shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace zentrik {

// Set only while ExecPaperProperty runs its dialog, null otherwise. It does not own the dialog.
TFmPaperProperty* FmPaperProperty = nullptr;

namespace {

const QString kSection = QStringLiteral("FmPaperProperty");
// The preview's limits in pixels: the picture label has exactly this size, and DrawPaper scales
// the sheet to fit within it, so both must keep using the same pair.
constexpr int kPreviewWidth = 291;
constexpr int kPreviewHeight = 281;
constexpr int kMaxCount = 9999;
const QColor kSheetGrey(192, 192, 192);

// The setup program of the tape printers, below the program folder.
const QString kOrvalinkSetup = QStringLiteral("option/Option Orvalink Printer");

// Falls back to Chinese, the language of the built-in texts, while there are no settings to ask.
QString Language() {
    return gSet ? gSet->Values().Language : QStringLiteral("CHINESE");
}

// Doubles serve the preview and its size lines only; WriteLabel stores the Length values
// themselves, so no precision is lost on the way through the dialog.
double Mm(const TVecNumberEdit* edit) {
    return edit->ToLength().Mm();
}

// Two decimals for each side: 100 and 60 give "100.00 mm x 60.00 mm".
QString SizeLine(double width, double height) {
    return QString::asprintf("%.2f mm x %.2f mm", width, height);
}

// Uses the main window's texts, which follow the language, and the built-in ones when there is no
// main window.
QString MissingFileMessage(const QString& path) {
    if (FmMainDesign)
        return FmMainDesign->sMsgFile + path + FmMainDesign->sMsgNotExist;
    return QStringLiteral("文件") + path + QStringLiteral("不存在");
}

// A group box has a title where the other widgets have a text. Captioned calls SetCaption for
// either kind, and this exact match is preferred over the template below.
void SetCaption(QGroupBox* box, const QString& text) {
    box->setTitle(text);
}

template <class W> void SetCaption(W* widget, const QString& text) {
    widget->setText(text);
}

} // namespace

// An empty name stands for the default printer, so the caption shown in the box is never looked up
// as a printer. Throws when the printer does not exist; otherwise the result is its horizontal
// resolution, which callers must still check for being above zero.
int ChosenPrinterDpi(bool isDefault, const QString& name) {
    const QString printer = isDefault ? QString() : name;
    if (!Printer().HasPrinter(printer))
        throw Exception(GLangMsg(&TGLang::sMsgPrinterNotExist));
    return Printer().DpiXOf(printer);
}

TFmPaperProperty::TFmPaperProperty(QWidget* parent) : TVexoForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FmPaperProperty"));
    Key("Caption", "标签属性", [this](const QString& text) { setWindowTitle(text); });
    Key("sMsgSizeError", "纸张和标签的尺寸必须大于0", [this](const QString& text) { sMsgSizeError = text; });
    auto* column = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    body->addWidget(BuildPreview());
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(BuildPaperPage(), QString());
    PageControl->addTab(BuildOtherPage(), QString());
    // The tabs are added without a caption first, because Key runs the setter at once and
    // setTabText has no effect on an index that does not exist yet.
    Key("TabSheet_Paper", "标签设置", [this](const QString& text) { PageControl->setTabText(0, text); });
    Key("TabSheet_Other", "其它", [this](const QString& text) { PageControl->setTabText(1, text); });
    body->addWidget(PageControl, 1);
    column->addLayout(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ActionOK = Captioned(new QPushButton(this), "ActionOK", "确定");
    ActionCancel = Captioned(new QPushButton(this), "ActionCancel", "取消");
    buttons->addWidget(ActionOK);
    buttons->addWidget(ActionCancel);
    column->addLayout(buttons);
    connect(ActionOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { ActionOKExecute(); }); });
    connect(ActionCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The default printer must stay at row 0: IsDefaultItem and SetLabel both rely on that place.
    // The box itself was made by BuildPaperPage, so the pages have to be built before this.
    ComboPrinter->addItem(GLangMsg(&TGLang::sMsgDefaultPrinter));
    ComboPrinter->addItems(Printer().Printers());
    // Enter in an edit redraws the preview; it never clicks a button.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    PageControl->setCurrentIndex(0);
    // Comes last, since it reaches only the texts that Key has registered by then.
    UpdateMsg();
}

// Applies the built-in text at once and keeps the setter for later language changes. Setters hold
// plain pointers to their widgets, so a widget registered here must live as long as the dialog.
// One key may be registered several times, and each of its setters then gets the same text.
void TFmPaperProperty::Key(const QString& key, const QString& builtIn,
                           const std::function<void(const QString&)>& set) {
    set(builtIn);
    keys_.push_back({key, builtIn, set});
}

// The key doubles as the object name. Returning the widget lets a caller create it, caption it and
// place it in one expression.
template <class W> W* TFmPaperProperty::Captioned(W* widget, const QString& key, const QString& builtIn) {
    widget->setObjectName(key);
    Key(key, builtIn, [widget](const QString& text) { SetCaption(widget, text); });
    return widget;
}

// Without a section for this dialog the texts stay as they are, including captions set directly
// after their Key call. With a section every registered setter runs again and replaces them.
void TFmPaperProperty::UpdateMsg() {
    const TLangSection section(kSection);
    if (!section.Exists())
        return;
    for (const TKey& k : keys_)
        k.set(section.Text(k.key, k.builtIn));
}

QWidget* TFmPaperProperty::BuildPreview() {
    auto* group = Captioned(new QGroupBox(this), "GroupPreview", "预览");
    auto* grid = new QGridLayout(group);
    Image1 = new QLabel(group);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kPreviewWidth, kPreviewHeight);
    Image1->setAlignment(Qt::AlignCenter);
    grid->addWidget(Image1, 0, 0, 1, 2);
    Edit_PaperSize = new QLineEdit(group);
    Edit_LabelSize = new QLineEdit(group);
    for (QLineEdit* line : {Edit_PaperSize, Edit_LabelSize})
        line->setReadOnly(true);
    grid->addWidget(Captioned(new QLabel(group), "Label_PaperSize", "纸张大小"), 1, 0);
    grid->addWidget(Edit_PaperSize, 1, 1);
    grid->addWidget(Captioned(new QLabel(group), "Label_LabelSize", "标签大小"), 2, 0);
    grid->addWidget(Edit_LabelSize, 2, 1);
    grid->setRowStretch(3, 1);
    return group;
}

QWidget* TFmPaperProperty::BuildPaperPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->addWidget(BuildPrinterGroup());
    column->addWidget(BuildPaperGroup());
    column->addWidget(BuildLayoutGroup());
    column->addStretch();
    return page;
}

QWidget* TFmPaperProperty::BuildPrinterGroup() {
    auto* group = Captioned(new QGroupBox(this), "Group_Printer", "打印机");
    auto* grid = new QGridLayout(group);
    ComboPrinter = new QComboBox(group);
    ComboPrinter->setObjectName(QStringLiteral("ComboPrinter"));
    // Editable so that SetLabel can show the name of a printer that is not installed here.
    ComboPrinter->setEditable(true);
    // Typed names stay out of the list, so row 0 remains the default printer.
    ComboPrinter->setInsertPolicy(QComboBox::NoInsert);
    Action_PrinterProperty = Captioned(new QPushButton(group), "Action_PrinterProperty", "打印机属性");
    Edit_DPI = new TVecIntegerEdit(group);
    Edit_DPI->setObjectName(QStringLiteral("Edit_DPI"));
    btSyncDPI = new QToolButton(group);
    btSyncDPI->setObjectName(QStringLiteral("btSyncDPI"));
    btSyncDPI->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // Shares its key with the caption of the resolution field below, so the icon-only button gets
    // the same translated text as tooltip and accessible name.
    Key("Label_DPI", "DPI", [this](const QString& text) {
        btSyncDPI->setToolTip(text);
        btSyncDPI->setAccessibleName(text);
    });
    grid->addWidget(Captioned(new QLabel(group), "Label_Printer", "打印机"), 0, 0);
    grid->addWidget(ComboPrinter, 0, 1);
    grid->addWidget(Action_PrinterProperty, 0, 2);
    grid->addWidget(Captioned(new QLabel(group), "Label_DPI", "DPI"), 1, 0);
    grid->addWidget(Edit_DPI, 1, 1);
    grid->addWidget(btSyncDPI, 1, 2);
    // The signal comes for a chosen row and for each typed change alike, so ComboPrinterChange
    // also sees half-typed names.
    connect(ComboPrinter, &QComboBox::currentTextChanged, this, &TFmPaperProperty::ComboPrinterChange);
    connect(Action_PrinterProperty, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ActionPrinterPropertyExecute(); }); });
    connect(btSyncDPI, &QToolButton::clicked, this, [this] { RunGuarded([this] { btSyncDPIClick(); }); });
    return group;
}

// Fills three grid columns from the given one: caption, edit and unit. Column 0 takes 0 to 2 and
// column 3 takes 3 to 5, which is how two fields share a row. A value the edit applies redraws the
// preview.
TVecCurrenceEdit* TFmPaperProperty::MmEdit(QGridLayout* grid, int row, int column, const QString& name,
                                           const QString& key, const QString& builtIn) {
    // The grid must already be installed on its group box; a layout without a widget has no parent
    // to give, and the edit would be created without one.
    QWidget* parent = grid->parentWidget();
    auto* edit = new TVecCurrenceEdit(parent);
    edit->setObjectName(name);
    grid->addWidget(Captioned(new QLabel(parent), key, builtIn), row, column);
    grid->addWidget(edit, row, column + 1);
    auto* unit = new QLabel(parent);
    Key("Millimetre", "毫米", [unit](const QString& text) { unit->setText(text); });
    grid->addWidget(unit, row, column + 2);
    connect(edit, &TVecNumberEdit::Apply, this, &TFmPaperProperty::DrawPaper);
    return edit;
}

QWidget* TFmPaperProperty::BuildPaperGroup() {
    auto* group = Captioned(new QGroupBox(this), "Group_Paper", "标签规格");
    auto* grid = new QGridLayout(group);
    ComboPaper = new QComboBox(group);
    ComboPaper->setObjectName(QStringLiteral("ComboPaper"));
    ComboPaper->setEditable(true);
    // A row inserted for typed text would have no preset behind it, while row numbers are used as
    // preset indexes.
    ComboPaper->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(Captioned(new QLabel(group), "Label_Papers", "标签规格库"), 0, 0);
    // Spans columns 1 to 5, the rest of the width that two MmEdit fields take in the rows below.
    grid->addWidget(ComboPaper, 0, 1, 1, 5);
    Edit_PaperWidth = MmEdit(grid, 1, 0, "Edit_PaperWidth", "Label_PaperWidth", "纸张宽度");
    Edit_PaperHeight = MmEdit(grid, 1, 3, "Edit_PaperHeight", "Label_PaperHeight", "纸张高度");
    Edit_Width = MmEdit(grid, 2, 0, "Edit_Width", "Label_LabelWidth", "标签宽度");
    Edit_Height = MmEdit(grid, 2, 3, "Edit_Height", "Label_LabelHeight", "标签高度");
    Edit_Left = MmEdit(grid, 3, 0, "Edit_Left", "Label_Left", "左边距");
    Edit_Top = MmEdit(grid, 3, 3, "Edit_Top", "Label_Top", "上边距");
    // Every choice of a row applies it, the same row again too: it puts back what was typed over it.
    connect(ComboPaper, &QComboBox::activated, this, &TFmPaperProperty::ComboPaperChange);
    return group;
}

QWidget* TFmPaperProperty::BuildLayoutGroup() {
    auto* group = Captioned(new QGroupBox(this), "Group_Layout", "标签布局");
    auto* grid = new QGridLayout(group);
    Edit_ColumnCount = new QSpinBox(group);
    Edit_RowCount = new QSpinBox(group);
    // Counts the two fields, which stand side by side: 0 puts the columns at grid columns 0 and 1,
    // 1 puts the rows at 3 and 4, in line with the margins below.
    int row = 0;
    for (auto [spin, key, builtIn] : {std::tuple{Edit_ColumnCount, "Label_ColumnCount", "列数"},
                                      std::tuple{Edit_RowCount, "Label_RowCount", "行数"}}) {
        // Derives the edit's name from the caption's key: "Label_RowCount" gives "Edit_RowCount".
        spin->setObjectName(QString::fromLatin1(key).replace("Label_", "Edit_"));
        // Zero can be entered and previews as a bare sheet; WriteLabel raises it to 1.
        spin->setRange(0, kMaxCount);
        grid->addWidget(Captioned(new QLabel(group), key, QString::fromUtf8(builtIn)), 0, row * 3);
        grid->addWidget(spin, 0, row * 3 + 1);
        // Sent on Enter or when the focus leaves, so stepping with the arrows redraws only
        // afterwards.
        connect(spin, &QSpinBox::editingFinished, this, &TFmPaperProperty::DrawPaper);
        ++row;
    }
    Edit_ColumnMargin = MmEdit(grid, 1, 0, "Edit_ColumnMargin", "Label_ColumnMargin", "列间距");
    Edit_RowMargin = MmEdit(grid, 1, 3, "Edit_RowMargin", "Label_RowMargin", "行间距");
    return group;
}

QWidget* TFmPaperProperty::BuildOtherPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* orientation = Captioned(new QGroupBox(page), "Group_Orientation", "打印方向");
    auto* radios = new QHBoxLayout(orientation);
    const char* angles[] = {"0°", "90°", "180°", "270°"};
    // The position of a button is the value stored as RotateAngle, in quarter turns: the third
    // one, 180°, is 2. Sharing one parent makes the buttons exclude each other.
    for (int i = 0; i < 4; ++i) {
        Radio_RotateAngle[i] = new QRadioButton(QString::fromUtf8(angles[i]), orientation);
        Radio_RotateAngle[i]->setObjectName(QStringLiteral("Radio_RotateAngle%1").arg(i));
        radios->addWidget(Radio_RotateAngle[i]);
    }
    auto* other = Captioned(new QGroupBox(page), "Group_Other", "其它");
    auto* checks = new QVBoxLayout(other);
    Check_PrintRect = Captioned(new QCheckBox(other), "Check_PrintRect", "打印标签边框");
    Check_IsLock = Captioned(new QCheckBox(other), "Check_IsLock", "元素位置锁定");
    Check_AutoWidth = Captioned(new QCheckBox(other), "Check_AutoWidth", "自动调整宽度");
    Check_AutoHeight = Captioned(new QCheckBox(other), "Check_AutoHeight", "自动调整高度");
    // Without a language section the two automatic switches keep their longer built-in captions.
    Check_AutoWidth->setText(QStringLiteral("自动调整标签宽度"));
    Check_AutoHeight->setText(QStringLiteral("自动调整标签高度"));
    for (QCheckBox* check : {Check_PrintRect, Check_IsLock, Check_AutoWidth, Check_AutoHeight})
        checks->addWidget(check);
    column->addWidget(orientation);
    column->addWidget(other);
    column->addStretch();
    return page;
}

// Keeps the pointer for WriteLabel, so the label must outlive the dialog's use of it. Needs to run
// before OK can be pressed.
void TFmPaperProperty::SetLabel(TLabelPrint* _aLabel) {
    aLabel = _aLabel;
    const TLabelPrint& doc = *aLabel;
    // Keeps ComboPrinterChange from reacting to the printer set below, which could replace the
    // label's own sizes by those of a preset.
    const QScopedValueRollback blocking(loading_, true);
    if (doc.IsDefPrinter) {
        ComboPrinter->setCurrentIndex(0);
    } else {
        // A printer not installed here keeps its name in the box, so OK keeps the label's printer.
        ComboPrinter->setCurrentIndex(ComboPrinter->findText(doc.PrinterName, Qt::MatchExactly));
        // Must follow setCurrentIndex: a name that is not found gives index -1, which clears the
        // edit line.
        ComboPrinter->setEditText(doc.PrinterName);
    }
    // The list has to be filled before PaperIndex is checked against its count and selected.
    AddPapersToCombo(doc.PrinterName);
    OldPrinterName = doc.PrinterName;
    Edit_DPI->SetWhole(doc.DPI);
    // An index outside the current list selects no row: 12 in a list of 10 becomes -1. The sizes
    // below come from the label itself and do not depend on the row.
    const bool known = doc.PaperIndex >= 0 && doc.PaperIndex < ComboPaper->count();
    ComboPaper->setCurrentIndex(known ? doc.PaperIndex : -1);
    Edit_PaperWidth->SetLength(doc.PaperWidth);
    Edit_PaperHeight->SetLength(doc.PaperHeight);
    Edit_Width->SetLength(doc.Width);
    Edit_Height->SetLength(doc.Height);
    Edit_ColumnCount->setValue(doc.ColumnCount);
    Edit_RowCount->setValue(doc.RowCount);
    Edit_ColumnMargin->SetLength(doc.ColumnMargin);
    Edit_RowMargin->SetLength(doc.RowMargin);
    Edit_Left->SetLength(doc.Left);
    Edit_Top->SetLength(doc.Top);
    // A value outside 0 to 3 checks no button, and while none is checked WriteLabel leaves the
    // label's angle alone.
    if (doc.RotateAngle >= 0 && doc.RotateAngle < 4)
        Radio_RotateAngle[doc.RotateAngle]->setChecked(true);
    Check_PrintRect->setChecked(doc.IsPrintRect);
    Check_IsLock->setChecked(doc.IsLock);
    Check_AutoWidth->setChecked(doc.AutoWidth);
    Check_AutoHeight->setChecked(doc.AutoHeight);
    DrawPaper();
}

// A row number means something only together with the list chosen here, so filling the box and
// reading a row back must ask with the same printer.
std::span<const TPaperPreset> TFmPaperProperty::Presets(const QString& printer) const {
    if (printer == kOrvalinkPrinter)
        return OrvalinkPaperPresets;
    return PaperPresets;
}

void TFmPaperProperty::AddPapersToCombo(const QString& PrinterName) {
    // The rollback restores the earlier value, not false, so a call from within SetLabel leaves
    // loading_ set for the rest of SetLabel.
    const QScopedValueRollback blocking(loading_, true);
    ComboPaper->clear();
    const QString language = Language();
    const std::span<const TPaperPreset> presets = Presets(PrinterName);
    // One row for each preset, in order. Names differ by language but rows do not, which lets
    // PaperIndex keep its meaning after a language switch.
    for (const TPaperPreset& preset : presets)
        ComboPaper->addItem(preset.Name(language));
    // The ordinary presets open with a prompt, a word that every language has its own text for.
    if (presets.data() == PaperPresets.data())
        ComboPaper->setItemText(
            0, TLangSection(kSection).Text(QStringLiteral("PresetSelect"), ComboPaper->itemText(0)));
}

// Compares the text, not the row, so the default printer's caption typed by hand counts as the
// default too.
bool TFmPaperProperty::IsDefaultItem() const {
    return ComboPrinter->currentText() == ComboPrinter->itemText(0);
}

// Empty for the default printer, the same form in which the label stores it and OldPrinterName
// remembers it.
QString TFmPaperProperty::PrinterText() const {
    return IsDefaultItem() ? QString() : ComboPrinter->currentText();
}

void TFmPaperProperty::ComboPrinterChange() {
    if (loading_)
        return;
    const QString printer = PrinterText();
    // Acts only when the choice crosses between kOrvalinkPrinter and the others, as only then the
    // preset list differs. Going from one ordinary printer to another keeps the sizes that were
    // typed.
    if ((OldPrinterName == kOrvalinkPrinter) != (printer == kOrvalinkPrinter)) {
        AddPapersToCombo(printer);
        ComboPaper->setCurrentIndex(0);
        // Called directly because the activated signal comes only from the user's choice, not from
        // setCurrentIndex. The sizes of the new list's first row replace the old ones.
        ComboPaperChange();
    }
    OldPrinterName = printer;
}

void TFmPaperProperty::ComboPaperChange() {
    const int row = ComboPaper->currentIndex();
    const auto presets = Presets(PrinterText());
    // The row is -1 when nothing is selected, so it is checked at both ends before it indexes the
    // presets.
    if (loading_ || row < 0 || row >= int(presets.size()))
        return;
    ApplyPreset(presets[row]);
    DrawPaper();
}

// Leaves printer, resolution, rotation, border and lock untouched. The caller redraws once all
// fields are set, so no half-applied preset has to be drawn from here.
void TFmPaperProperty::ApplyPreset(const TPaperPreset& preset) {
    Edit_PaperWidth->SetLength(preset.PaperWidth);
    Edit_PaperHeight->SetLength(preset.PaperHeight);
    Edit_Width->SetLength(preset.Width);
    Edit_Height->SetLength(preset.Height);
    Edit_ColumnCount->setValue(preset.ColumnCount);
    Edit_RowCount->setValue(preset.RowCount);
    Edit_ColumnMargin->SetLength(preset.ColumnMargin);
    Edit_RowMargin->SetLength(preset.RowMargin);
    Edit_Left->SetLength(preset.Left);
    Edit_Top->SetLength(preset.Top);
    Check_AutoWidth->setChecked(preset.AutoWidth);
    Check_AutoHeight->setChecked(preset.AutoHeight);
}

// The sheet in grey with the labels in white, both outlined in black, scaled to fit the preview.
// Corners are rounded half to even, as every rounding of the program.
void TFmPaperProperty::DrawPaper() {
    const double paperW = Mm(Edit_PaperWidth);
    const double paperH = Mm(Edit_PaperHeight);
    // A sheet without a size would make the scale meaningless. The last picture and size lines
    // then stay until both sides are above zero.
    if (paperW <= 0 || paperH <= 0)
        return;
    const double w = Mm(Edit_Width), h = Mm(Edit_Height);
    const double left = Mm(Edit_Left), top = Mm(Edit_Top);
    const double gapC = Mm(Edit_ColumnMargin), gapR = Mm(Edit_RowMargin);
    // The tighter side decides. A sheet of 100 x 60 mm gives 291 / 100 = 2.91 against 281 / 60 =
    // 4.68, so 2.91 is used and the picture becomes 291 x 175 pixels.
    const double s = std::min(kPreviewWidth / paperW, kPreviewHeight / paperH);
    const auto px = [s](double mm) { return int(Round(mm * s)); };
    // Outlines as a Windows rectangle draws them: from the first corner to one before the second.
    const auto box = [](QPainter& painter, int x1, int y1, int x2, int y2) {
        painter.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    };
    preview_ = QImage(px(paperW), px(paperH), QImage::Format_RGB32);
    preview_.fill(Qt::white);
    QPainter painter(&preview_);
    painter.setPen(Qt::black);
    painter.setBrush(kSheetGrey);
    // Fills the whole picture, so it has to come before the labels, which are painted over it.
    box(painter, 0, 0, preview_.width(), preview_.height());
    painter.setBrush(Qt::white);
    for (int r = 0; r < Edit_RowCount->value(); ++r)
        for (int c = 0; c < Edit_ColumnCount->value(); ++c) {
            // Each step is a label plus its gap. With left 5, width 40 and gap 2 the second column
            // starts at 47 mm. Both corners are rounded from millimetres rather than adding a
            // rounded width, so rounding errors do not pile up across the columns.
            const double x = left + (w + gapC) * c, y = top + (h + gapR) * r;
            box(painter, px(x), px(y), px(x + w), px(y + h));
        }
    // The painter lets go of preview_ before it is copied into the pixmap.
    painter.end();
    Image1->setPixmap(QPixmap::fromImage(preview_));
    Edit_PaperSize->setText(SizeLine(paperW, paperH));
    Edit_LabelSize->setText(SizeLine(w, h));
}

void TFmPaperProperty::ActionPrinterPropertyExecute() {
    // A printer that no longer exists says so before any setup opens.
    ChosenPrinterDpi(IsDefaultItem(), ComboPrinter->currentText());
    if (ComboPrinter->currentText() == kOrvalinkPrinter) {
        const QString setup = ProgramPath(kOrvalinkSetup);
        if (!QFileInfo(setup).isFile() || !StartDetached(setup))
            ShowMsg(MissingFileMessage(setup));
        return;
    }
    // The default printer is asked for by role, since the text in the box is then a caption and
    // not a printer's name.
    const QPrinterInfo info = IsDefaultItem() ? QPrinterInfo::defaultPrinter()
                                              : QPrinterInfo::printerInfo(ComboPrinter->currentText());
    // Only system printers have a page setup; a page capture has nothing to set.
    if (info.isNull())
        return;
    QPrinter printer(info, QPrinter::HighResolution);
    QPageSetupDialog setup(&printer, this);
    setup.exec();
}

// A resolution of zero or less is ignored and the field keeps its value; a missing printer throws
// before the field is touched.
void TFmPaperProperty::btSyncDPIClick() {
    if (const int dpi = ChosenPrinterDpi(IsDefaultItem(), ComboPrinter->currentText()); dpi > 0)
        Edit_DPI->SetWhole(dpi);
}

// A sheet or label of no size leaves nothing to draw or print: it is refused and the dialog
// stays open. Counts and resolution are raised to what the rulers and printing can work with.
void TFmPaperProperty::ActionOKExecute() {
    // All four sizes are checked before anything is written, so a refused OK leaves the label
    // unchanged. Margins are not checked here.
    for (const TVecCurrenceEdit* size : {Edit_PaperWidth, Edit_PaperHeight, Edit_Width, Edit_Height})
        if (size->ToLength() <= Length()) {
            ShowMsg(sMsgSizeError);
            return;
        }
    WriteLabel();
    accept();
}

// Expects the sizes to have passed the check in ActionOKExecute, as it stores them without looking
// at them again.
void TFmPaperProperty::WriteLabel() {
    TLabelPrint& doc = *aLabel;
    doc.IsDefPrinter = IsDefaultItem();
    doc.PrinterName = PrinterText();
    bool ok = false;
    const int dpi = Edit_DPI->ToWhole(&ok);
    // Text that is no whole number falls back to the default resolution, and the result is then
    // raised to the minimum if it lies below.
    doc.DPI = std::max(ok ? dpi : kDefaultDPI, kMinDPI);
    doc.PaperWidth = Edit_PaperWidth->ToLength();
    doc.PaperHeight = Edit_PaperHeight->ToLength();
    doc.Width = Edit_Width->ToLength();
    doc.Height = Edit_Height->ToLength();
    doc.Left = Edit_Left->ToLength();
    doc.Top = Edit_Top->ToLength();
    doc.ColumnMargin = Edit_ColumnMargin->ToLength();
    doc.RowMargin = Edit_RowMargin->ToLength();
    // A count of 0 is stored as 1, so a label has at least one row and one column.
    doc.RowCount = std::max(Edit_RowCount->value(), 1);
    doc.ColumnCount = std::max(Edit_ColumnCount->value(), 1);
    for (int i = 0; i < 4; ++i)
        if (Radio_RotateAngle[i]->isChecked())
            doc.RotateAngle = i;
    doc.IsPrintRect = Check_PrintRect->isChecked();
    doc.IsLock = Check_IsLock->isChecked();
    doc.AutoWidth = Check_AutoWidth->isChecked();
    doc.AutoHeight = Check_AutoHeight->isChecked();
    // The row that is current in the box, or -1 for none. It can stay set after sizes were typed
    // over the preset, so the stored sizes count and not the row.
    doc.PaperIndex = ComboPaper->currentIndex();
    // Without an undo snapshot, but closing the program asks before the change is lost.
    doc.IsModified = true;
}

// True only when OK wrote the controls into doc; the caller then has a modified label to show.
// Waits until the dialog closes.
bool ExecPaperProperty(TLabelPrint& doc, QWidget* parent) {
    const auto dialog = std::make_unique<TFmPaperProperty>(parent);
    FmPaperProperty = dialog.get();
    dialog->SetLabel(&doc);
    const bool ok = dialog->exec() == QDialog::Accepted;
    // Cleared before the dialog is destroyed on return, so the global does not point at a deleted
    // window.
    FmPaperProperty = nullptr;
    return ok;
}

} // namespace zentrik
