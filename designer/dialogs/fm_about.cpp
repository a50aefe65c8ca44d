/*
 * Builds the about box with built-in texts and then lets UpdateMsg replace them from the language
 * file. When the language section is missing, the built-in title, product line and notes stay. The
 * web link is the same in both cases, and a click on it goes through lab3Click to ShellOpen.
 */
#include "designer/dialogs/fm_about.h"

#include "binding/lang_section.h"
#include "platform/shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentrik {

namespace {

const QString kLinkText = QStringLiteral("zentrik.example");
const QString kLinkUrl = QStringLiteral("https://zentrik.example/");

// Shown only while the language file has no section for this window; otherwise UpdateMsg clears
// them. The empty strings at the end become blank lines in the text box.
const char* const kBuiltInLines[] = {
    "    Zentrik软件特点：",
    "        1. 精确控制打印元素（条码，文字等）的位置和大小，精确至0.0001毫米",
    "        2. 可导入文本或Excel表格数据直接打印，数据显示融为一体，数据变化直观可见",
    "        3. 支持条码打印机和普通打印机（可打印A4标签纸）",
    "        4. 支持整体旋转180度打印",
    "        5. 图片可作为背景图片，用于给其它元素定位，实际不进行打印（如打印快递单）",
    "    常用快捷键：",
    "        1. 多选：Ctrl/Shift + 鼠标单击",
    "        2. 全选：Ctrl + A",
    "        3.上一元素：M",
    "        4.下一元素：N",
    "        5. 移动：上下左右键(移动距离1mm，按住Alt移动距离0.1mm)",
    "        6. 改变大小：Ctrl/Shift + 上下左右键",
    "        7: 复制：Ctrl + C",
    "        8: 删除：Del",
    "        9: + 增加字体大小 -减少字体大小",
    "       10: Ctrl + Z 回撤 Ctrl + R 重做",
    "",
    "",
    "",
};

} // namespace

// strVersion starts with a space because it is appended directly to the product name, here and in
// UpdateMsg.
TFmAbout::TFmAbout(QWidget* parent)
    : TVexoForm<QDialog>(parent), strVersion(QStringLiteral(" V2.10.68")), lab2(new QLabel(this)),
      lab3(new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(kLinkUrl, kLinkText), this)),
      mmo1(new QPlainTextEdit(this)), OKButton(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("FmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    resize(703, 411);
    lab2->setObjectName(QStringLiteral("lab2"));
    lab2->setText(QStringLiteral("Zentrik条码打印软件") + strVersion);
    lab2->setForegroundRole(QPalette::Highlight);
    lab3->setObjectName(QStringLiteral("lab3"));
    lab3->setCursor(Qt::PointingHandCursor);
    // The label reports a clicked link through linkActivated and doesn't open it itself, which is
    // why that signal is connected below.
    lab3->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    mmo1->setObjectName(QStringLiteral("mmo1"));
    mmo1->setReadOnly(true);
    mmo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    for (const char* line : kBuiltInLines)
        mmo1->appendPlainText(QString::fromUtf8(line));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lab2);
    layout->addWidget(lab3);
    layout->addWidget(mmo1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    layout->addLayout(buttons);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(lab3, &QLabel::linkActivated, this, &TFmAbout::lab3Click);
    // Comes last because it overwrites texts in widgets that must already exist and be filled.
    UpdateMsg();
}

void TFmAbout::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmAbout"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", "关于"));
    lab2->setText(QStringLiteral("Zentrik ") + section.Text("SoftName", "条码打印软件") + strVersion);
    // Language entries replace the built-in notes as a whole and are not merged line by line, so a
    // section without Item entries leaves the box empty.
    mmo1->clear();
    for (const QString& line : section.Entries("Item"))
        mmo1->appendPlainText(line);
}

void TFmAbout::lab3Click() {
    ShellOpen(kLinkUrl);
}

} // namespace zentrik
