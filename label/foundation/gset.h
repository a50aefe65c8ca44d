#pragma once

#include "platform/xml_node.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>

namespace zentrik {

// One file short name of the print service: a request may name the label by Name instead of Path.
struct TPathItem {
    TPathItem() = default;
    TPathItem(const QString& aName, const QString& aPath) : Name(aName), Path(aPath) {}

    void Load4Node(TXmlNode node);
    void Save2Node(TXmlNode node) const;

    QString Name;
    QString Path;

    bool operator==(const TPathItem&) const = default;
};

// The values of the settings file with their defaults.
struct TSettingValues {
    QString AutoRun = QStringLiteral("0");
    int SvrPort = 10086;
    QString Language = QStringLiteral("CHINESE");
    int FirstRun = 1;
    bool HideRepeatCnt = false;
    bool IsDefPrinter = true;
    QString PrinterName;
    QList<TPathItem> PathItems;
};

// The program's settings, stored in "Setting.ini" (an XML document with the root "Zentrik").
// Print-service threads re-read them while the GUI thread changes them, so the values sit behind
// a mutex and readers get copies.
class TGSET {
public:
    // The "Language" setting a first run takes; the user's locale in the program.
    using LocaleLanguage = std::function<QString()>;

    // Reads the file and writes it back at once, so it exists in the current form afterwards.
    // Throws EFileError when the file cannot be read or written.
    explicit TGSET(const QString& sFileName, LocaleLanguage localeLanguage = {});
    TGSET(const TGSET&) = delete;
    TGSET& operator=(const TGSET&) = delete;

    // Reads the file into the values, unless a change has not been written yet. A missing or empty file gives
    // the defaults; a malformed one is logged, kept as "<name>.bad" and read as missing.
    void ReadSetting();
    // Replaces the file atomically with the current values.
    void WriteSetting();

    // A copy of the current values.
    TSettingValues Values() const;
    // Changes the values in one step (write them to the file with WriteSetting).
    void Change(const std::function<void(TSettingValues&)>& change);

    QString FileName() const { return sFileName_; }

    // Serialises the print jobs on the process's one printer: its selection, device mode, copies and
    // open page are shared by every thread, so a job holds it from its start to its end. Loading,
    // evaluating and saving labels need no turn here: each thread works on a document and data
    // context of its own, Qt's font engines are per thread and the font size cache has a lock of
    // its own.
    std::mutex& PrintLock() { return printLock_; }

private:
    TSettingValues ReadValues(TXmlNode root) const;
    TXmlNode LoadRoot(TXmlDocument& doc) const;

    const QString sFileName_;
    const LocaleLanguage localeLanguage_;
    mutable std::mutex mutex_;
    std::mutex fileMutex_;
    std::mutex printLock_;
    TSettingValues values_;
    // Changes made and changes in the file; they differ between a change and its write.
    uint64_t changes_ = 0;
    uint64_t savedChanges_ = 0;
};

// The one settings object of the process (created at start-up; tests create their own).
extern TGSET* gSet;

} // namespace zentrik
