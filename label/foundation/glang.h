#pragma once

#include "platform/xml_node.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <utility>

namespace zentrik {

// The loaded language document and the messages of the label engine (section "GLang").
// Every message starts as its built-in Chinese text, so no message box or reply is ever empty.
class TGLang {
public:
    TGLang();
    ~TGLang();

    // Replaces the document with the file's content. A file that cannot be read throws EFileError;
    // a malformed file is logged by the caller and leaves the previous texts.
    void LoadFile(const QString& sFileName);
    // The section of that name (ignoring case), or a null node.
    TXmlNode FindNode(const QString& name) const;
    // Reads the "GLang" messages; a missing section leaves them as they are.
    void UpdateMsg();
    // The text of a key in a section, or the built-in text when the section or key is missing.
    QString Text(const QString& section, const QString& key, const QString& builtIn) const;
    // The "Item" entries of a key, or the built-in list when there are none.
    QStringList Items(const QString& section, const QString& key, const QStringList& builtIn) const;
    // The texts of the section's own repeated children of that name, or the built-in list when
    // there are none.
    QStringList Entries(const QString& section, const QString& name, const QStringList& builtIn) const;

    // The file name and language id chosen by the "Language" setting.
    static QString FileNameFor(const QString& language);
    static uint32_t LangIdFor(const QString& language);
    // The keys of the "GLang" section with their built-in texts, the platform layer's messages too.
    static QList<std::pair<QString, QString>> BuiltInMessages();

    // Chooses a language by its "Language" setting: sets langID, loads its file from the
    // "Language" folder of the program when it exists and reads the messages. A missing file keeps
    // the texts held so far; so does a malformed one, which is logged.
    void SelectLanguage(const QString& language);

    uint32_t langID = 2052;

    QString sMsgPara;
    QString sMsgField;
    QString sMsgNotExist;
    QString sMsgRecPrinted;
    QString sMsgSnEnd;
    QString sMsgTextFileNameCannotEmpty;
    QString sMsgTextFileNotExist;
    QString sMsgTextFileNameIsEmpty;
    QString sMsgTextFilePrintComplete;
    QString sMsgConnectToSqlError;
    QString sMsgSqlDataIsEmpty;
    QString sMsgPrinterNotExist;
    QString sMsgPrintSystemUnreachable;
    QString sMsgNoPrinterSetUp;
    QString sMsgPrinterRefusesJobs;
    QString sMsgBarcodeContentError;
    QString sMsgFromCannot0;
    QString sMsgStrLen16;
    QString sMsgStartPrint;
    QString sMsgNoData;
    QString sMsgDefaultPrinter;
    QString sMsgTableNameCannotEmpty;
    QString sMsgTableExist;
    QString sMsgTableNameInvalid;
    QString sMsgExpCycle;
    QString sMsgSNBelowZero;
    QString sMsgSNStepZero;
    QString sMsgNotLabelFile;
    QString sMsgPrintCountInvalid;
    QString sMsgPageTooLarge;
    QString sMsgSNLenTooLong;
    // "%1" stands for the file's path.
    QString sMsgCannotOpenFile;
    QString sMsgCannotWriteFile;
    QString sMsgQRCannotEncode;
    QString sMsg2DEmpty;
    QString sMsgHostNotFound;
    QString sMsgSerialPortOpen;
    QString sMsgDataChangedByOtherUser;
    QString sMsgRecordInUse;
    QString sMsgUnknownError;
    QString sMsgWaitForPrint;
    // "%1": the lock file's path; "%2": the system's reason.
    QString sMsgLockFileFailed;
    // "%1": the lock file's path.
    QString sMsgLockFileNotRegular;
    // "%1": the label file's path; "%2": its number of names.
    QString sMsgLabelHardLinked;
    // "%1": the lock file's path.
    QString sMsgLockFileReplaced;
    // "%1": the label file's path.
    QString sMsgLabelFolderReadOnly;
    QString sMsgLabelWriteProtected;
    // "%1": the temporary folder; "%2": the system's reason.
    QString sMsgTempFolderUnusable;
    QString sMsgPrintedShort;
    QString sMsgScansNotPrinted;
    QString sMsgScanRefused;
    // "%1" stands for the bound (and "%2" for the list's name in the file).
    QString sMsgLabelFileTooLarge;
    QString sMsgLabelMarkupTooLarge;
    QString sMsgLabelTooManyItems;
    QString sMsgLabelListTooLong;
    QString sMsgLabelSaveTooLarge;
    QString sMsgBarcodeTooDense;

    // The built-in text of a message field.
    static QString BuiltIn(QString TGLang::*field);
    // A copy of one message, taken under the lock: print-service threads read messages while the
    // user-interface thread may switch the language.
    QString Msg(QString TGLang::*field) const;

private:
    struct Message {
        QString TGLang::*field;
        const char* key;
        const char* builtIn;
    };
    static const Message kMessages[];

    mutable std::shared_mutex mutex_;
    std::unique_ptr<TXmlDocument> xml;
};

// The one language object of the process (created at start-up; tests create their own).
extern TGLang* gLang;

// A message field of gLang, or its built-in text when there is no language object.
QString GLangMsg(QString TGLang::*field);

} // namespace zentrik
