#include "designer/document_controller.h"

#include "label/document/label_print.h"

#include <algorithm>

namespace zentrik {

TDocumentController::TDocumentController(QObject* parent) : QObject(parent) {}

TDocumentController::TDocumentController(std::unique_ptr<TLabelPrint> doc, QObject* parent)
    : QObject(parent), doc_(std::move(doc)), modified_(doc_ && doc_->IsModified) {}

TDocumentController::~TDocumentController() = default;

std::unique_ptr<TLabelPrint> TDocumentController::Replace(std::unique_ptr<TLabelPrint> doc) {
    std::unique_ptr<TLabelPrint> old = std::exchange(doc_, std::move(doc));
    emit changed();
    emit selectionChanged();
    EmitModifiedIfTurned();
    EmitUndoState();
    return old;
}

void TDocumentController::Edit(const std::function<void(TLabelPrint&)>& edit) {
    if (!doc_)
        return;
    edit(*doc_);
    CommitEdit();
}

void TDocumentController::CommitEdit() {
    if (!doc_)
        return;
    RecordStep();
    EmitAfterEdit();
}

void TDocumentController::CommitUnheldEdit() {
    if (!doc_)
        return;
    TLabelPrint& doc = *doc_;
    doc.IsModified = true;
    if (doc.listPos >= 0 && doc.listPos < doc.listContent.size())
        doc.listContent[doc.listPos] = doc.SavePosToString();
    else
        doc.SaveCurState();
    EmitAfterEdit();
}

// The snapshot list holds the layout after each completed edit, the present one at listPos. A
// completed edit whose layout differs from it is pushed,
// so Undo never jumps over it; an edit that moved nothing (a font, a colour) is no step of its own.
void TDocumentController::RecordStep() {
    const TLabelPrint& doc = *doc_;
    const qsizetype at = std::max(doc.listPos, 0);
    if (at < doc.listContent.size() && doc.listContent[at] == doc.SavePosToString())
        return;
    doc_->SaveCurState();
}

void TDocumentController::NotifyChanged() {
    emit changed();
    EmitModifiedIfTurned();
}

void TDocumentController::Select(const std::function<void(TLabelPrint&)>& select) {
    if (!doc_)
        return;
    select(*doc_);
    emit selectionChanged();
}

void TDocumentController::NotifySelectionChanged() {
    emit selectionChanged();
}

bool TDocumentController::CanUndo() const {
    return doc_ && doc_->CanUnDo();
}

bool TDocumentController::CanRedo() const {
    return doc_ && doc_->CanReDo();
}

void TDocumentController::Undo() {
    if (!doc_)
        return;
    doc_->UnDo();
    DropRemovedCurrent();
    EmitAfterEdit();
    emit selectionChanged();
}

void TDocumentController::Redo() {
    if (!doc_)
        return;
    doc_->ReDo();
    DropRemovedCurrent();
    EmitAfterEdit();
    emit selectionChanged();
}

// A restore keeps the current element, also one it moved to the removed elements: the panels and
// commands would then act on an element the label no longer shows.
void TDocumentController::DropRemovedCurrent() {
    TLabelItem* current = doc_->CurPrintItem;
    if (!current)
        return;
    const auto& items = doc_->Items;
    const bool present = std::any_of(items.begin(), items.end(),
                                     [current](const auto& item) { return item.get() == current; });
    if (present)
        return;
    current->Selected = false;
    doc_->CurPrintItem = nullptr;
}

void TDocumentController::EmitAfterEdit() {
    emit changed();
    EmitModifiedIfTurned();
    EmitUndoState();
}

void TDocumentController::EmitModifiedIfTurned() {
    const bool modified = doc_ && doc_->IsModified;
    if (modified == modified_)
        return;
    modified_ = modified;
    emit modifiedChanged(modified);
}

void TDocumentController::EmitUndoState() {
    emit undoStateChanged(CanUndo(), CanRedo());
}

} // namespace zentrik
