/*
 * Puts a property panel on each element page and ties it to the canvas and the document. A fill
 * callback hands the panel an item and refreshes its fields. Edits flow back as signals: the
 * canvas redraws or updates its ruler, and the controller commits the change. When the document
 * reports a change, the panel gets the chance to forget an element that is gone.
 */
#include "designer/panels/element_panels.h"

#include "binding/pickers/select_entries.h"
#include "designer/document_controller.h"
#include "designer/fm_main_design.h"
#include "designer/panels/fm_bar1d_prop.h"
#include "designer/panels/fm_bar2d_prop.h"
#include "designer/panels/fm_convert_prop.h"
#include "designer/panels/fm_grid_prop.h"
#include "designer/panels/fm_line_prop.h"
#include "designer/panels/fm_pic_prop.h"
#include "designer/panels/fm_rect_prop.h"
#include "designer/panels/fm_text_prop.h"

#include <QLayout>

namespace zentrik {

namespace {

// TItem must be the element class that belongs to kind: the fill casts to it, and an item of
// another class reaches the panel as null. The page owns the panel, while both lambdas keep a bare
// pointer to it, so they may run only as long as the page lives.
template <class TPanel, class TItem>
TPanel* CreatePanel(TFmMainDesign& main, TPanelKind kind, TMsgTarget target) {
    QWidget* page = main.PropertyHolder()->Page(kind);
    auto* panel = new TPanel(page);
    page->layout()->addWidget(panel);
    TLabelDesign* canvas = main.aDesigner;
    panel->OwnerDesigner = canvas;
    main.SetMsgTarget(target, [panel] { panel->UpdateMsg(); });
    QObject::connect(panel, &TPropPanel::InvalidateRequested, canvas, &TLabelDesign::Invalidate);
    QObject::connect(panel, &TPropPanel::UpdateRulerRequested, canvas, &TLabelDesign::UpdateRuler);
    QObject::connect(panel, &TPropPanel::Modified, main.Document(), &TDocumentController::CommitEdit);
    QObject::connect(main.Document(), &TDocumentController::changed, panel, &TPropPanel::ForgetGone);
    main.PropertyHolder()->SetPageFill(kind, [panel](TLabelPrint&, TLabelItem* item) {
        panel->SetOwnerObj(dynamic_cast<TItem*>(item));
        panel->UpdateShow();
    });
    return panel;
}

} // namespace

void CreateElementPanels(TFmMainDesign& main) {
    CreatePanel<TFmBar1DProp, TLabelBar1D>(main, TPanelKind::Bar1D, TMsgTarget::PanelBar1D);
    CreatePanel<TFmBar2DProp, TLabelBar2D>(main, TPanelKind::Bar2D, TMsgTarget::PanelBar2D);
    CreatePanel<TFmTextProp, TLabelText>(main, TPanelKind::Text, TMsgTarget::PanelText);
    auto* pic = CreatePanel<TFmPicProp, TLabelPic>(main, TPanelKind::Pic, TMsgTarget::PanelPic);
    // A cancelled pick becomes nullopt, so the panel can tell it from a chosen name that is empty.
    pic->SelectParaName = [](TLabelPrint& label) -> std::optional<QString> {
        const TPickResult pick = SelectParaName(label);
        if (pick.Cancelled)
            return std::nullopt;
        return pick.Text;
    };
    CreatePanel<TFmGridProp, TLabelGrid>(main, TPanelKind::Grid, TMsgTarget::PanelGrid);
    CreatePanel<TFmLineProp, TLabelLine>(main, TPanelKind::Line, TMsgTarget::PanelLine);
    CreatePanel<TFmRectProp, TLabelRect>(main, TPanelKind::Rect, TMsgTarget::PanelRect);
    CreatePanel<TFmConvertProp, TLabelConvert>(main, TPanelKind::Convert, TMsgTarget::PanelConvert);
}

} // namespace zentrik
