/*
 * Starts the whole designer in a temporary program folder and checks its main window from outside:
 * start and command line, languages, closing, tray, zoom, user messages, saving and loading,
 * drawing and layout. Tests put settings, language files or labels in the folder first, then call
 * Start, because the program reads them while it creates its windows. File dialogs are answered
 * from a queue and messages are recorded, so nothing waits for a person. References to the window
 * hold until the program object is reset or started again.
 */
#include "common/test_support.h"
#include "designer/dialog_fixture.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "designer/start_up.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_convert.h"
#include "label/elements/label_line.h"
#include "label/elements/label_rect.h"
#include "label/elements/label_text.h"
#include "label/foundation/dm_bar.h"
#include "label/foundation/dm_master.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "label/foundation/log.h"
#include "platform/user_message.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <thread>

using namespace zentrik;

namespace {

// The title without a language file. The Chinese file carries the same one, so tests that switch
// back to Chinese compare with it too.
const QString kBuiltInCaption = QStringLiteral("Zentrik条码打印软件 V2.0");

// A file that cannot be opened reads as empty text, so a missing file shows up as a failed
// comparison in the calling test.
QString ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every log file of the folder: a test running across the hour finds its line in either file.
QString ReadLog(const QString& folder) {
    QString text;
    for (const QString& name : QDir(folder).entryList({"*.txt"}, QDir::Files))
        text += ReadFile(folder + "/" + name);
    return text;
}

// A 100 x 50 mm label at 203 DPI with a frame, a diagonal line, an inverted block, a text and a
// barcode.
void WriteSampleLabel(const QString& path) {
    // The label built here is independent of the window; the tests load it from disk like a user's
    // file. It holds five elements, a count that the command line test relies on.
    TLabelPrint doc;
    doc.Width = Length::FromMm(100);
    doc.Height = Length::FromMm(50);
    doc.PaperWidth = doc.Width;
    doc.PaperHeight = doc.Height;
    doc.DPI = 203;
    // New elements get a free place of their own; the sample's places are set afterwards.
    const auto place = [](TLabelItem* item, double left, double top, double right, double bottom) {
        item->Left = Length::FromMm(left);
        item->Top = Length::FromMm(top);
        item->Right = Length::FromMm(right);
        item->Bottom = Length::FromMm(bottom);
    };
    // The drawing test samples points by these millimetres. The diagonal runs from (10, 10) to
    // (90, 40) and passes x = 75 at about y = 34, well below the inverted block at y 8 to 20.
    place(doc.AddItem(std::make_unique<TLabelRect>(&doc)), 2, 2, 98, 48);
    place(doc.AddItem(std::make_unique<TLabelLine>(&doc)), 10, 10, 90, 40);
    place(doc.AddItem(std::make_unique<TLabelConvert>(&doc)), 60, 8, 90, 20);
    // The document owns the element; the returned pointer is just for setting its place and text.
    TLabelItem* text = doc.AddItem(std::make_unique<TLabelText>(&doc));
    place(text, 8, 26, 40, 31);
    text->SetText("Zentrik");
    TLabelItem* barcode = doc.AddItem(std::make_unique<TLabelBar1D>(&doc));
    place(barcode, 45, 28, 92, 45);
    barcode->SetText("12345678");
    doc.SaveToFile(path);
}

// Runs one program instance per start against a temporary folder, with scripted file dialogs and
// recorded messages. A test may start more than once to see what a later start makes of the files.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousDialog_ = SetFileDialogRoutine(
            [this](TFileDialogKind kind, QWidget*, const QString& filter, const QString&) {
                // Kind and filter are recorded even when the answer is empty, so a test can check
                // a dialog that was cancelled.
                dialogs.append({kind, filter});
                return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
            });
    }

    void TearDown() override {
        // The windows go first, while the scripted routine is still in place; the previous routine
        // returns after them.
        startUp.reset();
        SetFileDialogRoutine(previousDialog_);
    }

    void CopyLanguageFiles(const QStringList& names = {"chinese.txt", "english.txt", "Korean.txt",
                                                       "portugal.txt"}) {
        QDir().mkpath(folder.FilePath("Language"));
        // Copying does not overwrite, so a language file already in the folder stays as it is.
        for (const QString& name : names)
            QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/" + name,
                        folder.FilePath("Language/" + name));
    }

    void WriteSettings(const QString& language) {
        // Opening for writing truncates the file, so a later call replaces the language. The
        // change takes effect at the next start.
        QFile settings(folder.FilePath("Setting.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("<Zentrik><FirstRun>0</FirstRun><Language>%1</Language></Zentrik>")
                           .arg(language)
                           .toUtf8());
    }

    TFmMainDesign& Start(const QStringList& arguments = {}) {
        // An instance left from an earlier start is destroyed before the new one is built, which
        // makes window references from that start invalid.
        startUp.emplace();
        startUp->CreateWindows(arguments);
        return *startUp->MainWindow();
    }

    struct Dialog {
        TFileDialogKind kind;
        QString filter;
    };

    // The folder and the message recorder are declared before the program, so they exist before it
    // starts and are destroyed after it.
    test::TempProgramFolder folder;
    test::RecordedMessages messages;
    QStringList fileAnswers;
    QList<Dialog> dialogs;
    std::optional<TStartUp> startUp;

private:
    TFileDialogRoutine previousDialog_;
};

} // namespace

TEST_F(MainWindowTest, FirstStartInAnEmptyFolderWritesSettingsAndLogAndASecondStartReadsThem) {
    {
        // The inner scope ends the use of this reference before the reset below destroys the
        // window behind it.
        TFmMainDesign& main = Start();
        EXPECT_EQ(main.windowTitle(), kBuiltInCaption);
        EXPECT_EQ(FmMainDesign, &main);
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(QFile::exists(folder.FilePath("Setting.ini")));
        EXPECT_TRUE(QDir(folder.FilePath("Log")).exists());
        EXPECT_TRUE(QFile::exists(folder.FilePath("vexo.db3")));
        EXPECT_TRUE(QFile::exists(folder.FilePath("data.db3")));
        EXPECT_TRUE(dmBar && dmMaster);
        EXPECT_EQ(main.LabelPrint()->SharedDataTable(), dmBar->qrData);
        EXPECT_EQ(gSet->Values().FirstRun, 0);
    }
    startUp.reset();
    EXPECT_EQ(FmMainDesign, nullptr);
    // The shared objects must be gone together with the windows, so that the second start creates
    // its own from the files.
    EXPECT_FALSE(gSet || gLang || gLog || dmBar || dmMaster);
    // English replaces the setting written by the first start, so the second start shows by its
    // language id and title that it read the file.
    WriteSettings("ENGLISH");
    CopyLanguageFiles({"english.txt"});
    TFmMainDesign& main = Start();
    EXPECT_EQ(gLang->langID, 1033u);
    EXPECT_EQ(main.windowTitle(), "Zentrik Barcode Label Software V2.0");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowTest, WithoutArgumentsANewLabelIsFittedAndNoFileIsNamed) {
    TFmMainDesign& main = Start();
    ASSERT_TRUE(main.LabelPrint());
    EXPECT_TRUE(main.LabelPrint()->Items.empty());
    EXPECT_FALSE(main.LabelPrint()->IsModified);
    EXPECT_EQ(main.aDesigner->Document(), main.LabelPrint());
    EXPECT_FALSE(main.HasFilePara);
    EXPECT_TRUE(main.FileName.isEmpty());
    EXPECT_TRUE(main.StatusText(0)->text().isEmpty());
    // The exact zoom depends on the window size, so just the range is checked: above the lower
    // limit of 0.2 and at most 100 %.
    EXPECT_GT(main.aDesigner->Zoom(), 0.2);
    EXPECT_LE(main.aDesigner->Zoom(), 1.0);
    EXPECT_FALSE(main.Menu("dxBarTest")->menuAction()->isVisible());
}

TEST_F(MainWindowTest, ArgumentsAreJoinedWithBlanksIntoOneLabelPath) {
    QDir().mkpath(folder.FilePath("my labels"));
    const QString path = folder.FilePath("my labels/box label.zlt");
    WriteSampleLabel(path);
    // Splitting at blanks gives pieces such as "labels/box" and "label.zlt", as a shell does with
    // an unquoted path. Joining them with single blanks must restore the name.
    TFmMainDesign& main = Start(path.split(' '));
    EXPECT_TRUE(main.HasFilePara);
    EXPECT_EQ(main.FileName, path);
    EXPECT_EQ(main.StatusText(0)->text(), path);
    ASSERT_EQ(main.LabelPrint()->Items.size(), 5u);
    EXPECT_EQ(main.LabelPrint()->DPI, 203);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowTest, AMissingCommandLineFileGivesANewLabelAndTheMessageInTheCurrentLanguage) {
    CopyLanguageFiles();
    for (const auto& [language, expected] :
         {std::pair{QString("CHINESE"), QString("文件%1不存在")},
          std::pair{QString("ENGLISH"), QString("File %1 does not exist")}}) {
        WriteSettings(language);
        messages.shown.clear();
        const QString path = folder.FilePath("gone label.zlt");
        TFmMainDesign& main = Start(path.split(' '));
        EXPECT_FALSE(main.HasFilePara);
        EXPECT_TRUE(main.FileName.isEmpty());
        EXPECT_TRUE(main.LabelPrint()->Items.empty());
        EXPECT_TRUE(main.Action("ActionChinese")->isChecked() == (language == "CHINESE"));
        ASSERT_EQ(messages.Texts(), QStringList{expected.arg(path)});
        // The log entry has tabs around the word Exception and carries the same translated text as
        // the message on screen.
        EXPECT_TRUE(ReadLog(folder.FilePath("Log")).contains("\tException\t" + expected.arg(path)));
        // Ends this round's program before the next round rewrites the setting and starts in the
        // other language.
        startUp.reset();
    }
}

TEST_F(MainWindowTest, AnUnreadableCommandLineFileLeavesANewLabelAndReportsTheError) {
    const QString path = folder.FilePath("broken.zlt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two elements are opened and none is closed, so the file exists but cannot be parsed. That
    // separates this case from a missing file.
    file.write("<LablePrint><Width>");
    file.close();
    TFmMainDesign& main = Start({path});
    ASSERT_TRUE(main.LabelPrint());
    EXPECT_EQ(main.aDesigner->Document(), main.LabelPrint());
    EXPECT_FALSE(main.HasFilePara);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(MainWindowTest, SwitchingLanguageRefreshesEveryWindowInOrderAndWritesTheSetting) {
    CopyLanguageFiles();
    WriteSettings("CHINESE");
    TFmMainDesign& main = Start();
    EXPECT_EQ(main.windowTitle(), kBuiltInCaption);
    EXPECT_EQ(main.Action("ActionAlignLeft")->text(), "左对齐");
    // Each target gets a handler that adds its own number. The number is captured by value because
    // the loop goes on counting, so the list later shows both who was called and in which order.
    QStringList refreshed;
    for (int t = 0; t < int(TMsgTarget::Count); ++t)
        main.SetMsgTarget(TMsgTarget(t), [&refreshed, t] { refreshed.append(QString::number(t)); });

    test::ClickCommand(main.Action("ActionEnglish"));
    EXPECT_EQ(main.windowTitle(), "Zentrik Barcode Label Software V2.0");
    EXPECT_EQ(main.Action("ActionNew")->text(), "New");
    // The language text keeps two leading blanks for the menu, while the toolbar text of the same
    // action is shown without them.
    EXPECT_EQ(main.Action("ActionAddBar")->text(), "  Barcode");
    EXPECT_EQ(main.Action("ActionAddBar")->iconText(), "Barcode") << "the toolbar follows the language";
    EXPECT_EQ(main.Action("ActionExp")->text(), "  Expressions");
    EXPECT_EQ(main.Action("ActionReDo")->text(), "Redo");
    EXPECT_EQ(main.Menu("BarButtonFile")->title(), "File");
    EXPECT_EQ(main.sMsgModified, "The file has been modified. Save it?");
    EXPECT_EQ(gLang->langID, 1033u);
    EXPECT_EQ(gLang->sMsgNoData, "No data");
    EXPECT_TRUE(ReadFile(folder.FilePath("Setting.ini")).contains("<Language>ENGLISH</Language>"));
    EXPECT_TRUE(main.Action("ActionEnglish")->isChecked());
    EXPECT_FALSE(main.Action("ActionChinese")->isChecked());
    // The current language is marked twice, by the check and by an icon, and both have to move on
    // a switch.
    EXPECT_FALSE(main.Action("ActionEnglish")->icon().isNull());
    EXPECT_TRUE(main.Action("ActionChinese")->icon().isNull());
    QStringList order;
    for (int t = 0; t < int(TMsgTarget::Count); ++t)
        order.append(QString::number(t));
    EXPECT_EQ(refreshed, order);

    // Emptied so that a single needless refresh would show. The click on the current language must
    // leave its check mark on as well.
    refreshed.clear();
    test::ClickCommand(main.Action("ActionEnglish"));
    EXPECT_TRUE(refreshed.isEmpty()) << "the current language is not switched again";
    EXPECT_TRUE(main.Action("ActionEnglish")->isChecked());

    test::ClickCommand(main.Action("ActionKorean"));
    EXPECT_EQ(main.Action("ActionNew")->text(), "새로 만들기");
    test::ClickCommand(main.Action("ActionPortugal"));
    EXPECT_EQ(main.Action("ActionNew")->text(), "Novo");
    test::ClickCommand(main.Action("ActionChinese"));
    EXPECT_EQ(main.windowTitle(), kBuiltInCaption);
    EXPECT_EQ(main.Action("ActionNew")->text(), "新建");
    EXPECT_EQ(main.Menu("BarButtonFile")->title(), "文件");
}

TEST_F(MainWindowTest, AMissingLanguageFileKeepsTheTextsButMovesTheMarkAndTheLanguageId) {
    CopyLanguageFiles({"english.txt"});
    WriteSettings("ENGLISH");
    TFmMainDesign& main = Start();
    // There is no Portuguese file in the folder, so the switch can change the mark and the id
    // while the English texts loaded at the start remain.
    test::ClickCommand(main.Action("ActionPortugal"));
    EXPECT_TRUE(main.Action("ActionPortugal")->isChecked());
    EXPECT_FALSE(main.Action("ActionEnglish")->isChecked());
    EXPECT_EQ(gLang->langID, 2070u);
    EXPECT_EQ(main.windowTitle(), "Zentrik Barcode Label Software V2.0");
    EXPECT_EQ(main.Action("ActionNew")->text(), "New");
}

TEST_F(MainWindowTest, AnUnknownLanguageSettingIsChineseWithoutACheckMark) {
    CopyLanguageFiles();
    WriteSettings("KLINGON");
    TFmMainDesign& main = Start();
    // An unknown name ends up with the Chinese id 2052 and the Chinese icon, but no language is
    // checked.
    EXPECT_EQ(gLang->langID, 2052u);
    EXPECT_FALSE(main.Action("ActionChinese")->icon().isNull());
    for (const char* name : {"ActionChinese", "ActionEnglish", "ActionPortugal", "ActionKorean"})
        EXPECT_FALSE(main.Action(name)->isChecked()) << name;
    EXPECT_EQ(main.windowTitle(), kBuiltInCaption);
}

TEST_F(MainWindowTest, WithoutTheMainSectionEveryMessageKeepsItsBuiltInText) {
    QDir().mkpath(folder.FilePath("Language"));
    QFile file(folder.FilePath("Language/english.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is well formed and has a section for general messages, but none for the main
    // window. It therefore loads without error, and the main window finds no text in it.
    file.write("<Language><GLang><sMsgNoData>No data</sMsgNoData></GLang></Language>");
    file.close();
    WriteSettings("ENGLISH");
    TFmMainDesign& main = Start();
    EXPECT_EQ(main.sMsgModified, "文件已经修改, 是否保存?");
    EXPECT_EQ(main.sMsgSureExit, "确定要退出吗?");
    EXPECT_EQ(main.sMsgLabelFile, "Zentrik标签文件");
    EXPECT_EQ(main.windowTitle(), kBuiltInCaption);
    // The built-in text is the short one. The Chinese file has "左对齐" here, so this value shows
    // that no file text was used.
    EXPECT_EQ(main.Action("ActionAlignLeft")->text(), "左");
}

// Reads the language files from the source tree directly, so it needs neither a window nor a
// program folder.
TEST(MainWindowLanguageFiles, EveryShippedFileCarriesTheMainSection) {
    const QString dir = QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/";
    for (const QString name : {"chinese.txt", "english.txt", "Korean.txt", "portugal.txt"}) {
        TGLang lang;
        ASSERT_NO_THROW(lang.LoadFile(dir + name)) << name.toStdString();
        for (const auto& [key, builtIn] : TFmMainDesign::BuiltInTexts()) {
            // The empty default makes a missing key come back empty and fail the next check, where
            // the built-in text as default would hide the gap.
            const QString text = lang.Text("Main", key, QString());
            EXPECT_FALSE(text.isEmpty()) << name.toStdString() << " " << key.toStdString();
            // The built-in texts are Chinese, so the Chinese file has to match them word for word.
            // These keys then read the same with or without the file.
            if (name == "chinese.txt") {
                EXPECT_EQ(text, builtIn) << key.toStdString();
            }
        }
    }
}

TEST_F(MainWindowTest, ClosingAModifiedLabelAsksAndNeverLosesWork) {
    // One round of closing: the answers to the save question, the paths for the save dialog, and
    // whether the window closes and the file exists afterwards.
    struct Case {
        const char* name;
        std::vector<TMsgAnswer> answers;
        QStringList fileAnswers;
        bool closes;
        bool saved;
    };
    const QString target = folder.FilePath("saved.zlt");
    // Yes with no path means a cancelled save dialog. Yes with a path in a folder that does not
    // exist means a save that fails. In both the window has to stay, because the work is not on
    // disk.
    const Case cases[] = {
        {"cancel keeps the window", {TMsgAnswer::Cancel}, {}, false, false},
        {"no closes without saving", {TMsgAnswer::No}, {}, true, false},
        {"yes and a cancelled save dialog keep the window", {TMsgAnswer::Yes}, {}, false, false},
        {"yes saves and closes", {TMsgAnswer::Yes}, {target}, true, true},
        {"yes and a failed save keep the window",
         {TMsgAnswer::Yes},
         {folder.FilePath("no such folder/x.zlt")},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file saved in an earlier round would otherwise pass for a result of this one.
        QFile::remove(target);
        messages.shown.clear();
        messages.asked.clear();
        messages.answers.assign(c.answers.begin(), c.answers.end());
        fileAnswers = c.fileAnswers;
        TFmMainDesign& main = Start();
        // Becomes null when the window is deleted, so the test can ask whether it still exists
        // without using the reference, which would then dangle.
        QPointer<TFmMainDesign> window(&main);
        main.LabelPrint()->AddItem(std::make_unique<TLabelLine>(main.LabelPrint()));
        ASSERT_TRUE(main.LabelPrint()->IsModified);
        EXPECT_EQ(main.close(), c.closes);
        // A closed window is deleted through a deferred event. No event loop runs here, so these
        // events are delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // One question per attempt: a cancelled or failed save does not ask again.
        ASSERT_EQ(messages.asked.size(), 1u);
        EXPECT_EQ(messages.asked[0].text, "文件已经修改, 是否保存?");
        EXPECT_EQ(messages.asked[0].caption, "文件保存");
        EXPECT_TRUE(messages.asked[0].hasCancel);
        EXPECT_EQ(window.isNull(), c.closes);
        EXPECT_EQ(QFile::exists(target), c.saved);
        // A window that stayed must still hold its label and count it as modified, or the next
        // attempt to close would not ask.
        if (window) {
            EXPECT_TRUE(window->LabelPrint() && window->LabelPrint()->IsModified);
        }
        // The window may already have deleted itself, so shutting down has to work with and
        // without it.
        startUp.reset();
    }
}

TEST_F(MainWindowTest, AnUnchangedLabelClosesWithoutAQuestion) {
    TFmMainDesign& main = Start();
    QPointer<TFmMainDesign> window(&main);
    EXPECT_TRUE(main.close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(messages.asked.empty());
    // The global pointer is cleared by the window's own end, while the program object is still
    // alive.
    EXPECT_EQ(FmMainDesign, nullptr);
}

namespace {

// The system tray opens its menu by the icon; the person clicks the item in it.
void ChooseInTrayMenu(QMenu* tray, int index) {
    // The place of an entry is known once the menu is shown, hence the wait before the click. The
    // index counts hidden entries too, so the quit item is 2 although just two entries can be
    // seen.
    tray->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tray));
    QTest::mouseClick(tray, Qt::LeftButton, {}, tray->actionGeometry(tray->actions()[index]).center());
}

// A right click on the zoom text opens the presets; the person clicks one.
void ChooseZoomPreset(TFmMainDesign& main, const QString& caption) {
    QLabel* zoomText = main.StatusText(2);
    // The event is built by hand with the local position and the matching screen position, and
    // sent straight to the label, so the menu is open when the call returns.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, zoomText->rect().center(),
                                 zoomText->mapToGlobal(zoomText->rect().center()));
    QCoreApplication::sendEvent(zoomText, &rightClick);
    QMenu* menu = main.ZoomMenu();
    ASSERT_TRUE(menu->isVisible()) << "a right click on the zoom text opens the presets";
    for (QAction* item : menu->actions())
        if (item->text() == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            // Leaves at the first match; the failure below is reached when no preset has the
            // caption.
            return;
        }
    FAIL() << caption.toStdString() << " is no preset";
}

} // namespace

TEST_F(MainWindowTest, TrayMenuShowsTheWindowOrQuitsAfterAskingWithTheApplicationTitle) {
    TFmMainDesign& main = Start();
    QPointer<TFmMainDesign> window(&main);
    QMenu* tray = main.TrayMenu();
    ASSERT_EQ(tray->actions().size(), 3);
    EXPECT_EQ(tray->actions()[0]->text(), "显示主界面");
    EXPECT_FALSE(tray->actions()[1]->isVisible());
    EXPECT_EQ(tray->actions()[2]->text(), "退出程序");

    // Minimised first, so that the tray item has something to undo.
    main.showMinimized();
    ChooseInTrayMenu(tray, 0);
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(main.isVisible());

    messages.answers = {TMsgAnswer::No};
    ChooseInTrayMenu(tray, 2);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].text, "确定要退出吗?");
    // Quitting asks under the application's title and offers no cancel, unlike the save question,
    // which has a caption of its own and a cancel answer.
    EXPECT_EQ(messages.asked[0].caption, QGuiApplication::applicationDisplayName());
    EXPECT_FALSE(messages.asked[0].hasCancel);
    EXPECT_TRUE(main.isVisible());

    messages.answers = {TMsgAnswer::Yes};
    ChooseInTrayMenu(tray, 2);
    // As with closing, the window goes through a deferred deletion that must be delivered before
    // the pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(MainWindowTest, MinimisingWithoutATrayNeverHidesTheWindow) {
    TFmMainDesign& main = Start();
    // Reports the print service as running, whatever the state of the machine the test runs on.
    main.IsPrintServiceActive = [] { return true; };
    main.showMinimized();
    EXPECT_TRUE(main.isMinimized());
    // Holds on desktops with and without a tray: the icon is missing exactly when the system has
    // no tray. Visibility is checked just for the second kind.
    EXPECT_EQ(main.TrayIcon() == nullptr, !QSystemTrayIcon::isSystemTrayAvailable());
    if (!main.TrayIcon()) {
        EXPECT_TRUE(main.isVisible());
    }
}

TEST_F(MainWindowTest, CommandStatesFollowTheSelectionAndTheZoomShowsRoundedHalfToEven) {
    TFmMainDesign& main = Start();
    TLabelPrint& doc = *main.LabelPrint();
    EXPECT_FALSE(main.Action("ActionDelete")->isEnabled());
    EXPECT_FALSE(main.Action("ActionMiddleH")->isEnabled());

    // A new element is selected at once. One selected element enables deleting, stacking and
    // centring, while commands that compare elements need at least two.
    test::ClickCommand(main.Action("ActionAddLine"));
    EXPECT_EQ(doc.GetSelectCnt(), 1);
    for (const char* name : {"ActionTop", "ActionBottom", "ActionDelete", "ActionMiddleH", "ActionMiddleV"})
        EXPECT_TRUE(main.Action(name)->isEnabled()) << name;
    for (const char* name : {"ActionAlignLeft", "ActionAlignRight", "ActionAlignTop", "ActionAlignBottom",
                             "ActionAlignCenterH", "ActionAlignCenterV", "ActionSpaceH", "ActionSpaceV",
                             "ActionSameWidth", "ActionSameHeight", "ActionSameFont"})
        EXPECT_FALSE(main.Action(name)->isEnabled()) << name;

    test::ClickCommand(main.Action("ActionAddRect"));
    QTest::keyClick(main.aDesigner, Qt::Key_A, Qt::ControlModifier);
    for (const char* name :
         {"ActionAlignLeft", "ActionAlignRight", "ActionAlignTop", "ActionAlignBottom", "ActionAlignCenterH",
          "ActionAlignCenterV", "ActionSpaceH", "ActionSpaceV", "ActionSameWidth", "ActionSameHeight"})
        EXPECT_TRUE(main.Action(name)->isEnabled()) << name;
    EXPECT_FALSE(main.Action("ActionSameFont")->isEnabled()) << "the current element is no text";

    test::ClickCommand(main.Action("ActionAddText"));
    // Selecting all leaves the text as the current element, and the font command depends on that
    // element, not on the whole selection.
    QTest::keyClick(main.aDesigner, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(doc.CurPrintItem->ClassName(), "TLabelText");
    EXPECT_TRUE(main.Action("ActionSameFont")->isEnabled());

    test::ClickCommand(main.Action("ActionDelete"));
    test::ClickCommand(main.Action("ActionDelete"));
    test::ClickCommand(main.Action("ActionDelete"));
    EXPECT_FALSE(main.Action("ActionDelete")->isEnabled()) << "nothing is left to delete";

    // Both values are exact in binary, so they are true ties: 112.5 goes down to 112 and 137.5 up
    // to 138, each to the even neighbour. Rounding half up would show 113 for the first.
    for (const auto& [zoom, text] : {std::pair{1.125, "放大率: 112%"}, std::pair{1.375, "放大率: 138%"}}) {
        main.SetZoom(zoom);
        EXPECT_EQ(main.StatusText(2)->text(), text);
    }
}

TEST_F(MainWindowTest, TheFittedZoomFollowsTheScrollBox) {
    TFmMainDesign& main = Start();
    TLabelPrint& doc = *main.LabelPrint();
    doc.Width = Length::FromMm(100);
    doc.Height = Length::FromMm(50);
    doc.DPI = 203;
    // At 203 DPI, 100 mm are about 799 pixels, more than the box is wide. The fitted zoom of
    // 0.6836 makes the label about 546 pixels wide, so the fit leaves room around it and does not
    // fill the 706.
    main.ScrollBox()->setFixedSize(706, 611);
    main.CacuZoomByLabel();
    EXPECT_NEAR(main.aDesigner->Zoom(), 0.6836, 0.0001);
    EXPECT_EQ(main.StatusText(2)->text(), "放大率: 68%");

    // About 160 by 80 pixels, which would fit at more than 100 %, so the upper limit decides.
    doc.Width = Length::FromMm(20);
    doc.Height = Length::FromMm(10);
    main.CacuZoomByLabel();
    EXPECT_EQ(main.aDesigner->Zoom(), 1.0) << "a small label is shown at 100 %";

    doc.Width = Length::FromMm(2000);
    main.CacuZoomByLabel();
    // 2000 mm are about 15984 pixels and would need a zoom near 0.04, so the lower limit decides.
    // The comparison is exact, and where long double is wider than double, 0.2 and 0.2L differ, so
    // the suffix matters.
    EXPECT_EQ(main.aDesigner->Zoom(), 0.2L) << "a huge label keeps a positive zoom";
}

TEST_F(MainWindowTest, PresetsAndZoomStepsResizeTheCanvas) {
    TFmMainDesign& main = Start();
    TLabelPrint& doc = *main.LabelPrint();
    doc.Width = Length::FromMm(100);
    doc.DPI = 300;
    ChooseZoomPreset(main, "120%");
    EXPECT_DOUBLE_EQ(main.aDesigner->Zoom(), 1.2);
    // 100 mm at 300 DPI are about 1181 pixels, or 1417 at 120 %. The canvas is one and a half
    // times as wide, which gives 2126.
    EXPECT_EQ(main.aDesigner->width(), 2126);
    // No preset carries such a caption; the handler still keeps a sound zoom.
    main.NN500Click("abc%");
    // Text that is no number ends at 200 %; neither the 120 % from before nor zero remains.
    EXPECT_DOUBLE_EQ(main.aDesigner->Zoom(), 2.0);
    QStringList presets;
    for (QAction* item : main.ZoomMenu()->actions())
        presets.append(item->text());
    EXPECT_EQ(presets,
              QStringList({"500%", "400%", "300%", "200%", "150%", "120%", "100%", "80%", "60%", "50%"}));
    ChooseZoomPreset(main, "100%");
    EXPECT_DOUBLE_EQ(main.aDesigner->Zoom(), 1.0);

    // A step is 0.01, and the limit is tested before the step. From 7.995 one step is allowed and
    // passes 8, giving 8.005; the next click changes nothing.
    main.SetZoom(7.995);
    test::ClickCommand(main.Action("ActionLarger"));
    EXPECT_NEAR(main.aDesigner->Zoom(), 8.005, 1e-9);
    test::ClickCommand(main.Action("ActionLarger"));
    EXPECT_NEAR(main.aDesigner->Zoom(), 8.005, 1e-9);
    test::ClickCommand(main.Action("ActionSmall"));
    EXPECT_NEAR(main.aDesigner->Zoom(), 7.995, 1e-9);
    // The same at the lower end: 0.205 is above 0.2 and steps to 0.195, where the zoom then stays.
    main.SetZoom(0.205);
    test::ClickCommand(main.Action("ActionSmall"));
    EXPECT_NEAR(main.aDesigner->Zoom(), 0.195, 1e-9);
    test::ClickCommand(main.Action("ActionSmall"));
    EXPECT_NEAR(main.aDesigner->Zoom(), 0.195, 1e-9);
}

TEST_F(MainWindowTest, UserMessagesAreSentOrPostedAndQueuedFromOtherThreads) {
    TFmMainDesign& main = Start();
    main.SetZoom(0.5);
    // A message sent from the window's own thread is handled before the call returns, so the zoom
    // can be checked on the next line.
    SendMainFormMessage(UM_ZOOM100);
    EXPECT_DOUBLE_EQ(main.aDesigner->Zoom(), 1.0);
    SendMainFormMessage(UM_ZOOMIN);
    EXPECT_NEAR(main.aDesigner->Zoom(), 1.01, 1e-9);
    SendMainFormMessage(UM_ZOOMOUT);
    EXPECT_NEAR(main.aDesigner->Zoom(), 1.0, 1e-9);
    SendMainFormMessage(UM_ZOOMFIT);
    EXPECT_LE(main.aDesigner->Zoom(), 1.0);

    main.SetZoom(0.5);
    // Shrunk by hand so that the relayout has a visible effect: the width stays 10 until the
    // posted message is delivered, then covers at least the viewport.
    main.aDesigner->resize(10, 10);
    PostMainFormMessage(UM_RELAYOUT);
    EXPECT_EQ(main.aDesigner->width(), 10) << "a posted message waits for the event loop";
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_GE(main.aDesigner->width(), main.ScrollBox()->maximumViewportSize().width());

    // The main thread waits in the join and handles no events meanwhile. A send from another
    // thread must therefore queue the message and return without waiting for its result, or both
    // threads would hang.
    std::thread worker([] { SendMainFormMessage(UM_ZOOM100); });
    worker.join();
    EXPECT_DOUBLE_EQ(main.aDesigner->Zoom(), 0.5) << "another thread's message is queued";
    QCoreApplication::sendPostedEvents(&main);
    EXPECT_DOUBLE_EQ(main.aDesigner->Zoom(), 1.0);
}

// Counts the user messages a window receives.
class MessageCounter : public QObject {
public:
    explicit MessageCounter(TUserMessage msg) : msg_(msg) {}
    int count = 0;

protected:
    // Sees an event before the window does. Returning false lets it pass on, so counting does not
    // change what the window does with it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == UserMessageType(msg_))
            ++count;
        return false;
    }

private:
    TUserMessage msg_;
};

TEST_F(MainWindowTest, MovingTheSharedDataTableRowRefreshesTheLabelAtOnce) {
    TFmMainDesign& main = Start();
    MessageCounter refreshes(UM_REFRESHLABEL);
    main.installEventFilter(&refreshes);
    TMemTable& table = *dmBar->qrData;
    for (const char* value : {"first", "second"}) {
        table.Append();
        table.SetFieldValue("field1", QString(value));
        table.Post();
    }
    // Filling the table may refresh the label too, so counting begins with the first move between
    // rows.
    refreshes.count = 0;
    table.SetRecNo(1);
    // No events are processed between the move and the check, so the refresh has to be sent
    // directly; a posted one would not be counted yet.
    EXPECT_EQ(refreshes.count, 1);
    table.SetRecNo(2);
    EXPECT_EQ(refreshes.count, 2);
    main.removeEventFilter(&refreshes);
}

TEST_F(MainWindowTest, SaveLabelMessageSavesAndReportsCompletion) {
    const QString target = folder.FilePath("label.zlt");
    fileAnswers = {target};
    TFmMainDesign& main = Start();
    main.LabelPrint()->AddItem(std::make_unique<TLabelLine>(main.LabelPrint()));
    SendMainFormMessage(UM_SAVELABEL);
    // The label has no file name yet, so saving has to ask for one. The path given then becomes
    // the window's file name and its status text.
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].kind, TFileDialogKind::Save);
    EXPECT_EQ(dialogs[0].filter, "Zentrik标签文件(*.zlt)|*.zlt");
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(main.FileName, target);
    EXPECT_EQ(main.StatusText(0)->text(), target);
    EXPECT_FALSE(main.LabelPrint()->IsModified);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "保存完成");
    EXPECT_EQ(messages.shown[0].caption, "文件保存");
    // The message carries the current language id along with its text.
    EXPECT_EQ(messages.shown[0].langID, gLang->langID);
}

TEST_F(MainWindowTest, NewKeepsTheSheetAndPrinterButEmptiesLabelAndDataTable) {
    // The block ends the life of this document before the program starts, so the window gets the
    // values from the file alone.
    const QString path = folder.FilePath("sheet.zlt");
    {
        TLabelPrint doc;
        doc.Width = Length::FromMm(100);
        doc.Height = Length::FromMm(60);
        doc.PaperIndex = 3;
        doc.ColumnCount = 2;
        doc.ColumnMargin = Length::FromMm(2);
        doc.IsDefPrinter = false;
        doc.PrinterName = "Shipping";
        doc.AddItem(std::make_unique<TLabelLine>(&doc));
        doc.SaveToFile(path);
    }
    TFmMainDesign& main = Start({path});
    // Puts a row into the data table, so that the check for zero records after the command has
    // something to prove.
    main.LabelPrint()->DataTable().Append();
    main.LabelPrint()->DataTable().Post();
    test::ClickCommand(main.Action("ActionNew"));
    // Fetched again after the command, which may have put another label object in place. The
    // canvas is compared with this one at the end.
    const TLabelPrint& doc = *main.LabelPrint();
    EXPECT_TRUE(doc.Items.empty());
    EXPECT_EQ(doc.Width, Length::FromMm(100));
    EXPECT_EQ(doc.Height, Length::FromMm(60));
    EXPECT_EQ(doc.PaperIndex, 3);
    EXPECT_EQ(doc.ColumnCount, 2);
    EXPECT_EQ(doc.ColumnMargin, Length::FromMm(2));
    EXPECT_FALSE(doc.IsDefPrinter);
    EXPECT_EQ(doc.PrinterName, "Shipping");
    EXPECT_EQ(doc.DataTable().RecordCount(), 0);
    EXPECT_TRUE(main.FileName.isEmpty());
    EXPECT_TRUE(main.StatusText(0)->text().isEmpty());
    EXPECT_EQ(main.aDesigner->Document(), &doc);
}

TEST_F(MainWindowTest, OpeningAFileThatFailsToLoadKeepsTheCurrentLabel) {
    const QString good = folder.FilePath("good.zlt");
    WriteSampleLabel(good);
    const QString broken = folder.FilePath("broken.zlt");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<LablePrint><Items>");
    file.close();
    TFmMainDesign& main = Start({good});
    const TLabelPrint* before = main.LabelPrint();
    fileAnswers = {broken};
    // Called directly and not by a click, so the exception reaches the test without passing
    // through Qt's event handling, which does not support that.
    EXPECT_ANY_THROW(main.ActionOpenExecute());
    // The same object must still be shown, along with its file name, so a failed load may not take
    // the current label away first.
    EXPECT_EQ(main.LabelPrint(), before);
    EXPECT_EQ(main.aDesigner->Document(), before);
    EXPECT_EQ(main.FileName, good);
    EXPECT_EQ(main.StatusText(0)->text(), good);
    EXPECT_EQ(dialogs.constLast().filter, "Zentrik标签文件(*.zlt)|*.zlt");
}

TEST_F(MainWindowTest, ActivationRemeasuresTheTextsThatSizeThemselves) {
    TFmMainDesign& main = Start();
    TLabelPrint& doc = *main.LabelPrint();
    auto* sized = static_cast<TLabelText*>(doc.AddItem(std::make_unique<TLabelText>(&doc)));
    auto* fixed = static_cast<TLabelText*>(doc.AddItem(std::make_unique<TLabelText>(&doc)));
    for (TLabelText* text : {sized, fixed}) {
        text->SetText("Zentrik label");
        // Both texts are squeezed to 1 mm, far too narrow for their words, so any new measuring
        // shows in the width.
        text->Right = text->Left + Length::FromMm(1);
    }
    fixed->AutoWidth = false;
    fixed->AutoHeight = false;
    // Sent by hand, so the test does not depend on the desktop really giving the window the focus.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&main, &activate);
    // The measured width depends on the font, so a loose lower bound is used. The text with both
    // automatic sizes off must keep exactly its 1 mm.
    EXPECT_GT(sized->Width(), Length::FromMm(5));
    EXPECT_EQ(fixed->Width(), Length::FromMm(1));
}

TEST_F(MainWindowTest, TheCanvasShowsTheLabelAtTheZoomOnTheScrollBoxColour) {
    const QString path = folder.FilePath("sample.zlt");
    WriteSampleLabel(path);
    TFmMainDesign& main = Start({path});
    main.SetZoom(1.0);
    const QImage image = main.aDesigner->grab().toImage();
    // Pixels per millimetre at 100 %, about 7.99. A point in millimetres times this factor gives
    // its pixel in the picture, provided one device pixel is one screen unit.
    const double p = 203 / 25.4;
    const QColor around(0x39, 0xC6, 0xA4);
    // The label ends at 100 mm and the canvas is wider, so the point at 105 mm, pixel 839, lies on
    // the background.
    EXPECT_EQ(image.pixelColor(int(105 * p), int(25 * p)), around) << "right of the label";
    EXPECT_EQ(image.pixelColor(int(50 * p), int(5 * p)), QColor(Qt::white)) << "inside the frame";
    EXPECT_EQ(image.pixelColor(int(75 * p), int(14 * p)), QColor(Qt::black)) << "inside the inverted block";

    main.SetZoom(0.5);
    const QImage half = main.aDesigner->grab().toImage();
    // Half the zoom halves the pixel of the same place: 105 mm is now at 419, still just right of
    // the label, whose edge is near 399.
    EXPECT_EQ(half.pixelColor(int(105 * p / 2), int(25 * p / 2)), around)
        << "the label shrinks with the zoom";
    EXPECT_EQ(half.pixelColor(int(45 * p / 2), int(5 * p / 2)), QColor(Qt::white));
}

TEST_F(MainWindowTest, LayoutHasTheDockRulerPlacesCheckStripAndStatusPanels) {
    TFmMainDesign& main = Start();
    EXPECT_EQ(main.PropertyHolder()->windowTitle(), "属性-纸张标签") << "the paper panel is in front";
    EXPECT_EQ(main.PropertyHolder()->features(), QDockWidget::NoDockWidgetFeatures);
    // The two ruler places are looked up by object name, so renaming them in the window breaks
    // this lookup.
    EXPECT_EQ(main.findChild<QWidget*>("vcrlr1")->height(), 32);
    EXPECT_EQ(main.findChild<QWidget*>("vcrlr2")->width(), 32);
    EXPECT_EQ(main.CheckResult()->height(), 30);
    EXPECT_EQ(main.StatusText(1)->width(), 200);
    EXPECT_EQ(main.StatusText(2)->width(), 140);
    // A scroll area makes its content a child of the viewport, so this shows that the canvas is
    // what scrolls.
    EXPECT_EQ(main.aDesigner->parentWidget(), main.ScrollBox()->viewport());
    QStringList menus;
    for (QAction* action : main.menuBar()->actions())
        menus.append(action->text());
    // The action list also contains menus that are hidden, so an entry here need not be visible to
    // the user.
    EXPECT_EQ(menus, QStringList({"文件", "编辑", "语言", "应用", "帮助", "测试"}));
}

// Not a pixel comparison: a picture of the main window with a sample label, for a person to look at.
TEST_F(MainWindowTest, MainWindowScreenshotShowsASampleLabel) {
    const QString path = folder.FilePath("sample.zlt");
    WriteSampleLabel(path);
    TFmMainDesign& main = Start({path});
    // The picture is taken once the window is really on screen, when its layout has its final
    // size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QImage shot = main.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString dir = QStringLiteral(ZENTRIK_ARTIFACT_DIR);
    QDir().mkpath(dir);
    // The platform name is part of the file name, so runs on different platforms do not overwrite
    // each other's picture.
    const QString file = dir + "/main_window-" + QGuiApplication::platformName() + ".png";
    ASSERT_TRUE(shot.save(file));
    std::cout << "Screenshot: " << file.toStdString() << std::endl;
}
