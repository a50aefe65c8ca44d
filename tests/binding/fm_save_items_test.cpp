#include "binding/editors/template_edit.h"
#include "binding/lists/fm_save_item_edit.h"
#include "binding/lists/fm_save_items.h"
#include "binding/pickers/list_pickers.h"
#include "common/modal_answer.h"
#include "common/test_support.h"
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
    }

    void AddItem(const std::function<void(TFmSaveItemEdit&)>& answer) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* edit = qobject_cast<TFmSaveItemEdit*>(QApplication::activeModalWidget());
            ASSERT_NE(edit, nullptr);
            answer(*edit);
            answered = true;
            if (edit->isVisible())
                edit->ButtonCancel->click();
        });
        window.ActionAdd->trigger();
        EXPECT_TRUE(answered);
    }

    TLabelPrint label;
    TFmSaveItems window;
};

TEST_F(FmSaveItemsTest, OffersThe28ColumnsAndKeepsTwoItemsOnOneColumn) {
    AddItem([](TFmSaveItemEdit& edit) {
        QStringList offered;
        for (int i = 0; i < edit.FieldNameName->count(); ++i)
            offered << edit.FieldNameName->itemText(i);
        ASSERT_EQ(offered.size(), 28);
        EXPECT_EQ(offered.mid(0, 3), QStringList({"SN_200", "FIELD_50_01", "FIELD_50_02"}));
        EXPECT_EQ(offered.mid(20, 3), QStringList({"FIELD_50_20", "FIELD_200_01", "FIELD_200_02"}));
        EXPECT_EQ(offered.mid(25), QStringList({"FIELD_200_05", "FIELD_500_01", "FIELD_500_02"}));
        edit.FieldNameName->setCurrentText("SN_200");
        edit.Caption->setText("again");
        edit.txtText->SetText("x");
        edit.ButtonOK->click();
    });
    window.ActionExit->trigger();
    ASSERT_EQ(label.SaveItems.size(), 2u);
    EXPECT_EQ(label.SaveItems[1]->FieldName, "SN_200");
    EXPECT_EQ(label.SaveItems[1]->Caption, "again");
    EXPECT_TRUE(label.IsModified);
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
         [] { AnswerModal<TFmParaSelect>([](TFmParaSelect& w) { w.btOK->click(); }); }, "A[#%p%#]B"},
        {&TTemplateEdit::btInsertSN,
         [] { AnswerModal<TFmSNSelect>([](TFmSNSelect& w) { w.btOK->click(); }); }, "A[#&S&#]B"},
        {&TTemplateEdit::btInsertPara,
         [] { AnswerModal<TFmParaSelect>([](TFmParaSelect& w) { w.btCancel->click(); }); }, "AB"},
    };
    for (const auto& c : cases) {
        AddItem([&](TFmSaveItemEdit& edit) {
            edit.FieldNameName->setCurrentText("FIELD_50_01");
            edit.txtText->SetText("AB");
            QTextCursor cursor = edit.txtText->txtText->textCursor();
            cursor.setPosition(1);
            edit.txtText->txtText->setTextCursor(cursor);
            c.answer();
            (edit.txtText->*c.button)->click();
            edit.ButtonOK->click();
        });
        EXPECT_EQ(label.SaveItems.size(), 1u);
        window.ActionExit->trigger();
        ASSERT_EQ(label.SaveItems.size(), 2u);
        EXPECT_EQ(label.SaveItems.back()->Text, c.text);
        label.SaveItems.pop_back();
        window.SetList(&label.SaveItems);
    }
}

TEST_F(FmSaveItemsTest, EmptyColumnRefusedAndCancelledRowDropped) {
    RecordedMessages messages;
    AddItem([](TFmSaveItemEdit& edit) {
        edit.Caption->setText("typed");
        edit.ButtonOK->click();
        EXPECT_TRUE(edit.isVisible());
    });
    EXPECT_EQ(messages.Texts(), QStringList{"字段名不能为空"});
    EXPECT_EQ(window.memItem.RecordCount(), 1);
}

TEST_F(FmSaveItemsTest, TableNameStoredTrimmedAndSqlRefused) {
    RecordedMessages messages;
    window.show();
    window.Edit_SaveTableName->setText("x; drop table y");
    window.ActionExit->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(messages.Texts(), QStringList{"数据表名称只能由字母、数字和下划线组成，且不能以数字开头"});
    EXPECT_EQ(label.SaveTableName, "Labels");
    EXPECT_FALSE(label.IsModified);
    window.Edit_SaveTableName->setText("  标签_1 ");
    window.ActionExit->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(label.SaveTableName, "标签_1");
    EXPECT_TRUE(label.IsModified);
}

TEST_F(FmSaveItemsTest, ClosingUnchangedLeavesTheLabelUnmodified) {
    window.ActionExit->trigger();
    EXPECT_EQ(label.SaveItems.size(), 1u);
    EXPECT_FALSE(label.IsModified);
}

} // namespace
