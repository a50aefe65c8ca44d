#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace zentrik::test {

// Whether the text holds a Chinese, Japanese or Korean character (ideographs, kana, Hangul and
// their punctuation and full-width forms).
bool HasCjk(const QString& text);

// Every text a window and the widgets in it show or name themselves by (titles, captions, group
// titles, tabs, drop-down and list items, table headers and cells, menu items, tool tips), each
// as "class name: text". The font box's items are the system's fonts and are left out; so are
// the float and close buttons of a dock that cannot float or close, which never show.
QStringList ShownTexts(QWidget* root);

// The shown texts that hold a CJK character.
QStringList CjkTexts(QWidget* root);

} // namespace zentrik::test
