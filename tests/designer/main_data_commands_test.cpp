/*
 * Clicks the designer's list and data commands in a real main window and checks what reaches the
 * label object and the disk. A command opens a modal dialog and returns once it is closed, so the
 * callback that operates the dialog is armed before the click. The file dialog is replaced by a
 * queue of paths inside a temporary folder, and commands that save the label take their target
 * from it. Tests without a queued path expect no saved file.
 */
#include "binding/lists/fm_para_edit.h"
#include "binding/lists/fm_paras.h"
#include "binding/lists/fm_sn_edit.h"
#include "binding/lists/fm_sn_list.h"
#include "binding/sources/fm_data_sql.h"
#include "binding/sources/fm_data_txt.h"
#include "designer/document_controller.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "dialog_fixture.h"
#include "label/document/label_print.h"
#include "label/settings/label_sql.h"
#include "label/settings/label_txt_data.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

class MainDataCommandsTest : public ::testing::Test, public test::DialogFixture {
protected:
    void SetUp() override {
        previous_ = SetFileDialogRoutine([this](TFileDialogKind, QWidget*, const QString&, const QString&) {
            // An empty queue yields an empty path, which stands for a cancelled file dialog.
            // Answers are used in the order they were queued.
            return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
        });
        // The scripted routine is installed before the program starts, and TearDown ends the
        // program before it puts the old one back, so no window outlives the script.
        startUp.emplace();
        startUp->CreateWindows({});
        main = startUp->MainWindow();
    }
    void TearDown() override {
        startUp.reset();
        SetFileDialogRoutine(previous_);
    }

    QString Path(const QString& name) const { return folder.Path() + "/" + name; }

    QStringList saveAnswers;
    TFmMainDesign* main = nullptr;

private:
    TFileDialogRoutine previous_;
};

TEST_F(MainDataCommandsTest, SerialNumbersAreStoredAndTheLabelSaved) {
    saveAnswers << Path("sn.zlt");
    // The answers nest: the outer one drives the list, and the inner one must be armed before the
    // add click, because that click opens the edit dialog.
    test::AnswerNextModal([](QWidget* modal) {
        auto* list = qobject_cast<TFmSNList*>(modal);
        ASSERT_NE(list, nullptr);
        test::AnswerNextModal([](QWidget* edit) { test::Click(qobject_cast<TFmSNEdit*>(edit)->btOK); });
        test::ClickCommand(list->ActionAdd);
        test::ClickCommand(list->ActionClose);
    });
    test::ClickCommand(main->Action("ActionSNs"));
    ASSERT_EQ(main->LabelPrint()->SNs.size(), 1u);
    EXPECT_EQ(main->LabelPrint()->SNs.front()->Name, "序号1");
    EXPECT_TRUE(QFileInfo::exists(Path("sn.zlt")));
}

TEST_F(MainDataCommandsTest, ParametersMarkTheLabelModified) {
    // Cleared first, so that a true value at the end can come from nothing but the command.
    main->LabelPrint()->IsModified = false;
    test::AnswerNextModal([](QWidget* modal) {
        auto* paras = qobject_cast<TFmParas*>(modal);
        ASSERT_NE(paras, nullptr);
        test::AnswerNextModal([](QWidget* edit) { test::Click(qobject_cast<TFmParaEdit*>(edit)->ButtonOK); });
        test::ClickCommand(paras->ActionAdd);
        test::ClickCommand(paras->ActionExit);
    });
    test::ClickCommand(main->Action("ActionParas"));
    EXPECT_EQ(main->LabelPrint()->Paras.size(), 1u);
    EXPECT_TRUE(main->LabelPrint()->IsModified);
}

TEST_F(MainDataCommandsTest, TextFileOKReloadsTheLinesAndTheWindowIsReused) {
    const QString text = Path("lines.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The newline at the end closes the second line; the expected list has two entries and no
    // empty third.
    file.write("a,1\nb,2\n");
    file.close();
    saveAnswers << Path("txt.zlt");
    test::AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TFmDataTxt*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The data file comes from the dialog's own hook, so the queued answer stays free for
        // saving the label.
        dialog->chooseFile = [&](const QString&) { return text; };
        test::ClickCommand(dialog->ActionOpen);
        test::ClickCommand(dialog->ActionSave);
    });
    test::ClickCommand(main->Action("ActionTxtData"));
    EXPECT_EQ(main->LabelPrint()->LabelTxtData->FileName, text);
    EXPECT_EQ(main->LabelPrint()->listTxtData, QStringList({"a,1", "b,2"}));
    EXPECT_TRUE(QFileInfo::exists(Path("txt.zlt")));

    // The same pointer after the second click shows that the dialog was kept, and its field still
    // holds the path chosen the first time.
    TFmDataTxt* first = main->FmDataTxt();
    test::AnswerNextModal(
        [](QWidget* modal) { test::ClickCommand(qobject_cast<TFmDataTxt*>(modal)->ActionCancel); });
    test::ClickCommand(main->Action("ActionTxtData"));
    EXPECT_EQ(main->FmDataTxt(), first);
    EXPECT_EQ(first->txtFileName->text(), text);
}

TEST_F(MainDataCommandsTest, DatabaseSaveWritesTheSettingsAndSavesTheLabel) {
    saveAnswers << Path("db.zlt");
    test::AnswerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TFmDataSql*>(modal);
        ASSERT_NE(dialog, nullptr);
        test::Type(dialog->txtServer, "db.example", Qt::Key_Tab);
        test::ClickCommand(dialog->ActionSave);
    });
    test::ClickCommand(main->Action("ActionDB"));
    EXPECT_EQ(main->LabelPrint()->LabelSql->Server, "db.example");
    EXPECT_TRUE(QFileInfo::exists(Path("db.zlt")));
    // The second pass ends in a cancel, so "other" must not reach the settings and the server
    // stays "db.example".
    test::AnswerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TFmDataSql*>(modal);
        test::Type(dialog->txtServer, "other", Qt::Key_Tab);
        test::ClickCommand(dialog->ActionCancel);
    });
    test::ClickCommand(main->Action("ActionDB"));
    EXPECT_EQ(main->LabelPrint()->LabelSql->Server, "db.example");
}

// Without a label the list and data commands say so in the program's own message, not as a failure.
TEST_F(MainDataCommandsTest, WithoutALabelTheListAndDataCommandsShowTheNoLabelMessage) {
    main->Document()->Replace(nullptr);
    for (const char* command : {"ActionParas", "ActionSNs", "ActionDB", "ActionTxtData", "ActionSaveItem",
                                "ActionExp", "ActionCheck"}) {
        // Emptied for each command, so the count of one belongs to the command just clicked.
        messages.shown.clear();
        test::ClickCommand(main->Action(command));
        ASSERT_EQ(messages.shown.size(), 1u) << command;
        EXPECT_EQ(messages.shown[0].text, "标签还未创建") << command;
        EXPECT_EQ(messages.shown[0].caption, "错误") << command;
    }
}

TEST_F(MainDataCommandsTest, BrowserNeedsASaveTableAndItems) {
    test::ClickCommand(main->Action("ActionBrowData"));
    // The first click finds neither table name nor elements, the second a name but still no
    // elements. Both give the same message, so a name alone is not enough.
    main->LabelPrint()->SaveTableName = "T";
    test::ClickCommand(main->Action("ActionBrowData"));
    EXPECT_EQ(messages.Texts(), QStringList({"该标签未设置数据保存", "该标签未设置数据保存"}));
    EXPECT_EQ(messages.shown.back().caption, "提示");
}

} // namespace
