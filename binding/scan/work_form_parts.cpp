/*
 * Builds the button bar for the scan dialogs; the buttons belong to the bar and take text and
 * enabled state from their actions, whose object names must already be set.
 */
#include "binding/scan/work_form_parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

namespace zentrik {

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

} // namespace zentrik
