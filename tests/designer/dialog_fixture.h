#pragma once

#include "common/test_support.h"
#include "designer/start_up.h"

#include <QString>
#include <QWidget>
#include <Qt>
#include <functional>
#include <optional>

class QAbstractButton;
class QAbstractItemView;
class QAbstractSpinBox;
class QAction;
class QLineEdit;

namespace zentrik::test {

// The program-wide objects of start-up (log, settings, language texts) in a fresh program folder,
// with the message boxes recorded.
class DialogFixture {
public:
    DialogFixture();
    void CopyLanguageFile(const QString& name);
    // Setting.ini holding these elements; starts again so the settings and language are read.
    void StartWithSettings(const QString& elements);
    QString ReadSettings() const;

    TempProgramFolder folder;
    RecordedMessages messages;
    std::optional<TStartUp> startUp;
};

// Answers the next modal dialog once it shows: answer gets the active modal widget.
void AnswerNextModal(std::function<void(QWidget*)> answer);

// A person's gestures, sent as Qt delivers them, so a handler sees the signals and the focus
// changes in the order a screen gives them.

// Clicks the button where a person does: a check box or radio button on its indicator.
void Click(QAbstractButton* button);

// Clicks the tool button that shows the action in a showing window, or else chooses it in its
// menu, opened from the menu bar or from the tool button that carries it.
void ClickAction(QAction* action);

// Clicks the row's first cell, scrolling it into view first.
void ClickRow(QAbstractItemView* view, int row);

// Replaces the field's text by typing, then presses the key that ends the entry (Return, or
// Tab to leave the field).
void Type(QLineEdit* edit, const QString& text, Qt::Key end = Qt::Key_Return);
void Type(QAbstractSpinBox* edit, const QString& text, Qt::Key end = Qt::Key_Return);

} // namespace zentrik::test
