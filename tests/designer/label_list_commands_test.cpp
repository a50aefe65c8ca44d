/*
 * Drives the designer's expression-list and check-list commands through the real main window and
 * looks at what they leave on the label. Each test starts the program, prepares the label or
 * removes it, then triggers commands by action name. Where a modal list is expected, its answer is
 * arranged before the trigger, since the command does not return until the dialog closes. An event
 * filter on the main window counts refresh requests.
 */
#include "binding/editors/fm_label_check.h"
#include "binding/editors/fm_label_exp.h"
#include "common/modal_answer.h"
#include "common/test_support.h"
#include "designer/dialog_fixture.h"
#include "designer/document_controller.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "designer/start_up.h"
#include "label/document/label_print.h"
#include "platform/mem_table_fields_model.h"
#include "platform/user_message.h"

#include <QAction>
#include <QSignalSpy>
#include <QTableView>
#include <optional>

using namespace zentrik;
using namespace zentrik::test;

namespace {

class RefreshCounter : public QObject {
public:
    int count = 0;

protected:
    // Returning false lets the window still handle each event, so counting does not suppress the
    // refresh itself.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == UserMessageType(UM_REFRESHLABEL))
            ++count;
        return false;
    }
};

class LabelListCommands : public testing::Test {
protected:
    TFmMainDesign& Start() {
        startUp.emplace();
        startUp->CreateWindows({});
        TFmMainDesign& main = *startUp->MainWindow();
        main.installEventFilter(&refreshes);
        return main;
    }
    // Destroys the windows while the filter, recorded messages and temporary folder they may use
    // still exist.
    void TearDown() override { startUp.reset(); }
    void Trigger(TFmMainDesign& main, const char* name) { test::ClickCommand(main.Action(name)); }

    TempProgramFolder folder;
    RecordedMessages messages;
    RefreshCounter refreshes;
    std::optional<TStartUp> startUp;
};

TEST_F(LabelListCommands, TheExpressionListEditsTheLabelAndRefreshesIt) {
    TFmMainDesign& main = Start();
    TLabelPrint& label = *main.LabelPrint();
    for (const char* name : {"A", "B"}) {
        label.ExpItems.push_back(std::make_unique<TLabelExp>());
        label.ExpItems.back()->Name = name;
        label.ExpItems.back()->CacuAction = "CheckSum_Mod10";
        label.ExpItems.back()->ParaA = "12345";
    }
    // Clears the flag so that a true value afterwards can only come from the command.
    label.IsModified = false;
    QSignalSpy modified(main.Document(), &TDocumentController::modifiedChanged);
    AnswerModal<TFmLabelExpList>([&label](TFmLabelExpList& list) {
        EXPECT_EQ(list.memItem.RecordCount(), 2);
        test::ClickRow(list.gridS, 0);
        test::ClickCommand(list.ActionDel);
        // Deleting a row leaves the label's own items untouched while the list is open; the
        // removal shows only after exit.
        EXPECT_EQ(label.ExpItems.size(), 2u);
        test::ClickCommand(list.ActionExit);
    });
    Trigger(main, "ActionExp");
    ASSERT_EQ(label.ExpItems.size(), 1u);
    // The value is computed during the command: for 12345, weights 3 and 1 from the right give
    // 15+4+9+2+3 = 33, and 7 more reaches 40.
    EXPECT_EQ(label.ExpItems[0]->Value, "7");
    EXPECT_EQ(refreshes.count, 1);
    EXPECT_TRUE(label.IsModified);
    ASSERT_EQ(modified.size(), 1);
    EXPECT_TRUE(modified[0][0].toBool());
}

TEST_F(LabelListCommands, TheCheckListRefreshesTheLabelWhenItCloses) {
    TFmMainDesign& main = Start();
    TLabelPrint& label = *main.LabelPrint();
    label.CheckItems.push_back(std::make_unique<TLabelCheck>());
    label.CheckItems[0]->Name = "Digits";
    label.CheckItems[0]->CheckAction = "Check_IsDigit";
    label.CheckItems[0]->ParaA = "12a";
    label.IsModified = false;
    AnswerModal<TFmLabelCheckList>([](TFmLabelCheckList& list) {
        EXPECT_EQ(list.memItem.RecordCount(), 1);
        test::ClickCommand(list.ActionExit);
    });
    Trigger(main, "ActionCheck");
    EXPECT_EQ(refreshes.count, 1);
    ASSERT_EQ(label.CheckItems.size(), 1u);
    EXPECT_EQ(label.CheckItems[0]->ParaA_Value, "12a");
    // Evaluating the checks fills in ParaA_Value, yet does not count as an edit.
    EXPECT_FALSE(label.IsModified);
}

TEST_F(LabelListCommands, WithoutALabelTheCommandsReportIt) {
    TFmMainDesign& main = Start();
    main.Document()->Replace(nullptr);
    Trigger(main, "ActionExp");
    Trigger(main, "ActionCheck");
    EXPECT_EQ(messages.Texts(), (QStringList{"标签还未创建", "标签还未创建"}));
    EXPECT_EQ(refreshes.count, 0);
}

} // namespace
