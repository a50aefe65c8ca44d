/*
 * Builds the paper panel, which edits the TLabelPrint document itself rather than an element on
 * it. The field helpers bind an edit to a document member through a member pointer, and their
 * handlers write through Change with flags that say what must be refreshed. ShowValues goes the
 * opposite way. CreatePaperPanel connects the panel to the canvas, the main window and the
 * document controller, and fills the printer list before the first values are shown. The detailed
 * paper dialog works on the same document, after which the panel reloads and announces the change.
 */
#include "designer/panels/fm_paper_prop.h"

#include "binding/number_edit.h"
#include "designer/document_controller.h"
#include "designer/fm_main_design.h"
#include "designer/fm_paper_property.h"
#include "designer/property_holder.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/glang.h"
#include "label/foundation/printer.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zentrik {

namespace {

// Hands back the group as the result and its form through the reference. The parent comes from the
// column, so the column must already be installed on a widget. The title is left to the caller,
// which registers it as a translatable text.
QGroupBox* AddGroup(QVBoxLayout* column, QFormLayout*& form) {
    auto* group = new QGroupBox(column->parentWidget());
    form = new QFormLayout(group);
    column->addWidget(group);
    return group;
}

} // namespace

// The groups appear from top to bottom in the order of these calls, and the stretch at the end
// keeps them together at the top.
TFmPaperProp::TFmPaperProp(QWidget* parent)
    : TObjPanel<TLabelPrint>(QStringLiteral("PropertyPaper"), parent) {
    setObjectName(QStringLiteral("FmPaperProp"));
    auto* column = new QVBoxLayout(this);
    BuildPaperGroup(column);
    BuildLabelGroup(column);
    BuildLayoutGroup(column);
    BuildPrinterGroup(column);
    column->addStretch();
}

void TFmPaperProp::BuildPaperGroup(QVBoxLayout* column) {
    QFormLayout* form = nullptr;
    QGroupBox* group = AddGroup(column, form);
    AddKey("GroupPaperSize", "纸张大小", [group](const QString& text) { group->setTitle(text); });
    txtPaperWidth = LengthEdit("txtPaperWidth", &TLabelPrint::PaperWidth, aInvalidate | aUpdateRuler, true);
    txtPaperHeight =
        LengthEdit("txtPaperHeight", &TLabelPrint::PaperHeight, aInvalidate | aUpdateRuler, true);
    AddRow(form, "PaperWidth", "纸张宽度", txtPaperWidth);
    AddRow(form, "PaperHeight", "纸张高度", txtPaperHeight);
    bt1 = new QToolButton(group);
    bt1->setObjectName(QStringLiteral("bt1"));
    bt1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The caption is borrowed from the section of the dialog that the button opens. The button
    // shows just an icon, so the text goes to the tool tip and to the accessible name.
    AddKeyOf("FmPaperProperty", "Caption", "标签属性", [this](const QString& text) {
        bt1->setToolTip(text);
        bt1->setAccessibleName(text);
    });
    form->addRow(bt1);
    // Connected directly instead of through OnClick, so bt1Click checks for a missing document
    // itself.
    connect(bt1, &QToolButton::clicked, this, &TFmPaperProp::bt1Click);
}

void TFmPaperProp::BuildLabelGroup(QVBoxLayout* column) {
    QFormLayout* form = nullptr;
    QGroupBox* group = AddGroup(column, form);
    AddKey("GroupLabelSize", "标签大小和位置", [group](const QString& text) { group->setTitle(text); });
    // The label's size also determines the canvas size, hence aUpdateSize. The margins below move
    // the label instead, so they ask for the ruler position and a new layout.
    const unsigned resize = aInvalidate | aUpdateRuler | aUpdateSize;
    const unsigned margin = aInvalidate | aUpdateRuler | aUpdateRulerPos | aRelayout;
    txtWidth = LengthEdit("txtWidth", &TLabelPrint::Width, resize, true);
    txtHeight = LengthEdit("txtHeight", &TLabelPrint::Height, resize, true);
    // The last argument is false for the margins, so zero and negative values are accepted here,
    // unlike for the width and height above.
    txtLeft = LengthEdit("txtLeft", &TLabelPrint::Left, margin, false);
    txtTop = LengthEdit("txtTop", &TLabelPrint::Top, margin, false);
    AddRow(form, "LabelWidth", "标签宽度", txtWidth);
    AddRow(form, "LabelHeight", "标签高度", txtHeight);
    AddRow(form, "Left", "左边距", txtLeft);
    AddRow(form, "Top", "顶边距", txtTop);
}

void TFmPaperProp::BuildLayoutGroup(QVBoxLayout* column) {
    QFormLayout* form = nullptr;
    QGroupBox* group = AddGroup(column, form);
    AddKey("GroupLayout", "标签布局", [group](const QString& text) { group->setTitle(text); });
    txtRowCount = CountEdit("txtRowCount", &TLabelPrint::RowCount);
    txtColumnCount = CountEdit("txtColumnCount", &TLabelPrint::ColumnCount);
    txtRowMargin = LengthEdit("txtRowMargin", &TLabelPrint::RowMargin, aInvalidate | aUpdateRuler, false);
    txtColumnMargin =
        LengthEdit("txtColumnMargin", &TLabelPrint::ColumnMargin, aInvalidate | aUpdateRuler, false);
    AddRow(form, "Row", "行数", txtRowCount);
    AddRow(form, "Col", "列数", txtColumnCount);
    AddRow(form, "GapR", "行距", txtRowMargin);
    AddRow(form, "GapC", "列距", txtColumnMargin);
}

void TFmPaperProp::BuildPrinterGroup(QVBoxLayout* column) {
    QFormLayout* form = nullptr;
    QGroupBox* group = AddGroup(column, form);
    AddKey("GroupPrinter", "打印机", [group](const QString& text) { group->setTitle(text); });
    cbPrinter = new TCloseUpCombo(group);
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    AddEditable(cbPrinter);
    OnCloseUp(cbPrinter, [this] { cbPrinterCloseUp(); });
    form->addRow(cbPrinter);
    txtDPI = new TVecIntegerEdit(group);
    txtDPI->setObjectName(QStringLiteral("txtDPI"));
    AddEditable(txtDPI);
    // Typing a resolution and fetching it with the button both end in ApplyDPI, so the same limits
    // hold for either.
    OnApply(txtDPI, [this] { ApplyDPI(); });
    btSyncDPI = new QToolButton(group);
    btSyncDPI->setObjectName(QStringLiteral("btSyncDPI"));
    btSyncDPI->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btSyncDPI->setToolTip(QStringLiteral("DPI"));
    btSyncDPI->setAccessibleName(QStringLiteral("DPI"));
    AddEditable(btSyncDPI);
    OnClick(btSyncDPI, [this] { btSyncDPIClick(); });
    auto* row = new QHBoxLayout;
    row->addWidget(txtDPI);
    row->addWidget(btSyncDPI);
    form->addRow(QStringLiteral("DPI"), row);
}

// Margins and gaps take any value; a paper or label of no size would leave nothing to draw or
// print, so such a size is refused and the old one shown again.
TVecCurrenceEdit* TFmPaperProp::LengthEdit(const QString& name, Length TLabelPrint::*field, unsigned after,
                                           bool positive) {
    // The handler keeps the member pointer and the flags by value, since it runs long after this
    // call has returned.
    auto* edit = new TVecCurrenceEdit(this);
    edit->setObjectName(name);
    AddEditable(edit);
    OnApply(edit, [this, edit, field, after, positive] {
        Change(
            [this, edit, field, positive] {
                bool ok = false;
                const Length value = edit->ToLength(&ok);
                // Returning false leaves the document as it was. A width of 0 is refused, while a
                // gap of 0 passes because positive is false for it.
                if (!ok || (positive && value <= Length()))
                    return false;
                return Assign(OwnerObj()->*field, value);
            },
            after);
    });
    return edit;
}

// Binds a field to a whole-number member. Unlike LengthEdit it never refuses input but replaces
// what it cannot use.
TVecCurrenceEdit* TFmPaperProp::CountEdit(const QString& name, int TLabelPrint::*field) {
    auto* edit = new TVecCurrenceEdit(this);
    edit->setObjectName(name);
    AddEditable(edit);
    OnApply(edit, [this, edit, field] {
        Change(
            [this, edit, field] {
                bool ok = false;
                const int count = edit->ToWhole(&ok);
                // Keeps the count at 1 or more, so the layout has at least one label: 3 stays 3,
                // while 0, -2 and text that does not convert become 1.
                return Assign(OwnerObj()->*field, ok ? std::max(count, 1) : 1);
            },
            aInvalidate | aUpdateRuler);
    });
    return edit;
}

// Item 0 stands for the default printer and the installed ones follow. UpdateItems, ShowValues and
// the handlers below rely on that position. Clearing first makes a repeated call harmless to the
// list.
void TFmPaperProp::FillPrinters() {
    cbPrinter->clear();
    cbPrinter->addItem(GLangMsg(&TGLang::sMsgDefaultPrinter));
    cbPrinter->addItems(Printer().Printers());
}

// The default printer's item speaks the language that was chosen after the list was filled.
void TFmPaperProp::UpdateItems() {
    // The list is empty until FillPrinters has run, and then there is no item to rename.
    if (cbPrinter->count() > 0)
        cbPrinter->setItemText(0, GLangMsg(&TGLang::sMsgDefaultPrinter));
}

// Copies the document into the fields and needs one to be set. The printer list must be filled
// beforehand, or the index chosen below would have no item.
void TFmPaperProp::ShowValues() {
    const TLabelPrint& doc = *OwnerObj();
    txtPaperWidth->SetLength(doc.PaperWidth);
    txtPaperHeight->SetLength(doc.PaperHeight);
    txtWidth->SetLength(doc.Width);
    txtHeight->SetLength(doc.Height);
    txtRowCount->SetWhole(doc.RowCount);
    txtColumnCount->SetWhole(doc.ColumnCount);
    txtLeft->SetLength(doc.Left);
    txtTop->SetLength(doc.Top);
    txtColumnMargin->SetLength(doc.ColumnMargin);
    txtRowMargin->SetLength(doc.RowMargin);
    // A printer that is not installed here has no item; its name stays visible in the empty box.
    cbPrinter->setPlaceholderText(doc.PrinterName);
    // The default flag takes precedence over the stored name. Otherwise the name is looked up
    // exactly, and findText gives -1 when it is absent, which empties the box and lets the
    // placeholder show.
    cbPrinter->setCurrentIndex(doc.IsDefPrinter ? 0 : cbPrinter->findText(doc.PrinterName, Qt::MatchExactly));
    txtDPI->SetWhole(doc.DPI);
}

// Reads the field rather than taking a parameter, so a caller that has a value must put it into
// txtDPI first.
void TFmPaperProp::ApplyDPI() {
    Change(
        [this] {
            bool ok = false;
            const int dpi = txtDPI->ToWhole(&ok);
            // The fallback is chosen before the lower limit is applied: unusable text becomes
            // kDefaultDPI, and a number below kMinDPI is raised to kMinDPI.
            return Assign(OwnerObj()->DPI, std::max(ok ? dpi : kDefaultDPI, kMinDPI));
        },
        aRelayout);
}

// Stores the choice as two members, the default flag and the name. The flag is judged by position
// and not by text, since the text of item 0 depends on the language.
void TFmPaperProp::cbPrinterCloseUp() {
    const int index = cbPrinter->currentIndex();
    Change(
        [this, index] {
            TLabelPrint& doc = *OwnerObj();
            // The flag is assigned in its own statement and the name stands first in the return,
            // so both members are written. With the operands swapped, a changed flag would
            // short-circuit the expression and leave the old name in place.
            const bool isDefault = Assign(doc.IsDefPrinter, index == 0);
            return Assign(doc.PrinterName, cbPrinter->currentText()) || isDefault;
        },
        aNothing);
}

void TFmPaperProp::btSyncDPIClick() {
    RunGuarded([this] {
        const int index = cbPrinter->currentIndex();
        // With index -1 the box is empty because the document's printer is not installed here, so
        // the stored name is passed instead of the blank current text.
        const int dpi =
            ChosenPrinterDpi(index == 0, index < 0 ? OwnerObj()->PrinterName : cbPrinter->currentText());
        // A resolution of zero or less is not usable, so the field and the document keep what they
        // have.
        if (dpi <= 0)
            return;
        // The value goes into the field first because ApplyDPI reads it from there.
        txtDPI->SetWhole(dpi);
        ApplyDPI();
    });
}

void TFmPaperProp::bt1Click() {
    TLabelPrint* doc = OwnerObj();
    // Nothing is refreshed or announced when there is no document or when the dialog reports no
    // acceptance.
    if (!doc || !ExecPaperProperty(*doc, this))
        return;
    // The dialog has already written to the document, so the fields are reloaded before the
    // signals tell others about it.
    UpdateShow();
    emit Modified();
    emit InvalidateRequested();
    // The label's size may have changed: the main window sizes the canvas again.
    emit UpdateSizeRequested();
}

// Creates the panel inside the paper page, which owns it through the Qt parent, and makes the
// connections. The lambdas below hold plain pointers to the panel, the canvas and the main window,
// so those must live as long as the callbacks can be called.
TFmPaperProp* CreatePaperPanel(TFmMainDesign& main) {
    QWidget* page = main.PropertyHolder()->Page(TPanelKind::Paper);
    auto* panel = new TFmPaperProp(page);
    page->layout()->addWidget(panel);
    TLabelDesign* canvas = main.aDesigner;
    panel->OwnerDesigner = canvas;
    // Must come before the first page fill, since ShowValues selects a printer by its place in the
    // list.
    panel->FillPrinters();
    main.SetMsgTarget(TMsgTarget::PanelPaper, [panel] { panel->UpdateMsg(); });
    QObject::connect(panel, &TPropPanel::InvalidateRequested, canvas, qOverload<>(&QWidget::update));
    // Setting the zoom to its present value leaves the scale alone and serves to have the canvas
    // sized again for the new label size.
    QObject::connect(panel, &TPropPanel::UpdateSizeRequested, &main,
                     [&main, canvas] { main.SetZoom(canvas->Zoom()); });
    // An edit reported by the panel becomes a commit in the document controller, while the
    // connection below works the other way and lets the panel react when the document changes.
    QObject::connect(panel, &TPropPanel::Modified, main.Document(), &TDocumentController::CommitEdit);
    QObject::connect(main.Document(), &TDocumentController::changed, panel, &TPropPanel::ForgetGone);
    // The page receives the document each time it is filled, and the owner is set before
    // UpdateShow because the values are read from it. The item argument is unused, as this page
    // describes the whole document.
    main.PropertyHolder()->SetPageFill(TPanelKind::Paper, [panel](TLabelPrint& doc, TLabelItem*) {
        panel->SetOwnerObj(&doc);
        panel->UpdateShow();
    });
    // The canvas can open the same paper dialog by itself. Here the main window is the parent, and
    // the result goes back to the canvas instead of passing through bt1Click.
    canvas->Openers.LabelSetup = [&main](TLabelPrint& doc) { return ExecPaperProperty(doc, &main); };
    return panel;
}

} // namespace zentrik
