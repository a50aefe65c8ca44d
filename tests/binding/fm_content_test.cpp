/*
 * Exercises the content editor on a text element: where picked tokens land, and what OK, Cancel
 * and a refused text do to the element, the label's modified flag and its undo list. Typing and
 * inserting change only the window's own text, and OK is what carries it to the element. Pickers
 * open as modal windows, so a test prepares the answer first and then makes the click that opens
 * one.
 */
#include "binding/editors/fm_content.h"
#include "binding/editors/template_edit.h"
#include "binding/pickers/field_pickers.h"
#include "binding/pickers/list_pickers.h"
#include "common/modal_answer.h"
#include "common/test_support.h"
#include "label/document/label_print.h"
#include "label/elements/label_line.h"
#include "label/elements/label_text.h"
#include "user_gestures.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace zentrik;
using namespace zentrik::test;

namespace {

// What the parameter picker inserts when its OK is clicked at once, as p is the label's one
// parameter. When the element is evaluated, the token is replaced by the parameter's value v.
const QString kToken = QStringLiteral("[#%p%#]");

class ContentEditor : public testing::Test {
protected:
    ContentEditor() {
        label.AddPara(std::make_unique<TLabelPara>("p", "v", 0));
        text = static_cast<TLabelText*>(label.AddItem(std::make_unique<TLabelText>(&label)));
        text->SetText("ABCD");
        // Building the label must not count as an edit, since the tests read the undo list and the
        // modified flag to see what the window did.
        label.ClearUnDoList();
        label.IsModified = false;
        window.SetObj(text);
        window.show();
    }

    QPlainTextEdit& Edit() { return *window.edit->txtText; }
    // Puts the caret at the start with the arrow keys and extends the selection to the end with
    // Shift, as a person selects by keyboard.
    void Select(int start, int end) {
        QTest::mouseClick(Edit().viewport(), Qt::LeftButton);
        QTest::keyClick(&Edit(), Qt::Key_Home, Qt::ControlModifier);
        MoveCaret(start, Qt::NoModifier);
        MoveCaret(end, Qt::ShiftModifier);
    }
    // Reads the position again after each key, since one press can pass two UTF-16 units. The loop
    // is bounded by the document's length, so a caret that cannot reach the target ends in a
    // failed assertion instead of an endless loop. That assertion leaves only this helper, and the
    // calling test runs on.
    void MoveCaret(int to, Qt::KeyboardModifiers modifiers) {
        for (int key = 0; key < Edit().document()->characterCount() && Edit().textCursor().position() != to;
             ++key)
            QTest::keyClick(&Edit(), Edit().textCursor().position() < to ? Qt::Key_Right : Qt::Key_Left,
                            modifiers);
        ASSERT_EQ(Edit().textCursor().position(), to);
    }
    void InsertParameter() {
        AnswerModal<TFmParaSelect>([](TFmParaSelect& w) { Click(w.btOK); });
        Click(window.edit->btInsertPara);
    }

    RecordedMessages messages;
    TLabelPrint label;
    TLabelText* text = nullptr;
    TFmContent window;
};

TEST_F(ContentEditor, InsertsAtTheSelectionStartWithoutReplacingIt) {
    const QString pair = QStringLiteral("\U0001D538");
    // Positions count UTF-16 units in the edit. The surrogate pair fills 0 and 1, so 2 lies just
    // behind it. A line break is one position in the edit but \r\n in the text, so 2 in the last
    // case is the start of the second line. Selecting 1 to 3 or 3 to 1 inserts at 1 and keeps BCD.
    const struct {
        QString text;
        int start;
        int end;
        QString result;
    } cases[] = {
        {"ABCD", 2, 2, "AB" + kToken + "CD"},     {"ABCD", 1, 3, "A" + kToken + "BCD"},
        {"ABCD", 3, 1, "A" + kToken + "BCD"},     {pair + "B", 2, 2, pair + kToken + "B"},
        {"A\r\nB", 2, 2, "A\r\n" + kToken + "B"},
    };
    for (const auto& c : cases) {
        window.edit->SetText(c.text);
        Select(c.start, c.end);
        InsertParameter();
        EXPECT_EQ(window.edit->Text(), c.result);
    }
}

TEST_F(ContentEditor, AFailingPickerInsertsNothing) {
    AnswerModal<TFmTableFieldSelect>([](TFmTableFieldSelect& w) {
        // Asks for a partial read without giving a position, which makes the picker's OK fail with
        // a message.
        Tick(w.ckPartRead, true);
        Click(w.btOK);
    });
    Click(window.edit->btInsertTableField);
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("请输入读取位置")});
    EXPECT_EQ(window.edit->Text(), "ABCD");
    // The picker stays reachable through a global pointer after it closes. The pointer is cleared
    // as the window is deleted, so no later test meets the ticked box or a dangling pointer.
    delete std::exchange(FmTableFieldSelect, nullptr);
}

// Tab is content here and must not move the focus to the next control.
TEST_F(ContentEditor, TabTypesATab) {
    Select(4, 4);
    QTest::keyClick(&Edit(), Qt::Key_Tab);
    EXPECT_EQ(window.edit->Text(), "ABCD\t");
}

TEST_F(ContentEditor, CancelAfterInsertsLeavesTheElement) {
    InsertParameter();
    Click(window.btCancel);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(text->Text(), "ABCD");
    EXPECT_FALSE(label.IsModified);
    EXPECT_FALSE(label.CanUnDo());
}

// The content is no part of the layout that undo restores: OK marks the label changed and takes no
// undo step, which would change nothing shown.
TEST_F(ContentEditor, OKWritesTheTemplateAndTakesNoUndoStep) {
    // The count of snapshots is compared as well as CanUnDo, so a step added to the list would be
    // noticed. This first OK changes no text and still marks the label modified.
    const auto snapshots = label.listContent.size();
    Click(window.btOK);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(text->Text(), "ABCD");
    EXPECT_TRUE(label.IsModified);
    EXPECT_EQ(label.listContent.size(), snapshots);

    // A second window repeats the check with a template that really differs: X followed by the
    // token is stored as typed and evaluates to Xv.
    TFmContent again;
    again.SetObj(text);
    again.show();
    TypeOverField(again.edit->txtText, "X[#%p%#]");
    Click(again.btOK);
    EXPECT_EQ(text->Text(), "X[#%p%#]");
    EXPECT_EQ(text->TextValue(), "Xv");
    EXPECT_EQ(label.listContent.size(), snapshots);
    EXPECT_FALSE(label.CanUnDo());
    EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(ContentEditor, EmptyTextIsRefusedAndTheElementKept) {
    TypeOverField(&Edit(), "");
    Click(window.btOK);
    // The dialog closes as accepted although the text was refused, so Accepted alone does not tell
    // that the element was written.
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("内容不能为空")});
    EXPECT_EQ(text->Text(), "ABCD");
    EXPECT_FALSE(label.CanUnDo());
}

TEST_F(ContentEditor, LineBreaksAndUnusualBlanksComeBackWhole) {
    // Qt's plain text has \n for line breaks and an ordinary space for U+00A0, so handing it over
    // unconverted would alter the content even without an edit.
    const QString content = QStringLiteral("A\r\nB") + QChar(0x00A0) + QChar(0x3000) + "C";
    text->SetText(content);
    TFmContent editor;
    editor.SetObj(text);
    editor.show();
    Click(editor.btOK);
    EXPECT_EQ(text->Text(), content);
}

TEST_F(ContentEditor, TheOpenerEditsContentElementsOnly) {
    AnswerModal<TFmContent>([](TFmContent& w) {
        TypeOverField(w.edit->txtText, "new");
        Click(w.btOK);
    });
    EXPECT_TRUE(EditItemContent(*text));
    EXPECT_EQ(text->Text(), "new");
    AnswerModal<TFmContent>([](TFmContent& w) { Click(w.btCancel); });
    EXPECT_FALSE(EditItemContent(*text));
    // No answer is prepared for the line element, because the opener is expected to return false
    // without showing an editor. For a text element the result tells OK from Cancel.
    TLabelItem* line = label.AddItem(std::make_unique<TLabelLine>(&label));
    EXPECT_FALSE(EditItemContent(*line));
}

} // namespace
