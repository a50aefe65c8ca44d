#include "label/foundation/gset.h"

#include "label/foundation/file_routines.h"
#include "label/foundation/log.h"
#include "platform/exception.h"
#include "platform/locale_info.h"

#include <QFile>

namespace zentrik {

TGSET* gSet = nullptr;

namespace {

const QString kRoot = QStringLiteral("Zentrik");

void LogProblem(const QString& text1, const QString& text2) {
    if (gLog)
        gLog->WriteString(text1, text2);
}

// "HideRepeatCnt" is the one Boolean written "-1"/"0": an integer (non-zero is true) or "True" /
// "False" in any letter case. Anything else reads as false rather than stopping the start-up.
bool HideRepeatCntFromText(const QString& text) {
    bool isInteger = false;
    const qlonglong number = text.trimmed().toLongLong(&isInteger);
    if (isInteger)
        return number != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0)
        LogProblem(QStringLiteral("Setting.ini"),
                   QStringLiteral("\"HideRepeatCnt\" is not a Boolean: \"%1\"; read as false").arg(text));
    return false;
}

QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    return file.readAll();
}

// Keeps an unusable settings file beside the new one so its short names can be recovered by hand.
void KeepBadFile(const QString& path) {
    const QString bad = path + QStringLiteral(".bad");
    QFile::remove(bad);
    if (!QFile::copy(path, bad))
        LogProblem(QStringLiteral("Setting.ini"), QStringLiteral("Cannot keep a copy as \"%1\"").arg(bad));
}

} // namespace

void TPathItem::Load4Node(TXmlNode node) {
    Name = node.vecGetSonValue(QStringLiteral("Name"));
    Path = node.vecGetSonValue(QStringLiteral("Path"));
}

void TPathItem::Save2Node(TXmlNode node) const {
    node.vecSetSonValue(QStringLiteral("Name"), Name);
    node.vecSetSonValue(QStringLiteral("Path"), Path);
}

TGSET::TGSET(const QString& sFileName, LocaleLanguage localeLanguage)
    : sFileName_(sFileName),
      localeLanguage_(localeLanguage ? std::move(localeLanguage) : UserLocaleLanguage) {
    ReadSetting();
    WriteSetting();
}

void TGSET::ReadSetting() {
    TXmlDocument doc;
    // Held until the values are replaced: a write finishing meanwhile would otherwise be undone in
    // memory by the older file.
    std::lock_guard fileLock(fileMutex_);
    TSettingValues values = ReadValues(LoadRoot(doc));
    std::lock_guard lock(mutex_);
    // A change not written yet is newer than the file: a print-service thread re-reading the file
    // between the change and its write must not undo it (the write would then store the old values).
    if (changes_ == savedChanges_)
        values_ = std::move(values);
}

TXmlNode TGSET::LoadRoot(TXmlDocument& doc) const {
    const QByteArray bytes = ReadFileBytes(sFileName_);
    if (bytes.trimmed().isEmpty())
        return doc.CreateRoot(kRoot);
    if (!doc.LoadFromBytes(bytes)) {
        LogProblem(sFileName_,
                   QStringLiteral("Malformed settings file, defaults used: %1").arg(doc.ErrorText()));
        KeepBadFile(sFileName_);
        return doc.CreateRoot(kRoot);
    }
    if (doc.Root().Name().compare(kRoot, Qt::CaseInsensitive) != 0) {
        LogProblem(sFileName_, QStringLiteral("Settings file without the root \"Zentrik\", defaults used"));
        KeepBadFile(sFileName_);
        return doc.CreateRoot(kRoot);
    }
    return doc.Root();
}

TSettingValues TGSET::ReadValues(TXmlNode root) const {
    TSettingValues v;
    v.AutoRun = root.vecGetSonValue(QStringLiteral("AutoRun"), QStringLiteral("0"));
    v.SvrPort = root.GetSonInt(QStringLiteral("SvrPort"), QStringLiteral("10086"), 10086);
    v.Language = root.vecGetSonValue(QStringLiteral("Language"), QStringLiteral("CHINESE"));
    v.FirstRun = root.GetSonInt(QStringLiteral("FirstRun"), QStringLiteral("1"), 1);
    v.HideRepeatCnt =
        HideRepeatCntFromText(root.vecGetSonValue(QStringLiteral("HideRepeatCnt"), QStringLiteral("0")));
    v.IsDefPrinter = root.GetSonBool(QStringLiteral("IsDefPrinter"), QStringLiteral("1"));
    v.PrinterName = root.vecGetSonValue(QStringLiteral("PrinterName"));
    if (v.FirstRun == 1) {
        v.Language = localeLanguage_();
        v.FirstRun = 0;
    }
    const TXmlNode list = root.FindNode(QStringLiteral("PathItems"));
    for (const TXmlNode child : list.Nodes()) {
        TPathItem item;
        item.Load4Node(child);
        v.PathItems.append(item);
    }
    return v;
}

void TGSET::WriteSetting() {
    // Held from taking the values to saving them, so that two writers cannot store an older copy last.
    std::lock_guard fileLock(fileMutex_);
    TSettingValues v;
    uint64_t changes = 0;
    {
        std::lock_guard lock(mutex_);
        v = values_;
        changes = changes_;
    }
    TXmlDocument doc;
    TXmlNode root = doc.CreateRoot(kRoot);
    root.vecSetSonValue(QStringLiteral("AutoRun"), v.AutoRun);
    root.SetSonInt(QStringLiteral("SvrPort"), v.SvrPort);
    root.vecSetSonValue(QStringLiteral("Language"), v.Language);
    root.SetSonInt(QStringLiteral("FirstRun"), v.FirstRun);
    root.vecSetSonValue(QStringLiteral("HideRepeatCnt"),
                        v.HideRepeatCnt ? QStringLiteral("-1") : QStringLiteral("0"));
    root.SetSonBool(QStringLiteral("IsDefPrinter"), v.IsDefPrinter);
    root.vecSetSonValue(QStringLiteral("PrinterName"), v.PrinterName);
    TXmlNode list = root.NodeNew(QStringLiteral("PathItems"));
    for (const TPathItem& item : v.PathItems)
        item.Save2Node(list.NodeNew(QStringLiteral("TPathItem")));
    // A failed write is told in the language's words, like a label's.
    WriteFileReplacing(sFileName_, doc.SaveToBytes());
    std::lock_guard lock(mutex_);
    savedChanges_ = changes;
}

TSettingValues TGSET::Values() const {
    std::lock_guard lock(mutex_);
    return values_;
}

void TGSET::Change(const std::function<void(TSettingValues&)>& change) {
    std::lock_guard lock(mutex_);
    change(values_);
    ++changes_;
}

} // namespace zentrik
