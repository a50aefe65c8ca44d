/*
 * Checks the shipped language files for the dialog sections and plays one whole label job in the
 * designer. The job runs through the main window's commands. Modal dialogs are handled by answers
 * queued before the command that opens them, and file dialogs by a replaced routine that returns
 * prepared paths. Printing goes to an installed capture printer, whose page count is the final
 * check. The main window, the library and the preview are saved as PNG files on the way.
 */
#include "designer/dialogs/fm_image_store.h"
#include "designer/dialogs/fm_preview.h"
#include "designer/dialogs/fm_print_count_data.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "dialog_fixture.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "label/foundation/printer.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

using namespace zentrik;

namespace {

// The Qt platform name is part of the file name, so runs on different platforms keep separate
// pictures. A failed save ends only this helper; the calling test goes on.
void SaveShot(QWidget* window, const QString& name) {
    const QString dir = QStringLiteral(ZENTRIK_ARTIFACT_DIR);
    QDir().mkpath(dir);
    const QString file = dir + "/" + name + "-" + QGuiApplication::platformName() + ".png";
    ASSERT_TRUE(window->grab().toImage().save(file));
    std::cout << "Screenshot: " << file.toStdString() << std::endl;
}

// Has to be called before the command that asks for the count, because a modal dialog holds up the
// caller until it closes. Type ends with Return by default, which completes the entry.
void AnswerCounts(int records) {
    test::AnswerNextModal([records](QWidget* modal) {
        auto* dialog = qobject_cast<TFmPrintCountData*>(modal);
        ASSERT_TRUE(dialog);
        test::Type(dialog->txtRecordCount, QString::number(records));
    });
}

} // namespace

TEST(DesignerLanguageFiles, EveryShippedFileCarriesTheDialogSections) {
    const QString dir = QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/";
    for (const QString name : {"chinese.txt", "english.txt", "Korean.txt", "portugal.txt"}) {
        TGLang lang;
        ASSERT_NO_THROW(lang.LoadFile(dir + name));
        for (const char* section : {"FmPrintCountData", "FmPreview", "FmSaveToPic", "FmInputSpace",
                                    "FmFileLink", "FmAbout", "FmImageStore"})
            EXPECT_FALSE(lang.FindNode(section).IsNull()) << name.toStdString() << " " << section;
        EXPECT_FALSE(lang.Text("FmImageStore", "Item22", QString()).isEmpty()) << name.toStdString();
    }
}

// A new user's first label, with screenshots of the main window, the preview of a 2 x 3 sheet
// and the picture library: made with New, one element of each kind added and arranged, saved,
// reopened, previewed and printed.
TEST(DesignerTour, ScreenshotsOfANewUsersFirstLabel) {
    test::DialogFixture fixture;
    auto capture = std::make_shared<TPageCapture>("TourCapture", 203, 203);
    Printer().InstallCapture(capture);
    const QString path = fixture.folder.FilePath("first.zlt");
    // One path for each file dialog, taken in order: the first for Save, the second for Open.
    // takeFirst needs a list that is not empty, so a further file dialog would need another entry.
    QStringList answers = {path, path};
    const TFileDialogRoutine previous =
        SetFileDialogRoutine([&answers](TFileDialogKind, QWidget*, const QString&, const QString&) {
            return answers.takeFirst();
        });
    fixture.startUp->CreateWindows({});
    TFmMainDesign& main = *fixture.startUp->MainWindow();
    test::ClickCommand(main.Action("ActionNew"));
    TLabelPrint* doc = main.LabelPrint();
    doc->IsDefPrinter = false;
    doc->PrinterName = capture->Name();
    // The sheet fills the paper exactly: 2 columns of 100 mm make 200 mm, and 3 rows of 60 mm make
    // 180 mm.
    doc->Width = Length::FromMm(100);
    doc->Height = Length::FromMm(60);
    doc->ColumnCount = 2;
    doc->RowCount = 3;
    doc->PaperWidth = Length::FromMm(200);
    doc->PaperHeight = Length::FromMm(180);
    const std::pair<const char*, const char*> elements[] = {
        {"ActionAddRect", ""},      {"ActionAddText", "Zentrik"}, {"ActionAddBar", "12345678"},
        {"ActionAdd2D", "Zentrik"}, {"ActionAddLine", ""},        {"ActionAddGrid", ""},
        {"ActionAddCovert", ""},
    };
    for (const auto& [command, text] : elements) {
        test::ClickCommand(main.Action(command));
        // An empty string in the table leaves the new element's text as it is.
        if (*text)
            doc->CurPrintItem->SetText(text);
    }
    test::AnswerNextModal([](QWidget* modal) {
        SaveShot(modal, "picture_library");
        test::Click(static_cast<TFmImageStore*>(modal)->btOK);
    });
    test::ClickCommand(main.Action("ActionAddPic"));
    // Seven elements from the table and the picture make eight.
    ASSERT_EQ(doc->Items.size(), 8u);
    test::ClickCommand(main.Action("ActionMiddleH"));
    test::ClickCommand(main.Action("ActionSave"));
    test::ClickCommand(main.Action("ActionOpen"));
    // Open has put another document in the window, so from here on the label is reached through
    // main.LabelPrint() and no longer through doc.
    ASSERT_NE(main.LabelPrint(), doc);
    EXPECT_EQ(main.LabelPrint()->Items.size(), 8u);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    SaveShot(&main, "designer_main_window");

    // Six records fill the 2 x 3 cells once, hence one page in the preview and one captured page.
    // The answers are queued in the order the dialogs open.
    AnswerCounts(6);
    test::AnswerNextModal([](QWidget* modal) {
        auto* preview = qobject_cast<TFmPreview*>(modal);
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->PageCnt(), 1);
        SaveShot(preview, "preview_2x3");
        test::ClickCommand(preview->Action_Print);
    });
    test::ClickCommand(main.Action("ActionPreview"));
    EXPECT_EQ(capture->PageCount(), 1);
    // The installed routine refers to the local answers list, so it must be replaced before the
    // test returns. The start-up objects are then destroyed while the capture printer is still
    // installed.
    SetFileDialogRoutine(previous);
    fixture.startUp.reset();
    Printer().RemoveCapture(capture);
}
