#include "binding/scan/scan_work_shell.h"

#include "binding/lang_section.h"
#include "binding/print_claim_box.h"
#include "label/document/label_print.h"
#include "label/document/print_claim.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "platform/message_box.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zentrik {

TScanWorkShell::TScanWorkShell(const QString& section, const QString& caption, TWorkHooks hooks,
                               QWidget* parent)
    : TVexoForm<QDialog>(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      hooks_(std::move(hooks)), section_(section), caption_(caption) {
    ActionStart = new QAction(this);
    ActionStop = new QAction(this);
    ActionSetting = new QAction(this);
    ActionExit = new QAction(this);
    labWait = new QLabel(this);
    txtBar = new QLineEdit(this);
    cxMemo1 = new QPlainTextEdit(this);
    BuildLayout();
    connect(ActionStart, &QAction::triggered, this, [this] { Start(); });
    connect(ActionStop, &QAction::triggered, this, [this] { StopWork(); });
    connect(ActionSetting, &QAction::triggered, this, [this] { ShowSettings(); });
    connect(ActionExit, &QAction::triggered, this, &QWidget::close);
    connect(&serial_, &TScanSerialInput::chunkReceived, this,
            [this](const QByteArray& c) { ChunkReceived(c); });
    txtBar->installEventFilter(this);
    UpdateMsg();
    UpdateState();
}

void TScanWorkShell::BuildLayout() {
    auto* pnlTop = new QWidget(this);
    auto* top = new QHBoxLayout(pnlTop);
    for (QAction* action : {ActionStart, ActionStop, ActionSetting, ActionExit}) {
        auto* button = new QToolButton(pnlTop);
        button->setDefaultAction(action);
        top->addWidget(button);
    }
    top->addStretch();
    auto* pnlStatus = new QWidget(this);
    auto* status = new QHBoxLayout(pnlStatus);
    labWait->setAlignment(Qt::AlignCenter);
    status->addWidget(labWait);
    status->addWidget(txtBar, 1);
    cxMemo1->setReadOnly(true);
    cxMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlStatus);
    layout->addWidget(cxMemo1, 1);
    ActionStart->setObjectName(QStringLiteral("ActionStart"));
    ActionStop->setObjectName(QStringLiteral("ActionStop"));
    ActionSetting->setObjectName(QStringLiteral("ActionSetting"));
    ActionExit->setObjectName(QStringLiteral("ActionExit"));
    txtBar->setObjectName(QStringLiteral("txtBar"));
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
}

QString TScanWorkShell::Text(const QString& key, const QString& builtIn) const {
    return TLangSection(section_).Text(key, builtIn);
}

// The messages start from their built-in texts, so no box is ever empty without a language file.
void TScanWorkShell::UpdateMsg() {
    setWindowTitle(Text(QStringLiteral("Caption"), caption_));
    ActionStart->setText(Text(QStringLiteral("ActionStart"), QStringLiteral("开始")));
    ActionStop->setText(Text(QStringLiteral("ActionStop"), QStringLiteral("停止")));
    ActionSetting->setText(Text(QStringLiteral("ActionSetting"), QStringLiteral("参数")));
    ActionExit->setText(Text(QStringLiteral("ActionExit"), QStringLiteral("关闭")));
    labWait->setText(Text(QStringLiteral("Barcode"), QStringLiteral("条码")));
    msgErr = Text(QStringLiteral("msgErr"), QStringLiteral("错误"));
    msgErrOpenCom = Text(QStringLiteral("msgErrOpenCom"), QStringLiteral("打开串口错误"));
    msgStopWork = Text(QStringLiteral("msgStopWork"), QStringLiteral("请先停止工作"));
}

void TScanWorkShell::AppendLog(const QString& line) {
    cxMemo1->appendPlainText(line);
}

bool TScanWorkShell::PrintScan(TLabelPrint& label, int repeatCnt, bool startAtCurrent,
                               const std::function<bool()>& choose) {
    // The print service's requests print in turn with the work modes' scans.
    TPrintClaim claim(hooks_.labelFile ? hooks_.labelFile() : QString(), gSet ? &gSet->PrintLock() : nullptr);
    if (!ClaimWithProgress(this, claim))
        return false;
    // A choice that fails, or finds nothing, moved nothing on that a save would have to keep.
    bool chosen = !choose;
    PrintClaimed(
        claim, label,
        [&] {
            if (choose)
                chosen = choose();
            if (chosen)
                label.Print(repeatCnt, 1, label.ColumnCount * label.RowCount == 1, 0, label.Clock(),
                            startAtCurrent);
        },
        [&] {
            if (chosen && hooks_.saveAfterPrint)
                hooks_.saveAfterPrint();
        });
    return chosen;
}

void TScanWorkShell::ResetBar() {
    txtBar->clear();
    txtBar->setFocus();
}

bool TScanWorkShell::StartWork(int enableCom, int comPort, int comBaud) {
    if (enableCom == 1 && !serial_.Open(comPort, comBaud)) {
        ShowMsgLang(msgErrOpenCom, msgErr, gLang ? gLang->langID : 0);
        return false;
    }
    IsWorking = true;
    UpdateState();
    return true;
}

void TScanWorkShell::StopWork() {
    serial_.Close();
    IsWorking = false;
    UpdateState();
}

void TScanWorkShell::UpdateState() {
    ActionStart->setEnabled(!IsWorking);
    ActionSetting->setEnabled(!IsWorking);
    ActionExit->setEnabled(!IsWorking);
    ActionStop->setEnabled(IsWorking);
}

QString TScanWorkShell::HexLine(const QByteArray& chunk) {
    QString line;
    for (const char byte : chunk)
        line += QStringLiteral("%1 ").arg(uchar(byte), 2, 16, QLatin1Char('0'));
    return line;
}

void TScanWorkShell::closeEvent(QCloseEvent* event) {
    if (IsWorking) {
        ShowStopWork();
        event->ignore();
        return;
    }
    TVexoForm<QDialog>::closeEvent(event);
}

// Escape goes the same way as the close box: not while working.
void TScanWorkShell::reject() {
    if (IsWorking) {
        ShowStopWork();
        return;
    }
    TVexoForm<QDialog>::reject();
}

bool TScanWorkShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtBar && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BarEntered();
            return true;
        }
    }
    return TVexoForm<QDialog>::eventFilter(watched, event);
}

} // namespace zentrik
