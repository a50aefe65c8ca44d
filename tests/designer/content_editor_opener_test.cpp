/*
 * Reaches the content editors as a person does: a double click on an element of the design canvas
 * opens a window, an answer set up beforehand works in it and clicks OK, and the test then checks
 * the element and the label's modified flag. The last two tests show a window on its own and save
 * its picture. The fixture gives each test its own program folder and recorded messages, and the
 * tests that need the main window call Start first.
 */
#include "binding/editors/fm_content.h"
#include "binding/editors/template_edit.h"
#include "binding/pickers/list_pickers.h"
#include "common/modal_answer.h"
#include "common/test_support.h"
#include "designer/dialog_fixture.h"
#include "designer/dialogs/fm_image_store.h"
#include "designer/document_controller.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "designer/start_up.h"
#include "label/document/label_print.h"
#include "label/elements/label_pic.h"
#include "label/elements/label_text.h"
#include "label/foundation/dm_bar.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <iostream>
#include <optional>

using namespace zentrik;
using namespace zentrik::test;

namespace {

class ContentEditorOpener : public testing::Test {
protected:
    // Called by the test itself rather than for every test, since the screenshot tests need no
    // main window. The reference holds until TearDown destroys the start-up object.
    TFmMainDesign& Start() {
        startUp.emplace();
        startUp->CreateWindows({});
        return *startUp->MainWindow();
    }
    // Ends the program while the temporary folder and the recorded message boxes are still in
    // place.
    void TearDown() override { startUp.reset(); }

    TempProgramFolder folder;
    RecordedMessages messages;
    std::optional<TStartUp> startUp;
};

// Grabs a window as it is shown and keeps the picture beside the other screenshots of the run.
void SaveScreenshot(QWidget& window, const QString& name) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString dir = QStringLiteral(ZENTRIK_ARTIFACT_DIR);
    QDir().mkpath(dir);
    // The platform's name keeps the pictures of different runs apart, as in
    // "gs1_picker-offscreen.png".
    const QString file = dir + "/" + name + "-" + QGuiApplication::platformName() + ".png";
    ASSERT_TRUE(shot.save(file));
    std::cout << "Screenshot: " << file.toStdString() << std::endl;
}

TEST_F(ContentEditorOpener, ADoubleClickOnATextOpensTheEditorAndItsOKFitsTheText) {
    TFmMainDesign& main = Start();
    TLabelPrint& label = *main.LabelPrint();
    auto* text = static_cast<TLabelText*>(label.AddItem(std::make_unique<TLabelText>(&label)));
    text->SetText("A");
    // Fits the box to the single letter, so the width measured below is a true starting point for
    // the growth checked at the end.
    text->ChangeSizeByFontSize();
    text->Selected = true;
    label.CurPrintItem = text;
    const Length before = text->Width();
    TLabelDesign& canvas = *main.aDesigner;
    canvas.IsSizing = false;
    const double pixelsPerMm = double(canvas.PixelsPerMm());
    // The element's position counts from the label's corner, so both offsets are added, and 1 mm
    // more lands inside the text. At 4 pixels per mm, a text at 2 mm on a label at 5 mm is clicked
    // at (2 + 5 + 1) * 4 = 32 pixels.
    const QPoint inside(int((text->Left.Mm() + label.Left.Mm() + 1) * pixelsPerMm),
                        int((text->Top.Mm() + label.Top.Mm() + 1) * pixelsPerMm));
    // Set up before the double click, because the checks right after the click need the editor to
    // be answered and closed by then.
    AnswerModal<TFmContent>([](TFmContent& w) {
        EXPECT_EQ(w.edit->Text(), "A");
        w.edit->SetText("A much longer text");
        test::Click(w.btOK);
    });
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, inside);
    EXPECT_EQ(text->Text(), "A much longer text");
    EXPECT_GT(text->Width(), before);
    EXPECT_TRUE(label.IsModified);
}

TEST_F(ContentEditorOpener, ADoubleClickOnAPictureOpensTheLibraryAndTakesTheChosenPicture) {
    TFmMainDesign& main = Start();
    TLabelPrint& label = *main.LabelPrint();
    TLabelPic* pic = nullptr;
    main.Document()->Edit([&pic](TLabelPrint& doc) {
        pic = static_cast<TLabelPic*>(doc.AddItem(std::make_unique<TLabelPic>(&doc)));
        pic->SetWidth(Length::FromMm(20));
        pic->SetHeight(Length::FromMm(20));
    });
    TLabelDesign& canvas = *main.aDesigner;
    // Showing the window starts the canvas's one-second resize period, which ignores clicks; a
    // person clicks after it, so the test ends it rather than wait.
    canvas.IsSizing = false;
    const double pixelsPerMm = double(canvas.PixelsPerMm());
    // Half of the 20 mm sides, so the click lands in the middle of the picture.
    const QPoint inside(int((pic->Left.Mm() + label.Left.Mm() + 10) * pixelsPerMm),
                        int((pic->Top.Mm() + label.Top.Mm() + 10) * pixelsPerMm));
    QByteArray chosen;
    AnswerModal<TFmImageStore>([&chosen](TFmImageStore& w) {
        // Nothing is selected first, so OK takes the picture the library starts with, expected
        // below to be the first of its list.
        test::Click(w.btOK);
        // Copied out while the window still exists, for the comparison after it has closed.
        chosen = w.sSvgText;
    });
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, inside);
    EXPECT_EQ(chosen, TdmBar::SvgList(1).first().SvgText);
    EXPECT_TRUE(pic->IsSvg());
    EXPECT_TRUE(label.IsModified);
}

TEST_F(ContentEditorOpener, ContentEditorScreenshotHoldsATemplate) {
    TLabelPrint label;
    auto* text = static_cast<TLabelText*>(label.AddItem(std::make_unique<TLabelText>(&label)));
    // Mixes Chinese and Latin text, line breaks and several kinds of bracketed fields, so one
    // picture shows them all.
    text->SetText(QStringLiteral("批号 [#%Lot%#]\r\n[#@yyyy-mm-dd@#] [#&SN1&#]\r\n[#A10A#]ABC123[#<FUC1>#]"));
    TFmContent window;
    // Declared after the label, so the window is destroyed before the element it was given.
    window.SetObj(text);
    window.show();
    SaveScreenshot(window, "content_editor");
}

TEST_F(ContentEditorOpener, Gs1PickerScreenshot) {
    TFmAddAI window;
    window.show();
    SaveScreenshot(window, "gs1_picker");
}

} // namespace
