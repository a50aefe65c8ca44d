/*
 * Drives the window that lists a label's content checks, and its edit dialog, through simulated
 * clicks and typing. The fixture seeds a label with two checks and hands its list to the window;
 * the tests then add, edit or delete rows and compare the label afterwards. Row changes stay in
 * the window's own table until ActionExit rebuilds label.CheckItems, so the label has to be read
 * after closing. A separate test needs no label and covers how a language file replaces the rule
 * remarks.
 */
#include "binding/editors/fm_label_check.h"
#include "binding/editors/template_edit.h"
#include "common/modal_answer.h"
#include "common/test_support.h"
#include "common/user_input.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "platform/mem_table_fields_model.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace zentrik;
using namespace zentrik::test;

namespace {

struct CheckRow {
    QString name;
    QString paraA;
    int rule = -1;
    QString minV;
    QString maxV;
};

class CheckEditors : public testing::Test {
protected:
    CheckEditors() {
        // The tests count on this order: Len is row 0 and Digits is row 1.
        Seed({"Len", "[#%p%#]", 0, "1", "9"});
        Seed({"Digits", "abc", 2, "", ""});
        // Cleared after seeding, so a later true can only come from what the windows did.
        label.IsModified = false;
        list.SetLabelPrint(&label);
        list.SetList(&label.CheckItems);
        list.show();
    }
    void Seed(const CheckRow& row) {
        auto check = std::make_unique<TLabelCheck>();
        check->Name = row.name;
        check->ParaA = row.paraA;
        // A negative rule is stored as an empty name; any other number indexes the rule table,
        // where 0 is Check_Length.
        check->CheckAction = row.rule < 0 ? QString() : CheckActionTable()[size_t(row.rule)].Name;
        check->MinV = row.minV;
        check->MaxV = row.maxV;
        label.CheckItems.push_back(std::move(check));
    }
    // Adds a row through the dialog; the refusal shown, or empty when the dialog closed with OK.
    QString Add(const CheckRow& row) {
        // Messages pile up over a test, so only a count above this one proves a new refusal. On
        // the second refused Add it is 1, and the new message makes it 2.
        const size_t shownBefore = messages.shown.size();
        QString refusal;
        AnswerModal<TFmLabelCheckEdit>([&](TFmLabelCheckEdit& w) {
            TypeOver(w.txtName, row.name);
            TypeOver(w.txtText->txtText, row.paraA);
            // Without a rule the combo is left alone, which also checks that a new row starts with
            // nothing chosen.
            if (row.rule < 0)
                EXPECT_EQ(w.cbCheckAction->currentIndex(), -1);
            else
                ChooseByMouse(w.cbCheckAction, row.rule);
            TypeOver(w.txtMinV, row.minV);
            TypeOver(w.txtMaxV, row.maxV);
            Click(w.ButtonOK);
            if (!w.isVisible())
                return;
            // The question mark marks a dialog that stayed open without any message, so it matches
            // neither a refusal text nor success.
            refusal = messages.shown.size() > shownBefore ? messages.shown.back().text : QStringLiteral("?");
            Click(w.ButtonCancel);
        });
        // The answer has to be in place before this click, because the modal dialog holds the call
        // until it closes. The lambda's references to locals stay valid for the same reason.
        ClickAction(list.ActionAdd);
        return refusal;
    }
    std::vector<QStringList> Stored() const {
        std::vector<QStringList> rows;
        for (const auto& c : label.CheckItems)
            rows.push_back({c->Name, c->CheckAction, c->ParaA, c->MinV, c->MaxV});
        return rows;
    }

    RecordedMessages messages;
    TLabelPrint label;
    TFmLabelCheckList list;
};

TEST_F(CheckEditors, RowsNeedANameAndAnOperand) {
    EXPECT_EQ(Add({"", "x", -1, "", ""}), QStringLiteral("名称不能为空"));
    EXPECT_EQ(Add({"N", "", -1, "", ""}), QStringLiteral("参数不能为空"));
    EXPECT_EQ(list.memItem.RecordCount(), 2);
    EXPECT_EQ(Add({"NoRule", "x", -1, "", ""}), "");
    EXPECT_EQ(Add({"Mod", "x", 5, "", "3"}), "");
    // Four rows stand in the window by now, but the label still holds the two seeded ones until
    // ActionExit.
    EXPECT_EQ(label.CheckItems.size(), 2u);
    ClickAction(list.ActionExit);
    ASSERT_EQ(label.CheckItems.size(), 4u);
    EXPECT_EQ(Stored()[2], (QStringList{"NoRule", "", "x", "", ""}));
    EXPECT_EQ(Stored()[3], (QStringList{"Mod", "Check_Mod10", "x", "", "3"}));
    EXPECT_TRUE(label.IsModified);
}

TEST_F(CheckEditors, ReturnInAFieldTakesTheRow) {
    AnswerModal<TFmLabelCheckEdit>([](TFmLabelCheckEdit& w) {
        TypeOver(w.txtName, "R");
        TypeOver(w.txtText->txtText, "x");
        TypeOver(w.txtMaxV, "7");
        PressReturn(w.txtMaxV);
        EXPECT_FALSE(w.isVisible());
        // Closes a dialog that wrongly stayed open, so that the test fails instead of hanging in
        // the modal loop.
        if (w.isVisible())
            Click(w.ButtonCancel);
    });
    ClickAction(list.ActionAdd);
    EXPECT_EQ(list.memItem.RecordCount(), 3);
}

TEST_F(CheckEditors, ClosingWithoutChangesRebuildsTheSameChecks) {
    const auto before = Stored();
    // Kept for its address only: closing replaces the check objects, so it must not be
    // dereferenced after ActionExit.
    const TLabelCheck* first = label.CheckItems[0].get();
    AnswerModal<TFmLabelCheckEdit>([](TFmLabelCheckEdit& w) {
        EXPECT_EQ(w.txtName->text(), "Len");
        EXPECT_EQ(w.cbCheckAction->currentData().toString(), "Check_Length");
        Click(w.ButtonOK);
    });
    // No row was clicked before; the dialog showing Len means that the first row is current on
    // opening.
    ClickAction(list.ActionEdit);
    ClickAction(list.ActionExit);
    EXPECT_EQ(Stored(), before);
    EXPECT_NE(label.CheckItems[0].get(), first);
    EXPECT_FALSE(label.IsModified);
}

TEST_F(CheckEditors, DeleteThenCloseRemovesTheCheck) {
    ClickRow(list.gridS, 1);
    ClickAction(list.ActionDel);
    ClickAction(list.ActionExit);
    ASSERT_EQ(label.CheckItems.size(), 1u);
    EXPECT_EQ(label.CheckItems[0]->Name, "Len");
    EXPECT_TRUE(label.IsModified);
}

TEST(CheckEditorTexts, RemarkItemsReplaceTheRuleRemarks) {
    test::TempProgramFolder folder;
    const QString file = folder.FilePath("lang.txt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language><FmLabelCheckList>"
              "<memActionREMARK><Item>Length</Item><Item>Value</Item></memActionREMARK>"
              "</FmLabelCheckList></Language>");
    out.close();
    TGLang language;
    language.LoadFile(file);
    // The window picks up its texts while it is constructed, so the global is swapped just around
    // that. It is restored before the first ASSERT, whose early return would otherwise leave it
    // pointing at a destroyed local.
    TGLang* previous = gLang;
    gLang = &language;
    TFmLabelCheckList window;
    gLang = previous;
    ASSERT_EQ(window.Actions().size(), 6u);
    EXPECT_EQ(window.Actions()[0].Remark, "Length");
    EXPECT_EQ(window.Actions()[1].Remark, "Value");
    // The file has two items for six rules. A rule beyond them gets an empty remark instead of its
    // built-in one, while its name is untouched.
    EXPECT_EQ(window.Actions()[5].Remark, "");
    EXPECT_EQ(window.Actions()[5].Name, "Check_Mod10");
    EXPECT_EQ(TFmLabelCheckList().Actions()[5].Remark, QStringLiteral("最后一位是不是Mod10校验位"));
}

} // namespace
