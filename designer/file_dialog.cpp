/*
 * Asks for a file name through a routine that can be replaced, and remembers folders between calls
 * in function-local statics. ExecuteFileDialog stores the start folder before it calls the
 * routine, because the routine's parameters carry no folder and the built-in one reads it from
 * there. The state is shared by all callers and has no lock.
 */
#include "designer/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace zentrik {

namespace {

QString& StartFolder() {
    static QString folder;
    return folder;
}

QString& LastFolder() {
    static QString folder;
    return folder;
}

QString AskWithQFileDialog(TFileDialogKind kind, QWidget* parent, const QString& filter,
                           const QString& defaultSuffix) {
    QFileDialog dialog(parent, QString(), StartFolder());
    dialog.setAcceptMode(kind == TFileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(kind == TFileDialogKind::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QtFileFilter(filter));
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

TFileDialogRoutine& Routine() {
    static TFileDialogRoutine routine = AskWithQFileDialog;
    return routine;
}

} // namespace

TFileDialogRoutine SetFileDialogRoutine(TFileDialogRoutine routine) {
    TFileDialogRoutine previous = std::move(Routine());
    // The stored routine is never left empty, since ExecuteFileDialog calls it without a check.
    Routine() = routine ? std::move(routine) : TFileDialogRoutine(AskWithQFileDialog);
    return previous;
}

QString ExecuteFileDialog(TFileDialogKind kind, QWidget* parent, const QString& filter,
                          const QString& defaultSuffix, const QString& folder) {
    StartFolder() = folder.isEmpty() ? LastFolder() : folder;
    const QString name = Routine()(kind, parent, filter, defaultSuffix);
    // A cancelled dialog leaves the remembered folder as it was.
    if (!name.isEmpty())
        LastFolder() = QFileInfo(name).absolutePath();
    return name;
}

QString LastFileDialogFolder() {
    return LastFolder();
}

QString FileDialogStartFolder() {
    return StartFolder();
}

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs; a last description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        static const QRegularExpression namedPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        QString description = parts[i];
        // The trailing bracket group goes, because the patterns are appended below: "Label
        // file(*.zlt)" becomes "Label file" and then "Label file (*.zlt)".
        description.remove(namedPatterns);
        filters.append(description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace zentrik
