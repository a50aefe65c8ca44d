/*
 * Drives the scan strategy dialog with simulated clicks and keys against a label held in memory.
 * Each test loads parts through the fixture's Open, acts on the dialog, then checks either the
 * table's cells or the label's own strategy, which shows whether an edit stayed in the dialog or
 * reached the label.
 */
#include "binding/scan/fm_scan_strategy.h"
#include "common/combo_popup.h"
#include "common/test_support.h"
#include "label/document/label_print.h"
#include "user_gestures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace zentrik::test {

namespace {

class ScanStrategyTest : public ::testing::Test {
protected:
    ScanStrategyTest() {
        label.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("Lot"), QString(), 0));
        label.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("Qty"), QString(), 1));
        dialog.show();
    }

    void Open(const std::vector<TLabelScanStrategyItem>& items) {
        // The items go into the label's strategy before SetData, because the dialog is handed that
        // same strategy object.
        label.LabelScanStrategy->StrategyItems = items;
        dialog.SetData(label.LabelScanStrategy.get(), &label);
    }

    QStringList Column(int column) const {
        QStringList cells;
        for (int row = 0; row < dialog.viewM->rowCount(); ++row)
            cells << dialog.viewM->item(row, column)->text();
        return cells;
    }

    // Declared before the dialog and so destroyed after it, since the dialog is given pointers
    // into this label.
    TLabelPrint label;
    TFmScanStrategy dialog;
};

} // namespace

TEST_F(ScanStrategyTest, AddNumbersAfterTheLastRow) {
    struct Case {
        std::vector<TLabelScanStrategyItem> items;
        QString added;
    };
    // An empty table starts at 1; otherwise the last row's number counts, not the row count: three
    // rows ending in 7 give 8, not 4.
    const std::vector<Case> cases = {
        {{}, "1"},
        {{{1, 3, "Lot"}, {2, 4, "Qty"}, {7, 1, ""}}, "8"},
    };
    for (const Case& c : cases) {
        Open(c.items);
        ClickAction(dialog.ActionAdd);
        EXPECT_EQ(Column(0).last(), c.added);
        EXPECT_EQ(Column(1).last(), "10");
        EXPECT_EQ(Column(2).last(), "");
    }
}

TEST_F(ScanStrategyTest, SaveRenumbersThePartsInRowOrderAndMarksTheLabelModified) {
    // The numbers are out of order on purpose: the rows keep their loaded order, so Qty goes from
    // 3 to 1, Lot from 1 to 2 and the last part from 2 to 3. Its name matches no parameter of the
    // label, yet it is saved as written.
    Open({{3, 5, "Qty"}, {1, 2, "Lot"}, {2, 7, "free text"}});
    EXPECT_EQ(dialog.ParaNames(), (QStringList{"Lot", "Qty"}));
    Tick(dialog.Check_Enable, true);
    ChooseByMouse(dialog.Combo_DivideStyle, 1);
    ChooseByKeys(dialog.Combo_DivideSeparator, 2);
    TypeOverAndLeave(dialog.Edit_DivideCnt, "3");
    ClickAction(dialog.ActionSave);
    const TLabelScanStrategy& saved = *label.LabelScanStrategy;
    ASSERT_EQ(saved.StrategyItems.size(), 3u);
    QStringList parts;
    for (const TLabelScanStrategyItem& item : saved.StrategyItems)
        parts << QStringLiteral("%1:%2:%3").arg(item.Idx).arg(item.Len).arg(item.ParaName);
    EXPECT_EQ(parts, (QStringList{"1:5:Qty", "2:2:Lot", "3:7:free text"}));
    EXPECT_TRUE(saved.Enable);
    EXPECT_EQ(saved.DivideCnt, 3);
    EXPECT_EQ(saved.DivideStyle, 1);
    EXPECT_EQ(saved.DivideSeparator, 2);
    EXPECT_TRUE(label.IsModified);
    // Whitespace between tags is removed so that the match does not depend on the file's
    // indentation.
    const QString file = label.SaveToString().replace(QRegularExpression(">\\s+<"), "><");
    EXPECT_TRUE(file.contains("<LabelScanStrategy><Enable>1</Enable><DivideCnt>3</DivideCnt><DivideStyle>1</"
                              "DivideStyle><DivideSeparator>2</DivideSeparator><StrategyItems><"
                              "TLabelScanStrategyItem><Idx>1</Idx><Len>5</Len><ParaName>Qty</ParaName></"
                              "TLabelScanStrategyItem>"))
        << file.toStdString();
}

TEST_F(ScanStrategyTest, SavingUnchangedLeavesTheLabelUnmodified) {
    // The single part is already number 1, so renumbering on save changes nothing.
    Open({{1, 2, "Lot"}});
    ClickAction(dialog.ActionSave);
    EXPECT_FALSE(label.IsModified);
}

TEST_F(ScanStrategyTest, CancelAfterDeletesChangesNothing) {
    Open({{1, 2, "Lot"}, {2, 3, "Qty"}});
    // Two rows but three clicks: the last one deletes from an empty table and must do no harm.
    for (int click = 0; click < 3; ++click)
        ClickAction(dialog.ActionDelete);
    EXPECT_EQ(dialog.viewM->rowCount(), 0);
    ClickAction(dialog.ActionCancel);
    // Deleting took rows from the table only; both parts are still in the label.
    EXPECT_EQ(label.LabelScanStrategy->StrategyItems.size(), 2u);
    EXPECT_FALSE(label.IsModified);
}

} // namespace zentrik::test
