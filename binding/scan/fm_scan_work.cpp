/*
 * Turns each scan into a label print. Keyboard codes come in through BarEntered and serial data
 * through ChunkReceived; both pass Submit a code with a task, and the task sets the label
 * parameter inside PrintScan's callback. The tasks read the settings when they run, not when they
 * are submitted. Only the keyboard path adds prefix and suffix and writes the record file. SetData
 * must come before Start, the settings dialog and any scan, since all of them use its two
 * pointers.
 */
#include "binding/scan/fm_scan_work.h"

#include "binding/scan/fm_scan_set.h"
#include "binding/scan/record_file.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "platform/message_box.h"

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
    // Saving is asked for only after the dialog was accepted, and only if the hook is set.
    if (dialog.exec() == QDialog::Accepted && hooks_.saveAfterSettings)
        hooks_.saveAfterSettings();
}

void TFmScanWork::BarEntered() {
    // Tested before the code is taken, so an entry made while work is stopped is not consumed.
    if (!IsWorking)
        return;
    const QString code = TakeBarCode();
    if (code.isEmpty())
        return;
    // The flag is true for a keyboard code and false for a serial one; the task holds its own copy
    // of the code.
    Submit({code, true, [this, code] { return ScanKeyboard(code); }});
}

// The parameter, the log lines and the record line come once the print holds the label: a scan
// that waited prints its own value, and a cancelled wait leaves no line in the record file. The
// line is written before printing, so a failed print still leaves it.
bool TFmScanWork::ScanKeyboard(const QString& code) {
    // With prefix "A-", code "123" and suffix "/X" the parameter and the record line get
    // "A-123/X", while the log lists the three parts separately.
    const QString value = aSet->Prefix + code + aSet->Suffix;
    return PrintScan(*aLabel, aSet->RepeatCnt, false, [&] {
        aLabel->SetParaValue(aSet->ParaName, value);
        if (!aSet->Prefix.isEmpty())
            AppendLog(msgPrefix + aSet->Prefix);
        AppendLog(msgContent + code);
        if (!aSet->Suffix.isEmpty())
            AppendLog(msgSuffix + aSet->Suffix);
        AppendLog(QString(49, QLatin1Char('-')));
        // Needs both the switch and a file name, as the name can be cleared while the switch stays
        // on.
        if (aSet->IsSave == 1 && !aSet->FileName.isEmpty())
            AppendLineToFile(aSet->FileName, value);
        return true;
    });
}

void TFmScanWork::ChunkReceived(const QByteArray& chunk) {
    AppendLog(HexLine(chunk));
    const QString code = DecodeScanChunk(chunk);
    Submit({code, false, [this, code] {
                return PrintScan(*aLabel, aSet->RepeatCnt, false, [&] {
                    aLabel->SetParaValue(aSet->ParaName, code);
                    return true;
                });
            }});
}

void TFmScanWork::ShowStopWork() {
    // Language 0 is used when no language object is loaded.
    ShowMsgLang(msgStopWork, QString(), gLang ? gLang->langID : 0);
}

} // namespace zentrik
