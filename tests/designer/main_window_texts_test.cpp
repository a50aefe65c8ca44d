/*
 * Starts the designer's main window on real language files and checks its size, toolbars and texts
 * in several languages. The fixture builds a temporary program folder holding the language files
 * and a settings file, then creates the windows, so both must be written before the start. Tests
 * call it once per language and read the window it returns, directly or through a dialog opened on
 * it. A later start destroys the earlier windows. The last test saves pictures instead of checking
 * texts.
 */
#include "common/modal_answer.h"
#include "common/test_support.h"
#include "designer/dialog_fixture.h"
#include "designer/dialogs/fm_image_store.h"
#include "designer/fm_main_design.h"
#include "designer/fm_paper_property.h"
#include "designer/start_up.h"
#include "designer/window_texts.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar2d.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

using namespace zentrik;

namespace {

const char* const kLanguages[] = {"CHINESE", "ENGLISH", "PORTUGAL", "KOREAN"};

// The main window started with a language, on the shipped language files.
class MainWindowTextsTest : public ::testing::Test {
protected:
    void TearDown() override { startUp.reset(); }

    // The returned reference is valid until the next Start or TearDown, because both destroy the
    // windows it points into.
    TFmMainDesign& Start(const QString& language) {
        // Resetting here, not just through emplace below, ends the old program before its settings
        // file is rewritten under it.
        startUp.reset();
        QDir().mkpath(folder.FilePath("Language"));
        // QFile::copy does not overwrite, so on a second Start in the same folder the copies from
        // the first one stay in use.
        for (const QString name : {"chinese.txt", "english.txt", "Korean.txt", "portugal.txt"})
            QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/" + name,
                        folder.FilePath("Language/" + name));
        // WriteOnly truncates the file, so each Start leaves exactly one language setting. It must
        // be closed before the windows are created, or the text could still sit in the buffer.
        QFile settings(folder.FilePath("Setting.ini"));
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("<Zentrik><FirstRun>0</FirstRun><Language>%1</Language></Zentrik>")
                           .arg(language)
                           .toUtf8());
        settings.close();
        startUp.emplace();
        startUp->CreateWindows({});
        TFmMainDesign& main = *startUp->MainWindow();
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        return main;
    }

    test::TempProgramFolder folder;
    test::RecordedMessages messages;
    std::optional<TStartUp> startUp;
};

TEST_F(MainWindowTextsTest, EveryToolbarCommandShowsAtTheBuiltInSizeInEveryLanguage) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        TFmMainDesign& main = Start(QString::fromLatin1(language));
        // No toolbar may widen the window beyond the size it is built with.
        EXPECT_EQ(main.size(), QSize(1240, 781));
        for (QToolBar* bar : {main.TopBar(), main.LeftBar()}) {
            SCOPED_TRACE(bar->objectName().toStdString());
            int commands = 0;
            for (QAction* action : bar->actions()) {
                if (action->isSeparator())
                    continue;
                // Separators have no command of their own and are left out of the count compared
                // below.
                ++commands;
                QWidget* button = bar->widgetForAction(action);
                ASSERT_TRUE(button);
                EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
                EXPECT_TRUE(bar->rect().contains(button->geometry())) << action->text().toStdString();
                // A button that shows only its picture names its command.
                EXPECT_FALSE(button->toolTip().trimmed().isEmpty()) << action->text().toStdString();
            }
            // The counts catch a command that went missing, which the loop over the existing
            // actions could not notice. Adding a command to either bar means changing its number
            // here.
            EXPECT_EQ(commands, bar == main.TopBar() ? 21 : 14);
            // Qt gives this object name to the arrow button that a toolbar shows when its actions
            // do not fit. A visible one would mean that some commands are hidden.
            for (auto* overflow : bar->findChildren<QToolButton*>("qt_toolbar_ext_button"))
                EXPECT_FALSE(overflow->isVisible());
        }
    }
}

// Chooses English in the language menu, as the user does with the mouse.
void ChooseEnglish(TFmMainDesign& main) {
    // The ASSERTs in this helper leave only the helper, so the calling test goes on after a
    // failure here.
    QMenuBar* bar = main.menuBar();
    QAction* language = nullptr;
    // The menu is found by its object name because its caption changes with the language.
    for (QAction* action : bar->actions())
        if (action->menu() && action->menu()->objectName() == "BarButtonLanguage")
            language = action;
    ASSERT_TRUE(language);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(language).center());
    QMenu* menu = language->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // The entry is picked by position: index 1, the second one, has to stay English. The menu must
    // be on screen first to receive the click.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
}

TEST_F(MainWindowTextsTest, UnderEnglishNoWindowOrPanelShowsChinese) {
    // The second round starts in Chinese and switches while the window exists, so texts already
    // set have to be replaced, not just set correctly at creation.
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched ? "switched from Chinese" : "started in English");
        TFmMainDesign& main = Start(switched ? "CHINESE" : "ENGLISH");
        if (switched)
            ChooseEnglish(main);
        EXPECT_EQ(test::CjkTexts(&main), QStringList());
        // The dialog is built after the switch and then given the label, so texts filled in from
        // the document are covered too.
        TFmPaperProperty setup(&main);
        setup.SetLabel(main.LabelPrint());
        EXPECT_EQ(test::CjkTexts(&setup), QStringList());
    }
}

TEST_F(MainWindowTextsTest, MessagesAndQtsOwnTextsSpeakTheChosenLanguage) {
    struct Case {
        const char* language;
        const char* cannotWrite;
        const char* cannotEncode;
        bool qtTranslated;
    };
    const Case cases[] = {
        {"CHINESE", "无法写入文件\"%1\"", "该文本无法编码为QR码", true},
        {"ENGLISH", "Cannot write the file \"%1\"", "The text cannot be encoded as a QR code", false},
        {"KOREAN", "파일 \"%1\"에 쓸 수 없습니다", "텍스트를 QR 코드로 인코딩할 수 없습니다", true},
    };
    // A folder that is a file stops the save, also for root.
    QFile blocker(folder.FilePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = folder.FilePath("not-a-folder/label.zlt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TFmMainDesign& main = Start(QString::fromLatin1(c.language));
        try {
            main.LabelPrint()->SaveToFile(path);
            // Reached only if SaveToFile returns normally; without it a save that wrongly succeeds
            // would pass unnoticed.
            ADD_FAILURE() << "the save did not fail";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.cannotWrite).arg(path));
        }
        TLabelBar2D code(main.LabelPrint());
        code.BarcodeType = TBarcode2DType::bcCodeQR;
        // A QR code holds at most 7089 characters, and that only for digits, so 8000 letters fail
        // at any version and error level.
        code.SetText(QString(8000, QLatin1Char('x')));
        EXPECT_EQ(code.ContentError(), QString::fromUtf8(c.cannotEncode));
        // The standard buttons of Qt's dialogs.
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        // translate() hands back its source text when no translation is loaded. English therefore
        // keeps "Cancel", while Chinese and Korean must yield something else.
        EXPECT_EQ(cancel != "Cancel", c.qtTranslated) << cancel.toStdString();
    }
}

// Not a pixel comparison: the main window at its built-in size under English with each of the nine
// panels in front, for a person to look at.
TEST_F(MainWindowTextsTest, EnglishPanelScreenshotsAtTheBuiltInSize) {
    TFmMainDesign& main = Start("ENGLISH");
    const QString dir = QStringLiteral(ZENTRIK_ARTIFACT_DIR);
    QDir().mkpath(dir);
    const auto shoot = [&](const QString& name) {
        const QString file = dir + "/english_" + name + "_panel-" + QGuiApplication::platformName() + ".png";
        ASSERT_TRUE(main.grab().toImage().save(file));
        std::cout << "Screenshot: " << file.toStdString() << std::endl;
    };
    // No element has been added yet, so the paper panel is taken first.
    shoot("paper");
    const char* const names[] = {"bar1d", "bar2d",   "text", "shape",
                                 "line",  "picture", "grid", "inverted_block"};
    const QList<QAction*> actions = main.LeftBar()->actions();
    // Each name belongs to the left bar's action at the same index, so the order of the names must
    // follow the order of the first eight actions.
    for (int i = 0; i < 8; ++i) {
        if (QString::fromLatin1(names[i]) == "picture")
            test::AnswerModal<TFmImageStore>([](TFmImageStore& library) { test::Click(library.btOK); });
        QTest::mouseClick(main.LeftBar()->widgetForAction(actions.at(i)), Qt::LeftButton);
        shoot(QString::fromLatin1(names[i]));
    }
}

} // namespace
