/*
 * Two dialogs that turn a field picked from a combo box into text for the caller: a placeholder
 * for a data table, a column number for a text file. The combo's index carries the choice and its
 * captions are display only, so changing the language cannot alter the result. Each constructor
 * builds the dialog with Chinese captions and then calls UpdateMsg, which replaces them if the
 * language has a section for the dialog.
 */
#include "binding/pickers/field_pickers.h"

#include "binding/combo_items.h"
#include "binding/lang_section.h"
#include "binding/number_edit.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentrik {

namespace {

// Both dialogs share this bound, so the results run from "Field1" to "Field20" and from "0" to
// "19".
constexpr int kFieldCount = 20;

// Item n sits at index n - 1, and both FieldName methods compute from that index. Keep the order
// and leave no gaps if the list changes.
void FillFieldItems(QComboBox& combo, const QString& word) {
    QStringList items;
    for (int n = 1; n <= kFieldCount; ++n)
        items << word + QString::number(n);
    SetItemsKeepingChoice(&combo, items);
}

// The form over a row of OK (the default) and Cancel on the right, which close the dialog.
void LayOut(QDialog* dialog, QFormLayout* form, QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    ok->setDefault(true);
    // Constructing the layout on the dialog installs it, and addLayout then makes it the owner of
    // form and row, which were created without a parent.
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace

// The widgets are children of the dialog, so Qt deletes them with it and the public pointers must
// not outlive it.
TFmTableFieldSelect::TFmTableFieldSelect(QWidget* parent)
    : TVexoForm<QDialog>(parent), labField(new QLabel(QStringLiteral("字段名称"), this)),
      cbFieldName(new QComboBox(this)), ckPartRead(new QCheckBox(QStringLiteral("部分读取"), this)),
      cxLabel2(new QLabel(QStringLiteral("位置"), this)), txtPos1(new TVecIntegerEdit(this)),
      cxLabel3(new QLabel(QStringLiteral("长度"), this)), txtLen1(new TVecIntegerEdit(this)),
      ckFromBack(new QCheckBox(QStringLiteral("从后往前"), this)),
      btOK(new QPushButton(QStringLiteral("确定"), this)),
      btCancel(new QPushButton(QStringLiteral("取消"), this)) {
    setWindowTitle(QStringLiteral("选择数据表和字段"));
    // This fill is needed even though UpdateMsg fills again, because UpdateMsg leaves early when
    // the language has no section.
    FillFieldItems(*cbFieldName, QStringLiteral("字段"));
    auto* form = new QFormLayout;
    form->addRow(labField, cbFieldName);
    form->addRow(ckPartRead);
    form->addRow(cxLabel2, txtPos1);
    form->addRow(cxLabel3, txtLen1);
    form->addRow(ckFromBack);
    LayOut(this, form, btOK, btCancel);
    // Comes last, since it writes to the label, check box, button and combo objects created above.
    UpdateMsg();
}

QString TFmTableFieldSelect::FieldName() const {
    // The index is 0-based and the name 1-based: index 2 gives "Field3".
    return QStringLiteral("Field") + QString::number(cbFieldName->currentIndex() + 1);
}

// Without partial reading the third field gives "[#(Field3)#]". With position 2 and length 4 it
// gives "[#(Field3,2,4)#]", and counted from the back "[#(Field3,B,2,4)#]". The order of the parts
// is fixed: field, optional B, position, optional length.
QString TFmTableFieldSelect::Token() const {
    const QString field = FieldName();
    if (!ckPartRead->isChecked())
        return QStringLiteral("[#(") + field + QStringLiteral(")#]");
    // The edit lets digits through, so only emptiness is tested here and the digits go into the
    // placeholder as typed. The caller must be ready for the exception.
    const QString pos = txtPos1->text();
    if (pos.isEmpty())
        throw Exception(GLangMsg(&TGLang::sMsgFromCannot0));
    QStringList parts{field};
    if (ckFromBack->isChecked())
        parts << QStringLiteral("B");
    parts << pos;
    // An empty length is left out together with its comma, as in "[#(Field3,2)#]".
    if (!txtLen1->text().isEmpty())
        parts << txtLen1->text();
    return QStringLiteral("[#(") + parts.join(QLatin1Char(',')) + QStringLiteral(")#]");
}

// Can be called again after a language change. Without a section the present texts stay as they
// are.
void TFmTableFieldSelect::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmTableFieldSelect"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("选择数据表和字段")));
    labField->setText(section.Text("labField", QStringLiteral("字段名称")));
    ckPartRead->setText(section.Text("ckPartRead", QStringLiteral("部分读取")));
    cxLabel2->setText(section.Text("cxLabel2", QStringLiteral("位置")));
    cxLabel3->setText(section.Text("cxLabel3", QStringLiteral("长度")));
    ckFromBack->setText(section.Text("ckFromBack", QStringLiteral("从后往前")));
    btOK->setText(section.Text("btOK", QStringLiteral("确定")));
    btCancel->setText(section.Text("btCancel", QStringLiteral("取消")));
    FillFieldItems(*cbFieldName, section.Text("sFieldName", QStringLiteral("字段")));
}

TFmTxtFieldSelect::TFmTxtFieldSelect(QWidget* parent)
    : TVexoForm<QDialog>(parent), labField(new QLabel(QStringLiteral("字段名称"), this)),
      cbFieldName(new QComboBox(this)), btOK(new QPushButton(QStringLiteral("确定"), this)),
      btCancel(new QPushButton(QStringLiteral("取消"), this)) {
    setWindowTitle(QStringLiteral("选择Txt字段"));
    FillFieldItems(*cbFieldName, QStringLiteral("字段"));
    auto* form = new QFormLayout;
    form->addRow(labField, cbFieldName);
    LayOut(this, form, btOK, btCancel);
    UpdateMsg();
}

QString TFmTxtFieldSelect::FieldName() const {
    // The plain index is the result, so the entry shown with number 1 gives "0", where the table
    // dialog gives "Field1" for the same position.
    return QString::number(cbFieldName->currentIndex());
}

void TFmTxtFieldSelect::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmTxtFieldSelect"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("选择Txt字段")));
    labField->setText(section.Text("labField", QStringLiteral("字段名称")));
    // The keys here are "OK", "Cancel" and "Field", not the "btOK", "btCancel" and "sFieldName" of
    // the table dialog, and have to match the section's own entries.
    btOK->setText(section.Text("OK", QStringLiteral("确定")));
    btCancel->setText(section.Text("Cancel", QStringLiteral("取消")));
    FillFieldItems(*cbFieldName, section.Text("Field", QStringLiteral("字段")));
    // Goes back to the first field after each refill from a section, so a choice made earlier is
    // lost here.
    cbFieldName->setCurrentIndex(0);
}

} // namespace zentrik
