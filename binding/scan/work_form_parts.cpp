#include "binding/scan/work_form_parts.h"

#include "binding/scan/scan_serial_input.h"
#include "label/foundation/glang.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

namespace zentrik {

QString SectionText(const QString& section, const QString& key, const QString& builtIn) {
    return gLang ? gLang->Text(section, key, builtIn) : builtIn;
}

QStringList SectionItems(const QString& section, const QString& key, const QStringList& builtIn) {
    return gLang ? gLang->Items(section, key, builtIn) : builtIn;
}

QWidget* MakeTopBar(QWidget* parent, std::initializer_list<QAction*> actions) {
    auto* bar = new QWidget(parent);
    auto* layout = new QHBoxLayout(bar);
    for (QAction* action : actions) {
        auto* button = new QToolButton(bar);
        button->setDefaultAction(action);
        button->setObjectName(action->objectName() + QStringLiteral("Button"));
        layout->addWidget(button);
    }
    layout->addStretch();
    return bar;
}

// The dialogs offer the first 24 ports only, so label files keep their indexes.
void FillPortCombos(QComboBox* cmbCom, QComboBox* cmbBaud) {
    cmbCom->addItems(ScanPortNames().mid(0, 24));
    cmbBaud->addItems(ScanBaudRates());
    cmbBaud->setCurrentIndex(4);
}

} // namespace zentrik
