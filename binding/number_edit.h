#pragma once

#include "platform/length.h"

#include <QLineEdit>
#include <QString>

class QContextMenuEvent;
class QDropEvent;
class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;

namespace zentrik {

// A single-line edit for numbers that lets through only the characters its rules allow, whether
// they are typed, pasted (keys, context menu, middle button), dropped or composed by an input
// method: every inserted text is taken character by character as if it were typed.
//
// Owners apply the number on Apply, which the edit emits when Enter is pressed (before the key is
// filtered) and every time the edit loses the focus, changed or not.
class TVecNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TVecNumberEdit(QWidget* parent = nullptr);

    // Inserts text at the caret (replacing the selection) as if each character were typed.
    void TypeText(const QString& text);

    // Numbers are shown with "." whatever the locale and read with "." or the locale's decimal
    // separator, so a number typed on one machine means the same on every other.
    void SetLength(Length value);
    // The text as millimetres; ok is false (and 0 returned) when it is no number.
    Length ToLength(bool* ok = nullptr) const;
    void SetWhole(int value);
    // The text as a whole number; ok is false (and 0 returned) when it is none ("2.5", "").
    int ToWhole(bool* ok = nullptr) const;

signals:
    void Apply();

protected:
    // Whether the character c may be typed into the current text with the current selection.
    virtual bool Accepts(QChar c) const = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void PasteFiltered();
};

// Decimal millimetres: digits, one "." not in front, one "-" only in front; a "0" is refused
// while the whole text is "0" or "-0", so "00" and "-00" cannot be typed.
class TVecCurrenceEdit : public TVecNumberEdit {
    Q_OBJECT
public:
    using TVecNumberEdit::TVecNumberEdit;

protected:
    bool Accepts(QChar c) const override;
};

// Whole numbers without a sign: digits only.
class TVecIntegerEdit : public TVecNumberEdit {
    Q_OBJECT
public:
    explicit TVecIntegerEdit(QWidget* parent = nullptr);

protected:
    bool Accepts(QChar c) const override;
};

} // namespace zentrik
