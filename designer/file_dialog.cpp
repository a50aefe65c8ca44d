#include "designer/file_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace zentrik {

namespace {

QString AskWithQFileDialog(TFileDialogKind kind, QWidget* parent, const QString& filter,
                           const QString& defaultSuffix) {
    QFileDialog dialog(parent);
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
    Routine() = routine ? std::move(routine) : TFileDialogRoutine(AskWithQFileDialog);
    return previous;
}

QString ExecuteFileDialog(TFileDialogKind kind, QWidget* parent, const QString& filter,
                          const QString& defaultSuffix) {
    return Routine()(kind, parent, filter, defaultSuffix);
}

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace zentrik
