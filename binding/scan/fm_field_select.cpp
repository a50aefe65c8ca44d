/*
 * Shows a modal list of twenty numbered data fields and gives the caller the name of the one
 * picked. The constructor builds the table and has UpdateMsg fill it; the OK action and a double
 * click both end in Choose, which stores the name and accepts. SelectDataField runs the dialog and
 * copies the name out only after acceptance.
 */
#include "binding/scan/fm_field_select.h"

#include "binding/lang_section.h"
#include "binding/scan/work_form_parts.h"

#include <QAction>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zentrik {

namespace {

const QString kSection = QStringLiteral("FmFieldSelect");
constexpr int kFieldCount = 20;

} // namespace

TFmFieldSelect::TFmFieldSelect(QWidget* parent) : TVexoForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FmFieldSelect"));
    resize(282, 385);
    ActionOK = new QAction(this);
    ActionOK->setObjectName(QStringLiteral("ActionOK"));
    ActionCancel = new QAction(this);
    ActionCancel->setObjectName(QStringLiteral("ActionCancel"));
    viewS = new QTableWidget(kFieldCount, 1, this);
    viewS->setObjectName(QStringLiteral("viewS"));
    viewS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewS->setSelectionBehavior(QAbstractItemView::SelectRows);
    viewS->setSelectionMode(QAbstractItemView::SingleSelection);
    viewS->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeTopBar(this, {ActionOK, ActionCancel}));
    layout->addWidget(viewS, 1);
    UpdateMsg();
    // Starts on the first row, so that OK gives Field1 even when the user has selected nothing.
    viewS->setCurrentCell(0, 0);
    connect(ActionOK, &QAction::triggered, this, &TFmFieldSelect::Choose);
    connect(ActionCancel, &QAction::triggered, this, &QDialog::reject);
    connect(viewS, &QTableWidget::cellDoubleClicked, this, &TFmFieldSelect::Choose);
}

void TFmFieldSelect::UpdateMsg() {
    const TLangSection section(kSection);
    setWindowTitle(section.Text("Caption", QStringLiteral("选择数据字段")));
    ActionOK->setText(section.Text("ActionOK", QStringLiteral("确定")));
    ActionCancel->setText(section.Text("ActionCancel", QStringLiteral("取消")));
    viewS->setHorizontalHeaderLabels({section.Text("FieldName", QStringLiteral("字段名称"))});
    const QString shown = section.Text("Field", QStringLiteral("字段"));
    for (int row = 0; row < kFieldCount; ++row) {
        auto* item = new QTableWidgetItem(shown + QString::number(row + 1));
        // The shown text follows the language, but the name handed back does not: row 0 carries
        // Field1 and row 19 Field20 in any language. The table owns the items and deletes the old
        // ones when this runs again.
        item->setData(Qt::UserRole, QStringLiteral("Field%1").arg(row + 1));
        viewS->setItem(row, 0, item);
    }
}

void TFmFieldSelect::Choose() {
    const QTableWidgetItem* item = viewS->currentItem();
    // Without a current item the dialog stays open.
    if (!item)
        return;
    FieldName = item->data(Qt::UserRole).toString();
    accept();
}

// On cancel or close, returns false and leaves name as it was.
bool SelectDataField(QString& name, QWidget* parent) {
    TFmFieldSelect dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.FieldName;
    return true;
}

} // namespace zentrik
