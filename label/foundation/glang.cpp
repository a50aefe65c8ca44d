/*
 * Supplies message texts in the chosen language, with built-in Chinese texts to fall back on.
 * SelectLanguage picks a language file, LoadFile parses it into the XML document, and UpdateMsg
 * copies the "GLang" section into the message fields. Msg then reads those fields, while Text,
 * Items and Entries search the document itself on each call. A single mutex guards document and
 * fields: readers share it, and LoadFile and UpdateMsg take it exclusively. Without a language
 * object, GLangMsg and the lookup registered for lower layers still answer with built-in texts.
 */
#include "label/foundation/glang.h"

#include "label/foundation/log.h"
#include "platform/exception.h"
#include "platform/message_texts.h"
#include "platform/program_folder.h"

#include <QFile>

#include <mutex>

namespace zentrik {

// Null is a valid state, in which callers get the built-in texts.
TGLang* gLang = nullptr;

namespace {

// Tests gLang on each call, not once at registration, so messages follow the language object as
// soon as there is one.
QString LookUpMessage(const QString& key, const QString& builtIn) {
    return gLang ? gLang->Text(QStringLiteral("GLang"), key, builtIn) : builtIn;
}

// The messages raised below the language layer are looked up in the process's language object
// from the start, in every program that holds this layer.
[[maybe_unused]] const bool kMessagesLookedUp = (SetMessageLookup(LookUpMessage), true);

} // namespace

// Ties a message field to its key in the language file and its built-in UTF-8 text. The
// constructor, UpdateMsg, BuiltIn and BuiltInMessages all walk this table, so a field without a
// row is neither filled nor translated, and BuiltIn returns an empty string for it. Placeholders
// are numbered, so a text may use them in any order: sMsgLabelListTooLong has %2, the list, before
// %1, the limit. A translation has to keep the same numbers.
const TGLang::Message TGLang::kMessages[] = {
    {&TGLang::sMsgPara, "sMsgPara", "参数"},
    {&TGLang::sMsgField, "sMsgField", "字段"},
    {&TGLang::sMsgNotExist, "sMsgNotExist", "不存在"},
    {&TGLang::sMsgRecPrinted, "sMsgRecPrinted", "该笔记录已打印"},
    {&TGLang::sMsgSnEnd, "sMsgSnEnd", "序列号已到达终点"},
    {&TGLang::sMsgTextFileNameCannotEmpty, "sMsgTextFileNameCannotEmpty", "记事本文件名不能为空"},
    {&TGLang::sMsgTextFileNotExist, "sMsgTextFileNotExist", "记事本文件不存在"},
    {&TGLang::sMsgTextFileNameIsEmpty, "sMsgTextFileNameIsEmpty", "记事本文件为空"},
    {&TGLang::sMsgTextFilePrintComplete, "sMsgTextFilePrintComplete", "记事本已打印完成"},
    {&TGLang::sMsgConnectToSqlError, "sMsgConnectToSqlError", "无法和数据库建立连接"},
    {&TGLang::sMsgSqlDataIsEmpty, "sMsgSqlDataIsEmpty", "数据库数据为空"},
    {&TGLang::sMsgPrinterNotExist, "sMsgPrinterNotExist", "指定的打印机不存在"},
    {&TGLang::sMsgPrintSystemUnreachable, "sMsgPrintSystemUnreachable",
     "无法连接打印系统:没有找到任何打印机"},
    {&TGLang::sMsgNoPrinterSetUp, "sMsgNoPrinterSetUp", "打印系统中没有设置任何打印机"},
    {&TGLang::sMsgPrinterRefusesJobs, "sMsgPrinterRefusesJobs", "打印机\"%1\"不接受打印任务,标签未打印"},
    {&TGLang::sMsgBarcodeContentError, "sMsgBarcodeContentError", "条码内容错误"},
    {&TGLang::sMsgFromCannot0, "sMsgFromCannot0", "请输入读取位置"},
    {&TGLang::sMsgStrLen16, "sMsgStrLen16", "字串长度必须为16"},
    {&TGLang::sMsgStartPrint, "sMsgStartPrint", "开始打印"},
    {&TGLang::sMsgNoData, "sMsgNoData", "数据为空"},
    {&TGLang::sMsgDefaultPrinter, "sMsgDefaultPrinter", "默认打印机"},
    {&TGLang::sMsgTableNameCannotEmpty, "sMsgTableNameCannotEmpty", "表名不能为空"},
    {&TGLang::sMsgTableExist, "sMsgTableExist", "表已存在"},
    {&TGLang::sMsgTableNameInvalid, "sMsgTableNameInvalid",
     "表名只能由字母、数字和下划线组成,且不能以数字开头"},
    {&TGLang::sMsgExpCycle, "sMsgExpCycle", "表达式循环引用"},
    {&TGLang::sMsgSNBelowZero, "sMsgSNBelowZero", "序列号不能小于零"},
    {&TGLang::sMsgSNStepZero, "sMsgSNStepZero", "序列号步长不能为0"},
    {&TGLang::sMsgNotLabelFile, "sMsgNotLabelFile", "不是标签文件"},
    {&TGLang::sMsgPrintCountInvalid, "sMsgPrintCountInvalid", "打印数量或标签行列数无效"},
    {&TGLang::sMsgPageTooLarge, "sMsgPageTooLarge", "页面图像无法生成"},
    {&TGLang::sMsgSNLenTooLong, "sMsgSNLenTooLong", "序列号长度超出上限"},
    {&TGLang::sMsgCannotOpenFile, "sMsgCannotOpenFile", "无法打开文件\"%1\""},
    {&TGLang::sMsgCannotWriteFile, "sMsgCannotWriteFile", "无法写入文件\"%1\""},
    {&TGLang::sMsgQRCannotEncode, "sMsgQRCannotEncode", "该文本无法编码为QR码"},
    {&TGLang::sMsg2DEmpty, "sMsg2DEmpty", "二维码为空"},
    {&TGLang::sMsgHostNotFound, "sMsgHostNotFound", "服务器无法访问"},
    {&TGLang::sMsgSerialPortOpen, "sMsgSerialPortOpen", "打开串口失败"},
    {&TGLang::sMsgDataChangedByOtherUser, "sMsgDataChangedByOtherUser",
     "数据保存失败，其它用户已经更改了数据! 请刷新后再试！"},
    {&TGLang::sMsgRecordInUse, "sMsgRecordInUse", "该记录已被使用，无法删除！"},
    {&TGLang::sMsgUnknownError, "sMsgUnknownError", "未知错误"},
    {&TGLang::sMsgWaitForPrint, "sMsgWaitForPrint", "打印机或标签正被其他打印任务使用,正在等待..."},
    {&TGLang::sMsgLockFileFailed, "sMsgLockFileFailed",
     "标签的锁文件\"%1\"无法打开或锁定（%2），标签未打印也未保存"},
    {&TGLang::sMsgLockFileNotRegular, "sMsgLockFileNotRegular",
     "标签的锁文件\"%"
     "1\"不是空的普通文件（是文件夹、链接、设备，或有内容、有多个名称的文件），标签未打印也未保存"},
    {&TGLang::sMsgLabelHardLinked, "sMsgLabelHardLinked",
     "标签文件\"%1\"有%2个名称（硬链接），无法共用一个锁，标签未打印也未保存。请只保留一个名称或使用副本"},
    {&TGLang::sMsgLockFileReplaced, "sMsgLockFileReplaced",
     "标签的锁文件\"%1\"在使用中被删除或替换，标签未打印也未保存"},
    {&TGLang::sMsgLabelFolderReadOnly, "sMsgLabelFolderReadOnly",
     "标签\"%1\"所在的文件夹不可写，无法保存其打印进度（序列号、数据行、文本行），标签未打印"},
    {&TGLang::sMsgLabelWriteProtected, "sMsgLabelWriteProtected",
     "标签文件\"%1\"是写保护的（只读），未保存；需要保存它的打印也未进行"},
    {&TGLang::sMsgTempFolderUnusable, "sMsgTempFolderUnusable",
     "无法在文件夹\"%1\"中创建临时文件（%2），没有打印"},
    {&TGLang::sMsgPrintedShort, "sMsgPrintedShort", "只打印了%1张标签(要求%2张):%3"},
    {&TGLang::sMsgScansNotPrinted, "sMsgScansNotPrinted", "已取消等待,以下扫描未打印:%1"},
    {&TGLang::sMsgScanRefused, "sMsgScanRefused", "等待打印的扫描过多,此扫描未打印:%1"},
    {&TGLang::sMsgLabelFileTooLarge, "sMsgLabelFileTooLarge", "标签文件大于 %1 MiB"},
    {&TGLang::sMsgLabelMarkupTooLarge, "sMsgLabelMarkupTooLarge", "标签文件的标记和属性超过 %1 个"},
    {&TGLang::sMsgLabelTooManyItems, "sMsgLabelTooManyItems", "标签的元素超过 %1 个"},
    {&TGLang::sMsgLabelListTooLong, "sMsgLabelListTooLong", "标签的列表\"%2\"超过 %1 项"},
    {&TGLang::sMsgLabelSaveTooLarge, "sMsgLabelSaveTooLarge", "标签保存后将大于 %1 MiB"},
    {&TGLang::sMsgBarcodeTooDense, "sMsgBarcodeTooDense",
     "条码内容在此宽度内放不下:最窄的线条不足一个打印点"},
};

// Starts with an empty document rather than a null pointer, because FindNode dereferences xml
// unchecked. The fields hold the built-in texts before any file is loaded.
TGLang::TGLang() : xml(std::make_unique<TXmlDocument>()) {
    for (const Message& m : kMessages)
        this->*m.field = QString::fromUtf8(m.builtIn);
}

TGLang::~TGLang() = default;

// Replaces only the document. The message fields keep their old texts until UpdateMsg runs,
// whereas Text, Items and Entries see the new file at once.
void TGLang::LoadFile(const QString& sFileName) {
    // Parsing goes into a separate document outside the lock, so a failed load leaves the current
    // one in place and readers don't wait for the disk.
    auto loaded = std::make_unique<TXmlDocument>();
    if (!loaded->LoadFromFile(sFileName))
        throw EFileError(
            QStringLiteral("Cannot read language file \"%1\": %2").arg(sFileName, loaded->ErrorText()));
    // The assignment destroys the old document. Readers hold the shared lock for as long as they
    // use its nodes, so none can be left pointing into it.
    std::unique_lock lock(mutex_);
    xml = std::move(loaded);
}

// Takes no lock itself: the caller must already hold mutex_, shared or exclusive. Locking here
// would lock the mutex twice in one thread. Gives a null node for a document without a root.
TXmlNode TGLang::FindNode(const QString& name) const {
    const TXmlNode root = xml->Root();
    return root.IsNull() ? TXmlNode() : root.vecFindNode(name);
}

// Must follow LoadFile for Msg to return the new texts. A document without a "GLang" section
// leaves the fields as they were.
void TGLang::UpdateMsg() {
    std::unique_lock lock(mutex_);
    TXmlNode section = FindNode(QStringLiteral("GLang"));
    if (section.IsNull())
        return;
    for (const Message& m : kMessages)
        this->*m.field = section.vecGetSonValue(QString::fromLatin1(m.key), QString::fromUtf8(m.builtIn));
}

// A key that is present but empty counts as missing, so a blank entry in a language file yields
// the built-in text, not a blank message.
QString TGLang::Text(const QString& section, const QString& key, const QString& builtIn) const {
    std::shared_lock lock(mutex_);
    const TXmlNode node = FindNode(section);
    if (node.IsNull())
        return builtIn;
    const TXmlNode child = node.NodeByName(key);
    const QString value = child.IsNull() ? QString() : child.Value();
    return value.isEmpty() ? builtIn : value;
}

// Reads the "Item" sons of the key's node, one level deeper than Entries. The file's list replaces
// the built-in one whole: if it has two items and the built-in list five, the result has two.
QStringList TGLang::Items(const QString& section, const QString& key, const QStringList& builtIn) const {
    std::shared_lock lock(mutex_);
    const TXmlNode node = FindNode(section);
    const TXmlNode child = node.IsNull() ? TXmlNode() : node.NodeByName(key);
    QStringList items;
    if (!child.IsNull())
        child.vecGetSonStrList(QStringLiteral("Item"), items);
    return items.isEmpty() ? builtIn : items;
}

// Collects the sons called name directly under the section, with the same all-or-nothing fallback
// as Items.
QStringList TGLang::Entries(const QString& section, const QString& name, const QStringList& builtIn) const {
    std::shared_lock lock(mutex_);
    const TXmlNode node = FindNode(section);
    QStringList entries;
    if (!node.IsNull())
        node.vecGetSonStrList(name, entries);
    return entries.isEmpty() ? builtIn : entries;
}

// The comparison is exact, so "english" in lower case gets chinese.txt like any other unknown
// name. The capital in Korean.txt matters on a case-sensitive file system.
QString TGLang::FileNameFor(const QString& language) {
    if (language == QLatin1String("ENGLISH"))
        return QStringLiteral("english.txt");
    if (language == QLatin1String("PORTUGAL"))
        return QStringLiteral("portugal.txt");
    if (language == QLatin1String("KOREAN"))
        return QStringLiteral("Korean.txt");
    return QStringLiteral("chinese.txt");
}

// Its branches must stay in step with FileNameFor, since SelectLanguage calls both with the same
// name; an unknown language gets 2052 here and chinese.txt there.
uint32_t TGLang::LangIdFor(const QString& language) {
    if (language == QLatin1String("ENGLISH"))
        return 1033;
    if (language == QLatin1String("PORTUGAL"))
        return 2070;
    if (language == QLatin1String("KOREAN"))
        return 1042;
    return 2052;
}

// Finds the row by comparing member pointers. It needs no object and no lock, which lets GLangMsg
// use it while gLang is null.
QString TGLang::BuiltIn(QString TGLang::*field) {
    for (const Message& m : kMessages) {
        if (m.field == field)
            return QString::fromUtf8(m.builtIn);
    }
    return QString();
}

// Returns a copy made under the lock, so UpdateMsg can't change the string while it is being read.
// Reading a field directly would go without that protection.
QString TGLang::Msg(QString TGLang::*field) const {
    std::shared_lock lock(mutex_);
    return this->*field;
}

QString GLangMsg(QString TGLang::*field) {
    return gLang ? gLang->Msg(field) : TGLang::BuiltIn(field);
}

QList<std::pair<QString, QString>> TGLang::BuiltInMessages() {
    QList<std::pair<QString, QString>> messages;
    for (const Message& m : kMessages)
        messages.append({QString::fromLatin1(m.key), QString::fromUtf8(m.builtIn)});
    // Adds the texts of the layer below, which are not in kMessages.
    return messages + MessageTexts();
}

void TGLang::SelectLanguage(const QString& language) {
    langID = LangIdFor(language);
    const QString path = ProgramPath(QStringLiteral("Language/") + FileNameFor(language));
    // Checked first so that a language without a file isn't logged as an error.
    if (QFile::exists(path)) {
        try {
            // LoadFile releases the lock before UpdateMsg takes it; holding it across both calls
            // would deadlock.
            LoadFile(path);
        } catch (const Exception& e) {
            // A failed load is logged if there is a log, and isn't passed on to the caller.
            if (gLog)
                gLog->WriteString(e.ClassName(), e.Message());
        }
    }
    // Runs even when nothing was loaded, and then fills the fields from the document still held.
    UpdateMsg();
}

} // namespace zentrik
