#include "user_gestures.h"

#include <QAbstractSpinBox>
#include <QLineEdit>

namespace zentrik::test {

namespace {

// Where a person clicks to type in the field: a spin box on its text, a text area on its page.
QWidget* TypingSpot(QWidget* field) {
    if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(field))
        return spinBox->findChild<QLineEdit*>();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(field))
        return edit->viewport();
    return field;
}

} // namespace

void DoubleClickRow(QAbstractItemView* view, int row) {
    const QModelIndex cell = view->model()->index(row, 0);
    view->scrollTo(cell);
    const QPoint at = view->visualRect(cell).center();
    // Qt delivers a double click as a click, then the double-click press and its release.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

void TypeOverField(QWidget* field, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    TypeOver(field, lines.front(), TypingSpot(field));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QTest::keyClick(field, Qt::Key_Return);
        TypeKeys(field, lines[i]);
    }
}

void TypeOverAndLeave(QWidget* field, const QString& text) {
    TypeOverField(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

QStringList ScanByKeyboard(QLineEdit* field, const QStringList& codes) {
    QStringList held;
    for (const QString& code : codes) {
        QTest::keyClicks(field, code);
        QTest::keyClick(field, Qt::Key_Return);
        QString text = field->text();
        if (field->hasSelectedText())
            text.insert(field->selectionEnd(), QLatin1Char(']'))
                .insert(field->selectionStart(), QLatin1Char('['));
        held.append(text);
    }
    return held;
}

} // namespace zentrik::test
