#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zentrik {

enum class TFileDialogKind { Open, Save };

// Asks for a file name; empty when the user cancelled. The filter is written as the design writes
// it ("Description|*.a;*.b|Other|*.c"); defaultSuffix without the dot.
using TFileDialogRoutine = std::function<QString(TFileDialogKind kind, QWidget* parent, const QString& filter,
                                                 const QString& defaultSuffix)>;

// Replaces the routine (tests answer without a window) and returns the previous one; an empty
// routine brings back the QFileDialog.
TFileDialogRoutine SetFileDialogRoutine(TFileDialogRoutine routine);

// The dialog starts in folder, or in the folder of the last file chosen when folder is empty.
QString ExecuteFileDialog(TFileDialogKind kind, QWidget* parent, const QString& filter,
                          const QString& defaultSuffix, const QString& folder = QString());
// The folder the next dialog starts in when its caller names none.
QString LastFileDialogFolder();
// The folder the dialog being shown starts in.
QString FileDialogStartFolder();

// "Description|*.a;*.b|Other|*.c" as a QFileDialog filter: "Description (*.a *.b);;Other (*.c)".
// A description that already ends in its patterns ("Label file(*.zlt)") shows them once.
QString QtFileFilter(const QString& filter);

} // namespace zentrik
