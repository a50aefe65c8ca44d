#include "designer/document_controller.h"

#include "label/document/label_print.h"

namespace zentrik {

TDocumentController::TDocumentController(QObject* parent) : QObject(parent) {}

TDocumentController::~TDocumentController() = default;

void TDocumentController::Replace(std::unique_ptr<TLabelPrint> doc) {
    // The old document lives until the listeners have let go of it.
    std::unique_ptr<TLabelPrint> old = std::exchange(doc_, std::move(doc));
    emit changed();
    emit selectionChanged();
    EmitModifiedIfTurned();
}

void TDocumentController::NotifyChanged() {
    emit changed();
    EmitModifiedIfTurned();
}

void TDocumentController::NotifySelectionChanged() {
    emit selectionChanged();
}

void TDocumentController::EmitModifiedIfTurned() {
    const bool modified = doc_ && doc_->IsModified;
    if (modified == modified_)
        return;
    modified_ = modified;
    emit modifiedChanged(modified);
}

} // namespace zentrik
