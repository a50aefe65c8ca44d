/*
 * Carries out the commands that add, delete, arrange and move elements, and undo and redo. The
 * handlers are thin: they pick an element type, a TLabelPrint operation or a distance and leave
 * the work to AddElementOf, Arrange, MoveCurrent or Space. Those check the label and make the
 * change inside document_->Edit, which turns it into one undo step. Questions to the user come
 * before Edit, so a cancelled dialog leaves no step behind.
 */
#include "designer/dialogs/fm_image_store.h"
#include "designer/dialogs/fm_input_space.h"
#include "designer/document_controller.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_bar2d.h"
#include "label/elements/label_convert.h"
#include "label/elements/label_grid.h"
#include "label/elements/label_line.h"
#include "label/elements/label_pic.h"
#include "label/elements/label_rect.h"
#include "label/elements/label_text.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"

namespace zentrik {

namespace {

// The arrow commands' step.
constexpr double kMoveStepMm = 0.25;

// Captions and their patterns alternate between the bars. A new format needs its pattern in the
// first group as well as a pair of its own.
const QString kPictureFilter = QStringLiteral("Pictures|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.svg;*.emf|PNG|*.png|"
                                              "JPEG|*.jpg;*.jpeg|BMP|*.bmp|GIF|*.gif|SVG|*.svg|"
                                              "EMF|*.emf");

} // namespace

// The new element is selected and current, so its panel comes to the front showing it.
TLabelItem* TFmMainDesign::AddElement(std::unique_ptr<TLabelItem> item) {
    // The callback writes to this local and moves from the parameter, so Edit has to run it before
    // returning. The document owns the element afterwards; the caller gets a plain pointer to it.
    TLabelItem* added = nullptr;
    document_->Edit([&](TLabelPrint& doc) { added = doc.AddItem(std::move(item)); });
    document_->NotifySelectionChanged();
    return added;
}

// Without a label this throws, while a locked label is left alone without a message. The element
// is built for the current label before Edit is entered.
template <class T> void TFmMainDesign::AddElementOf() {
    if (!LabelPrint())
        throw Exception(sMsgLabelNoCreate);
    if (!LabelPrint()->IsLock)
        AddElement(std::make_unique<T>(LabelPrint()));
}

void TFmMainDesign::ActionAddBarExecute() {
    AddElementOf<TLabelBar1D>();
}

void TFmMainDesign::ActionAdd2DExecute() {
    AddElementOf<TLabelBar2D>();
}

void TFmMainDesign::ActionAddTextExecute() {
    AddElementOf<TLabelText>();
}

void TFmMainDesign::ActionAddRectExecute() {
    AddElementOf<TLabelRect>();
}

void TFmMainDesign::ActionAddLineExecute() {
    AddElementOf<TLabelLine>();
}

void TFmMainDesign::ActionAddGridExecute() {
    AddElementOf<TLabelGrid>();
}

void TFmMainDesign::ActionAddCovertExecute() {
    AddElementOf<TLabelConvert>();
}

// Returns the dialog's own result code, because the caller must tell a library picture (mrOK) from
// the wish to pick a file (mrFile). svgText is written only for mrOK. The dialog is created at the
// first call and used again later.
int TFmMainDesign::ShowPictureLibrary(QString& svgText) {
    if (!FmImageStore)
        FmImageStore = new TFmImageStore(this);
    const int result = FmImageStore->exec();
    if (result == TFmImageStore::mrOK)
        svgText = QString::fromUtf8(FmImageStore->sSvgText);
    return result;
}

// True means that pic holds a picture. Cancelling either dialog, or library text that does not
// load, gives false; a chosen file that does not load throws with its name instead.
bool TFmMainDesign::ChoosePicture(TLabelPic& pic) {
    QString svgText;
    const int result = ShowPictureLibrary(svgText);
    if (result == TFmImageStore::mrOK)
        return pic.LoadSvgText(svgText.toUtf8());
    if (result != TFmImageStore::mrFile)
        return false;
    const QString name = ExecuteFileDialog(TFileDialogKind::Open, this, kPictureFilter, QString());
    if (name.isEmpty())
        return false;
    if (!pic.LoadImageFromFile(name))
        throw EFileError(GLangMsg(&TGLang::sMsgCannotOpenFile).arg(name));
    return true;
}

void TFmMainDesign::ActionAddPicExecute() {
    if (!LabelPrint())
        throw Exception(sMsgLabelNoCreate);
    if (LabelPrint()->IsLock)
        return;
    // The element stays outside the document until it has a picture, so on a cancel or an
    // exception it is simply destroyed and the label is untouched.
    auto pic = std::make_unique<TLabelPic>(LabelPrint());
    if (!ChoosePicture(*pic))
        return;
    // Both run before the element is added, so they belong to the state that the undo step
    // records.
    pic->SyncWidth();
    pic->UpdatePicBits();
    AddElement(std::move(pic));
}

// The last remaining element becomes current and selected, so the arrow keys go on working.
void TFmMainDesign::ActionDeleteExecute() {
    if (!LabelPrint() || !LabelPrint()->CurPrintItem || LabelPrint()->IsLock)
        return;
    document_->Edit([](TLabelPrint& doc) {
        // CurPrintItem is replaced after the deletion so that it does not keep pointing at the
        // removed element. The new one is the last in Items, not the neighbour: with A, B, C and A
        // deleted, C becomes current. Deleting the only element leaves null, hence the test before
        // Selected is set.
        doc.DelItem(doc.CurPrintItem);
        doc.SelectNo();
        doc.CurPrintItem = doc.Items.empty() ? nullptr : doc.Items.back().get();
        if (doc.CurPrintItem)
            doc.CurPrintItem->Selected = true;
    });
    // Sent after Edit has returned, when CurPrintItem already names the new element or null.
    document_->NotifySelectionChanged();
    RefreshLabel();
}

// An arrangement is one undo step like any other edit.
void TFmMainDesign::Arrange(void (TLabelPrint::*operation)()) {
    // The one place where the arrangement commands test for a label and its lock; without a label
    // or on a locked one they do nothing.
    if (!LabelPrint() || LabelPrint()->IsLock)
        return;
    document_->Edit([operation](TLabelPrint& doc) { (doc.*operation)(); });
}

void TFmMainDesign::ActionAlignLeftExecute() {
    Arrange(&TLabelPrint::AlignLeft);
}

void TFmMainDesign::ActionAlignCenterHExecute() {
    Arrange(&TLabelPrint::AlignCenterH);
}

void TFmMainDesign::ActionAlignRightExecute() {
    Arrange(&TLabelPrint::AlignRight);
}

void TFmMainDesign::ActionAlignTopExecute() {
    Arrange(&TLabelPrint::AlignTop);
}

void TFmMainDesign::ActionAlignCenterVExecute() {
    Arrange(&TLabelPrint::AlignCenterV);
}

void TFmMainDesign::ActionAlignBottomExecute() {
    Arrange(&TLabelPrint::AlignBottom);
}

void TFmMainDesign::ActionSameWidthExecute() {
    Arrange(&TLabelPrint::SameWidth);
}

void TFmMainDesign::ActionSameHeightExecute() {
    Arrange(&TLabelPrint::SameHeight);
}

void TFmMainDesign::ActionSameFontExecute() {
    Arrange(&TLabelPrint::SameFont);
}

void TFmMainDesign::ActionTopExecute() {
    Arrange(&TLabelPrint::LevelTop);
}

void TFmMainDesign::ActionBottomExecute() {
    Arrange(&TLabelPrint::LevelBottom);
}

// Centring on the label also needs a current element, which Arrange does not test for; without
// one, no undo step is made.
void TFmMainDesign::ActionMiddleHExecute() {
    if (LabelPrint() && LabelPrint()->CurPrintItem)
        Arrange(&TLabelPrint::AlignCenterH_Label);
}

void TFmMainDesign::ActionMiddleVExecute() {
    if (LabelPrint() && LabelPrint()->CurPrintItem)
        Arrange(&TLabelPrint::AlignCenterV_Label);
}

// Only the current element moves, also on a locked label; the move marks the label modified and
// is one undo step.
void TFmMainDesign::MoveCurrent(double dxMm, double dyMm) {
    if (!LabelPrint() || !LabelPrint()->CurPrintItem)
        return;
    document_->Edit([dxMm, dyMm](TLabelPrint& doc) {
        doc.CurPrintItem->Offset(Length::FromMm(dxMm), Length::FromMm(dyMm));
        doc.IsModified = true;
    });
}

// Vertical distances grow downwards, so up is negative: four calls move the element by -1 mm.
void TFmMainDesign::ActionUpExecute() {
    MoveCurrent(0, -kMoveStepMm);
}

void TFmMainDesign::ActionDownExecute() {
    MoveCurrent(0, kMoveStepMm);
}

void TFmMainDesign::ActionLeftExecute() {
    MoveCurrent(-kMoveStepMm, 0);
}

void TFmMainDesign::ActionRightExecute() {
    MoveCurrent(kMoveStepMm, 0);
}

// The label and lock are tested before the dialog opens, so nobody is asked for a distance that
// could not be applied.
void TFmMainDesign::Space(void (TLabelPrint::*operation)(Length)) {
    if (!LabelPrint() || LabelPrint()->IsLock)
        return;
    TFmInputSpace dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The distance is read once, as the callback is created, and passed on as a Length.
    document_->Edit([operation, space = dialog.Space()](TLabelPrint& doc) { (doc.*operation)(space); });
}

void TFmMainDesign::ActionSpaceHExecute() {
    Space(&TLabelPrint::SetSpaceH);
}

void TFmMainDesign::ActionSpaceVExecute() {
    Space(&TLabelPrint::SetSpaceV);
}

// Goes through document_ like the edits, then refreshes the label, which now holds the restored
// state.
void TFmMainDesign::ActionUndoExecute() {
    document_->Undo();
    RefreshLabel();
}

void TFmMainDesign::ActionReDoExecute() {
    document_->Redo();
    RefreshLabel();
}

} // namespace zentrik
