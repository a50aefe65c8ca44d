/*
 * Checks how new texts are put into a combo box without losing the user's choice, and how an index
 * is applied that may lie outside the list.
 */
#include "binding/combo_items.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

QStringList ItemTexts(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

} // namespace

// Items are renamed by position. Old items beyond the new list stay, so x, y, z with {a} becomes
// a, y, z, and new items beyond the old list are dropped. An empty box is the exception: it takes
// the whole list and chooses the first item.
TEST(ComboItems, RenamingKeepsTheChoiceAndAnEmptyListIsFilled) {
    const struct {
        QStringList before;
        int chosen;
        QStringList items;
        QStringList after;
        int chosenAfter;
    } cases[] = {{{}, -1, {"a", "b"}, {"a", "b"}, 0},
                 {{"x", "y"}, 1, {"a", "b"}, {"a", "b"}, 1},
                 {{"x", "y"}, -1, {"a", "b"}, {"a", "b"}, -1},
                 {{"x", "y", "z"}, 2, {"a"}, {"a", "y", "z"}, 2},
                 {{"x", "y"}, 0, {"a", "b", "c"}, {"a", "b"}, 0},
                 {{"x", "y"}, 1, {}, {"x", "y"}, 1}};
    for (const auto& c : cases) {
        QComboBox combo;
        combo.addItems(c.before);
        // Needed for -1 as well, because adding items to an empty box selects the first.
        combo.setCurrentIndex(c.chosen);
        SetItemsKeepingChoice(&combo, c.items);
        EXPECT_EQ(ItemTexts(combo), c.after) << c.before.join(',').toStdString();
        EXPECT_EQ(combo.currentIndex(), c.chosenAfter) << c.before.join(',').toStdString();
    }
}

TEST(ComboItems, AnIndexOutsideTheListChoosesTheFirstItem) {
    QComboBox combo;
    combo.addItems({"a", "b"});
    for (const auto& [index, chosen] : {std::pair{1, 1}, {0, 0}, {2, 0}, {-1, 0}}) {
        ChooseIndexOrFirst(&combo, index);
        EXPECT_EQ(combo.currentIndex(), chosen) << index;
    }
}
