/*
 * Builds the property panel of a shape and keeps its controls and the element in step. The
 * constructor creates the rows first and then binds them to fields of TLabelRect, since the
 * bindings take the control pointers and need them set. Edits travel from a control through its
 * binding into the element; ShowValues copies the element's fields back into the controls.
 */
#include "designer/panels/fm_rect_prop.h"

#include "designer/panels/style_icons.h"

#include <QCheckBox>

namespace zentrik {

TFmRectProp::TFmRectProp(QWidget* parent) : TElementPanel(QStringLiteral("PropertyShape"), parent) {
    auto* column = new QVBoxLayout(this);
    AddPosition(column);
    OnApply(txtWidth, [this] { ApplySize(txtWidth, true, aInvalidate | aUpdateRuler); });
    OnApply(txtHeight, [this] { ApplySize(txtHeight, false, aInvalidate | aUpdateRuler); });
    QFormLayout* form = AddGroup(column, QStringLiteral("GroupOther"), QStringLiteral("其它"));
    cmbShape = new TCloseUpCombo(this);
    cmbShape->setObjectName(QStringLiteral("cmbShape"));
    // The items have an icon and no text, and their position is the value stored: the third shape
    // has index 2, so RectShape becomes 2 and ShowIndex later selects by that same 2. Reordering
    // the icons would change what saved values mean.
    for (int i = 0; i < 3; ++i)
        cmbShape->addItem(ShapeIcon(i), QString());
    AddRow(form, QStringLiteral("Shape"), QStringLiteral("形状"), cmbShape);
    txtLineWidth = AddLengthRow(form, "txtLineWidth", QStringLiteral("LineWidth"), QStringLiteral("线粗"));
    cmbPenStyle = new TCloseUpCombo(this);
    cmbPenStyle->setObjectName(QStringLiteral("cmbPenStyle"));
    // Works like the shapes, with positions 0 to 4 standing for PenStyle.
    for (int i = 0; i < 5; ++i)
        cmbPenStyle->addItem(PenStyleIcon(i), QString());
    AddRow(form, QStringLiteral("LineStyle"), QStringLiteral("线型"), cmbPenStyle);
    txtRadius = AddLengthRow(form, "txtRadius", QStringLiteral("Radius"), QStringLiteral("圆角半径"));
    cbIsFill = new QCheckBox(this);
    cbIsFill->setObjectName(QStringLiteral("cbIsFill"));
    AddKey(QStringLiteral("IsFill"), QStringLiteral("填充"),
           [this](const QString& text) { cbIsFill->setText(text); });
    form->addRow(cbIsFill);
    AddEditable(cmbShape);
    AddEditable(cmbPenStyle);
    OnStrictLength(txtLineWidth, &TLabelRect::LineWidth, aInvalidate | aUpdateRuler);
    // A rounder corner or another shape stays inside the element, so the rulers keep their marks.
    OnStrictLength(txtRadius, &TLabelRect::Radius, aInvalidate);
    OnIndex(cmbPenStyle, &TLabelRect::PenStyle, aInvalidate | aUpdateRuler);
    OnIndex(cmbShape, &TLabelRect::RectShape, aInvalidate);
    // The fill is written from the box's state at the click, not by flipping the element's value,
    // so the two agree afterwards.
    OnClick(cbIsFill, [this] {
        Change([this] { return Assign(OwnerObj()->IsFill, cbIsFill->isChecked()); },
               aInvalidate | aUpdateRuler);
    });
    column->addStretch();
}

void TFmRectProp::ShowValues() {
    const TLabelRect* rect = OwnerObj();
    ShowPosition();
    txtLineWidth->SetLength(rect->LineWidth);
    ShowIndex(cmbPenStyle, rect->PenStyle);
    ShowIndex(cmbShape, rect->RectShape);
    txtRadius->SetLength(rect->Radius);
    cbIsFill->setChecked(rect->IsFill);
}

} // namespace zentrik
