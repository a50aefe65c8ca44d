/*
 * Runs the picture library dialog and checks its categories, its result codes and the picture text
 * it hands back. Each run goes through a helper that schedules the user's actions and then blocks
 * in exec until one of them closes the dialog. The same dialog object is often run several times,
 * so its state between runs is tested as well.
 */
#include "designer/dialogs/fm_image_store.h"
#include "dialog_fixture.h"
#include "label/foundation/dm_bar.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

class PictureLibraryTest : public ::testing::Test, public test::DialogFixture {};

// The answer is scheduled before exec, which does not return until the dialog closes. The cast
// relies on the picker being the next modal window.
int Pick(TFmImageStore& picker, std::function<void(TFmImageStore&)> answer) {
    test::AnswerNextModal(
        [answer = std::move(answer)](QWidget* modal) { answer(*static_cast<TFmImageStore*>(modal)); });
    return picker.exec();
}

} // namespace

TEST_F(PictureLibraryTest, TwentyTwoCategoriesWithTheirCaptions) {
    CopyLanguageFile("english.txt");
    TFmImageStore picker;
    ASSERT_EQ(picker.ListView1->count(), 22);
    EXPECT_EQ(picker.ListView1->item(0)->text(), "1 办公");
    EXPECT_EQ(picker.ListView1->item(21)->text(), "22 数字");
    // The language is set after the picker was built, so the new captions have to appear when it
    // is shown again.
    StartWithSettings("<Language>ENGLISH</Language>");
    Pick(picker, [](TFmImageStore& p) { test::Click(p.btCancel); });
    EXPECT_NE(picker.ListView1->item(0)->text(), "1 办公");
    EXPECT_NE(picker.windowTitle(), "选择图片");
}

TEST_F(PictureLibraryTest, ResultsOfTheButtonsAndTheDoubleClick) {
    TFmImageStore picker;
    EXPECT_EQ(Pick(picker, [](TFmImageStore& p) { test::Click(p.btOK); }), TFmImageStore::mrOK);
    // Categories are numbered from 1 and rows from 0. OK without any click takes the first icon of
    // category 1.
    EXPECT_EQ(picker.sSvgText, TdmBar::SvgList(1).first().SvgText);

    EXPECT_EQ(Pick(picker, [](TFmImageStore& p) { test::Click(p.btSelectFile); }), TFmImageStore::mrFile);
    // No icon chosen, as in a category without icons: OK returns Cancel, not an older picture.
    EXPECT_EQ(Pick(picker,
                   [](TFmImageStore& p) {
                       // Row -1 clears the choice. The run before had set a picture text, which
                       // must not count as a new choice.
                       p.ListView2->setCurrentRow(-1);
                       test::Click(p.btOK);
                   }),
              TFmImageStore::mrCancel);
    EXPECT_EQ(Pick(picker, [](TFmImageStore& p) { QTest::keyClick(&p, Qt::Key_Escape); }),
              TFmImageStore::mrCancel);

    const QList<TSvgLibraryPicture> third = TdmBar::SvgList(3);
    ASSERT_GT(third.size(), 1);
    const int result = Pick(picker, [](TFmImageStore& p) {
        // Row 2 is category 3, so the icon at index 1 is compared with third[1] below.
        test::ClickRow(p.ListView1, 2);
        QListWidgetItem* item = p.ListView2->item(1);
        p.ListView2->scrollToItem(item);
        const QPoint centre = p.ListView2->visualItemRect(item).center();
        QTest::mouseClick(p.ListView2->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(p.ListView2->viewport(), Qt::LeftButton, {}, centre);
        // If the double click did not close the dialog, Cancel does. exec then returns and the
        // test fails on the result instead of hanging.
        if (p.isVisible())
            test::Click(p.btCancel);
    });
    EXPECT_EQ(result, TFmImageStore::mrOK);
    EXPECT_EQ(picker.sSvgText, third[1].SvgText);
}

TEST_F(PictureLibraryTest, TheCategoryChosenBeforeACancelShowsAgain) {
    TFmImageStore picker;
    Pick(picker, [](TFmImageStore& p) {
        test::ClickRow(p.ListView1, 9);
        test::Click(p.btCancel);
    });
    int shown = -1;
    // The row is read before OK closes the dialog. Row 9 is category 10, whose first icon OK must
    // deliver although the category was chosen in a cancelled run.
    Pick(picker, [&shown](TFmImageStore& p) {
        shown = p.ListView1->currentRow();
        test::Click(p.btOK);
    });
    EXPECT_EQ(shown, 9);
    EXPECT_EQ(picker.ListView2->count(), TdmBar::SvgList(10).size());
    EXPECT_EQ(picker.sSvgText, TdmBar::SvgList(10).first().SvgText);
}
