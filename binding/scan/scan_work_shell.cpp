#include "binding/scan/scan_work_shell.h"

#include "binding/lang_section.h"
#include "binding/print_claim_box.h"
#include "label/document/label_print.h"
#include "label/document/print_claim.h"
#include "label/foundation/error_handler.h"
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
    if (!ClaimBesideInput(txtBar, claim))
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

QString TScanWorkShell::TakeBarCode() {
    const QString code = txtBar->text().trimmed();
    if (!code.isEmpty())
        txtBar->clear();
    return code;
}

namespace {

// A scan as a message names it: on one line and not longer than a line.
QString ScanName(const QString& code) {
    constexpr qsizetype kLongest = 40;
    const QString line = code.simplified();
    return line.size() <= kLongest ? line : line.left(kLongest) + QStringLiteral("...");
}

void ShowScansMessage(QWidget* field, QString TGLang::*message, const QStringList& codes) {
    const TMessagesBesideInput besideInput(field);
    QStringList names;
    for (const QString& code : codes)
        names.append(ScanName(code));
    ShowMsgLang(GLangMsg(message).arg(names.join(QStringLiteral(", "))), QString(),
                gLang ? gLang->langID : 0);
}

} // namespace

void TScanWorkShell::Submit(TScan scan) {
    if (printing_ && waiting_.size() >= kMaxWaitingScans) {
        ReturnToField(scan);
        ShowScansMessage(txtBar, &TGLang::sMsgScanRefused, {scan.code});
        return;
    }
    waiting_.push_back(std::move(scan));
    if (!printing_)
        RunScans();
}

// The scans that come while one waits for its claim or prints join the queue and print here in
// turn, each setting what it prints only once its own print holds the label.
void TScanWorkShell::RunScans() {
    // A scan's failure is shown beside the field, which goes on taking the scans that follow.
    const TMessagesBesideInput besideInput(txtBar);
    printing_ = true;
    UpdateState();
    while (!waiting_.empty()) {
        const TScan scan = std::move(waiting_.front());
        waiting_.pop_front();
        bool failed = true;
        bool cancelled = false;
        RunGuarded([&] {
            cancelled = !scan.print();
            failed = false;
        });
        if (!failed && !cancelled)
            continue;
        const bool inField = ReturnToField(scan);
        if (cancelled)
            DropScans(scan, inField);
    }
    printing_ = false;
    UpdateState();
}

bool TScanWorkShell::ReturnToField(const TScan& scan) {
    if (!scan.keyboard || !txtBar->text().isEmpty())
        return false;
    txtBar->setText(scan.code);
    // Selected, the code is replaced by the next one typed or scanned instead of run into it.
    txtBar->selectAll();
    return true;
}

void TScanWorkShell::DropScans(const TScan& cancelled, bool inField) {
    QStringList lost;
    if (!inField)
        lost.append(cancelled.code);
    for (const TScan& scan : waiting_)
        if (!ReturnToField(scan))
            lost.append(scan.code);
    waiting_.clear();
    if (!lost.isEmpty())
        ShowScansMessage(txtBar, &TGLang::sMsgScansNotPrinted, lost);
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

// While scans print nothing may stop the port, change the settings or close the window under them.
void TScanWorkShell::UpdateState() {
    ActionStart->setEnabled(!IsWorking && !printing_);
    ActionSetting->setEnabled(!IsWorking && !printing_);
    ActionExit->setEnabled(!IsWorking && !printing_);
    ActionStop->setEnabled(IsWorking && !printing_);
}

QString TScanWorkShell::HexLine(const QByteArray& chunk) {
    QString line;
    for (const char byte : chunk)
        line += QStringLiteral("%1 ").arg(uchar(byte), 2, 16, QLatin1Char('0'));
    return line;
}

// The state before the stop-work box decides: a click on Stop that arrives while the box closes
// must not let the window close as well.
bool TScanWorkShell::RefuseClose() {
    const bool working = IsWorking;
    const bool refused = working || printing_;
    if (working)
        ShowStopWork();
    return refused;
}

void TScanWorkShell::closeEvent(QCloseEvent* event) {
    if (RefuseClose()) {
        event->ignore();
        return;
    }
    TVexoForm<QDialog>::closeEvent(event);
}

// Escape goes the same way as the close box: not while working or printing.
void TScanWorkShell::reject() {
    if (!RefuseClose())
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
