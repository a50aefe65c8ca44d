#pragma once

#include "binding/vexo_form.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zentrik {

// One file short name: the name and the label file it stands for. The path is chosen with the file
// dialog, never typed; the name can only be typed for a new entry.
class TFmPathItemEdit : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmPathItemEdit(QWidget* parent = nullptr);

    void SetValues(const QString& name, const QString& path);
    QString Name() const;
    QString Path() const;
    void SetNameEnabled(bool enabled);

    void btSelectClick();
    void UpdateMsg();

    // Asks for a label file; empty when the user cancels. Replaceable so that tests need no dialog.
    std::function<QString(const QString& filter)> chooseFile;

    QLabel* Label1;
    QLineEdit* cxDBTextEdit1;
    QLabel* Label2;
    QLineEdit* cxDBTextEdit2;
    QPushButton* btOK;
    QPushButton* btCancel;
    QPushButton* btSelect;
    QString sMsgLabelFile = QStringLiteral("标签文件");
};

} // namespace zentrik
