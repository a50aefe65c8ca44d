/*
 * Gathers the texts a window can show, so that tests can find those in the wrong language.
 * ShownTexts visits the root and its descendants, CollectTexts reads what each kind of widget
 * displays, and CjkTexts keeps the entries with CJK characters. Each entry begins with the
 * widget's class and object name, which tells where it came from. Widgets are read even while
 * hidden, such as those on a closed tab page, but hidden actions and menus are passed over.
 */
#include "window_texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace zentrik::test {

namespace {

// A long table shows the same kinds of texts in every row; its first rows stand for it.
constexpr int kRowsRead = 300;

// Reads the horizontal headers, then the text and tooltip of each cell. Only top-level rows are
// visited, and an empty model still gives its headers.
void AddModelTexts(const QAbstractItemModel& model, const std::function<void(const QString&)>& add) {
    for (int column = 0; column < model.columnCount(); ++column)
        add(model.headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < std::min(model.rowCount(), kRowsRead); ++row)
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex cell = model.index(row, column);
            add(model.data(cell).toString());
            add(model.data(cell, Qt::ToolTipRole).toString());
        }
}

// Looks through all ancestors, because a drop-down's list is not a direct child of its combo box.
bool InsideDropDown(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QComboBox*>(up))
            return true;
    return false;
}

// Recognises the title-bar buttons that Qt gives a dock widget. With no dock features they stay
// hidden, yet they carry tooltips of their own.
bool NeverShown(const QWidget* widget) {
    const auto* dock = qobject_cast<QDockWidget*>(widget->parentWidget());
    return dock && dock->features() == QDockWidget::NoDockWidgetFeatures &&
           widget->objectName().startsWith(QLatin1String("qt_dockwidget_"));
}

void CollectTexts(QWidget* widget, QStringList& texts) {
    const QString where = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                          widget->objectName() + QStringLiteral(": ");
    const auto add = [&](const QString& text) {
        if (!text.isEmpty())
            texts.append(where + text);
    };
    add(widget->toolTip());
    add(widget->accessibleName());
    add(widget->statusTip());
    // Other widgets may have a window title set, but nothing displays it.
    if (widget->isWindow() || qobject_cast<QDockWidget*>(widget))
        add(widget->windowTitle());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        add(button->text());
    if (auto* label = qobject_cast<QLabel*>(widget))
        add(label->text());
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        add(edit->placeholderText());
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        add(group->title());
    if (auto* tabs = qobject_cast<QTabWidget*>(widget))
        for (int i = 0; i < tabs->count(); ++i)
            add(tabs->tabText(i));
    auto* combo = qobject_cast<QComboBox*>(widget);
    // A font box lists the fonts installed on the machine, whose names may be CJK in any language.
    if (combo && !qobject_cast<QFontComboBox*>(widget))
        for (int i = 0; i < combo->count(); ++i)
            add(combo->itemText(i));
    // A drop-down's list holds its items, read above.
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    // A header view shares its table's model, so reading it would repeat the whole table.
    if (view && view->model() && !InsideDropDown(widget) && !qobject_cast<QHeaderView*>(widget))
        AddModelTexts(*view->model(), add);
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        // Returning here also skips the actions of a hidden menu.
        if (!menu->menuAction()->isVisible())
            return;
        add(menu->title());
    }
    for (QAction* action : widget->actions()) {
        if (!action->isVisible())
            continue;
        add(action->text());
        add(action->toolTip());
    }
}

} // namespace

// Tests UTF-16 units against the ranges for CJK and kana, Hangul syllables, compatibility
// ideographs and full-width forms, so a full-width colon (U+FF1A) counts. Any surrogate counts
// too, which takes in the rarer ideographs but also emoji.
bool HasCjk(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
            (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate())
            return true;
    }
    return false;
}

QStringList ShownTexts(QWidget* root) {
    QStringList texts;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren leaves out the root itself.
    widgets.prepend(root);
    for (QWidget* widget : widgets)
        if (!NeverShown(widget))
            CollectTexts(widget, texts);
    // Entries include their origin, so the same text in two differently named widgets stays twice.
    texts.removeDuplicates();
    return texts;
}

QStringList CjkTexts(QWidget* root) {
    QStringList found;
    for (const QString& text : ShownTexts(root))
        if (HasCjk(text))
            found.append(text);
    return found;
}

} // namespace zentrik::test
