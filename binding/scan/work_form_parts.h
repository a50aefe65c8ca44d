#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

class QAction;
class QComboBox;
class QWidget;

namespace zentrik {

// Pieces the scan windows and their settings dialogs share.

// A language text of a section, or the built-in one.
QString SectionText(const QString& section, const QString& key, const QString& builtIn);
// The repeated "Item" entries of a key, or the built-in list.
QStringList SectionItems(const QString& section, const QString& key, const QStringList& builtIn);
// A bar of buttons, one per action, left to right.
QWidget* MakeTopBar(QWidget* parent, std::initializer_list<QAction*> actions);
// The port list of the settings dialogs ("COM1" to "COM24") and the five rates (9600 chosen).
void FillPortCombos(QComboBox* cmbCom, QComboBox* cmbBaud);

} // namespace zentrik
