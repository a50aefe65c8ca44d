#include "binding/editors/fm_label_check.h"
#include "binding/editors/fm_label_exp.h"
#include "designer/document_controller.h"
#include "designer/fm_main_design.h"
#include "label/document/label_print.h"
#include "platform/exception.h"
#include "platform/user_message.h"

namespace zentrik {

namespace {

// The lists change the label's expressions or checks: the label is evaluated and drawn again,
// and a modified flag the list set reaches everything that shows it.
void AfterLabelList(TFmMainDesign& window) {
    SendMainFormMessage(UM_REFRESHLABEL);
    window.Document()->CommitEdit();
}

} // namespace

void TFmMainDesign::ActionExpExecute() {
    if (!LabelPrint())
        throw Exception(sMsgLabelNoCreate);
    EditLabelExps(*LabelPrint(), this);
    AfterLabelList(*this);
}

void TFmMainDesign::ActionCheckExecute() {
    if (!LabelPrint())
        throw Exception(sMsgLabelNoCreate);
    EditLabelChecks(*LabelPrint(), this);
    AfterLabelList(*this);
}

} // namespace zentrik
