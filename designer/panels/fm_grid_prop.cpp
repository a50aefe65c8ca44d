/*
 * Builds the grid panel and carries edits between its fields and the TLabelGrid being shown.
 * ShowValues copies the element into the fields; the handlers set up in the constructor go the
 * other way, mostly through Change, whose callback reports whether anything was altered. Rows and
 * columns share the same helpers, told apart by a flag or by a pair of member pointers. The edits
 * ask for the same follow-up work, kRedraw.
 */
#include "designer/panels/fm_grid_prop.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace zentrik {

namespace {

// A changed grid affects both the drawing and the rulers, so the handlers below pass these flags
// together.
constexpr unsigned kRedraw = aInvalidate | aUpdateRuler;

// The name doubles as the object name, and the fixed width keeps the two step buttons narrow
// beside the number field.
QPushButton* StepButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedWidth(28);
    return button;
}

} // namespace

TFmGridProp::TFmGridProp(QWidget* parent) : TElementPanel(QStringLiteral("PropertyGrid"), parent) {
    auto* column = new QVBoxLayout(this);
    AddPosition(column);
    // A new width also concerns the columns, so the grid's own WidthChange is handed along with
    // the size; the height below does the same with HeightChange.
    OnApply(txtWidth,
            [this] { ApplySize(txtWidth, true, kRedraw, [](TLabelGrid& grid) { grid.WidthChange(); }); });
    OnApply(txtHeight,
            [this] { ApplySize(txtHeight, false, kRedraw, [](TLabelGrid& grid) { grid.HeightChange(); }); });
    QFormLayout* form = AddGroup(column, QStringLiteral("GroupOther"), QStringLiteral("其它"));
    txtLineWidthBorder =
        AddLengthRow(form, "txtLineWidthBorder", QStringLiteral("FrameWidth"), QStringLiteral("边框线粗"));
    txtLineWidthInner =
        AddLengthRow(form, "txtLineWidthInner", QStringLiteral("LineWidth"), QStringLiteral("表格线粗"));
    // A line width that is no number falls back to the thinnest line a printer shows reliably.
    const Length thinnest = Length::FromMm(0.1);
    OnApply(txtLineWidthBorder, [this, thinnest] {
        ApplyLength(txtLineWidthBorder, &TLabelGrid::LineWidthBorder, kRedraw, thinnest);
    });
    OnApply(txtLineWidthInner, [this, thinnest] {
        ApplyLength(txtLineWidthInner, &TLabelGrid::LineWidthInner, kRedraw, thinnest);
    });
    txtRowCnt = AddCount(form, true);
    txtColumnCnt = AddCount(form, false);
    txtRowHeights = AddList(form, true);
    txtColumnWidths = AddList(form, false);
    ckHasTop = AddBorder(form, "ckHasTop", QStringLiteral("FrameTop"), QStringLiteral("上边框"),
                         &TLabelGrid::HasTopLine);
    ckHasBottom = AddBorder(form, "ckHasBottom", QStringLiteral("FrameBottom"), QStringLiteral("下边框"),
                            &TLabelGrid::HasBottomLine);
    ckHasLeft = AddBorder(form, "ckHasLeft", QStringLiteral("FrameLeft"), QStringLiteral("左边框"),
                          &TLabelGrid::HasLeftLine);
    ckHasRight = AddBorder(form, "ckHasRight", QStringLiteral("FrameRight"), QStringLiteral("右边框"),
                           &TLabelGrid::HasRightLine);
    column->addStretch();
}

// Builds a number field with its plus and minus buttons for either rows or columns. The three
// controls end in SetCount, so typing and stepping obey the same lower limit.
TVecIntegerEdit* TFmGridProp::AddCount(QFormLayout* form, bool rows) {
    // Getter and setter are picked once here and copied into the handlers, which then need no
    // knowledge of whether they serve rows or columns.
    const TCounter counter = rows ? TCounter{&TLabelGrid::RowCnt, &TLabelGrid::SetRowCnt}
                                  : TCounter{&TLabelGrid::ColumnCnt, &TLabelGrid::SetColumnCnt};
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* edit = new TVecIntegerEdit(row);
    edit->setObjectName(rows ? QStringLiteral("txtRowCnt") : QStringLiteral("txtColumnCnt"));
    QPushButton* inc = StepButton(row, rows ? "btRowInc" : "btColInc", QStringLiteral("+"));
    QPushButton* dec = StepButton(row, rows ? "btRowDec" : "btColDec", QStringLiteral("-"));
    line->addWidget(edit);
    line->addWidget(inc);
    line->addWidget(dec);
    (rows ? btRowInc : btColInc) = inc;
    (rows ? btRowDec : btColDec) = dec;
    AddRow(form, rows ? QStringLiteral("Rows") : QStringLiteral("Cols"),
           rows ? QStringLiteral("行数") : QStringLiteral("列数"), row);
    AddEditable(edit);
    // Text that does not convert to a whole number counts as 1.
    OnApply(edit, [this, edit, counter] {
        bool ok = false;
        const int typed = edit->ToWhole(&ok);
        SetCount(counter, ok ? typed : 1);
    });
    // Steps start from the element's count at the time of the click, not from the text in the
    // field: with 4 rows stored, plus asks for 5.
    OnClick(inc, [this, counter] { SetCount(counter, (OwnerObj()->*counter.get)() + 1); });
    OnClick(dec, [this, counter] {
        const int count = (OwnerObj()->*counter.get)();
        if (count > 1)
            SetCount(counter, count - 1);
    });
    return edit;
}

void TFmGridProp::SetCount(const TCounter& counter, int value) {
    // A grid needs one row and one column at least; the step buttons stop there too.
    const int count = std::max(value, 1);
    // Takes the limited value into the change: typing 0 gives 1, and if the grid already has one
    // row the callback returns false without calling the setter.
    Change(
        [this, counter, count] {
            TLabelGrid& grid = *OwnerObj();
            if ((grid.*counter.get)() == count)
                return false;
            (grid.*counter.set)(count);
            return true;
        },
        kRedraw);
}

// Builds the text field for the row heights or the column widths; the element itself supplies and
// parses the list.
QLineEdit* TFmGridProp::AddList(QFormLayout* form, bool rows) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(rows ? QStringLiteral("txtRowHeights") : QStringLiteral("txtColumnWidths"));
    AddRow(form, rows ? QStringLiteral("RowHeights") : QStringLiteral("ColWidths"),
           rows ? QStringLiteral("行高") : QStringLiteral("列宽"), edit);
    AddEditable(edit);
    // The setters check every entry before they store any, so a list with a bad entry changes
    // nothing and the refill shows the element's list again.
    const auto apply = [this, edit, rows] {
        Change(
            [this, edit, rows] {
                TLabelGrid& grid = *OwnerObj();
                const QString text = edit->text();
                // Comparing with the element's own text first means that leaving the field
                // unedited does not set the list again.
                if (text == (rows ? grid.RowHeights() : grid.ColumnWidths()))
                    return false;
                rows ? grid.SetRowHeights(text) : grid.SetColumnWidths(text);
                return true;
            },
            kRedraw);
    };
    OnApplyText(edit, apply);
    return edit;
}

// The caption sits on the check box itself, so the row has no separate label and spans the form.
// The member pointer decides which border line the box switches.
QCheckBox* TFmGridProp::AddBorder(QFormLayout* form, const char* name, const QString& key,
                                  const QString& builtIn, bool TLabelGrid::*field) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QLatin1String(name));
    AddKey(key, builtIn, [box](const QString& text) { box->setText(text); });
    form->addRow(box);
    AddEditable(box);
    // Qt toggles a check box before it emits clicked, so isChecked here is the new state.
    OnClick(box, [this, box, field] {
        Change([this, box, field] { return Assign(OwnerObj()->*field, box->isChecked()); }, kRedraw);
    });
    return box;
}

// Needs an element to show, since the pointer is used unchecked. Setting a check box from code
// emits no clicked signal, so filling the boxes is not mistaken for a user's click.
void TFmGridProp::ShowValues() {
    const TLabelGrid* grid = OwnerObj();
    ShowPosition();
    txtLineWidthBorder->SetLength(grid->LineWidthBorder);
    txtLineWidthInner->SetLength(grid->LineWidthInner);
    txtRowCnt->SetWhole(grid->RowCnt());
    txtColumnCnt->SetWhole(grid->ColumnCnt());
    txtRowHeights->setText(grid->RowHeights());
    txtColumnWidths->setText(grid->ColumnWidths());
    ckHasTop->setChecked(grid->HasTopLine);
    ckHasBottom->setChecked(grid->HasBottomLine);
    ckHasLeft->setChecked(grid->HasLeftLine);
    ckHasRight->setChecked(grid->HasRightLine);
}

} // namespace zentrik
