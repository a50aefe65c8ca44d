/*
 * Offers two buttons that link the label file type to this program and undo that, with
 * TFileAssociation doing the work. Each click handler catches what it throws and passes it to
 * HandleCurrentException, so the completion message appears only after a full success. Window
 * texts come from the language section, the messages from a fixed Chinese or English pair.
 */
#include "designer/dialogs/fm_file_link.h"

#include "binding/lang_section.h"
#include "designer/dialogs/file_association.h"
#include "label/foundation/error_handler.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentrik {

TFmFileLink::TFmFileLink(QWidget* parent)
    : TVexoForm<QDialog>(parent),
      btLink(new QPushButton(QStringLiteral("关联 *.zlt 类型文件到Zentrik"), this)),
      btUnlink(new QPushButton(QStringLiteral("取消 *.zlt 类型文件的打开方式"), this)),
      ProgramFile(QCoreApplication::applicationFilePath()) {
    setObjectName(QStringLiteral("FmFileLink"));
    setWindowTitle(QStringLiteral("关联文件类型"));
    btLink->setObjectName(QStringLiteral("btLink"));
    btUnlink->setObjectName(QStringLiteral("btUnlink"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(btLink);
    layout->addWidget(btUnlink);
    connect(btLink, &QPushButton::clicked, this, &TFmFileLink::btLinkClick);
    connect(btUnlink, &QPushButton::clicked, this, &TFmFileLink::btUnlinkClick);
    UpdateMsg();
}

void TFmFileLink::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmFileLink"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", "关联文件类型"));
    btLink->setText(section.Text("btLink", "关联 *.zlt 类型文件到Zentrik"));
    btUnlink->setText(section.Text("btUnlink", "取消 *.zlt 类型文件的打开方式"));
    // These messages are not looked up in the section: every language setting other than Chinese
    // gets the English text.
    const bool chinese = IsChineseSetting();
    sMsgLinkOK = chinese ? QStringLiteral("关联完成") : QStringLiteral("Association Complete");
    sMsgLink = chinese ? QStringLiteral("文件关联") : QStringLiteral("File association");
    sMsgCancelOK = chinese ? QStringLiteral("取消完成") : QStringLiteral("Cancel complete");
}

// A failure is reported in place of the completion message.
void TFmFileLink::btLinkClick() {
    try {
        TFileAssociation(ProgramFile).Link();
    } catch (...) {
        HandleCurrentException();
        return;
    }
    ShowMsgLang(sMsgLinkOK, sMsgLink, CurrentLangId());
}

// Works like btLinkClick. Unlink deletes its files one after another, so when an error is reported
// some of them may already be gone.
void TFmFileLink::btUnlinkClick() {
    try {
        TFileAssociation(ProgramFile).Unlink();
    } catch (...) {
        HandleCurrentException();
        return;
    }
    ShowMsgLang(sMsgCancelOK, sMsgLink, CurrentLangId());
}

} // namespace zentrik
