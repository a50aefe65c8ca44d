#pragma once

#include "common/test_support.h"
#include "common/user_input.h"
#include "designer/start_up.h"

#include <QString>
#include <QWidget>
#include <Qt>
#include <functional>
#include <optional>

class QAction;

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

// Gestures beyond those of common/user_input.h, sent as Qt delivers them.

// Types the text over the field's text, then presses the key that ends the entry (Return, or
// Tab to leave the field).
void Type(QWidget* field, const QString& text, Qt::Key end = Qt::Key_Return);

} // namespace zentrik::test
