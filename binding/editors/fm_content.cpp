/*
 * Edits the template of one label element in a fixed-size dialog. EditItemContent turns away
 * elements without editable content, SetObj loads the element's text, and OK runs btOKClick, which
 * writes the text back and marks the document modified. The built-in captions stay in place unless
 * UpdateMsg finds a language section to replace them.
 */
#include "binding/editors/fm_content.h"

#include "binding/editors/template_edit.h"
#include "binding/lang_section.h"
#include "label/document/label_print.h"
#include "label/foundation/error_handler.h"
#include "platform/exception.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentrik {

namespace {

const QString kSection = QStringLiteral("FmContent");

bool HasContent(const TLabelItem& item) {
    const QString name = item.ClassName();
    return name == QLatin1String("TLabelText") || name == QLatin1String("TLabelBar1D") ||
           name == QLatin1String("TLabelBar2D");
}

} // namespace

TFmContent::TFmContent(QWidget* parent)
    : TVexoForm<QDialog>(parent), edit(new TTemplateEdit(this)),
      btOK(new QPushButton(QStringLiteral("确定"), this)),
      btCancel(new QPushButton(QStringLiteral("取消"), this)),
      sMsgContentCannotEmpty(QStringLiteral("内容不能为空")) {
    setWindowTitle(QStringLiteral("内容"));
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit, 1);
    layout->addLayout(buttons);
    setFixedSize(790, 430);
    connect(btOK, &QPushButton::clicked, this, [this] {
        // The dialog is accepted before the text is checked, so a refused empty text shows its
        // message after the window has closed, and EditItemContent still returns true.
        accept();
        // Caught here because an exception must not travel out of a slot into Qt's event loop.
        try {
            btOKClick();
        } catch (const std::exception& e) {
            HandleException(e);
        }
    });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateMsg();
}

// The element is not owned and must outlive its use here.
void TFmContent::SetObj(TLabelItem* aItem) {
    item = aItem;
    if (!item)
        return;
    edit->SetLabelPrint(item->Owner());
    if (HasContent(*item))
        edit->SetText(item->Text());
}

// The empty check comes before anything is written, so a refusal leaves both the element and the
// modified mark untouched. An accepted text marks the document modified even when it equals the
// old one.
void TFmContent::btOKClick() {
    const QString text = edit->Text();
    if (text.isEmpty())
        throw Exception(sMsgContentCannotEmpty);
    if (!item)
        return;
    if (HasContent(*item))
        item->SetText(text);
    // The content is no part of the layout undo restores, so it takes no undo step of its own.
    if (TLabelPrint* label = item->Owner())
        label->IsModified = true;
}

void TFmContent::UpdateMsg() {
    const TLangSection section(kSection);
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", QStringLiteral("内容")));
    edit->UpdateMsg(section);
    btOK->setText(section.Text("btOK", QStringLiteral("确定")));
    btCancel->setText(section.Text("btCancel", QStringLiteral("取消")));
    sMsgContentCannotEmpty = section.Text("sMsgContentCannotEmpty", QStringLiteral("内容不能为空"));
}

bool EditItemContent(TLabelItem& item, QWidget* parent) {
    if (!HasContent(item))
        return false;
    TFmContent window(parent);
    window.SetObj(&item);
    return window.exec() == QDialog::Accepted;
}

} // namespace zentrik
