#include "binding/number_edit.h"
#include "common/combo_popup.h"
#include "designer/dialog_fixture.h"
#include "designer/document_controller.h"
#include "designer/label_design.h"
#include "designer/panels/prop_panel.h"
#include "label/document/label_print.h"
#include "label/elements/label_line.h"
#include "label/foundation/glang.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// The smallest element panel, built as the element panels build theirs: an edit for a line's
// width and a box that applies its text as it is typed (here the element's name).
class LinePanel : public TObjPanel<TLabelLine> {
public:
    LinePanel() : TObjPanel<TLabelLine>("PropertyLine") {
        auto* form = new QFormLayout(this);
        width = new TVecCurrenceEdit(this);
        caption = AddRow(form, "LineWidth", "线宽", width);
        AddEditable(width);
        name = new QComboBox(this);
        name->setEditable(true);
        form->addRow(name);
        OnEditText(name, [this] {
            Change([this] { return Assign(OwnerObj()->Name, name->currentText()); }, aInvalidate,
                   TRefill::None);
        });
        OnApply(width, [this] {
            Change(
                [this] {
                    bool ok = false;
                    const Length value = width->ToLength(&ok);
                    return ok && Assign(OwnerObj()->LineWidth, value);
                },
                aInvalidate);
        });
    }
    TVecCurrenceEdit* width;
    QComboBox* name;
    QLabel* caption;

protected:
    void ShowValues() override {
        width->SetLength(OwnerObj()->LineWidth);
        name->setEditText(OwnerObj()->Name);
    }
};

class PropPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel.OwnerDesigner = &canvas;
        line = static_cast<TLabelLine*>(doc.AddItem(std::make_unique<TLabelLine>(&doc)));
        doc.IsModified = false;
        panel.SetOwnerObj(line);
        panel.UpdateShow();
        panel.show();
    }

    void Enter(const QString& text) { test::Type(panel.width, text); }

    TDocumentController controller{std::make_unique<TLabelPrint>()};
    TLabelPrint& doc = *controller.Document();
    TLabelDesign canvas{controller};
    LinePanel panel;
    TLabelLine* line = nullptr;
};

TEST_F(PropPanelTest, AChangeIsWrittenRedrawnAndShownAgain) {
    QSignalSpy redraws(&panel, &TPropPanel::InvalidateRequested);
    EXPECT_EQ(panel.width->text(), "0.5");
    Enter("1.25");
    EXPECT_EQ(line->LineWidth, Length::FromMm(1.25));
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_TRUE(doc.IsModified);
    // A refused text is replaced by the stored number, so leaving the edit cannot write it back.
    Enter("-");
    EXPECT_EQ(panel.width->text(), "1.25");
    EXPECT_EQ(redraws.count(), 1);
}

// A deleted element (also one deleted by undo) is never touched through a panel that still
// points at it; once forgotten it stays forgotten when undo brings the element back.
TEST_F(PropPanelTest, ADeletedElementIsLeftAlone) {
    doc.DelItem(line);
    EXPECT_FALSE(panel.HasOwner());
    EXPECT_EQ(panel.OwnerObj(), nullptr);
    Enter("3");
    EXPECT_EQ(line->LineWidth, Length::FromMm(0.5)) << "the removed element keeps its width";
    panel.ForgetGone();
    doc.UnDo();
    ASSERT_EQ(doc.Items.size(), 1u);
    EXPECT_EQ(panel.OwnerObj(), nullptr);
    Enter("3");
    EXPECT_EQ(static_cast<TLabelLine*>(doc.Items.front().get())->LineWidth, Length::FromMm(0.5));
}

// A box that applies while it is typed in is not rewritten under the typing, and filling the
// panel does not write its text back.
TEST_F(PropPanelTest, TypedBoxAppliesEveryChangeWithoutBeingRefilled) {
    const QString original = line->Name;
    panel.UpdateShow();
    EXPECT_FALSE(doc.IsModified);
    EXPECT_EQ(line->Name, original);
    panel.name->lineEdit()->selectAll();
    QTest::keyClicks(panel.name->lineEdit(), "Ab");
    EXPECT_EQ(line->Name, "Ab");
    EXPECT_EQ(panel.name->lineEdit()->cursorPosition(), 2);
    EXPECT_TRUE(doc.IsModified);
}

TEST_F(PropPanelTest, LockedLabelDisablesTheEditsWhenThePanelIsFilled) {
    doc.IsLock = true;
    EXPECT_TRUE(panel.width->isEnabled()) << "the lock takes effect at the next fill";
    panel.UpdateShow();
    EXPECT_FALSE(panel.width->isEnabled());
}

TEST_F(PropPanelTest, CaptionsComeFromTheSectionOnlyWhenItExists) {
    TGLang language;
    TGLang* previous = std::exchange(gLang, &language);
    panel.UpdateMsg();
    EXPECT_EQ(panel.caption->text(), "线宽");
    const QString file = QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/english.txt";
    language.LoadFile(file);
    panel.UpdateMsg();
    const bool hasSection = !language.FindNode("PropertyLine").IsNull();
    EXPECT_EQ(panel.caption->text(),
              hasSection ? language.Text("PropertyLine", "LineWidth", "线宽") : "线宽");
    gLang = previous;
}

// Each choice reaches the handler with the index chosen, however the list closed on it; a list
// closed on no choice, and a list filled from its object, report nothing.
TEST(CloseUpComboTest, ReportsTheIndexAPersonChose) {
    QWidget window;
    auto* combo = new TCloseUpCombo(&window);
    combo->addItems({"a", "b", "c", "d"});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QList<int> seen;
    QObject::connect(combo, &TCloseUpCombo::CloseUp, [&] { seen << combo->currentIndex(); });
    test::ChooseByMouse(combo, 2);
    test::ChooseByKeys(combo, 1);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(seen, QList<int>({2, 1, 2}));

    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_FALSE(combo->view()->isVisible());
    // The program, not a person, sets the index as it fills the list from its object.
    combo->setCurrentIndex(0);
    EXPECT_EQ(seen, QList<int>({2, 1, 2}));
    EXPECT_EQ(combo->currentIndex(), 0);
}

} // namespace
