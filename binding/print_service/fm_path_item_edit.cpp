/*
 * Lets the user enter a short name and choose the label file it stands for. The caller sets the
 * name's enabled state and both values, runs the dialog, and reads Name and Path back after OK.
 * The two line edits are the only storage, so what is shown is what is returned. Captions start
 * with built-in texts and are replaced when the language file has this dialog's section.
 */
#include "binding/print_service/fm_path_item_edit.h"

#include "label/foundation/glang.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zentrik {

namespace {

const QString kSection = QStringLiteral("TFmPathItemEdit");

// Disabled edits keep the normal text colour: they show values, they are not unavailable.
void KeepTextColour(QLineEdit* edit) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    edit->setPalette(palette);
}

} // namespace

// Both edits start disabled; SetNameEnabled can open the name, while the path changes only through
// SetValues or the file dialog. OK accepts without checking the values, so either may be empty.
TFmPathItemEdit::TFmPathItemEdit(QWidget* parent)
    : TVexoForm<QDialog>(parent), Label1(new QLabel(QStringLiteral("文件名简称"), this)),
      cxDBTextEdit1(new QLineEdit(this)), Label2(new QLabel(QStringLiteral("文件名"), this)),
      cxDBTextEdit2(new QLineEdit(this)), btOK(new QPushButton(QStringLiteral("确定"), this)),
      btCancel(new QPushButton(QStringLiteral("取消"), this)),
      btSelect(new QPushButton(QStringLiteral("..."), this)) {
    setWindowTitle(QStringLiteral("文件简称编辑"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    for (QLineEdit* edit : {cxDBTextEdit1, cxDBTextEdit2}) {
        edit->setEnabled(false);
        KeepTextColour(edit);
    }
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cxDBTextEdit1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cxDBTextEdit2, 1, 1);
    grid->addWidget(btSelect, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    grid->addLayout(buttons, 2, 0, 1, 3);
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btSelect, &QPushButton::clicked, this, &TFmPathItemEdit::btSelectClick);
    // Set here as a default that callers can replace; the lambda uses this dialog as the parent of
    // the file dialog.
    chooseFile = [this](const QString& filter) {
        return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    };
    // Comes last because it writes to the widgets created above.
    UpdateMsg();
}

void TFmPathItemEdit::SetValues(const QString& name, const QString& path) {
    cxDBTextEdit1->setText(name);
    cxDBTextEdit2->setText(path);
}

QString TFmPathItemEdit::Name() const {
    return cxDBTextEdit1->text();
}

QString TFmPathItemEdit::Path() const {
    return cxDBTextEdit2->text();
}

void TFmPathItemEdit::SetNameEnabled(bool enabled) {
    cxDBTextEdit1->setEnabled(enabled);
}

// The filter is the caption followed by the pattern, by default "标签文件(*.zlt)". An empty answer
// means cancel and leaves the present path alone.
void TFmPathItemEdit::btSelectClick() {
    const QString fileName = chooseFile(sMsgLabelFile + QStringLiteral("(*.zlt)"));
    if (!fileName.isEmpty())
        cxDBTextEdit2->setText(fileName);
}

// Without a language object or the section, the captions stay as they are. sMsgLabelFile is only
// stored here and takes effect the next time the file dialog opens.
void TFmPathItemEdit::UpdateMsg() {
    if (!gLang || gLang->FindNode(kSection).IsNull())
        return;
    const auto text = [](const char* key, const char* builtIn) {
        return gLang->Text(kSection, QString::fromLatin1(key), QString::fromUtf8(builtIn));
    };
    setWindowTitle(text("Title", "文件简称编辑"));
    Label1->setText(text("SimpleName", "文件名简称"));
    Label2->setText(text("FileName", "文件名"));
    btOK->setText(text("ButtonOK", "确定"));
    btCancel->setText(text("ButtonCancel", "取消"));
    sMsgLabelFile = text("MsgLabelFile", "标签文件");
}

} // namespace zentrik
