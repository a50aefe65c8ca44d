/*
 * Gives the settings dialogs their common frame and the controls for copies and serial port. A
 * derived dialog fills a grid and hands it to SetGrid, which passes it through SetBody under the
 * top bar. Texts come from the dialog's language section, and Save reaches the derived class
 * through the virtual SaveSetting.
 */
#include "binding/scan/work_set_form.h"

#include "binding/scan/scan_serial_input.h"
#include "binding/scan/work_form_parts.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zentrik {

TWorkSetForm::TWorkSetForm(const QString& section, QWidget* parent)
    : TVexoForm<QDialog>(parent), ActionSave(new QAction(this)), ActionCancel(new QAction(this)),
      section_(section) {
    setObjectName(section);
    ActionSave->setObjectName(QStringLiteral("ActionSave"));
    ActionCancel->setObjectName(QStringLiteral("ActionCancel"));
    // The settings are written before the dialog closes, so a caller that sees OK finds them
    // already stored.
    connect(ActionSave, &QAction::triggered, this, [this] {
        SaveSetting();
        accept();
    });
    connect(ActionCancel, &QAction::triggered, this, &QDialog::reject);
}

// Call it once per dialog: the layout made here becomes the dialog's own, and a widget holds only
// one.
void TWorkSetForm::SetBody(QLayout* body) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeTopBar(this, {ActionSave, ActionCancel}));
    layout->addLayout(body);
    layout->setStretchFactor(body, 1);
}

void TWorkSetForm::UpdateFrameMsg(const QString& caption) {
    setWindowTitle(caption);
    ActionSave->setText(Text("ActionSave", QStringLiteral("保存")));
    ActionCancel->setText(Text("ActionCancel", QStringLiteral("取消")));
}

// The dialogs offer the first 24 ports only, so label files keep their indexes.
TScanPrintSetForm::TScanPrintSetForm(const QString& section, QWidget* parent)
    : TWorkSetForm(section, parent), cxMemo1(new QPlainTextEdit(this)), txtCnt(new QSpinBox(this)),
      ckEnableCom(new QCheckBox(this)), cmbCom(new QComboBox(this)), cmbBaud(new QComboBox(this)),
      copiesLabel(new QLabel(this)), portLabel(new QLabel(this)) {
    // Disabled, the explanation takes neither focus nor edits; the fixed colours keep it from
    // being greyed out.
    cxMemo1->setEnabled(false);
    cxMemo1->setStyleSheet(QStringLiteral("background: white; color: black;"));
    txtCnt->setRange(1, 1000000);
    cmbCom->addItems(ScanPortNames().mid(0, 24));
    cmbBaud->addItems(ScanBaudRates());
    cmbBaud->setCurrentIndex(4);
}

void TScanPrintSetForm::SetGrid(QGridLayout* grid) {
    QWidget* previous = nullptr;
    // Cells are visited row by row, skipping empty ones and widgets that take no focus, such as
    // labels. With fields A and B in row 0 and C in row 1, the tab order is A, B, C.
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            QLayoutItem* item = grid->itemAtPosition(row, column);
            QWidget* widget = item ? item->widget() : nullptr;
            if (!widget || widget->focusPolicy() == Qt::NoFocus)
                continue;
            if (previous)
                setTabOrder(previous, widget);
            previous = widget;
        }
    }
    auto* body = new QHBoxLayout;
    body->addWidget(cxMemo1, 1);
    body->addLayout(grid, 1);
    SetBody(body);
}

void TScanPrintSetForm::UpdateSharedMsg(const QString& caption, const QStringList& explanation) {
    UpdateFrameMsg(caption);
    copiesLabel->setText(Text("Copies", QStringLiteral("打印份数")));
    ckEnableCom->setText(Text("EnableCom", QStringLiteral("启用串口扫描")));
    portLabel->setText(Text("SerialPort", QStringLiteral("扫描串口")));
    cxMemo1->setPlainText(Entries("Item", explanation).join(QLatin1Char('\n')));
}

} // namespace zentrik
