#pragma once

#include "binding/vexo_form.h"

class QPushButton;

namespace zentrik {

// Makes this program the opener of label files on the user's desktop, or takes that back.
class TFmFileLink : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmFileLink(QWidget* parent = nullptr);

    QPushButton* btLink;
    QPushButton* btUnlink;
    QString sMsgLinkOK = QStringLiteral("关联完成");
    QString sMsgLink = QStringLiteral("文件关联");
    QString sMsgCancelOK = QStringLiteral("取消完成");
    // The program the association opens; the running one unless a test names another.
    QString ProgramFile;

    void UpdateMsg();
    void btLinkClick();
    void btUnlinkClick();
};

} // namespace zentrik
