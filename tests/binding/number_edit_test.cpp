/*
 * Drives the currence and integer number edits with key, clipboard, drop and focus events, then
 * checks the text they keep, the Apply signal and the conversion to numbers. Two tables pair a
 * starting text and an input with the expected text, and each row gets a fresh edit, so no text or
 * caret carries over. The paste table runs through both the clipboard and a drop, which must
 * agree. The clipboard and the default locale belong to the whole process, so these tests can't
 * run side by side in one process.
 */
#include "binding/number_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

using namespace zentrik;

namespace {

// Lets one table mix rows for both edits. The factories below take whatever is not Currence as
// Integer, so a new value needs a branch in each.
enum class Kind { Currence, Integer };

// Drops need a drag session that the offscreen platform cannot start: the test hands the drop to
// the edit directly.
template <class Edit> struct Droppable : Edit {
    // Qt's drop handler is protected, so a derived class has to make the call. The event stays the
    // caller's and need only live until this returns.
    void Drop(QDropEvent* event) { Edit::dropEvent(event); }
};

// The base pointer may own either edit, as QObject's destructor is virtual.
std::unique_ptr<TVecNumberEdit> MakeEdit(Kind kind) {
    if (kind == Kind::Currence)
        return std::make_unique<TVecCurrenceEdit>();
    return std::make_unique<TVecIntegerEdit>();
}

// Returns the edit with a function that still knows its derived type, because the base pointer
// alone gives no way to call Drop.
template <class Edit>
std::pair<std::unique_ptr<TVecNumberEdit>, std::function<void(QDropEvent*)>> MakeTarget() {
    auto edit = std::make_unique<Droppable<Edit>>();
    // Taken before the move below. Moving the owner leaves the edit at its address, so the pointer
    // holds until the edit is destroyed, and drop must not be called after that.
    auto drop = [target = edit.get()](QDropEvent* event) { target->Drop(event); };
    return {std::move(edit), drop};
}

// Both branches give the same pair type, which the conditional needs to choose between them at run
// time.
auto MakeDropTarget(Kind kind) {
    return kind == Kind::Currence ? MakeTarget<TVecCurrenceEdit>() : MakeTarget<TVecIntegerEdit>();
}

// Types as a keyboard does: characters beyond ASCII arrive as key events carrying their text.
void Type(QWidget* widget, const QString& text) {
    // Goes by UTF-16 unit, so a character that needs a surrogate pair would arrive as two events.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

struct TypingCase {
    Kind kind;
    QString before;
    // Counts from 0, in front of the first character: a "-" typed into "12" is taken at 0 and
    // refused at 1.
    int caret;
    QString typed;
    QString after;
};

// In the currence edit a zero is refused beside a lone leading zero, so "0" and "-0" stay, while
// "10" grows to "100" and a 5 after "0" gives "05". A point needs something before it, for which
// "-" is enough, and may occur once. The integer edit takes "00" but neither sign nor point.
const TypingCase kTyping[] = {
    {Kind::Currence, "0", 1, "0", "0"},
    {Kind::Currence, "0", 0, "0", "0"},
    {Kind::Currence, "-0", 2, "0", "-0"},
    {Kind::Currence, "-0", 1, "0", "-0"},
    {Kind::Currence, "0", 1, "5", "05"},
    {Kind::Currence, "10", 2, "0", "100"},
    {Kind::Currence, "", 0, ".", ""},
    {Kind::Currence, "12", 0, ".", "12"},
    {Kind::Currence, "12", 2, ".", "12."},
    {Kind::Currence, "1.5", 3, ".", "1.5"},
    {Kind::Currence, "-", 1, ".", "-."},
    {Kind::Currence, "12", 0, "-", "-12"},
    {Kind::Currence, "12", 1, "-", "12"},
    {Kind::Currence, "-12", 0, "-", "-12"},
    {Kind::Currence, "1", 1, "a", "1"},
    {Kind::Currence, "1", 1, " ", "1"},
    {Kind::Currence, "1", 1, QString(QChar(0xE9)), "1"},
    {Kind::Currence, "1", 1, QStringLiteral("中"), "1"},
    {Kind::Currence, "1", 1, QString(QChar(0x0663)), "1"},
    {Kind::Integer, "1", 1, "5", "15"},
    {Kind::Integer, "0", 1, "0", "00"},
    {Kind::Integer, "1", 0, "-", "1"},
    {Kind::Integer, "1", 1, ".", "1"},
    {Kind::Integer, "1", 1, "a", "1"},
    {Kind::Integer, "1", 1, QString(QChar(0xE9)), "1"},
    {Kind::Integer, "1", 1, QStringLiteral("中"), "1"},
};

TEST(NumberEditTest, TypedCharactersFollowTheRules) {
    for (const TypingCase& c : kTyping) {
        auto edit = MakeEdit(c.kind);
        edit->setText(c.before);
        // Has to follow setText, which moves the caret to the end.
        edit->setCursorPosition(c.caret);
        Type(edit.get(), c.typed);
        EXPECT_EQ(edit->text(), c.after) << c.before.toStdString() << " + " << c.typed.toStdString();
    }
}

TEST(NumberEditTest, BackspaceDeletesAndEnterAppliesInBothEdits) {
    for (Kind kind : {Kind::Currence, Kind::Integer}) {
        auto edit = MakeEdit(kind);
        QSignalSpy applied(edit.get(), &TVecNumberEdit::Apply);
        edit->setText("123");
        QTest::keyClick(edit.get(), Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), "12");
        EXPECT_EQ(applied.count(), 0);
        QTest::keyClick(edit.get(), Qt::Key_Return);
        // The main key and the keypad key have different codes in Qt, so each is pressed once, for
        // a count of 2.
        QTest::keyClick(edit.get(), Qt::Key_Enter);
        EXPECT_EQ(applied.count(), 2);
        EXPECT_EQ(edit->text(), "12");
    }
}

// The owner reads the text on Enter before the edit finishes: it sees the text as typed.
TEST(NumberEditTest, EnterReachesTheOwnerBeforeTheEditAndStaysInIt) {
    QWidget window;
    auto* edit = new TVecCurrenceEdit(&window);
    QString seen;
    QObject::connect(edit, &TVecNumberEdit::Apply, [&] { seen = edit->text(); });
    bool reachedWindow = false;
    // Only Apply fills seen, so finding it filled here proves that Apply came before
    // returnPressed.
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { reachedWindow = !seen.isEmpty(); });
    QTest::keyClicks(edit, "4.5");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(seen, "4.5");
    EXPECT_TRUE(reachedWindow);
}

TEST(NumberEditTest, LeavingAppliesEveryTimeChangedOrNot) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* edit = new TVecCurrenceEdit(&window);
    auto* other = new TVecIntegerEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    // Focus moves only in an active window; without one the clicks and Tab below would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Starts counting after the window is up, so focus changes while it opens don't add to the 2
    // expected.
    QSignalSpy applied(edit, &TVecNumberEdit::Apply);
    // Once by Tab and once by a click on the other edit.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(other->hasFocus());
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_TRUE(other->hasFocus());
    EXPECT_EQ(applied.count(), 2);
}

struct PasteCase {
    Kind kind;
    QString before;
    QString pasted;
    QString after;
};

// The results match typing the characters one by one: ".5-" loses a point with nothing before it
// and a minus that is not in front, and "1.5" after "2." loses its second point, giving "2.15".
// The fullwidth digit in the last row is no ASCII digit, so only the 2 is added.
const PasteCase kPaste[] = {
    {Kind::Currence, "", "a-1.5x中", "-1.5"}, {Kind::Currence, "", "00", "0"},
    {Kind::Currence, "", ".5-", "5"},         {Kind::Currence, "2.", "1.5", "2.15"},
    {Kind::Integer, "", "-1.5 mm", "15"},     {Kind::Integer, "7", "１2", "72"},
};

TEST(NumberEditTest, PastedAndDroppedTextPassesTheTypingRules) {
    for (const PasteCase& c : kPaste) {
        auto pasteInto = MakeEdit(c.kind);
        pasteInto->setText(c.before);
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(pasteInto.get(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(pasteInto->text(), c.after) << "paste " << c.pasted.toStdString();

        auto [dropInto, drop] = MakeDropTarget(c.kind);
        dropInto->setText(c.before);
        // The event keeps only a pointer to this, so it must outlive the drop.
        QMimeData mime;
        mime.setText(c.pasted);
        // The right edge falls behind the text, so the drop lands where the paste did.
        const QPointF end(dropInto->width() - 1, dropInto->height() / 2);
        QDropEvent event(end, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        drop(&event);
        EXPECT_EQ(dropInto->text(), c.after) << "drop " << c.pasted.toStdString();
    }
}

// Numbers show with "." everywhere and read with "." or the locale's separator, so a comma
// locale neither refuses a typed 1.5 nor reads it as 0.
TEST(NumberEditTest, NumbersReadAndShowTheSameUnderEveryLocale) {
    // The default locale in force on entry. The loop changes it for the process, so the test must
    // reach the last line to put it back.
    const QLocale previous;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        TVecCurrenceEdit edit;
        edit.SetLength(Length::FromMm(1.5));
        EXPECT_EQ(edit.text(), "1.5");
        bool ok = false;
        for (const char* text : {"1.5", "1,5"}) {
            edit.setText(text);
            EXPECT_EQ(edit.ToLength(&ok), Length::FromMm(1.5)) << text;
            EXPECT_TRUE(ok);
        }
        for (const char* text : {"", "-", "."}) {
            edit.setText(text);
            // ok is still true from the loop above on the first pass, so a conversion that left it
            // alone would fail here.
            edit.ToLength(&ok);
            EXPECT_FALSE(ok) << text;
        }
        edit.setText("2.5");
        edit.ToWhole(&ok);
        EXPECT_FALSE(ok);
        edit.setText("05");
        // The typing rules let "05" stand, so it has to read as 5, and ok must turn back from
        // false.
        EXPECT_EQ(edit.ToWhole(&ok), 5);
        EXPECT_TRUE(ok);
    }
    QLocale::setDefault(previous);
}

} // namespace
