#pragma once

#include "designer/panels/element_panel.h"
#include "label/elements/label_grid.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zentrik {

// The panel of a table grid: position and size, the two line widths, the row and column counts
// (typed or stepped), the row-height and column-width lists and the four border lines.
class TFmGridProp : public TElementPanel<TLabelGrid> {
    Q_OBJECT
public:
    explicit TFmGridProp(QWidget* parent = nullptr);

    TVecCurrenceEdit* txtLineWidthBorder = nullptr;
    TVecCurrenceEdit* txtLineWidthInner = nullptr;
    TVecIntegerEdit* txtRowCnt = nullptr;
    TVecIntegerEdit* txtColumnCnt = nullptr;
    QPushButton* btRowInc = nullptr;
    QPushButton* btRowDec = nullptr;
    QPushButton* btColInc = nullptr;
    QPushButton* btColDec = nullptr;
    QLineEdit* txtRowHeights = nullptr;
    QLineEdit* txtColumnWidths = nullptr;
    QCheckBox* ckHasTop = nullptr;
    QCheckBox* ckHasBottom = nullptr;
    QCheckBox* ckHasLeft = nullptr;
    QCheckBox* ckHasRight = nullptr;

protected:
    void ShowValues() override;

private:
    struct TCounter {
        int (TLabelGrid::*get)() const;
        void (TLabelGrid::*set)(int);
    };
    TVecIntegerEdit* AddCount(QFormLayout* form, bool rows);
    void SetCount(const TCounter& counter, int value);
    QLineEdit* AddList(QFormLayout* form, bool rows);
    QCheckBox* AddBorder(QFormLayout* form, const char* name, const QString& key, const QString& builtIn,
                         bool TLabelGrid::*field);
};

} // namespace zentrik
