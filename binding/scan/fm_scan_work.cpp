#include "binding/scan/fm_scan_work.h"

#include "binding/scan/fm_scan_set.h"
#include "binding/scan/record_file.h"
#include "label/document/label_print.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/glang.h"
#include "platform/message_box.h"

#include <QLineEdit>

namespace zentrik {

TFmScanWork::TFmScanWork(TWorkHooks hooks, QWidget* parent)
    : TScanWorkShell(QStringLiteral("FmScanWork"), QStringLiteral("扫描打印"), std::move(hooks), parent) {
    setObjectName(QStringLiteral("FmScanWork"));
    resize(651, 272);
    UpdateScanMsg();
}

void TFmScanWork::UpdateScanMsg() {
    msgPrefix = Text(QStringLiteral("msgPrefix"), QStringLiteral("前缀:"));
    msgContent = Text(QStringLiteral("msgContent"), QStringLiteral("扫描内容:"));
    msgSuffix = Text(QStringLiteral("msgSuffix"), QStringLiteral("后缀:"));
}

void TFmScanWork::SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint) {
    aSet = aLabelScanSet;
    aLabel = aLabelPrint;
}

void TFmScanWork::Start() {
    StartWork(aSet->EnableCom, aSet->ComPort, aSet->ComBaud);
}

void TFmScanWork::ShowSettings() {
    TFmScanSet dialog(hooks_, this);
    dialog.SetData(aSet, aLabel);
    if (dialog.exec() == QDialog::Accepted && hooks_.saveAfterSettings)
        hooks_.saveAfterSettings();
}

void TFmScanWork::BarEntered() {
    if (!IsWorking)
        return;
    const QString code = txtBar->text().trimmed();
    if (code.isEmpty())
        return;
    RunGuarded([this, &code] { ScanKeyboard(code); });
}

// The record line is written before printing, so a failed print still leaves its line; the field
// keeps the code until the scan went through.
void TFmScanWork::ScanKeyboard(const QString& code) {
    const QString value = aSet->Prefix + code + aSet->Suffix;
    aLabel->SetParaValue(aSet->ParaName, value);
    if (!aSet->Prefix.isEmpty())
        AppendLog(msgPrefix + aSet->Prefix);
    AppendLog(msgContent + code);
    if (!aSet->Suffix.isEmpty())
        AppendLog(msgSuffix + aSet->Suffix);
    AppendLog(QString(49, QLatin1Char('-')));
    if (aSet->IsSave == 1 && !aSet->FileName.isEmpty())
        AppendLineToFile(aSet->FileName, value);
    if (PrintScan(*aLabel, aSet->RepeatCnt, false))
        ResetBar();
}

void TFmScanWork::ChunkReceived(const QByteArray& chunk) {
    AppendLog(HexLine(chunk));
    const QString code = DecodeScanChunk(chunk);
    RunGuarded([this, &code] {
        aLabel->SetParaValue(aSet->ParaName, code);
        PrintScan(*aLabel, aSet->RepeatCnt, false);
    });
}

void TFmScanWork::ShowStopWork() {
    ShowMsgLang(msgStopWork, QString(), gLang ? gLang->langID : 0);
}

} // namespace zentrik
