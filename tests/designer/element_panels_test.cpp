/*
 * Tests the designer's element panels one at a time, without the main window, along with the code
 * page picker and the helpers for type sizes and module width. In PanelTest, Show puts an element
 * into the fixture's document, binds it to a panel and clears the traces of doing so, so that only
 * the test's own input counts as a change. Enter, Pick and Tick then act as a user would, and the
 * tests compare the element's fields with what the panel shows. The settings, the language and the
 * default locale are process-wide; the fixture swaps them and puts them back in order before its
 * own objects die. Step tables in these tests are mostly cumulative, with a row starting from the
 * state the row before it left.
 */
#include "common/combo_popup.h"
#include "designer/dialog_fixture.h"
#include "designer/document_controller.h"
#include "designer/label_design.h"
#include "designer/panels/fm_bar1d_prop.h"
#include "designer/panels/fm_bar2d_prop.h"
#include "designer/panels/fm_code_page_select.h"
#include "designer/panels/fm_convert_prop.h"
#include "designer/panels/fm_grid_prop.h"
#include "designer/panels/fm_line_prop.h"
#include "designer/panels/fm_pic_prop.h"
#include "designer/panels/fm_rect_prop.h"
#include "designer/panels/fm_text_prop.h"
#include "designer/panels/type_sizes.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "tests/common/test_support.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// Types text into an edit and applies it: by Enter, or by leaving the edit.
// Types over the field and presses Return, or Tab to leave it; focus moves only in the active window.
void Enter(QLineEdit* edit, const QString& text, bool byLeaving = false) {
    // Shows the window only when it is hidden, but asks for activation on each call, since a
    // visible window need not be the active one. A failed ASSERT returns from this helper only,
    // and the test then goes on with nothing typed.
    QWidget* window = edit->window();
    if (!window->isVisible()) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    test::Type(edit, text, byLeaving ? Qt::Key_Tab : Qt::Key_Return);
}

// Chooses an item the way a user does: a click opens the list, a click on the item closes it. A
// list opens only on a window that shows.
void Pick(QComboBox* combo, int index) {
    // The index is the row in the list. As in Enter, a window that never gets exposed ends only
    // the helper, so the checks after it fail on the old choice.
    QWidget* window = combo->window();
    if (!window->isVisible()) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    test::ChooseByMouse(combo, index);
}

// Clicks a check box on its box, whatever the length of its caption.
void Tick(QCheckBox* box) {
    // Without a point, mouseClick aims at the centre of the widget. In a box stretched wider than
    // its caption that spot is empty and toggles nothing, so the click goes 4 pixels from the left
    // edge at half the height.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

// The panels mark a chosen style button by switching auto-raise off, which keeps its frame drawn
// without the mouse over it. Raised therefore reads as "this style is on".
bool Raised(const QToolButton* button) {
    return !button->autoRaise();
}

// Turns a check box as a screen reader does: through its accessible toggle action, without a click.
void ToggleAccessibly(QCheckBox* box) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    ASSERT_TRUE(face && face->actionInterface()) << box->objectName().toStdString();
    // Rules out a disabled box first, so that a toggle without effect can only mean that the panel
    // did not follow it.
    ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

// Runs every panel test once under the C locale and once under one that writes decimals with a comma.
class PanelTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The default locale reaches QLocale objects built from here on, so it has to be set
        // before a test creates its panel.
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
        previousSet_ = gSet;
        settings_ = std::make_unique<TGSET>(folder_.FilePath(QStringLiteral("Setting.ini")));
        gSet = settings_.get();
    }
    void TearDown() override {
        // The globals point at settings_ and language_, which die with the fixture after this
        // method. They are put back here so that no later test reads a destroyed object.
        gSet = previousSet_;
        gLang = previousLang_;
        QLocale::setDefault(QLocale::c());
    }

    // Puts a new element into the document and shows it in the panel.
    template <class T, class P>
    T* Show(P& panel, Length width = Length::FromMm(40), Length height = Length::FromMm(15)) {
        // The document keeps the element, so the returned pointer is good only while the element
        // stays in it. The size is set before the panel is bound and refreshed, so the panel
        // starts out showing these values: 40 by 15 mm unless the test asks for others, at 5 mm
        // from the left and the top.
        auto* item = static_cast<T*>(doc_.AddItem(std::make_unique<T>(&doc_)));
        item->Left = Length::FromMm(5);
        item->Top = Length::FromMm(5);
        item->SetWidth(width);
        item->SetHeight(height);
        panel.OwnerDesigner = &design_;
        panel.SetOwnerObj(item);
        panel.UpdateShow();
        // Cleared last, so that nothing done above counts as the test's own change.
        // ExpectPanelChange depends on this.
        doc_.IsModified = false;
        doc_.ClearUnDoList();
        return item;
    }

    void UseLanguage(const char* setting, const char* file) {
        // Switches the stored setting and the loaded texts together. A panel that already exists
        // keeps its old captions until the test calls its UpdateMsg.
        gSet->Change([setting](TSettingValues& values) { values.Language = QString::fromLatin1(setting); });
        language_.LoadFile(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/") + QLatin1String(file));
        gLang = &language_;
    }

    // Types a width and a height the element cannot draw into the panel, one at a time: the
    // element keeps its size, the panel shows it back and the document stays unchanged.
    template <class T, class P> void ExpectUndrawableSizesRefused(const std::vector<const char*>& sizes) {
        P panel;
        T* item = Show<T>(panel);
        // Read back from the element and not assumed to be 40 and 15, so the comparison holds even
        // for an element that adjusts the size it is given.
        const Length width = item->Width();
        const Length height = item->Height();
        for (const char* typed : sizes)
            for (TVecCurrenceEdit* edit : {panel.txtWidth, panel.txtHeight}) {
                // Both sizes and both texts are compared after each entry, which also catches a
                // refused width that disturbs the height or the other way round. With two sizes
                // and two fields an element goes through four entries.
                const std::string trace =
                    item->ClassName().toStdString() + " " + edit->objectName().toStdString() + " " + typed;
                Enter(edit, QString::fromLatin1(typed));
                EXPECT_EQ(item->Width(), width) << trace;
                EXPECT_EQ(item->Height(), height) << trace;
                EXPECT_EQ(panel.txtWidth->text(), LengthToText(width)) << trace;
                EXPECT_EQ(panel.txtHeight->text(), LengthToText(height)) << trace;
            }
        // Checked once after all the entries: a single one that marked the document would leave
        // the flag set.
        EXPECT_FALSE(doc_.IsModified) << item->ClassName().toStdString();
    }

    // The panel changed the document as panels do: modified, and no undo snapshot.
    void ExpectPanelChange() {
        // Means something only after Show, which clears both the flag and the undo list.
        EXPECT_TRUE(doc_.IsModified);
        EXPECT_FALSE(doc_.CanUnDo());
    }

    // Declared first because the settings file lies in it; members die in reverse order, so the
    // folder outlives the settings object.
    test::TempProgramFolder folder_;
    std::unique_ptr<TGSET> settings_;
    TGSET* previousSet_ = nullptr;
    // Taken when the fixture is constructed, before UseLanguage can change gLang.
    TGLang* previousLang_ = gLang;
    TGLang language_;
    // The order of these three matters, as each initialiser uses what comes before it: doc_ refers
    // to the document inside controller_, and design_ takes the controller. Replacing the
    // controller's document would leave doc_ pointing at the wrong object.
    TDocumentController controller_{std::make_unique<TLabelPrint>()};
    TLabelPrint& doc_ = *controller_.Document();
    TLabelDesign design_{controller_};
};

// Inputs such as "12.5" and expected texts such as "3.163" keep the decimal point in both runs. A
// panel that read or wrote numbers by the default locale would fail under de_DE.
INSTANTIATE_TEST_SUITE_P(Locales, PanelTest, ::testing::Values("C", "de_DE"));

// --- 1D barcode -------------------------------------------------------------------------------

TEST(ModuleWidthLineTest, DotsPerModuleAsMillimetresAndMils) {
    struct Case {
        double width;
        int modules, dpi;
        bool better;
        const char* line;
    };
    // Without the optimisation the width is simply divided: 40 mm over 80 modules is 0.5 mm, or
    // 19.7 mil. With it, a module is cut to whole printer dots. At 300 DPI a dot is 25.4 / 300 =
    // 0.0847 mm, 0.5 mm holds 5.9 of them, and 5 dots make 0.423 mm. In the fourth case 1 / 80 =
    // 0.0125 mm is less than a dot at 203 DPI, so the result is one dot of 0.125 mm.
    const Case cases[] = {
        {40, 80, 203, false, "X: 0.500mm 19.7mil"},
        {40, 80, 300, true, "X: 0.423mm 16.7mil"},
        {40, 80, 300, false, "X: 0.500mm 19.7mil"},
        {1, 80, 203, true, "X: 0.125mm 4.9mil"},  // below one dot the print still takes one
        {40, 0, 203, false, "X: 0.000mm 0.0mil"}, // an empty or failing content has no modules
        {40, 0, 300, true, "X: 0.000mm 0.0mil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModuleWidthLine(Length::FromMm(c.width), c.modules, c.dpi, c.better), QLatin1String(c.line))
            << c.width << " " << c.modules << " " << c.dpi;
}

TEST_P(PanelTest, Bar1DShowsTheModuleWidthAndPrintOptimisationRefreshesIt) {
    TFmBar1DProp panel;
    doc_.DPI = 300;
    auto* bar = Show<TLabelBar1D>(panel);
    // The module count is written by hand, so the figures do not depend on how a text is encoded:
    // 40 mm over 80 modules at 300 DPI, as in the table above. A direct write to the element does
    // not reach the panel, hence the UpdateShow.
    bar->BarWidth = 80;
    panel.UpdateShow();
    EXPECT_EQ(panel.Label_mil->text(), "X: 0.500mm 19.7mil");
    // No UpdateShow follows this click; the panel has to refresh the line by itself.
    Tick(panel.ckPrintBetter);
    EXPECT_TRUE(bar->PrintBetter);
    EXPECT_EQ(panel.Label_mil->text(), "X: 0.423mm 16.7mil");
    ExpectPanelChange();
    bar->BarWidth = 0;
    panel.UpdateShow();
    EXPECT_EQ(panel.Label_mil->text(), "X: 0.000mm 0.0mil");
}

TEST_P(PanelTest, Bar1DSizeListFollowsTheLanguageAndKeepsTheChoice) {
    TFmBar1DProp panel;
    auto* bar = Show<TLabelBar1D>(panel);
    EXPECT_EQ(panel.ckFontSize->itemText(2), QString::fromUtf8("特号   54"));
    // Row 13 is the 9 point size. Its height comes out as 3.163 mm, where 9 / 72 of an inch would
    // be 3.175, so the expected value has to be the one the program stores and not one computed
    // from the points.
    Pick(panel.ckFontSize, 13);
    EXPECT_EQ(bar->FontSizeIndex, 13);
    EXPECT_EQ(bar->FontHeight, Length::FromMm(3.163));
    EXPECT_EQ(panel.txtFontHeight->text(), "3.163");
    EXPECT_EQ(panel.txtFontWidth->text(), "0");
    UseLanguage("ENGLISH", "english.txt");
    panel.UpdateMsg();
    // Joined into one string so that a missing, extra or misplaced size shows up at once.
    // UpdateMsg rewrites the items, and the chosen row has to survive that.
    QStringList english;
    for (int i = 0; i < panel.ckFontSize->count(); ++i)
        english << panel.ckFontSize->itemText(i);
    EXPECT_EQ(english.join('|'), "72|63|54|42|36|31.5|28|21|18|16|14|12|10.5|9|8|6.875|5.25|4.5");
    EXPECT_EQ(panel.ckFontSize->currentIndex(), 13);
    UseLanguage("CHINESE", "chinese.txt");
    panel.UpdateMsg();
    EXPECT_EQ(panel.ckFontSize->itemText(4), QString::fromUtf8("小初   36"));
    EXPECT_EQ(panel.ckFontSize->currentIndex(), 13);
    // A list closed with Escape changes nothing.
    bar->FontHeight = Length::FromMm(7);
    // Alt+Down opens the list and Down moves the highlight away from row 13. The 7 mm set just
    // before differs from the height of row 13, so a handler that ran on the highlight or on
    // closing would overwrite it and be noticed.
    QTest::keyClick(panel.ckFontSize, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(panel.ckFontSize->view(), Qt::Key_Down);
    QTest::keyClick(panel.ckFontSize->view(), Qt::Key_Escape);
    EXPECT_EQ(bar->FontHeight, Length::FromMm(7));
}

TEST_P(PanelTest, Bar1DRotationExchangesTheSidesOnlyAcrossTheQuarterTurn) {
    TFmBar1DProp panel;
    auto* bar = Show<TLabelBar1D>(panel);
    struct Step {
        int rotation;
        double width, height;
    };
    // The element starts at 40 by 15 with rotation 0. Going to 1 crosses a quarter turn and swaps
    // the sides, 1 to 3 is a half turn and keeps them, 3 to 2 swaps them back, and 2 to 0 keeps
    // them again. The order of the steps is part of the test.
    for (const Step& step : {Step{1, 15, 40}, Step{3, 15, 40}, Step{2, 40, 15}, Step{0, 40, 15}}) {
        Pick(panel.cbRotate, step.rotation);
        EXPECT_EQ(bar->Rotation, step.rotation);
        EXPECT_EQ(bar->Width(), Length::FromMm(step.width)) << step.rotation;
        EXPECT_EQ(bar->Height(), Length::FromMm(step.height)) << step.rotation;
    }
}

TEST_P(PanelTest, Bar1DSymbologySetsTheGs1FlagForTheCode128Families) {
    TFmBar1DProp panel;
    auto* bar = Show<TLabelBar1D>(panel);
    for (int index = 0; index < panel.cb1->count(); ++index) {
        Pick(panel.cb1, index);
        EXPECT_EQ(int(bar->BarcodeType()), index);
        // With 25 rows these are 5 to 8 and 21 to 24. Because the rows are picked in order, row 9
        // also checks that the flag is cleared again after row 8 has set it. The row number
        // doubles as the value of the barcode type.
        const bool gs1 = (index >= 5 && index <= 8) || index >= 21;
        EXPECT_EQ(bar->IsGS1, gs1) << panel.cb1->itemText(index).toStdString();
    }
    EXPECT_EQ(panel.cb1->count(), 25);
    EXPECT_EQ(panel.cb1->itemText(24), "GS1 128C");
}

TEST_P(PanelTest, Bar1DEditsButtonsAndLock) {
    TFmBar1DProp panel;
    auto* bar = Show<TLabelBar1D>(panel);
    // The spies start after Show, so its refresh is not counted. Moving the left edge asks for new
    // rulers once; the height entered by Tab must not add a second request.
    QSignalSpy redraws(&panel, &TPropPanel::InvalidateRequested);
    QSignalSpy rulers(&panel, &TPropPanel::UpdateRulerRequested);
    Enter(panel.txtLeft, "12.5");
    EXPECT_EQ(bar->Left, Length::FromMm(12.5));
    EXPECT_EQ(bar->Width(), Length::FromMm(40));
    Enter(panel.txtHeight, "20", true);
    EXPECT_EQ(bar->Height(), Length::FromMm(20));
    EXPECT_EQ(rulers.count(), 1); // a new height redraws only
    // A blank entry has two meanings here: a blank width is refused and the 40 mm stay, while a
    // blank character spacing is taken as zero.
    Enter(panel.txtWidth, "");
    EXPECT_EQ(bar->Width(), Length::FromMm(40));
    Enter(panel.txtCharSpace, "");
    EXPECT_EQ(bar->CharSpace, Length());
    Enter(panel.txtFontWidth, "1.5", true);
    EXPECT_EQ(bar->FontWidth, Length::FromMm(1.5));
    // The button switches between weight 800 and weight 400, and its raised look has to follow the
    // stored weight.
    QTest::mouseClick(panel.btBold, Qt::LeftButton);
    EXPECT_EQ(bar->FontWeight, 800);
    EXPECT_TRUE(Raised(panel.btBold));
    QTest::mouseClick(panel.btBold, Qt::LeftButton);
    EXPECT_EQ(bar->FontWeight, 400);
    // The position in btHAlign is the value stored in HAlign. Raising one button has to lower the
    // others.
    QTest::mouseClick(panel.btHAlign[2], Qt::LeftButton);
    EXPECT_EQ(bar->HAlign, 2);
    EXPECT_TRUE(Raised(panel.btHAlign[2]));
    EXPECT_FALSE(Raised(panel.btHAlign[1]));
    Tick(panel.ckShowText);
    EXPECT_FALSE(bar->ShowText);
    ExpectPanelChange();
    EXPECT_GT(redraws.count(), 6);
    // The lock is a plain field of the document, so UpdateShow is needed to carry it over to the
    // controls.
    doc_.IsLock = true;
    panel.UpdateShow();
    for (QWidget* control : std::initializer_list<QWidget*>{
             panel.txtLeft, panel.txtWidth, panel.cb1, panel.cbRotate, panel.ckShowText, panel.txtFontName,
             panel.ckFontSize, panel.btBold, panel.btHAlign[0]})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(panel.Label_mil->isEnabled());
}

// --- 2D barcode -------------------------------------------------------------------------------

TEST_P(PanelTest, Bar2DSymbologySwitchShowsItsPageKeepsTheHeightAndFitsTheWidth) {
    TFmBar2DProp panel;
    auto* bar = Show<TLabelBar2D>(panel, Length::FromMm(20), Length::FromMm(20));
    bar->SetText(QStringLiteral("ZENTRIK 2D"));
    // The page number equals the row of the symbology list: 0 for PDF417, 1 for Data Matrix and 2
    // for QR, with which a new element starts.
    EXPECT_EQ(panel.pages->currentIndex(), 2);
    // A second element goes through the steps expected of the panel, since the right width depends
    // on the encoded text and is no fixed number. The type and the height have to be set before
    // SetBarProp and AdjustWidth, which work from them. It is never added to the document.
    TLabelBar2D expected(&doc_);
    expected.SetText(bar->Text());
    expected.SetHeight(Length::FromMm(20));
    expected.BarcodeType = TBarcode2DType::bcCodePDF417;
    expected.SetBarProp();
    expected.AdjustWidth();
    Pick(panel.cb1, 0);
    EXPECT_EQ(bar->BarcodeType, TBarcode2DType::bcCodePDF417);
    EXPECT_EQ(panel.pages->currentIndex(), 0);
    EXPECT_EQ(bar->Height(), Length::FromMm(20));
    EXPECT_EQ(bar->Width(), expected.Width());
    // Guards the comparison above: if the adjusted width were still 20 mm, a panel that adjusted
    // nothing would pass.
    EXPECT_NE(bar->Width(), Length::FromMm(20));
    EXPECT_EQ(panel.txtWidth->text(), LengthToText(expected.Width()));
    // Back on QR the symbol is square again, so the width returns to the kept height of 20 mm.
    Pick(panel.cb1, 2);
    EXPECT_EQ(panel.pages->currentIndex(), 2);
    EXPECT_EQ(bar->Width(), Length::FromMm(20));
    ExpectPanelChange();
}

TEST_P(PanelTest, Bar2DSizesFollowTheSymbol) {
    TFmBar2DProp panel;
    auto* bar = Show<TLabelBar2D>(panel, Length::FromMm(20), Length::FromMm(20));
    bar->SetText(QStringLiteral("ZENTRIK"));
    // Data Matrix has to be chosen first, since the size list sits on its page.
    Pick(panel.cb1, 1);
    TLabelBar2D expected(&doc_);
    expected.SetText(bar->Text());
    expected.SetHeight(bar->Height());
    expected.BarcodeType = TBarcode2DType::bcCodeDataMatrix;
    // Row 15 is the 16x48 symbol, much wider than it is high. The fitted width therefore has to
    // exceed the height, which the check after the comparison confirms independently of the
    // reference element.
    expected.DMSymbolSize = 15;
    expected.SetBarProp();
    expected.AdjustWidth();
    Pick(panel.cmbDMSymbolSize, 15);
    EXPECT_EQ(panel.cmbDMSymbolSize->currentText(), "16x48");
    EXPECT_EQ(bar->DMSymbolSize, 15);
    EXPECT_EQ(bar->Width(), expected.Width());
    EXPECT_GT(bar->Width(), bar->Height());
    Pick(panel.cb1, 2);
    // On a QR code either field drives both sides: 30 typed as the width gives 30 by 30, and 25.4
    // typed as the height gives a width of 25.
    Enter(panel.txtWidth, "30");
    EXPECT_EQ(bar->Width(), Length::FromMm(30));
    EXPECT_EQ(bar->Height(), Length::FromMm(30)); // a QR symbol is square
    EXPECT_EQ(panel.txtHeight->text(), "30");
    Enter(panel.txtHeight, "25.4", true);
    EXPECT_EQ(bar->Width(), Length::FromMm(25)); // whole millimetres
    EXPECT_EQ(panel.txtWidth->text(), "25");
}

TEST_P(PanelTest, Bar2DOptionListsFollowTheLanguageAndTheLockSparesThem) {
    TFmBar2DProp panel;
    auto* bar = Show<TLabelBar2D>(panel);
    EXPECT_EQ(panel.cmbPDFCompactionMode->itemText(1), QString::fromUtf8("字符模式,"));
    // The options show on the page of their symbology.
    struct Option {
        // The symbology says which page has to be in front for the list to be clickable. The
        // member pointer names the element's field that the list writes.
        int symbology;
        TCloseUpCombo* combo;
        int TLabelBar2D::*field;
        int index;
    };
    const Option options[] = {{0, panel.cmbPDFErrorCorrection, &TLabelBar2D::PDFErrorCorrection, 4},
                              {0, panel.cmbPDFCompactionMode, &TLabelBar2D::PDFCompactionMode, 1},
                              {1, panel.cmbDMEncoding, &TLabelBar2D::DMEncoding, 5},
                              {2, panel.cmbQREncoding, &TLabelBar2D::QREncoding, 3},
                              {2, panel.cmbQRErrorLevels, &TLabelBar2D::QRErrorLevels, 2}};
    // The symbology list is disabled under the lock, so each round unlocks to reach the right page
    // and locks again before it picks the option. The pick then proves that the option list still
    // works in a locked document.
    for (const Option& o : options) {
        doc_.IsLock = false;
        panel.UpdateShow();
        Pick(panel.cb1, o.symbology);
        doc_.IsLock = true;
        panel.UpdateShow();
        Pick(o.combo, o.index);
        EXPECT_EQ(bar->*o.field, o.index) << o.combo->objectName().toStdString();
    }
    for (QWidget* control : std::initializer_list<QWidget*>{panel.txtLeft, panel.txtTop, panel.txtWidth,
                                                            panel.txtHeight, panel.cb1, panel.cbRotate})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    UseLanguage("ENGLISH", "english.txt");
    panel.UpdateMsg();
    EXPECT_EQ(panel.cmbPDFErrorCorrection->itemText(0), "Auto");
    EXPECT_EQ(panel.cmbPDFErrorCorrection->itemText(9), "Level 8");
    EXPECT_EQ(panel.cmbPDFCompactionMode->itemText(1), "Character");
    EXPECT_EQ(panel.cmbQREncoding->itemText(2), "Character");
    EXPECT_EQ(panel.cmbDMSymbolSize->itemText(0), "Auto");
    // The items were rewritten in another language. The chosen rows have to survive this for lists
    // on hidden pages too, not just for the one in front.
    for (const Option& o : options)
        EXPECT_EQ(o.combo->currentIndex(), o.index) << o.combo->objectName().toStdString();
    UseLanguage("CHINESE", "chinese.txt");
    panel.UpdateMsg();
    EXPECT_EQ(panel.cmbPDFCompactionMode->itemText(1), QString::fromUtf8("字符模式"));
}

TEST(CodePageSelectTest, RowsInOrderWithTheirWindowsNames) {
    TFmCodePageSelect picker;
    ASSERT_EQ(picker.table->rowCount(), 131);
    QStringList pages;
    for (int row = 0; row < 131; ++row)
        pages << picker.table->item(row, 0)->text();
    EXPECT_EQ(pages.first(), "37");
    EXPECT_EQ(pages.last(), "57006");
    EXPECT_FALSE(pages.contains("65001"));
    const char* const named[][3] = {{"437", "IBM437", "OEM United States"},
                                    {"936", "gb2312", "Chinese Simplified (GB2312)"},
                                    {"1251", "windows-1251", "Cyrillic (Windows)"},
                                    {"1252", "Windows-1252", "Western European (Windows)"},
                                    {"20127", "us-ascii", "US-ASCII"},
                                    {"28591", "iso-8859-1", "Western European (ISO)"},
                                    {"54936", "GB18030", "Chinese Simplified (GB18030)"}};
    for (const auto& n : named) {
        // indexOf gives -1 for a page that is not listed, and the ASSERT stops there before the
        // row is used.
        const int row = int(pages.indexOf(QLatin1String(n[0])));
        ASSERT_GE(row, 0) << n[0];
        EXPECT_EQ(picker.table->item(row, 1)->text(), QLatin1String(n[1]));
        EXPECT_EQ(picker.table->item(row, 2)->text(), QLatin1String(n[2]));
    }
    // The comparison is by number and strict, so it rules out duplicates as well as wrong order.
    // Compared as text, "1250" would come before "437".
    for (int row = 1; row < 131; ++row)
        EXPECT_LT(pages[row - 1].toInt(), pages[row].toInt());
    EXPECT_EQ(picker.windowTitle(), QString::fromUtf8("选择代码页"));
    // A double click on a row chooses it.
    picker.show();
    const QModelIndex cp1252 = picker.table->index(int(pages.indexOf("1252")), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    // The rectangle of a row outside the view lies beyond the viewport, and a click at its centre
    // would miss. The row has to be scrolled in before visualRect is asked.
    picker.grid->scrollTo(cp1252);
    const QPoint cell = picker.grid->visualRect(cp1252).center();
    QTest::mousePress(picker.grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(picker.grid->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.CodePage, "1252");
    // Emptied so that the 1252 chosen before cannot be mistaken for the outcome of the next click.
    picker.CodePage.clear();
    // OK with no row to take is a Cancel.
    picker.table->removeRows(0, 131);
    QTest::mouseClick(picker.btOK, Qt::LeftButton);
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_TRUE(picker.CodePage.isEmpty());
}

// Answers the next code-page picker: the row of that code page and OK, or Cancel.
void AnswerPicker(const QString& page) {
    // A click that opens the picker does not return until the picker closes, so the answer is
    // queued first and runs inside the picker's own event loop. Call this directly before that
    // click: if events were handled in between, it would find no active dialog. The text is
    // captured by value because this function has ended by the time the lambda runs.
    QTimer::singleShot(0, [page] {
        auto* picker = qobject_cast<TFmCodePageSelect*>(QApplication::activeModalWidget());
        ASSERT_TRUE(picker);
        // An empty page stands for Cancel.
        if (page.isEmpty()) {
            QTest::mouseClick(picker->btCancel, Qt::LeftButton);
            return;
        }
        // Matched exactly in the first column, so "1252" does not match a longer number. The row
        // is then scrolled in before it is clicked, for the same reason as in the picker's own
        // test.
        const auto found = picker->table->findItems(page, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        picker->grid->scrollTo(found[0]->index());
        QTest::mouseClick(picker->grid->viewport(), Qt::LeftButton, {},
                          picker->grid->visualRect(found[0]->index()).center());
        QTest::mouseClick(picker->btOK, Qt::LeftButton);
    });
}

TEST_P(PanelTest, Bar2DCodePagesComeFromThePicker) {
    TFmBar2DProp panel;
    auto* bar = Show<TLabelBar2D>(panel);
    // Cancel comes first, while the document is still unmodified, so it can be shown to leave both
    // the code page of 437 and the flag alone.
    AnswerPicker(QString());
    QTest::mouseClick(panel.bt1, Qt::LeftButton);
    EXPECT_EQ(bar->PDFCodePage, 437);
    EXPECT_FALSE(doc_.IsModified);
    AnswerPicker(QStringLiteral("1252"));
    QTest::mouseClick(panel.bt1, Qt::LeftButton);
    EXPECT_EQ(bar->PDFCodePage, 1252);
    EXPECT_EQ(panel.txtPDFCodePage->text(), "1252");
    AnswerPicker(QStringLiteral("936"));
    // The two buttons open the same picker but write different fields: bt1 sets the PDF417 code
    // page and bt2 the Data Matrix one.
    QTest::mouseClick(panel.bt2, Qt::LeftButton);
    EXPECT_EQ(bar->DMCodePage, 936);
    EXPECT_EQ(panel.txtDMCodePage->text(), "936");
    ExpectPanelChange();
}

// --- Text -------------------------------------------------------------------------------------

TEST(TypeSizeTest, TextItemsKeepTheirBlanksAndBarcodeItemsFollowTheLanguage) {
    // The blanks at the end are part of the text panel's items. TypeSizeItemFor, used with the
    // barcode sizes, drops them, and with false as its second argument it gives the bare points:
    // row 16 is a name and "5.25" in one form, row 15 just "6.875" in the other.
    EXPECT_EQ(TypeSizeItem(13), QString::fromUtf8("小五   9    "));
    EXPECT_EQ(TypeSizeItem(16), QString::fromUtf8("七号   5.25  "));
    EXPECT_EQ(TypeSizeItem(0), QString::fromUtf8("一英寸 72"));
    EXPECT_EQ(TypeSizeItemFor(16, true), QString::fromUtf8("七号   5.25"));
    EXPECT_EQ(TypeSizeItemFor(0, false), "72");
    EXPECT_EQ(TypeSizeItemFor(15, false), "6.875");
    // Rows count from 72 points down, so row 10 is 14 points and row 17 is 4.5. As with the 9
    // point size, the heights are slightly below what the points would give: 4.92 mm against
    // 4.939.
    EXPECT_EQ(TypeSizeHeight(10), Length::FromMm(4.92));
    EXPECT_EQ(TypeSizeHeight(17), Length::FromMm(1.581));
}

TEST_P(PanelTest, TextSizeListSetsTheHeightAndMeasuresAgain) {
    TFmTextProp panel;
    auto* text = Show<TLabelText>(panel, Length::FromMm(30), Length::FromMm(10));
    text->SetText(QStringLiteral("Zentrik"));
    // Set to something other than zero so that the reset by the size list can be seen. The width
    // is read after this, as the automatic width is compared with it later.
    text->FontWidth = Length::FromMm(2);
    const Length before = text->Width();
    ASSERT_EQ(panel.ckFontSize->itemText(13), QString::fromUtf8("小五   9    "));
    Pick(panel.ckFontSize, 13);
    EXPECT_EQ(panel.txtFontHeight->text(), "3.163");
    EXPECT_EQ(panel.txtFontWidth->text(), "0");
    EXPECT_EQ(text->FontHeight, Length::FromMm(3.163));
    EXPECT_EQ(text->FontWidth, Length());
    EXPECT_EQ(text->FontSizeIndex, 13);
    EXPECT_NE(text->Width(), before); // automatic width measured the new font
    ExpectPanelChange();
    // Other languages name the sizes by their points; the choice stays.
    UseLanguage("ENGLISH", "english.txt");
    panel.UpdateMsg();
    // The text panel adds "pt" to the number, unlike the barcode panel, whose item for the same
    // row is "9".
    EXPECT_EQ(panel.ckFontSize->itemText(13), "9 pt");
    EXPECT_EQ(panel.ckFontSize->currentIndex(), 13);
    UseLanguage("CHINESE", "chinese.txt");
    panel.UpdateMsg();
    EXPECT_EQ(panel.ckFontSize->itemText(13), QString::fromUtf8("小五   9    "));
    EXPECT_EQ(panel.ckFontSize->currentIndex(), 13);
}

TEST_P(PanelTest, TextDirectionExchangesTheSidesBetweenTheGroups) {
    TFmTextProp panel;
    auto* text = Show<TLabelText>(panel, Length::FromMm(30), Length::FromMm(10));
    // With automatic sizes the element would measure its text and the exchanged sides could not be
    // told apart from a new measurement.
    text->AutoWidth = text->AutoHeight = false;
    struct Step {
        int button;
        double width, height;
    };
    // Directions 1 and 3 form one group and 2 belongs to the other. From 30 by 10, button 1 swaps
    // the sides, 3 keeps them, a second click on 3 keeps them again although it is already chosen,
    // and 2 swaps them back.
    for (const Step& step : {Step{1, 10, 30}, Step{3, 10, 30}, Step{3, 10, 30}, Step{2, 30, 10}}) {
        QTest::mouseClick(panel.btFontD[size_t(step.button)], Qt::LeftButton);
        EXPECT_EQ(text->CharFace, step.button);
        EXPECT_EQ(text->Width(), Length::FromMm(step.width)) << step.button;
        EXPECT_EQ(text->Height(), Length::FromMm(step.height)) << step.button;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Raised(panel.btFontD[size_t(i)]), i == step.button) << step.button << " " << i;
    }
}

TEST_P(PanelTest, TextSwitchesClearEachOther) {
    TFmTextProp panel;
    auto* text = Show<TLabelText>(panel);
    struct Step {
        QCheckBox* TFmTextProp::*box;
        bool wrap, autoWidth, autoHeight, small;
    };
    // Each row is the full state after its click, built on the row before. Word wrap and automatic
    // width exclude each other. Shrinking to fit switches automatic height off, but switching the
    // height on again leaves shrinking on, as the last two rows show.
    const Step steps[] = {
        {&TFmTextProp::ckWordWrap, true, false, true, false},
        {&TFmTextProp::cbAutoWidth, false, true, true, false},
        {&TFmTextProp::ckWordWrap, true, false, true, false},
        {&TFmTextProp::cbAutoSmall, true, false, false, true},
        {&TFmTextProp::cbAutoHeight, true, false, true, true},
        {&TFmTextProp::cbAutoWidth, false, true, true, true},
    };
    for (const Step& s : steps) {
        Tick(panel.*s.box);
        EXPECT_EQ(text->WordWrap, s.wrap) << (panel.*s.box)->objectName().toStdString();
        EXPECT_EQ(text->AutoWidth, s.autoWidth);
        EXPECT_EQ(text->AutoHeight, s.autoHeight);
        EXPECT_EQ(text->AutoSmall, s.small);
        // The boxes are compared as well as the element: a click on one box changes others, and
        // those have to show it.
        EXPECT_EQ(panel.ckWordWrap->isChecked(), s.wrap);
        EXPECT_EQ(panel.cbAutoWidth->isChecked(), s.autoWidth);
        EXPECT_EQ(panel.cbAutoHeight->isChecked(), s.autoHeight);
    }
}

TEST_P(PanelTest, TextEditsStylesAndLock) {
    TFmTextProp panel;
    auto* text = Show<TLabelText>(panel, Length::FromMm(30), Length::FromMm(10));
    // Keeps the typed sizes in place; an automatic size would be measured from the text.
    text->AutoWidth = text->AutoHeight = false;
    Enter(panel.txtHeight, "12");
    // Blanks alone count as an empty entry, so the width stays at 30. An empty font height,
    // further down, is accepted and stored as zero.
    Enter(panel.txtWidth, "  ");
    EXPECT_EQ(text->Width(), Length::FromMm(30));
    EXPECT_EQ(text->Height(), Length::FromMm(12));
    Enter(panel.txtLineSpace, "1.5", true);
    EXPECT_EQ(text->LineSpace, Length::FromMm(1.5));
    Enter(panel.txtFontHeight, "");
    EXPECT_EQ(text->FontHeight, Length());
    // Two clicks on the same button: the first goes to 800 and the second back to 400.
    for (int weight : {800, 400}) {
        QTest::mouseClick(panel.btBold, Qt::LeftButton);
        EXPECT_EQ(text->FontWeight, weight);
        EXPECT_EQ(Raised(panel.btBold), weight == 800);
    }
    QTest::mouseClick(panel.btItalic, Qt::LeftButton);
    QTest::mouseClick(panel.btUnderLine, Qt::LeftButton);
    QTest::mouseClick(panel.btVAlign[2], Qt::LeftButton);
    EXPECT_TRUE(text->Italic && text->UnderLine);
    EXPECT_EQ(text->VAlign, 2);
    EXPECT_TRUE(Raised(panel.btVAlign[2]) && Raised(panel.btItalic));
    Enter(panel.txtFontName->lineEdit(), QStringLiteral("DejaVu Sans"), true);
    EXPECT_EQ(text->FontName, "DejaVu Sans");
    ExpectPanelChange();
    doc_.IsLock = true;
    panel.UpdateShow();
    for (QWidget* control : std::initializer_list<QWidget*>{
             panel.txtLeft, panel.txtTop, panel.txtFontName, panel.txtFontHeight, panel.ckFontSize,
             panel.ckWordWrap, panel.btFontD[0], panel.btHAlign[1], panel.btBold, panel.cbAutoSmall})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Unlike position and font, the sizes and spacings stay open under the lock. The entry after
    // this loop shows that they are also written to the element and not merely enabled.
    for (QWidget* control : std::initializer_list<QWidget*>{panel.txtWidth, panel.txtHeight,
                                                            panel.txtCharSpace, panel.txtLineSpace})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    Enter(panel.txtWidth, "33");
    EXPECT_EQ(text->Width(), Length::FromMm(33));
}

// --- Line, shape, inverted block --------------------------------------------------------------

TEST_P(PanelTest, LineCapsAndDashStyles) {
    TFmLineProp panel;
    auto* line = Show<TLabelLine>(panel);
    // One pick has to ask for exactly one redraw, so the spy is read before the other lists are
    // used.
    QSignalSpy redraws(&panel, &TPropPanel::InvalidateRequested);
    ASSERT_EQ(panel.cmbCapEnd->itemText(8), QString::fromUtf8("箭头锚点"));
    Pick(panel.cmbCapEnd, 8);
    EXPECT_EQ(line->CapEnd, 8);
    EXPECT_EQ(redraws.count(), 1);
    struct Case {
        TCloseUpCombo* combo;
        int TLabelLine::*field;
        int index;
    };
    for (const Case& c :
         {Case{panel.cmbCapStart, &TLabelLine::CapStart, 5}, Case{panel.cmbCapDash, &TLabelLine::CapDash, 2},
          Case{panel.cmbPenStyle, &TLabelLine::PenStyle, 4}}) {
        Pick(c.combo, c.index);
        EXPECT_EQ(line->*c.field, c.index) << c.combo->objectName().toStdString();
    }
    UseLanguage("ENGLISH", "english.txt");
    panel.UpdateMsg();
    QStringList caps;
    for (int i = 0; i < panel.cmbCapEnd->count(); ++i)
        caps << panel.cmbCapEnd->itemText(i);
    // The blanks after some names are kept as they come from the language file. The end cap's
    // "triangle " has one and the dash cap's "triangle" does not, so the two lists cannot share an
    // expected text.
    EXPECT_EQ(caps.join('|'),
              "none|square |round|triangle |no anchor|square anchor |circular anchor|diamond anchor "
              "|arrow anchor");
    EXPECT_EQ(panel.cmbCapDash->itemText(2), "triangle");
    EXPECT_EQ(panel.cmbCapEnd->currentIndex(), 8);
    EXPECT_EQ(panel.cmbCapStart->currentIndex(), 5);
    ExpectPanelChange();
}

TEST_P(PanelTest, LineSizeEditsAreStrict) {
    TFmLineProp panel;
    auto* line = Show<TLabelLine>(panel);
    struct Case {
        TVecCurrenceEdit* TFmLineProp::*edit;
        const char* typed;
        double width, height, lineWidth;
    };
    // Empty and "-" are not numbers and change nothing. After that each accepted value stays for
    // the following rows. A height of 0 is accepted here, because a line that still has a width of
    // 22.25 mm can be drawn flat.
    const Case cases[] = {
        {&TFmLineProp::txtWidth, "", 40, 15, 0.5},
        {&TFmLineProp::txtHeight, "-", 40, 15, 0.5},
        {&TFmLineProp::txtLineWidth, "", 40, 15, 0.5},
        {&TFmLineProp::txtWidth, "22.25", 22.25, 15, 0.5},
        {&TFmLineProp::txtLineWidth, "0.8", 22.25, 15, 0.8},
        {&TFmLineProp::txtHeight, "0", 22.25, 0, 0.8},
    };
    for (const Case& c : cases) {
        // A height the panel shows but never took, in a field without the focus: an entry elsewhere
        // writes only its own field.
        panel.txtHeight->clearFocus();
        // In the rows that edit the height itself, the typed text replaces the 99. In the others
        // the 99 must not reach the element.
        panel.txtHeight->setText(QStringLiteral("99"));
        Enter(panel.*c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(line->Width(), Length::FromMm(c.width)) << c.typed;
        EXPECT_EQ(line->Height(), Length::FromMm(c.height)) << c.typed;
        EXPECT_EQ(line->LineWidth, Length::FromMm(c.lineWidth)) << c.typed;
    }
}

TEST_P(PanelTest, ShapeChangesRedrawAndOnlyTheOutlineMovesTheRulers) {
    TFmRectProp panel;
    auto* rect = Show<TLabelRect>(panel);
    QSignalSpy redraws(&panel, &TPropPanel::InvalidateRequested);
    QSignalSpy rulers(&panel, &TPropPanel::UpdateRulerRequested);
    Pick(panel.cmbShape, 2);
    Enter(panel.txtRadius, "3.5");
    EXPECT_EQ(rect->RectShape, 2);
    EXPECT_EQ(rect->Radius, Length::FromMm(3.5));
    EXPECT_EQ(redraws.count(), 2);
    EXPECT_EQ(rulers.count(), 0);
    Enter(panel.txtLineWidth, "1", true);
    Pick(panel.cmbPenStyle, 1);
    Tick(panel.cbIsFill);
    EXPECT_EQ(rect->LineWidth, Length::FromMm(1));
    EXPECT_EQ(rect->PenStyle, 1);
    EXPECT_TRUE(rect->IsFill);
    // Line width, pen style and fill each ask for new rulers once. Shape and radius asked for
    // none, although both redrew.
    EXPECT_EQ(rulers.count(), 3);
    ExpectPanelChange();
}

TEST_P(PanelTest, LockDisablesTheSimplePanelsButTheFill) {
    TFmLineProp line;
    TFmRectProp rect;
    TFmConvertProp convert;
    // The three elements share one document, so a single lock covers them all. It is set after the
    // last Show and then carried to each panel by its own UpdateShow.
    Show<TLabelLine>(line);
    auto* shape = Show<TLabelRect>(rect);
    Show<TLabelConvert>(convert);
    doc_.IsLock = true;
    for (TPropPanel* panel : std::initializer_list<TPropPanel*>{&line, &rect, &convert})
        panel->UpdateShow();
    const std::initializer_list<QWidget*> locked = {
        line.txtLeft,     line.txtTop,       line.txtWidth,    line.txtHeight,   line.txtLineWidth,
        line.cmbPenStyle, line.cmbCapStart,  line.cmbCapEnd,   line.cmbCapDash,  rect.txtLeft,
        rect.txtHeight,   rect.txtLineWidth, rect.cmbPenStyle, rect.cmbShape,    rect.txtRadius,
        convert.txtLeft,  convert.txtTop,    convert.txtWidth, convert.txtHeight};
    for (QWidget* control : locked)
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // The fill box is the exception under the lock, and the click shows that it still changes the
    // element.
    EXPECT_TRUE(rect.cbIsFill->isEnabled());
    Tick(rect.cbIsFill);
    EXPECT_TRUE(shape->IsFill);
}

TEST_P(PanelTest, ConvertMovesAndSizes) {
    TFmConvertProp panel;
    auto* block = Show<TLabelConvert>(panel);
    // One entry goes in by Return and one by Tab, so both ways of applying a value are covered.
    // The height was not touched and has to keep its 15 mm.
    Enter(panel.txtTop, "7.5");
    Enter(panel.txtWidth, "18", true);
    EXPECT_EQ(block->Top, Length::FromMm(7.5));
    EXPECT_EQ(block->Height(), Length::FromMm(15));
    EXPECT_EQ(block->Width(), Length::FromMm(18));
    ExpectPanelChange();
}

// --- Picture ----------------------------------------------------------------------------------

TEST_P(PanelTest, PictureFitsTurnsAndTakesAParameter) {
    // A 4:3 picture in a 40 by 20 mm box fits neither side, so each of the two fitting buttons has
    // something to correct.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString file = folder_.FilePath(QStringLiteral("four-three.png"));
    ASSERT_TRUE(image.save(file));
    TFmPicProp panel;
    auto* pic = Show<TLabelPic>(panel, Length::FromMm(40), Length::FromMm(20));
    ASSERT_TRUE(pic->LoadImageFromFile(file));
    // Set again after loading, so the test starts from 40 by 20 whatever loading does to the size.
    pic->SetWidth(Length::FromMm(40));
    pic->SetHeight(Length::FromMm(20));
    panel.UpdateShow();
    // Fits the width to the height: 20 * 400 / 300 = 26.667 mm.
    QTest::mouseClick(panel.bt1, Qt::LeftButton);
    EXPECT_NEAR(pic->Width().Mm(), 26.667, 0.002);
    EXPECT_EQ(panel.txtWidth->text(), LengthToText(pic->Width()));
    // Written to the element without UpdateShow, so the panel still shows 26.667. The next button
    // has to work from the element: 40 * 300 / 400 = 30 mm, where the shown width would give 20.
    pic->SetWidth(Length::FromMm(40));
    QTest::mouseClick(panel.bt2, Qt::LeftButton);
    EXPECT_NEAR(pic->Height().Mm(), 30, 0.002);
    EXPECT_EQ(panel.txtHeight->text(), LengthToText(pic->Height()));
    pic->SetHeight(Length::FromMm(20));
    // Turns from 0 to 3 and swaps the sides with it, so 40 by 20 becomes 20 by 40. bt4 turns the
    // other way, which is why the angle goes back to 0 before it and ends at 1.
    QTest::mouseClick(panel.bt3, Qt::LeftButton);
    EXPECT_EQ(pic->Angle, 3);
    EXPECT_EQ(panel.txtWidth->text(), "20");
    EXPECT_EQ(panel.txtHeight->text(), "40");
    pic->Angle = 0;
    QTest::mouseClick(panel.bt4, Qt::LeftButton);
    EXPECT_EQ(pic->Angle, 1);
    QSignalSpy redraws(&panel, &TPropPanel::InvalidateRequested);
    // The panel asks this function for a parameter name, so a test can answer without a dialog. An
    // optional without a value means that nothing was chosen, and the old name has to stay. The
    // redraw spy shows that taking a name does not repaint.
    panel.SelectParaName = [](TLabelPrint&) { return std::optional<QString>(QStringLiteral("PicPath")); };
    QTest::mouseClick(panel.ButtonSelectPara, Qt::LeftButton);
    EXPECT_EQ(pic->PathPara(), "PicPath");
    EXPECT_EQ(panel.txtPathPara->text(), "PicPath");
    EXPECT_EQ(redraws.count(), 0);
    panel.SelectParaName = [](TLabelPrint&) { return std::optional<QString>(); };
    QTest::mouseClick(panel.ButtonSelectPara, Qt::LeftButton);
    EXPECT_EQ(pic->PathPara(), "PicPath");
    QTest::mouseClick(panel.btClearPara, Qt::LeftButton);
    EXPECT_EQ(pic->PathPara(), "");
    EXPECT_EQ(panel.txtPathPara->text(), "");
    ExpectPanelChange();
}

TEST_P(PanelTest, LockedPictureStillTurnsAndConverts) {
    TFmPicProp panel;
    auto* pic = Show<TLabelPic>(panel, Length::FromMm(40), Length::FromMm(20));
    doc_.IsLock = true;
    panel.UpdateShow();
    for (QWidget* control :
         std::initializer_list<QWidget*>{panel.txtLeft, panel.txtTop, panel.txtWidth, panel.txtHeight,
                                         panel.bt1, panel.bt2, panel.ckIsJustShow})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Turning and the black conversion stay available under the lock, while position, size,
    // fitting and the background box do not.
    QTest::mouseClick(panel.bt3, Qt::LeftButton);
    Tick(panel.ckIsBlack);
    EXPECT_EQ(pic->Angle, 3);
    EXPECT_TRUE(pic->IsBlack);
    EXPECT_TRUE(panel.ButtonSelectPara->isEnabled());
    EXPECT_EQ(panel.ckIsJustShow->text(), QString::fromUtf8("作为背景（不打印）"));
}

// --- Grid -------------------------------------------------------------------------------------

TEST_P(PanelTest, GridCountsListsAndSizes) {
    TFmGridProp panel;
    auto* grid = Show<TLabelGrid>(panel);
    grid->SetColumnWidths(QStringLiteral("10,20"));
    grid->SetRowHeights(QStringLiteral("8"));
    panel.UpdateShow();
    struct Step {
        std::function<void()> act;
        const char* rows;
        const char* columns;
        double width, height;
    };
    // Starts from columns 10,20 and one row of 8. A higher count repeats the last entry, so three
    // columns are 10,20,20 and 50 mm wide. Removing a row stops at one. A typed list sets the
    // count with it. A typed width scales the columns: 60 over 30 doubles 10,20 to 20,40. A row
    // count of 0 becomes 1 and keeps the first row of 5. The last two rows are refused entries and
    // change nothing.
    const Step steps[] = {
        {[&] { Enter(panel.txtColumnCnt, "3"); }, "8", "10,20,20", 50, 8},
        {[&] { QTest::mouseClick(panel.btRowDec, Qt::LeftButton); }, "8", "10,20,20", 50, 8},
        {[&] { QTest::mouseClick(panel.btRowInc, Qt::LeftButton); }, "8,8", "10,20,20", 50, 16},
        {[&] { Enter(panel.txtRowHeights, "5,5,10"); }, "5,5,10", "10,20,20", 50, 20},
        {[&] { Enter(panel.txtColumnWidths, "10,20", true); }, "5,5,10", "10,20", 30, 20},
        {[&] { Enter(panel.txtWidth, "60"); }, "5,5,10", "20,40", 60, 20},
        {[&] { Enter(panel.txtRowCnt, "0"); }, "5", "20,40", 60, 5},
        {[&] { Enter(panel.txtColumnWidths, "20,a"); }, "5", "20,40", 60, 5},
        {[&] { Enter(panel.txtWidth, " "); }, "5", "20,40", 60, 5},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(grid->RowHeights(), QLatin1String(s.rows));
        EXPECT_EQ(grid->ColumnWidths(), QLatin1String(s.columns));
        EXPECT_EQ(grid->Width(), Length::FromMm(s.width)) << s.columns;
        EXPECT_EQ(grid->Height(), Length::FromMm(s.height)) << s.rows;
        // Counts, lists and sizes depend on one another, so the other fields are compared after
        // each step, including those the step did not type into.
        EXPECT_EQ(panel.txtRowCnt->text(), QString::number(grid->RowCnt()));
        EXPECT_EQ(panel.txtColumnCnt->text(), QString::number(grid->ColumnCnt()));
        EXPECT_EQ(panel.txtColumnWidths->text(), grid->ColumnWidths());
        EXPECT_EQ(panel.txtHeight->text(), LengthToText(grid->Height()));
    }
    EXPECT_EQ(grid->RowCnt(), 1);
    Enter(panel.txtLineWidthBorder, "");
    Enter(panel.txtLineWidthInner, "0.3", true);
    EXPECT_EQ(grid->LineWidthBorder, Length::FromMm(0.1));
    EXPECT_EQ(grid->LineWidthInner, Length::FromMm(0.3));
    // The left line is on in a new grid, so one click switches it off.
    Tick(panel.ckHasLeft);
    EXPECT_FALSE(grid->HasLeftLine);
    ExpectPanelChange();
}

TEST_P(PanelTest, LockedGridStepsItsCounts) {
    TFmGridProp panel;
    auto* grid = Show<TLabelGrid>(panel);
    doc_.IsLock = true;
    panel.UpdateShow();
    for (QWidget* control : std::initializer_list<QWidget*>{
             panel.txtWidth, panel.txtLineWidthInner, panel.txtRowCnt, panel.txtColumnWidths, panel.ckHasTop})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // A new grid has three columns and three rows, so these clicks give 4 and 2. The buttons work
    // under the lock although the field for the row count is disabled.
    QTest::mouseClick(panel.btColInc, Qt::LeftButton);
    QTest::mouseClick(panel.btRowDec, Qt::LeftButton);
    EXPECT_EQ(grid->ColumnCnt(), 4);
    EXPECT_EQ(grid->RowCnt(), 2);
}

// --- All panels -------------------------------------------------------------------------------

TEST_P(PanelTest, HandlersOfAGoneElementDoNothing) {
    TFmGridProp panel;
    auto* grid = Show<TLabelGrid>(panel);
    // From here on the grid pointer must not be used. The panel has to notice by itself that its
    // element has left the document.
    doc_.DelItem(grid);
    doc_.IsModified = false;
    QTest::mouseClick(panel.btRowInc, Qt::LeftButton);
    Enter(panel.txtLeft, "30");
    EXPECT_FALSE(doc_.IsModified);
    EXPECT_FALSE(panel.HasOwner());

    TFmTextProp textPanel;
    // The saved state holds the line but not yet the text, so the undo below goes back to a
    // document in which the text element never existed.
    doc_.AddItem(std::make_unique<TLabelLine>(&doc_));
    doc_.ClearUnDoList();
    doc_.SaveCurState();
    // Bound by hand, because Show would clear the undo list and with it the state just saved.
    textPanel.OwnerDesigner = &design_;
    auto* text = static_cast<TLabelText*>(doc_.AddItem(std::make_unique<TLabelText>(&doc_)));
    textPanel.SetOwnerObj(text);
    textPanel.UpdateShow();
    doc_.UnDo();
    doc_.IsModified = false;
    QTest::mouseClick(textPanel.btBold, Qt::LeftButton);
    Pick(textPanel.ckFontSize, 2);
    EXPECT_FALSE(doc_.IsModified);
    EXPECT_FALSE(textPanel.HasOwner());
}

TEST(PanelLanguageTest, EverySectionIsInEveryLanguageFile) {
    // Loads the files directly and builds no panel, so it runs once and not per locale. The
    // message names both the file and the section that is missing.
    for (const char* file : {"chinese.txt", "english.txt", "Korean.txt", "portugal.txt"}) {
        TGLang language;
        language.LoadFile(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/") + QLatin1String(file));
        for (const char* section :
             {"PropertyBarcode", "Property2D", "FmCodePageSelect", "PropertyText", "PropertyLine",
              "PropertyShape", "PropertyReverse", "PropertyImage", "PropertyGrid"})
            EXPECT_FALSE(language.FindNode(QLatin1String(section)).IsNull()) << file << " " << section;
    }
}

// --- Every element panel ----------------------------------------------------------------------

// A box without width or height draws nothing: the element would vanish while selected.
TEST_P(PanelTest, SizesTheElementCannotDrawAreRefusedAndTheOldValueShowsAgain) {
    // The line panel is left out: a line accepts a negative width and a single zero side, which
    // the next test covers.
    const std::vector<const char*> sizes = {"-5", "0"};
    ExpectUndrawableSizesRefused<TLabelBar1D, TFmBar1DProp>(sizes);
    ExpectUndrawableSizesRefused<TLabelBar2D, TFmBar2DProp>(sizes);
    ExpectUndrawableSizesRefused<TLabelText, TFmTextProp>(sizes);
    ExpectUndrawableSizesRefused<TLabelRect, TFmRectProp>(sizes);
    ExpectUndrawableSizesRefused<TLabelPic, TFmPicProp>(sizes);
    ExpectUndrawableSizesRefused<TLabelGrid, TFmGridProp>(sizes);
    ExpectUndrawableSizesRefused<TLabelConvert, TFmConvertProp>(sizes);
}

// A line runs either way between its corners, and lies flat with no height; only a line of no
// length is refused.
TEST_P(PanelTest, ALineTakesAnyDirectionButNoLength) {
    TFmLineProp panel;
    auto* line = Show<TLabelLine>(panel);
    const struct {
        TVecCurrenceEdit* TFmLineProp::*edit;
        const char* typed;
        double width, height;
    } cases[] = {
        {&TFmLineProp::txtWidth, "-5", -5, 15}, {&TFmLineProp::txtHeight, "0", -5, 0},
        {&TFmLineProp::txtWidth, "0", -5, 0},   {&TFmLineProp::txtHeight, "3", -5, 3},
        {&TFmLineProp::txtWidth, "0", 0, 3},    {&TFmLineProp::txtHeight, "0", 0, 3},
    };
    for (const auto& c : cases) {
        Enter(panel.*c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(line->Width(), Length::FromMm(c.width)) << c.typed;
        EXPECT_EQ(line->Height(), Length::FromMm(c.height)) << c.typed;
        EXPECT_EQ(panel.txtWidth->text(), LengthToText(Length::FromMm(c.width))) << c.typed;
        EXPECT_EQ(panel.txtHeight->text(), LengthToText(Length::FromMm(c.height))) << c.typed;
    }
}

// A screen reader turns a check box through its toggle action, which clicks nothing: the element
// follows the box all the same, both ways.
TEST_P(PanelTest, CheckBoxesTurnedByAScreenReaderChangeTheElement) {
    // All five elements share the document. Each Show clears the modified flag, so all the panels
    // are set up before the first box is toggled.
    TFmBar1DProp bar1dPanel;
    auto* bar1d = Show<TLabelBar1D>(bar1dPanel);
    TFmRectProp rectPanel;
    auto* rect = Show<TLabelRect>(rectPanel);
    TFmTextProp textPanel;
    auto* text = Show<TLabelText>(textPanel);
    TFmGridProp gridPanel;
    auto* grid = Show<TLabelGrid>(gridPanel);
    TFmPicProp picPanel;
    auto* pic = Show<TLabelPic>(picPanel);
    // Each box is paired with a function that reads the element's field afresh, so the value
    // compared is the one after the toggle.
    const struct {
        QCheckBox* box;
        std::function<bool()> stored;
    } cases[] = {
        {bar1dPanel.ckPrintBetter, [&] { return bar1d->PrintBetter; }},
        {bar1dPanel.ckShowText, [&] { return bar1d->ShowText; }},
        {rectPanel.cbIsFill, [&] { return rect->IsFill; }},
        {textPanel.ckWordWrap, [&] { return text->WordWrap; }},
        {textPanel.cbAutoWidth, [&] { return text->AutoWidth; }},
        {textPanel.cbAutoHeight, [&] { return text->AutoHeight; }},
        {textPanel.cbAutoSmall, [&] { return text->AutoSmall; }},
        {gridPanel.ckHasTop, [&] { return grid->HasTopLine; }},
        {gridPanel.ckHasBottom, [&] { return grid->HasBottomLine; }},
        {gridPanel.ckHasLeft, [&] { return grid->HasLeftLine; }},
        {gridPanel.ckHasRight, [&] { return grid->HasRightLine; }},
        {picPanel.ckIsJustShow, [&] { return pic->IsJustShow; }},
        {picPanel.ckIsBlack, [&] { return pic->IsBlack; }},
    };
    // Two turns take each box through both directions, whatever state it starts in. The text boxes
    // switch one another, so the starting state is read anew each turn and the field is compared
    // with the box, not with a fixed value.
    for (const auto& c : cases)
        for (int turn = 0; turn < 2; ++turn) {
            const std::string name = c.box->objectName().toStdString();
            const bool before = c.box->isChecked();
            ToggleAccessibly(c.box);
            EXPECT_NE(c.box->isChecked(), before) << name;
            EXPECT_EQ(c.stored(), c.box->isChecked()) << name << " turn " << turn;
        }
    EXPECT_TRUE(doc_.IsModified);
}

} // namespace
