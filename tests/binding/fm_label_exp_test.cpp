/*
 * Exercises the window that lists a label's expressions and its edit dialog, above all the refusal
 * of references that lead back to the expression being edited. Tests seed label.ExpItems directly
 * or add rows through the dialog, then look expressions up by name in the label. A row accepted
 * with OK can be read from the label at once, whereas a deleted row leaves it only on ActionExit.
 * Seeding has to come before Open, which hands the list to the window. The last test covers a
 * combo box helper by itself.
 */
#include "binding/editors/fm_label_exp.h"
#include "binding/editors/template_edit.h"
#include "common/modal_answer.h"
#include "common/test_support.h"
#include "common/user_input.h"
#include "label/document/label_print.h"
#include "platform/mem_table_fields_model.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace zentrik;
using namespace zentrik::test;

namespace {

const QString kCycle = QStringLiteral("不能回环引用");

// Builds the placeholder by which one operand refers to another expression: Ref("A") gives
// [#?A?#].
QString Ref(const QString& name) {
    return "[#?" + name + "?#]";
}

class ExpressionEditors : public testing::Test {
protected:
    void Open() {
        list = std::make_unique<TFmLabelExpList>();
        list->SetLabelPrint(&label);
        list->SetList(&label.ExpItems);
        list->show();
    }
    // Stores SonExps just as given, bypassing the dialog, so a test can start from a list that is
    // empty or stale.
    void Seed(const QString& name, const QString& paraA, const QString& sonExps = QString()) {
        auto exp = std::make_unique<TLabelExp>();
        exp->Name = name;
        exp->ParaA = paraA;
        exp->SonExps = sonExps;
        label.ExpItems.push_back(std::move(exp));
    }

    // Runs the edit dialog of an add (row < 0) or of a row's edit; refused tells whether OK was
    // refused (the dialog is then cancelled after the check that it stayed open).
    QString Edit(int row, const QString& name, const QString& paraA) {
        const size_t shownBefore = messages.shown.size();
        QString refusal;
        AnswerModal<TFmLabelExpEdit>([&](TFmLabelExpEdit& w) {
            // A null name leaves the field as it is, while an empty one is typed over it. Add("",
            // "1") can therefore test the empty name and Edit(0, QString(), ...) keeps the old
            // one.
            if (!name.isNull())
                TypeOver(w.txtName, name);
            TypeOver(w.txtText->txtText, paraA);
            // Item 0 is CheckSum_Mod10, so each row accepted through this helper carries that
            // action.
            ChooseByMouse(w.cbCacuAction, 0);
            Click(w.ButtonOK);
            if (!w.isVisible())
                return;
            refusal = messages.shown.size() > shownBefore ? messages.shown.back().text : QStringLiteral("?");
            Click(w.ButtonCancel);
        });
        if (row < 0) {
            ClickAction(list->ActionAdd);
        } else {
            // The row has to be clicked first, because ActionEdit works on the current one.
            ClickRow(list->gridS, row);
            ClickAction(list->ActionEdit);
        }
        return refusal;
    }
    QString Add(const QString& name, const QString& paraA) { return Edit(-1, name, paraA); }
    const TLabelExp& Exp(const QString& name) const {
        for (const auto& exp : label.ExpItems)
            if (exp->Name == name)
                return *exp;
        // Static because a reference is returned; after the recorded failure the caller goes on
        // with this blank expression instead of a dangling one.
        static const TLabelExp none;
        ADD_FAILURE() << "no expression " << name.toStdString();
        return none;
    }

    RecordedMessages messages;
    TLabelPrint label;
    std::unique_ptr<TFmLabelExpList> list;
};

TEST_F(ExpressionEditors, EveryCycleIsRefusedWithTheDialogOpen) {
    Open();
    // Refused although no S exists yet: the name typed in the dialog counts as part of the chain.
    EXPECT_EQ(Add("S", Ref("S")), kCycle);
    // A reference finds its name regardless of case, so s closes the circle on S as well.
    EXPECT_EQ(Add("S", Ref("s")), kCycle);
    EXPECT_EQ(Add("A", "1"), "");
    EXPECT_EQ(Add("B", Ref("A")), "");
    // B already refers to A, so A referring to B would make a circle of two.
    EXPECT_EQ(Edit(0, QString(), Ref("B")), kCycle);
    EXPECT_EQ(Add("C", "2"), "");
    EXPECT_EQ(Edit(0, QString(), Ref("C")), "");
    // C -> B -> A -> C, although B's stored list names A only.
    EXPECT_EQ(Exp("B").SonExps, "A");
    // Row 2 is C. Trusting B's stored list would find only A and miss that A now leads to C, so
    // the operands themselves have to be followed.
    EXPECT_EQ(Edit(2, QString(), Ref("B")), kCycle);
    // A refused edit leaves the stored operand alone: C keeps 2, and A keeps its last accepted
    // reference.
    EXPECT_EQ(Exp("C").ParaA, "2");
    EXPECT_EQ(Exp("A").ParaA, Ref("C"));
}

TEST_F(ExpressionEditors, LongChainIsFollowedToItsEnd) {
    const int n = 300;
    // Each expression refers to the next, E0 to E1 and so on to E299, which holds plain text.
    // SonExps is left empty, so the chain can be found only through the operands.
    for (int i = 0; i < n; ++i)
        Seed("E" + QString::number(i), i + 1 < n ? Ref("E" + QString::number(i + 1)) : "x");
    Open();
    // The last link pointing back to the first closes a ring of 300, which is noticed only if the
    // search has no shorter depth limit.
    EXPECT_EQ(Edit(n - 1, QString(), Ref("E0")), kCycle);
    EXPECT_EQ(Edit(n - 1, QString(), "y"), "");
    EXPECT_EQ(Exp("E0").ParaA, Ref("E1"));
    EXPECT_EQ(Add("Top", Ref("E0")).toStdString(), "");
    // Top names E0 alone, yet its list holds all 300 names, with the deepest ones first and E0
    // last.
    EXPECT_EQ(Exp("Top").SonExps.split(';').size(), n);
    EXPECT_TRUE(Exp("Top").SonExps.endsWith("E1;E0"));
}

TEST_F(ExpressionEditors, DependenciesComeBeforeTheNamesThemselves) {
    Seed("X", "1");
    Seed("A", Ref("X"), "X");
    Seed("B", Ref("X") + Ref("Y"), "X;Y");
    Seed("Y", "2");
    Open();
    EXPECT_EQ(Add("C", Ref("A") + Ref("b") + Ref("A")), "");
    // A brings in X, and b brings in X and Y, so X;Y come first, followed by the names used
    // directly. The repeated A and X appear once, and b keeps the spelling of the operand although
    // the expression is called B.
    EXPECT_EQ(Exp("C").SonExps, "X;Y;A;b");
}

TEST_F(ExpressionEditors, NamesRequiredButBlanksKept) {
    Open();
    EXPECT_EQ(Add("", "1"), QStringLiteral("名称不能为空"));
    // Two blanks count as a name and are stored untrimmed; only a truly empty name is refused.
    EXPECT_EQ(Add("  ", "1"), "");
    ClickAction(list->ActionExit);
    ASSERT_EQ(label.ExpItems.size(), 1u);
    EXPECT_EQ(label.ExpItems[0]->Name, "  ");
    EXPECT_EQ(label.ExpItems[0]->CacuAction, "CheckSum_Mod10");
    EXPECT_TRUE(label.IsModified);
}

TEST_F(ExpressionEditors, AnAddedRowIsEvaluatedAndACancelledOneDropped) {
    Open();
    EXPECT_EQ(Add("M", "12345"), "");
    // The check digit of 12345 with weights 3 and 1 from the right: 15 + 4 + 9 + 2 + 3 = 33, and 7
    // more reach 40. The value is there without closing the list.
    EXPECT_EQ(Exp("M").Value, "7");
    AnswerModal<TFmLabelExpEdit>([](TFmLabelExpEdit& w) {
        TypeOver(w.txtName, "Gone");
        Click(w.ButtonCancel);
    });
    ClickAction(list->ActionAdd);
    // Only M remains: the row begun for the cancelled dialog is in neither the table nor the
    // label.
    EXPECT_EQ(list->memItem.RecordCount(), 1);
    EXPECT_EQ(label.ExpItems.size(), 1u);
}

TEST_F(ExpressionEditors, ReturnInTheNameTakesTheRow) {
    Open();
    AnswerModal<TFmLabelExpEdit>([](TFmLabelExpEdit& w) {
        TypeOver(w.txtText->txtText, "1");
        // The name is typed last so that the focus is already in the field where Return is
        // pressed.
        TypeOver(w.txtName, "R");
        PressReturn(w.txtName);
        EXPECT_FALSE(w.isVisible());
        if (w.isVisible())
            Click(w.ButtonCancel);
    });
    ClickAction(list->ActionAdd);
    EXPECT_EQ(Exp("R").ParaA, "1");
}

TEST_F(ExpressionEditors, AnOperandThatFailsToEvaluateIsShownAndKept) {
    Open();
    // The empty result means that OK closed the dialog; the failed evaluation shows up in the
    // message count below instead.
    EXPECT_EQ(Add("F", "[#(NoSuchField)#]"), "");
    EXPECT_EQ(Exp("F").ParaA, "[#(NoSuchField)#]");
    EXPECT_EQ(messages.Texts().size(), 1);
    EXPECT_EQ(list->memItem.RecordCount(), 1);
}

TEST_F(ExpressionEditors, DeletedRowIsGoneAfterClosing) {
    Seed("A", "1");
    Seed("B", "2");
    Open();
    EXPECT_FALSE(label.IsModified);
    ClickRow(list->gridS, 0);
    ClickAction(list->ActionDel);
    // Deleting touches the window's table first; the label keeps both expressions until
    // ActionExit.
    EXPECT_EQ(label.ExpItems.size(), 2u);
    ClickAction(list->ActionExit);
    ASSERT_EQ(label.ExpItems.size(), 1u);
    EXPECT_EQ(label.ExpItems[0]->Name, "B");
    EXPECT_TRUE(label.IsModified);
    // The same window is reopened without another SetList. Row 0 is now B, and deleting this last
    // row must disable both actions that need a current one.
    list->show();
    ClickRow(list->gridS, 0);
    ClickAction(list->ActionDel);
    EXPECT_FALSE(list->ActionDel->isEnabled());
    EXPECT_FALSE(list->ActionEdit->isEnabled());
}

TEST_F(ExpressionEditors, LongOperandsComeBackUnchangedInTheSavedLabel) {
    Seed("A", QString(2000, u'甲'));
    label.ExpItems[0]->ParaB = QString(2000, u'b');
    label.ExpItems[0]->ParaC = QString(2000, u'c');
    label.ExpItems[0]->SonExps = QString(300, u's');
    // Seeding is finished, so the flag now tells whether opening and closing alone counts as a
    // change.
    label.IsModified = false;
    Open();
    ClickAction(list->ActionExit);
    EXPECT_FALSE(label.IsModified);
    TLabelPrint reloaded;
    // Saving and loading after the pass through the window shows that neither step cuts an operand
    // or the dependency list.
    reloaded.LoadFromString(label.SaveToString());
    ASSERT_EQ(reloaded.ExpItems.size(), 1u);
    EXPECT_EQ(reloaded.ExpItems[0]->ParaA, QString(2000, u'甲'));
    EXPECT_EQ(reloaded.ExpItems[0]->ParaB, QString(2000, u'b'));
    EXPECT_EQ(reloaded.ExpItems[0]->ParaC, QString(2000, u'c'));
    EXPECT_EQ(reloaded.ExpItems[0]->SonExps, QString(300, u's'));
}

} // namespace

TEST(KeptChoice, AStoredNameTheListLacksIsKeptUntilAnItemIsChosen) {
    QComboBox combo;
    combo.addItem("Sum", "SUM");
    combo.addItem("Difference", "SUB");
    TKeptChoice choice(&combo);
    // The order matters: SUB selects item 1 first, so the unknown FUTURE has to bring the combo
    // back to no selection. Name still returns the stored text, so an unknown name survives being
    // shown.
    const struct {
        QString shown;
        int index;
    } cases[] = {{"SUB", 1}, {"FUTURE", -1}, {"", -1}};
    for (const auto& c : cases) {
        choice.Show(c.shown);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.shown.toStdString();
        EXPECT_EQ(choice.Name(), c.shown) << c.shown.toStdString();
    }
    combo.show();
    ChooseByKeys(&combo, 0);
    // Choosing an item by hand replaces the kept name with that item's data.
    EXPECT_EQ(choice.Name(), "SUM");
}
