// Every window the main window's menus and toolbars open, and the editors and pickers those
// windows open in turn, walked as a person does under each translated language: no window and no
// message shows Chinese.
#include "binding/editors/fm_item_list.h"
#include "binding/lists/fm_paras.h"
#include "binding/lists/fm_save_items.h"
#include "binding/lists/fm_sn_list.h"
#include "binding/print_service/fm_path_item_list.h"
#include "binding/print_service/fm_print_server.h"
#include "designer/dialogs/fm_print_count_data.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "designer/panels/fm_bar2d_prop.h"
#include "designer/panels/fm_paper_prop.h"
#include "dialog_fixture.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "label/foundation/printer.h"
#include "label/settings/label_para.h"
#include "label/settings/label_save_item.h"
#include "window_texts.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using namespace zentrik;

namespace {

constexpr int kWaitMs = 60000;

bool IsHan(char16_t u) {
    return (u >= 0x2E80 && u <= 0x2FDF) || (u >= 0x3000 && u <= 0x303F) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFF60);
}

// Korean writes in Hangul, so only Chinese characters are out of place there; the Latin
// languages show no CJK character at all.
bool OutOfPlace(const QString& text, bool korean) {
    if (!korean)
        return test::HasCjk(text);
    for (const QChar c : text)
        if (IsHan(c.unicode()))
            return true;
    return false;
}

struct LanguageCase {
    const char* name;
    const char* setting;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

// Commands left out of the walk: Exit ends the program, New empties the label (it comes last) and
// the language commands would leave the language under test.
const QSet<QString> kNotWalked = {"ActionExit",    "ActionNew",      "ActionChinese",
                                  "ActionEnglish", "ActionPortugal", "ActionKorean"};

// What the windows open below themselves: the work windows' settings, the data window's generator,
// the field chooser of the search settings; and the list windows' Add, below.
const QSet<QString> kSubOpeners = {"ActionSetting", "ActionBatchGen", "ActionSelectField"};

// The commands of a list window that open its item editor, and the parameters' rename.
QList<QAction*> ListOpeners(QWidget* window) {
    if (auto* list = dynamic_cast<TFmSaveItems*>(window))
        return {list->ActionAdd};
    if (auto* list = dynamic_cast<TFmParas*>(window))
        return {list->ActionAdd, list->ActionRename};
    if (auto* list = dynamic_cast<TFmSNList*>(window))
        return {list->ActionAdd};
    if (auto* list = dynamic_cast<TFmItemList*>(window))
        return {list->ActionAdd};
    if (auto* list = dynamic_cast<TFmPathItemList*>(window))
        return {list->ActionAdd};
    return {};
}

// Walks windows as a person opens them and gathers the texts out of place in each.
class WindowWalk {
public:
    explicit WindowWalk(bool korean) : korean_(korean) {}

    // Runs the gesture; a modal window it opens is read, its own sub-windows walked and then
    // closed with Escape; a window it opens beside the others is read, walked and closed after.
    void Open(const QString& path, const std::function<void()>& gesture) {
        const QSet<QWidget*> before = ShownWindows();
        auto waiting = std::make_shared<bool>(true);
        WatchModal(path, QApplication::activeModalWidget(), waiting);
        gesture();
        *waiting = false;
        for (QWidget* window : ShownWindows() - before) {
            Read(window, path);
            window->close();
        }
    }

    // Gathers the window's texts that are out of place, each where it was first seen.
    void ReadTexts(QWidget* window, const QString& where) {
        for (const QString& text : test::ShownTexts(window))
            if (OutOfPlace(text, korean_) && !seen_.contains(text)) {
                seen_.insert(text);
                found.append(where + " " + text);
            }
    }

    // Reads the window and walks what it opens.
    void Read(QWidget* window, const QString& path) {
        const QString where = path + " [" + window->metaObject()->className() + "]";
        const QString className = QString::fromLatin1(window->metaObject()->className());
        windows << className.mid(className.lastIndexOf(':') + 1);
        ReadTexts(window, where);
        QList<QAction*> openers;
        for (QAction* action : window->findChildren<QAction*>())
            if (kSubOpeners.contains(action->objectName()))
                openers << action;
        const QList<QAction*> listOpeners = ListOpeners(window);
        openers << listOpeners;
        for (QAction* action : openers) {
            const QString name = action->objectName().isEmpty()
                                     ? QStringLiteral("list command %1").arg(listOpeners.indexOf(action))
                                     : action->objectName();
            const QString key = QString::fromLatin1(window->metaObject()->className()) + "." + name;
            if (Reachable(window, action) && !walked_.contains(key)) {
                walked_.insert(key);
                Open(where + " > " + name, [action] { test::ClickCommand(action); });
            }
        }
        // Each placeholder picker once, from the first content editor met.
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            const QString name = button->objectName();
            if ((name.startsWith("btInsert") || name == "btSelectControlChar") && button->isVisible() &&
                !walked_.contains(name)) {
                walked_.insert(name);
                Open(where + " > " + name, [button] { test::Click(button); });
            }
        }
        if (auto* server = dynamic_cast<TFmPrintServer*>(window))
            Open(where + " > btList", [server] { test::Click(server->btList); });
    }

    QStringList found;
    // The classes of the windows read.
    QStringList windows;

private:
    // Whether the action shows on a button of the window, or in the menu that a button drops down.
    static bool Reachable(QWidget* window, QAction* action) {
        if (!action->isVisible() || !action->isEnabled())
            return false;
        if (auto* button = test::VisibleButtonOf(action))
            return button->window() == window;
        for (QObject* shown : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(shown))
                for (QToolButton* button : window->findChildren<QToolButton*>())
                    if (button->menu() == menu && button->isVisible())
                        return true;
        return false;
    }

    static QSet<QWidget*> ShownWindows() {
        QSet<QWidget*> shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !qobject_cast<QMenu*>(window) && window->windowType() != Qt::Popup &&
                window->windowType() != Qt::ToolTip)
                shown.insert(window);
        return shown;
    }

    void WatchModal(const QString& path, QWidget* outer, const std::shared_ptr<bool>& waiting) {
        QTimer::singleShot(0, [this, path, outer, waiting] {
            if (!*waiting)
                return;
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == outer) {
                WatchModal(path, outer, waiting);
                return;
            }
            const QPointer<QWidget> shown(modal);
            Read(modal, path);
            // The preview shows once its counts are confirmed.
            auto* counts = dynamic_cast<TFmPrintCountData*>(modal);
            if (counts && path == "ActionPreview") {
                test::Click(counts->bt1);
                WatchModal(path + " > OK", outer, waiting);
                return;
            }
            *waiting = false;
            if (shown)
                QTest::keyClick(modal, Qt::Key_Escape);
            if (shown && shown->isVisible()) {
                ADD_FAILURE() << "Escape left " << path.toStdString() << " open";
                shown->close();
            }
        });
    }

    bool korean_;
    QSet<QString> walked_;
    QSet<QString> seen_;
};

class EveryWindowLanguageTest : public testing::TestWithParam<LanguageCase>, public test::DialogFixture {
protected:
    void SetUp() override {
        for (const QString name : {"chinese.txt", "english.txt", "Korean.txt", "portugal.txt"})
            CopyLanguageFile(name);
        previous_ = SetFileDialogRoutine(
            [](TFileDialogKind, QWidget*, const QString&, const QString&) { return QString(); });
        Printer().InstallCapture(capture_);
        StartWithSettings(QStringLiteral("<Language>%1</Language>").arg(GetParam().setting));
        startUp->CreateWindows({});
        main = startUp->MainWindow();
        TLabelPrint& doc = *main->LabelPrint();
        doc.IsDefPrinter = false;
        doc.PrinterName = capture_->Name();
        // A label that records what it prints, so the saved-record browser opens.
        doc.SaveTableName = "Records";
        doc.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "Code", "A1"));
        // A parameter, so its list offers the rename.
        doc.Paras.push_back(std::make_unique<TLabelPara>("Code", "", 0));
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }
    void TearDown() override {
        startUp.reset();
        Printer().RemoveCapture(capture_);
        SetFileDialogRoutine(previous_);
    }

    // Clicks the command where it shows, on a toolbar or in its menu.
    void Walk(WindowWalk& walk, QAction* action) {
        if (!action->isVisible() || !action->isEnabled() || walked_.contains(action))
            return;
        walked_.insert(action);
        walk.Open(action->objectName(), [action] { test::ClickCommand(action); });
        walk.ReadTexts(main, "main window after " + action->objectName());
    }

    // A double click inside the current element, as the canvas shows it.
    void DoubleClickCurrent() {
        TLabelPrint& doc = *main->LabelPrint();
        TLabelDesign& canvas = *main->aDesigner;
        // The canvas takes clicks again once its sizing after a resize has ended.
        ASSERT_TRUE(QTest::qWaitFor([&canvas] { return !canvas.IsSizing; }, kWaitMs));
        const double pixelsPerMm = double(canvas.PixelsPerMm());
        const QPoint inside(int((doc.CurPrintItem->Left.Mm() + doc.Left.Mm() + 1) * pixelsPerMm),
                            int((doc.CurPrintItem->Top.Mm() + doc.Top.Mm() + 1) * pixelsPerMm));
        QTest::mouseDClick(&canvas, Qt::LeftButton, {}, inside);
    }

    TFmMainDesign* main = nullptr;
    QSet<QAction*> walked_;

private:
    std::shared_ptr<TPageCapture> capture_ = std::make_shared<TPageCapture>("LanguageCapture", 203, 203);
    TFileDialogRoutine previous_;
};

TEST_P(EveryWindowLanguageTest, NoWindowTheMenusOpenShowsChinese) {
    const bool korean = QString::fromLatin1(GetParam().setting) == "KOREAN";
    WindowWalk walk(korean);
    walk.ReadTexts(main, "main window");
    TFmPaperProp* paper = main->findChild<TFmPaperProp*>();
    walk.Open("paper panel > bt1", [paper] { test::Click(paper->bt1); });
    // One element of each kind, each showing its property panel: the 2D panel opens its code-page
    // picker, a double click on the text its content editor. Then all of them selected, which enables
    // the arrangement commands.
    for (QAction* action : main->LeftBar()->actions()) {
        if (!action->objectName().startsWith("ActionAdd"))
            continue;
        Walk(walk, action);
        if (action->objectName() == "ActionAdd2D") {
            // The code page belongs to PDF417 and DataMatrix.
            TFmBar2DProp* panel = main->findChild<TFmBar2DProp*>();
            test::ChooseByMouse(panel->cb1, 0);
            walk.Open("2D panel > bt1", [panel] { test::Click(panel->bt1); });
        }
        if (action->objectName() == "ActionAddText")
            walk.Open("double click on the text", [this] { DoubleClickCurrent(); });
    }
    QTest::keyClick(main->aDesigner, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->Action("ActionSpaceH")->isEnabled(); }, kWaitMs));
    for (QAction* menu : main->menuBar()->actions()) {
        if (!menu->isVisible() || !menu->menu())
            continue;
        for (QAction* action : menu->menu()->actions())
            if (!action->isSeparator() && !action->menu() && !kNotWalked.contains(action->objectName()))
                Walk(walk, action);
    }
    for (QToolBar* bar : {main->TopBar(), main->LeftBar()})
        for (QAction* action : bar->actions())
            if (!action->isSeparator() && !kNotWalked.contains(action->objectName()))
                Walk(walk, action);
    // A new label records nothing: the browser's command says so.
    test::ClickCommand(main->Action("ActionNew"));
    walked_.remove(main->Action("ActionBrowData"));
    Walk(walk, main->Action("ActionBrowData"));

    for (const auto& shown : messages.shown)
        for (const QString& text : {shown.text, shown.caption})
            if (OutOfPlace(QString(text).remove(TFmMainDesign::ManualPath()), korean))
                walk.found.append("message: " + text);
    EXPECT_EQ(walk.found, QStringList());
    // The walk reached every window: those of the menus and toolbars and those they open.
    walk.windows.removeDuplicates();
    walk.windows.sort();
    QStringList expected = {"TFmAbout",
                            "TFmAddAI",
                            "TFmAddDateTime",
                            "TFmAddSysVar",
                            "TFmBatchGenNoRepeat",
                            "TFmCodePageSelect",
                            "TFmContent",
                            "TFmControlCharSelect",
                            "TFmData",
                            "TFmDataBrow",
                            "TFmDataSql",
                            "TFmDataTxt",
                            "TFmFieldSelect",
                            "TFmFileLink",
                            "TFmImageStore",
                            "TFmInputSpace",
                            "TFmLabelCheckEdit",
                            "TFmLabelCheckList",
                            "TFmLabelExpEdit",
                            "TFmLabelExpList",
                            "TFmLabelExpSelect",
                            "TFmPaperProperty",
                            "TFmParaEdit",
                            "TFmParaRename",
                            "TFmParaSelect",
                            "TFmParas",
                            "TFmPathItemEdit",
                            "TFmPathItemList",
                            "TFmPreview",
                            "TFmPrintCountData",
                            "TFmPrintServer",
                            "TFmSaveItemEdit",
                            "TFmSaveItems",
                            "TFmSaveToPic",
                            "TFmScanSet",
                            "TFmScanStrategy",
                            "TFmScanWork",
                            "TFmSearchSet",
                            "TFmSearchWork",
                            "TFmSNEdit",
                            "TFmSNList",
                            "TFmSNSelect",
                            "TFmTableFieldSelect",
                            "TFmTxtFieldSelect"};
    expected.sort();
    EXPECT_EQ(walk.windows, expected);
}

INSTANTIATE_TEST_SUITE_P(TranslatedLanguages, EveryWindowLanguageTest,
                         testing::Values(LanguageCase{"English", "ENGLISH"},
                                         LanguageCase{"Portuguese", "PORTUGAL"},
                                         LanguageCase{"Korean", "KOREAN"}),
                         [](const testing::TestParamInfo<LanguageCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
