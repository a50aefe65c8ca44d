/*
 * Drives the save-items list window and its modal edit window with simulated clicks and typing,
 * then checks what reaches the label. The fixture gives the window the label's own vector of
 * items, and AddItem opens the edit window while a queued routine answers it. New rows stay in the
 * window's table until ActionExit runs, so the tests trigger that action before they look for them
 * in label.SaveItems.
 */
#include "binding/editors/template_edit.h"
#include "binding/lists/fm_save_item_edit.h"
#include "binding/lists/fm_save_items.h"
#include "binding/pickers/list_pickers.h"
#include "common/modal_answer.h"
#include "common/test_support.h"
#include "common/user_input.h"
#include "label/document/label_print.h"
#include "label/settings/label_save_item.h"
#include "label/settings/label_sn.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

class FmSaveItemsTest : public testing::Test {
protected:
    FmSaveItemsTest() {
        label.SaveTableName = "Labels";
        label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "No.", "[#&S&#]"));
        window.SetLabelPrint(&label);
        window.SetList(&label.SaveItems);
        window.show();
    }

    // Queues the answer before the click, because the action returns only after the modal edit
    // window has closed. The zero timer fires inside that window's event loop, while the locals
    // captured by reference are still alive.
    void AddItem(const std::function<void(TFmSaveItemEdit&)>& answer) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* edit = qobject_cast<TFmSaveItemEdit*>(QApplication::activeModalWidget());
            // An ASSERT here leaves the lambda only; answered then stays false and the check after
            // the click fails as well.
            ASSERT_NE(edit, nullptr);
            answer(*edit);
            answered = true;
            // An answer that leaves the window open would keep the modal loop running for good, so
            // it is cancelled here.
            if (edit->isVisible())
                Click(edit->ButtonCancel);
        });
        ClickAction(window.ActionAdd);
        EXPECT_TRUE(answered);
    }

    // Declared before the window, so it is destroyed after the window that was given pointers to
    // it.
    TLabelPrint label;
    TFmSaveItems window;
};

TEST_F(FmSaveItemsTest, OffersThe28ColumnsAndKeepsTwoItemsOnOneColumn) {
    AddItem([](TFmSaveItemEdit& edit) {
        QStringList offered;
        for (int i = 0; i < edit.FieldNameName->count(); ++i)
            offered << edit.FieldNameName->itemText(i);
        // The sampled positions fit one SN_200, twenty FIELD_50, five FIELD_200 and two FIELD_500
        // names: 1 + 20 + 5 + 2 = 28. Index 20 is therefore FIELD_50_20 and index 25 is
        // FIELD_200_05.
        ASSERT_EQ(offered.size(), 28);
        EXPECT_EQ(offered.mid(0, 3), QStringList({"SN_200", "FIELD_50_01", "FIELD_50_02"}));
        EXPECT_EQ(offered.mid(20, 3), QStringList({"FIELD_50_20", "FIELD_200_01", "FIELD_200_02"}));
        EXPECT_EQ(offered.mid(25), QStringList({"FIELD_200_05", "FIELD_500_01", "FIELD_500_02"}));
        // The fixture's row already uses SN_200, so this makes the duplicate column.
        ChooseText(edit.FieldNameName, "SN_200");
        TypeOver(edit.Caption, "again");
        TypeOver(edit.txtText->txtText, "x");
        Click(edit.ButtonOK);
    });
    ClickAction(window.ActionExit);
    ASSERT_EQ(label.SaveItems.size(), 2u);
    EXPECT_EQ(label.SaveItems[1]->FieldName, "SN_200");
    EXPECT_EQ(label.SaveItems[1]->Caption, "again");
    EXPECT_TRUE(label.IsModified);
}

TEST_F(FmSaveItemsTest, ReturnInTheCaptionTakesTheItem) {
    AddItem([](TFmSaveItemEdit& edit) {
        ChooseText(edit.FieldNameName, "FIELD_50_02");
        TypeOver(edit.txtText->txtText, "x");
        // The caption is typed last because Return in it must close the window with the other
        // fields already filled.
        TypeOver(edit.Caption, "entered");
        PressReturn(edit.Caption);
        EXPECT_FALSE(edit.isVisible());
    });
    ClickAction(window.ActionExit);
    ASSERT_EQ(label.SaveItems.size(), 2u);
    EXPECT_EQ(label.SaveItems[1]->Caption, "entered");
}

TEST_F(FmSaveItemsTest, InsertButtonsPutTheirPlaceholderAtTheCaret) {
    label.AddPara(std::make_unique<TLabelPara>("p", "v", 0));
    label.AddSN(std::make_unique<TLabelSN>("S"));
    const struct {
        QPushButton* TTemplateEdit::*button;
        std::function<void()> answer;
        QString text;
    } cases[] = {
        {&TTemplateEdit::btInsertPara,
         [] { AnswerModal<TFmParaSelect>([](TFmParaSelect& w) { Click(w.btOK); }); }, "A[#%p%#]B"},
        {&TTemplateEdit::btInsertSN, [] { AnswerModal<TFmSNSelect>([](TFmSNSelect& w) { Click(w.btOK); }); },
         "A[#&S&#]B"},
        {&TTemplateEdit::btInsertPara,
         [] { AnswerModal<TFmParaSelect>([](TFmParaSelect& w) { Click(w.btCancel); }); }, "AB"},
    };
    for (const auto& c : cases) {
        AddItem([&](TFmSaveItemEdit& edit) {
            ChooseText(edit.FieldNameName, "FIELD_50_01", TChooseBy::Keys);
            TypeOver(edit.txtText->txtText, "AB");
            // Moves the caret from behind B to between A and B, which is where the placeholder has
            // to appear.
            QTest::keyClick(edit.txtText->txtText, Qt::Key_Left);
            // Has to come before the click: the click opens the selection window modally, so
            // nothing after it could answer.
            c.answer();
            Click(edit.txtText->*c.button);
            Click(edit.ButtonOK);
        });
        EXPECT_EQ(label.SaveItems.size(), 1u);
        ClickAction(window.ActionExit);
        ASSERT_EQ(label.SaveItems.size(), 2u);
        EXPECT_EQ(label.SaveItems.back()->Text, c.text);
        // Puts the label back to one item and reloads the list for the next case; the exit hid the
        // window, so it is shown again.
        label.SaveItems.pop_back();
        window.SetList(&label.SaveItems);
        window.show();
    }
}

TEST_F(FmSaveItemsTest, EmptyColumnRefusedAndCancelledRowDropped) {
    RecordedMessages messages;
    AddItem([](TFmSaveItemEdit& edit) {
        TypeOver(edit.Caption, "typed");
        Click(edit.ButtonOK);
        EXPECT_TRUE(edit.isVisible());
    });
    EXPECT_EQ(messages.Texts(), QStringList{"字段名不能为空"});
    // The refused OK left the edit window open and AddItem cancelled it, so only the fixture's row
    // remains.
    EXPECT_EQ(window.memItem.RecordCount(), 1);
}

TEST_F(FmSaveItemsTest, TableNameStoredTrimmedAndSqlRefused) {
    RecordedMessages messages;
    TypeOver(window.Edit_SaveTableName, "x; drop table y");
    ClickAction(window.ActionExit);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(messages.Texts(), QStringList{"数据表名称只能由字母、数字和下划线组成，且不能以数字开头"});
    EXPECT_EQ(label.SaveTableName, "Labels");
    EXPECT_FALSE(label.IsModified);
    // Blanks at the ends are cut off before storing, and letters outside ASCII are accepted, while
    // the semicolon and inner blanks above were refused without touching the label.
    TypeOver(window.Edit_SaveTableName, "  标签_1 ");
    ClickAction(window.ActionExit);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(label.SaveTableName, "标签_1");
    EXPECT_TRUE(label.IsModified);
}

TEST_F(FmSaveItemsTest, ClosingUnchangedLeavesTheLabelUnmodified) {
    ClickAction(window.ActionExit);
    EXPECT_EQ(label.SaveItems.size(), 1u);
    EXPECT_FALSE(label.IsModified);
}

} // namespace
