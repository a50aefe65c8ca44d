/*
 * Tests the parameter list window: adding, editing, renaming, reordering and deleting a label's
 * parameters, and writing them back on close. The grid shows the table through a sorting proxy, so
 * a table row and a grid row may differ; helpers take table rows and Shown reads the grid. Modal
 * dialogs are answered from a timer queued before the action is clicked. A rename reaches the
 * placeholders elsewhere in the label as soon as it is accepted, while label.Paras is checked only
 * after ActionExit.
 */
#include "binding/lists/fm_para_edit.h"
#include "binding/lists/fm_para_rename.h"
#include "binding/lists/fm_paras.h"
#include "binding/lists/list_table_model.h"
#include "common/test_support.h"
#include "common/user_input.h"
#include "label/settings/label_para.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

class FmParasTest : public testing::Test {
protected:
    // The starting point of most tests: table rows 0, 1 and 2 are A, B and C with order numbers 1,
    // 2 and 3.
    FmParasTest() { Load({{"A", 1}, {"B", 2}, {"C", 3}}); }

    void Load(const std::vector<std::pair<QString, int>>& paras) {
        // Destroys the old parameters, so SetList has to follow to give the window the new ones.
        // Each value is the name in lower case.
        label.Paras.clear();
        for (const auto& [name, idx] : paras)
            label.Paras.push_back(std::make_unique<TLabelPara>(name, name.toLower(), idx));
        window.SetList(&label, &label.Paras);
        window.show();
    }

    // Clicks the grid's row that shows the table's row (the grid shows them in order).
    void ClickPara(int row) {
        // Row numbers of the table have to be mapped to the sorted grid: with A1, B99, C3 the
        // table's row 1 is B, which the grid shows last.
        ClickCell(window.viewS, window.sorted->mapFromSource(window.model->index(row, 0)));
    }

    // Runs an action whose modal window of type T the routine answers.
    template <class T> void WithModal(QAction* action, const std::function<void(T&)>& answer) {
        bool answered = false;
        // Queued before the click, because the action does not return until its dialog closes; the
        // timer then fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves just this lambda; answered stays false, and the check after
            // the action reports that too.
            ASSERT_NE(dialog, nullptr);
            answer(*dialog);
            answered = true;
            // A refused OK leaves the dialog open, and without this cancel the action would never
            // return.
            if (dialog->isVisible())
                Click(dialog->ButtonCancel);
        });
        ClickAction(action);
        EXPECT_TRUE(answered);
    }

    void Rename(int row, const QString& name) {
        ClickPara(row);
        WithModal<TFmParaRename>(window.ActionRename, [&](TFmParaRename& dialog) {
            TypeOver(dialog.Edit_NewName, name);
            Click(dialog.ButtonOK);
        });
    }

    // The names as the grid shows them, top to bottom, with their order numbers.
    QStringList Shown() const {
        QStringList shown;
        const auto* grid = window.viewS->model();
        for (int row = 0; row < grid->rowCount(); ++row)
            shown << grid->index(row, 1).data().toString() + grid->index(row, 0).data().toString();
        return shown;
    }

    // Column 1 of the current grid row, used to see whether the selection follows a moved
    // parameter.
    QString CurrentName() const { return window.viewS->currentIndex().siblingAtColumn(1).data().toString(); }

    TLabelPrint label;
    TFmParas window;
};

TEST_F(FmParasTest, AddProposesTheNextFreeNameAndOrder) {
    WithModal<TFmParaEdit>(window.ActionAdd, [](TFmParaEdit& edit) {
        EXPECT_EQ(edit.NAME->text(), "参数4");
        EXPECT_EQ(edit.VALUE->text(), "1234567890");
        Click(edit.ButtonOK);
    });
    // Three parameters with a highest order of 3 lead to the name 参数4 and the order 4.
    EXPECT_EQ(Shown().last(), "参数44");
    // Name and order now differ: two parameters lead to 参数3, while the highest order, 7, leads to
    // 8. The new row is therefore shown last, as 参数38.
    Load({{"参数4", 7}, {"B", 2}});
    WithModal<TFmParaEdit>(window.ActionAdd, [](TFmParaEdit& edit) {
        EXPECT_EQ(edit.NAME->text(), "参数3");
        Click(edit.ButtonOK);
    });
    EXPECT_EQ(Shown(), QStringList({"B2", "参数47", "参数38"}));
}

TEST_F(FmParasTest, AddRefusesEmptyAndTakenNamesAndCancelDrops) {
    RecordedMessages messages;
    WithModal<TFmParaEdit>(window.ActionAdd, [](TFmParaEdit& edit) {
        // Both names are tried in one dialog, which has to stay open after each refusal.
        for (const char* name : {"", "B"}) {
            TypeOver(edit.NAME, QString::fromUtf8(name));
            Click(edit.ButtonOK);
            EXPECT_TRUE(edit.isVisible());
        }
        Click(edit.ButtonCancel);
    });
    EXPECT_EQ(messages.Texts(), QStringList({"参数名称不能为空", "该参数名已存在"}));
    // Cancel also drops the row that was begun for the dialog, leaving the three loaded ones.
    EXPECT_EQ(window.memPara.RecordCount(), 3);
}

TEST_F(FmParasTest, EditChangesTheValueOnly) {
    ClickPara(1);
    WithModal<TFmParaEdit>(window.ActionEdit, [](TFmParaEdit& edit) {
        EXPECT_FALSE(edit.NAME->isEnabled());
        TypeOver(edit.VALUE, "new");
        Click(edit.ButtonOK);
    });
    // Closing is what carries the new value into the label and sets its modified flag.
    ClickAction(window.ActionExit);
    EXPECT_EQ(label.Paras[1]->Value, "new");
    EXPECT_TRUE(label.IsModified);
}

TEST_F(FmParasTest, RenameRefusals) {
    // Blanks around the new name do not count: two blanks are an empty name, and B with a blank on
    // each side is the old name again.
    const std::pair<const char*, const char*> cases[] = {{"  ", "参数名不能为空"},
                                                         {" B ", "新旧参数名相同"},
                                                         {"C", "该参数名已存在"},
                                                         {"B.1", "参数名含非法字符"}};
    for (const auto& [name, message] : cases) {
        // A fresh recorder for each case, so exactly one message has to appear per refusal.
        RecordedMessages messages;
        Rename(1, QString::fromUtf8(name));
        EXPECT_EQ(messages.Texts(), QStringList{QString::fromUtf8(message)});
    }
    EXPECT_EQ(Shown(), QStringList({"A1", "B2", "C3"}));
}

TEST_F(FmParasTest, RenameLooksAtTheListAsItStandsInTheWindow) {
    ClickPara(2);
    ClickAction(window.ActionDel);
    RecordedMessages messages;
    // C was deleted in the window just before, so its name is free again.
    Rename(1, "C");
    // The name B was given up by the previous rename, so A may become b; only the next rename
    // meets a name in use, the C in row 1.
    Rename(0, "b");
    Rename(0, "C");
    EXPECT_EQ(messages.Texts(), QStringList{"该参数名已存在"});
    EXPECT_EQ(Shown(), QStringList({"b1", "C2"}));
}

TEST_F(FmParasTest, RenameChangesEveryPlaceholder) {
    label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("FIELD_50_01", "a", "[#%B%#]"));
    label.ExpItems.push_back(std::make_unique<TLabelExp>());
    label.ExpItems.back()->ParaA = "[#%B%#]";
    // A change of case alone is a real rename: b is neither the same name nor taken by the row
    // itself. The placeholders below change without the window being closed.
    Rename(1, "b");
    EXPECT_EQ(label.SaveItems.front()->Text, "[#%b%#]");
    EXPECT_EQ(label.ExpItems.front()->ParaA, "[#%b%#]");
    EXPECT_EQ(Shown(), QStringList({"A1", "b2", "C3"}));
}

TEST_F(FmParasTest, UpAndDownSwapWithTheNeighbourInOrder) {
    struct Case {
        std::vector<std::pair<QString, int>> paras;
        int row;
        QAction* action;
        QStringList shown;
        QString current;
    };
    // The two order numbers are exchanged, never renumbered: with 2, 5, 9, moving C up gives C5
    // and B9. In the third case B has 99 and is shown last, so its upper neighbour is C and not A.
    // At either end nothing moves.
    const Case cases[] = {
        {{{"A", 1}, {"B", 2}, {"C", 3}}, 1, window.ActionUp, {"B1", "A2", "C3"}, "B"},
        {{{"A", 1}, {"B", 2}, {"C", 3}}, 1, window.ActionDown, {"A1", "C2", "B3"}, "B"},
        {{{"A", 1}, {"B", 99}, {"C", 3}}, 1, window.ActionUp, {"A1", "B3", "C99"}, "B"},
        {{{"A", 2}, {"B", 5}, {"C", 9}}, 2, window.ActionUp, {"A2", "C5", "B9"}, "C"},
        {{{"A", 1}, {"B", 2}, {"C", 3}}, 0, window.ActionUp, {"A1", "B2", "C3"}, "A"},
        {{{"A", 1}, {"B", 2}, {"C", 3}}, 2, window.ActionDown, {"A1", "B2", "C3"}, "C"},
    };
    for (const Case& c : cases) {
        Load(c.paras);
        ClickPara(c.row);
        ClickAction(c.action);
        EXPECT_EQ(Shown(), c.shown);
        // The moved parameter stays current, so repeated clicks would keep moving the same one.
        EXPECT_EQ(CurrentName(), c.current);
    }
}

TEST_F(FmParasTest, DeleteRefusesAUsedParameter) {
    label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("FIELD_50_01", "a", "[#%B%#]"));
    RecordedMessages messages;
    ClickPara(1);
    ClickAction(window.ActionDel);
    EXPECT_EQ(messages.Texts(), QStringList{"参数已被使用,不能删除"});
    EXPECT_EQ(window.memPara.RecordCount(), 3);
}

// A content check or an expression's last operand is as much a use as an element's content.
TEST_F(FmParasTest, DeleteRefusesAParameterUsedOnlyInACheckOrALaterOperand) {
    label.CheckItems.push_back(std::make_unique<TLabelCheck>());
    label.CheckItems.back()->ParaA = "[#%A%#]";
    label.ExpItems.push_back(std::make_unique<TLabelExp>());
    // The placeholder sits behind other text and in the third operand, so the search has to look
    // inside every operand rather than compare whole ones.
    label.ExpItems.back()->ParaC = "x[#%B%#]";
    RecordedMessages messages;
    for (const int row : {0, 1}) {
        ClickPara(row);
        ClickAction(window.ActionDel);
    }
    EXPECT_EQ(messages.Texts(), (QStringList{"参数已被使用,不能删除", "参数已被使用,不能删除"}));
    EXPECT_EQ(window.memPara.RecordCount(), 3);
}

TEST_F(FmParasTest, ClosingRebuildsTheListInRowOrder) {
    ClickPara(2);
    ClickAction(window.ActionUp);
    ClickAction(window.ActionExit);
    ASSERT_EQ(label.Paras.size(), 3u);
    // The label's list keeps the table's order, not the grid's: B stays at index 1 although its
    // order number is now 3 and C's is 2.
    EXPECT_EQ(label.Paras[1]->Name, "B");
    EXPECT_EQ(label.Paras[1]->Idx, 3);
    EXPECT_EQ(label.Paras[2]->Idx, 2);
    EXPECT_TRUE(label.IsModified);
    label.IsModified = false;
    // A second window opened on the reordered list and closed untouched must not mark the label as
    // changed.
    TFmParas unchanged;
    unchanged.SetList(&label, &label.Paras);
    unchanged.show();
    ClickAction(unchanged.ActionExit);
    EXPECT_FALSE(label.IsModified);
}

} // namespace
