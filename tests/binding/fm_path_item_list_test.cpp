/*
 * Covers the window that maps short names to label files, its entry dialog, and the cut of long
 * names. The fixture stores three entries, one without a name, and the window works on its own
 * rows until ActionExit writes them to the settings. Stored reads the file back through a new
 * settings object, so it proves a write to disk and not just a change in memory. File choice is
 * replaced by a routine in each test, so no real file dialog opens.
 */
#include "binding/print_service/fm_path_item_edit.h"
#include "binding/print_service/fm_path_item_list.h"
#include "common/user_input.h"
#include "print_service_support.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringEncoder>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

class FmPathItemListTest : public testing::Test {
protected:
    FmPathItemListTest() {
        // The unnamed entry stands in the middle on purpose: it has to be skipped without
        // disturbing the order of the other two.
        fixture.SetShortNames({{"a", "/l/a.zlt"}, {"", "/l/unnamed.zlt"}, {"b", "/l/b.zlt"}});
        window.SetList(fixture.settings.get());
        window.show();
    }

    QList<TPathItem> Stored() const { return TGSET(fixture.settings->FileName()).Values().PathItems; }
    void Select(int row) { ClickRow(window.gridS, row); }

    // Runs an action whose entry dialog answers through the given routine.
    void WithDialog(QAction* action, const std::function<void(TFmPathItemEdit&)>& answer) {
        // Queued before the click, since the action returns only once the entry dialog has closed.
        QTimer::singleShot(0, [&] { answer(*window.FmPathItemEdit()); });
        ClickAction(action);
    }

    // Declared before the window, so it is destroyed after it; the window was given a raw pointer
    // to these settings.
    ServiceFixture fixture;
    TFmPathItemList window;
};

TEST_F(FmPathItemListTest, ShowsNamedItemsInOrder) {
    EXPECT_EQ(window.Rows(), QList<TPathItem>({{"a", "/l/a.zlt"}, {"b", "/l/b.zlt"}}));
    // With no row selected there is nothing to edit or delete, so both actions wait for a
    // selection.
    EXPECT_FALSE(window.ActionEdit->isEnabled());
    EXPECT_FALSE(window.ActionDel->isEnabled());
    Select(1);
    EXPECT_TRUE(window.ActionEdit->isEnabled());
    EXPECT_TRUE(window.ActionDel->isEnabled());
}

TEST_F(FmPathItemListTest, AddWithOKOrCancel) {
    WithDialog(window.ActionAdd, [](TFmPathItemEdit& dialog) {
        EXPECT_TRUE(dialog.cxDBTextEdit1->isEnabled());
        // The path field is disabled, so a path gets in through the select button only.
        EXPECT_FALSE(dialog.cxDBTextEdit2->isEnabled());
        TypeOver(dialog.cxDBTextEdit1, "c");
        dialog.chooseFile = [](const QString& filter) {
            EXPECT_EQ(filter, QString::fromUtf8("标签文件(*.zlt)"));
            return QStringLiteral("/l/c.zlt");
        };
        Click(dialog.btSelect);
        Click(dialog.btOK);
    });
    WithDialog(window.ActionAdd, [](TFmPathItemEdit& dialog) {
        TypeOver(dialog.cxDBTextEdit1, "d");
        Click(dialog.btCancel);
    });
    // Two named entries plus c; the cancelled d leaves no row behind.
    EXPECT_EQ(window.Rows().size(), 3);
    EXPECT_EQ(window.Rows().last(), TPathItem("c", "/l/c.zlt"));
}

TEST_F(FmPathItemListTest, EditKeepsTheNameAndChangesThePath) {
    Select(0);
    WithDialog(window.ActionEdit, [](TFmPathItemEdit& dialog) {
        // The name of an existing entry is fixed, and only its path may change.
        EXPECT_FALSE(dialog.cxDBTextEdit1->isEnabled());
        EXPECT_EQ(dialog.Name(), "a");
        dialog.chooseFile = [](const QString&) { return QStringLiteral("/l/new.zlt"); };
        Click(dialog.btSelect);
        Click(dialog.btOK);
    });
    EXPECT_EQ(window.Rows().first(), TPathItem("a", "/l/new.zlt"));
    // The row is still selected after the first edit. This time a new path is chosen but
    // cancelled, so the earlier one stays.
    WithDialog(window.ActionEdit, [](TFmPathItemEdit& dialog) {
        dialog.chooseFile = [](const QString&) { return QStringLiteral("/l/other.zlt"); };
        Click(dialog.btSelect);
        Click(dialog.btCancel);
    });
    EXPECT_EQ(window.Rows().first(), TPathItem("a", "/l/new.zlt"));
}

TEST_F(FmPathItemListTest, DeleteAndRefreshBringsTheRowBack) {
    Select(0);
    ClickAction(window.ActionDel);
    EXPECT_EQ(window.Rows(), QList<TPathItem>({{"b", "/l/b.zlt"}}));
    // Refreshing loads the entries again, and a appears once more because the deletion had not
    // been written.
    ClickAction(window.ActionRefresh);
    EXPECT_EQ(window.Rows().size(), 2);
}

TEST_F(FmPathItemListTest, ClosingWritesTheListWithoutUnnamedRows) {
    WithDialog(window.ActionAdd, [](TFmPathItemEdit& dialog) {
        dialog.chooseFile = [](const QString&) { return QStringLiteral("/l/x.zlt"); };
        Click(dialog.btSelect);
        Click(dialog.btOK);
    });
    // A row without a name is accepted and visible while the window is open; it is dropped on
    // closing, as is the unnamed entry from the start.
    EXPECT_EQ(window.Rows().size(), 3);
    ClickAction(window.ActionExit);
    EXPECT_EQ(Stored(), QList<TPathItem>({{"a", "/l/a.zlt"}, {"b", "/l/b.zlt"}}));
    EXPECT_EQ(fixture.settings->Values().PathItems, Stored());
}

TEST_F(FmPathItemListTest, ClosingWritesTheSettingsEvenUnchanged) {
    // With the file gone, its existence after closing proves that it was written although no row
    // changed.
    QFile::remove(fixture.settings->FileName());
    ClickAction(window.ActionExit);
    EXPECT_TRUE(QFile::exists(fixture.settings->FileName()));
}

TEST(FmPathItemListCut, NamesFitFiftyBytesAndPathsStayWhole) {
    const QString han(25, QChar(0x4E2D));
    const struct {
        QString name;
        QString kept;
    } cases[] = {
        {QString(50, 'a'), QString(50, 'a')},
        {QString(51, 'a'), QString(50, 'a')},
        {han, han},
        {han + "x", han},
        {"a" + han, "a" + han.left(24)},
        // A character beyond the BMP takes four bytes and is never split.
        {QString(47, 'a') + QString::fromUtf8("\U0001F600"), QString(47, 'a')},
        {QString(46, 'a') + QString::fromUtf8("\U0001F600"),
         QString(46, 'a') + QString::fromUtf8("\U0001F600")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TFmPathItemList::CutName(c.name), c.kept) << c.name.toStdString();
        EXPECT_LE(QByteArray(QStringEncoder("GB18030").encode(c.kept)).size(), 50);
    }
    ServiceFixture fixture;
    const QString longPath = "/labels/" + QString(200, QChar(0x6587)) + ".zlt";
    fixture.SetShortNames({{han + "tail", longPath}});
    TFmPathItemList window;
    window.SetList(fixture.settings.get());
    // The name is already cut when the list is loaded, while the path, far beyond 50 bytes, comes
    // through whole.
    EXPECT_EQ(window.Rows(), QList<TPathItem>({{han, longPath}}));
}

} // namespace
