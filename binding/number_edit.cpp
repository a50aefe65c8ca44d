/*
 * Funnels typed, pasted, dropped and composed text into TypeText, which offers it one character at
 * a time to the virtual Accepts of the concrete edit. The event overrides take the insertion away
 * from QLineEdit, whose own handlers would put the text in whole, and hand back to it what inserts
 * nothing. SetLength and SetWhole use setText and so go round the filter. Text that passes the
 * filter can still be no number, such as "-", so readers of ToLength and ToWhole need the ok flag.
 */
#include "binding/number_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace zentrik {

namespace {

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

TVecNumberEdit::TVecNumberEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

TVecIntegerEdit::TVecIntegerEdit(QWidget* parent) : TVecNumberEdit(parent) {
    setInputMethodHints(Qt::ImhDigitsOnly);
}

// Accepts runs again before each insert, so a character is judged against the text its
// predecessors left. Pasting "1.2.3" into an empty TVecCurrenceEdit gives "1.23": the second "."
// is refused and the rest goes on. The first accepted character replaces the selection; if none is
// accepted, the selection stays.
void TVecNumberEdit::TypeText(const QString& text) {
    for (const QChar c : text)
        if (Accepts(c))
            insert(QString(c));
}

void TVecNumberEdit::SetLength(Length value) {
    setText(LengthToText(value));
}

Length TVecNumberEdit::ToLength(bool* ok) const {
    QString normal = text();
    // With a comma locale "2,5" becomes "2.5" before parsing; text already written with "." passes
    // through unchanged.
    normal.replace(QLocale().decimalPoint(), QStringLiteral("."));
    return TextToLength(normal, Length(), ok);
}

void TVecNumberEdit::SetWhole(int value) {
    setText(QString::number(value));
}

int TVecNumberEdit::ToWhole(bool* ok) const {
    // toInt also fails on overflow, which the digit filter does not prevent: "99999999999" sets ok
    // to false and returns 0.
    return text().trimmed().toInt(ok);
}

void TVecNumberEdit::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event)) {
        // The owner applies first, with the text as it stands; the edit then finishes as usual but
        // keeps the key, so Enter in a dialog applies the number instead of closing the dialog.
        emit Apply();
        QLineEdit::keyPressEvent(event);
        // This has to follow the base call, because QLineEdit leaves Enter ignored and the key
        // would go on to the parent.
        event->accept();
        return;
    }
    // Paste is caught before the shortcut test below, which would pass it to QLineEdit and insert
    // the clipboard unfiltered.
    if (event->matches(QKeySequence::Paste)) {
        PasteFiltered();
        return;
    }
    const QString text = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Moves, Backspace, Delete, Escape and shortcuts insert nothing: the edit (or its dialog)
    // handles them as usual.
    if (shortcut || text.isEmpty() || !text.at(0).isPrint()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    TypeText(text);
    event->accept();
}

void TVecNumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The reason for losing the focus is not looked at, and an Enter just before has already
    // emitted Apply, so owners must cope with the same number arriving twice.
    emit Apply();
}

void TVecNumberEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // Qt names the standard paste action "edit-paste". Its own connection is cut first, or the raw
    // text would go in beside the filtered one. A read-only edit's menu has no such action, hence
    // the null test.
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &TVecNumberEdit::PasteFiltered);
    }
    menu->exec(event->globalPos());
    // The standard menu belongs to the caller, and exec returns only once it has closed.
    delete menu;
}

void TVecNumberEdit::dropEvent(QDropEvent* event) {
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // Moving the caret to the drop point also clears the selection, so dropped text is inserted
    // there and replaces nothing.
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    TypeText(event->mimeData()->text());
    event->acceptProposedAction();
}

void TVecNumberEdit::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        TypeText(clipboard->text(QClipboard::Selection));
        // Returning here keeps QLineEdit from pasting the same selection a second time,
        // unfiltered.
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TVecNumberEdit::inputMethodEvent(QInputMethodEvent* event) {
    // The copy carries the preedit text but no commit string, so the base class shows the
    // composition and inserts nothing; the committed text then goes through the filter.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&composing);
    TypeText(event->commitString());
}

void TVecNumberEdit::PasteFiltered() {
    if (!isReadOnly())
        TypeText(QGuiApplication::clipboard()->text());
}

bool TVecCurrenceEdit::Accepts(QChar c) const {
    const QString current = text();
    // A selection is replaced from its left end, while the caret may stand at its right end, so
    // the insertion point is taken from the selection first.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    // The whole text is compared, so "0.05" can be typed: when its second "0" arrives the text is
    // already "0.".
    if (c == QLatin1Char('0'))
        return current != QLatin1String("0") && current != QLatin1String("-0");
    if (IsDigit(c))
        return true;
    if (c == QLatin1Char('.'))
        return start > 0 && !current.contains(c);
    if (c == QLatin1Char('-'))
        return start == 0 && !current.contains(c);
    return false;
}

bool TVecIntegerEdit::Accepts(QChar c) const {
    return IsDigit(c);
}

} // namespace zentrik
