/*
 * Holds a lookup key and a built-in Chinese text for each message code, and lets one installed
 * routine supply another text. A code is turned into its entry by plain indexing, which relies on
 * the table standing in enum order, so a compile-time check compares the two. MessageText goes
 * through the routine when there is one, while MessageTexts lists the built-in texts regardless of
 * it.
 */
#include "platform/message_texts.h"

#include <atomic>
#include <iterator>

namespace zentrik {

namespace {

struct TText {
    // Serves only the order check; lookups go by position.
    TMsg msg;
    // Decoded as Latin-1, so a key should stay plain ASCII.
    const char* key;
    // Decoded as UTF-8, so the compiler must store these literals as UTF-8. Numbered places such
    // as %1 are in the form QString::arg fills, and %L1 asks for the number in the default
    // locale's format.
    const char* builtIn;
};

// In the order of TMsg, which the check below holds.
constexpr TText kTexts[] = {
    {TMsg::NotRegularFile, "sMsgNotRegularFile", "不是普通文件，设备和管道不能读取"},
    {TMsg::TextFileSizeBound, "sMsgTextFileSizeBound", "%1 MiB，文本文件最多读取 %2 MiB"},
    {TMsg::TextFileTooLarge, "sMsgTextFileTooLarge", "超过 %1 MiB，文本文件最多读取这么多"},
    {TMsg::TextLineTooLong, "sMsgTextLineTooLong", "第 %1 行超过 %2 百万个字符"},
    {TMsg::TextFileTooManyLines, "sMsgTextFileTooManyLines",
     "超过 %1 行或 %2 百万个字符，文本文件最多读取这么多"},
    {TMsg::UnpackTooLarge, "sMsgUnpackTooLarge", "压缩数据解压后超过 %1 MiB"},
    {TMsg::PackedDamaged, "sMsgPackedDamaged", "压缩数据已损坏"},
    {TMsg::PackedNotBase64, "sMsgPackedNotBase64", "压缩文本不是 Base64 格式"},
    {TMsg::TableRowsBound, "sMsgTableRowsBound", "数据表最多容纳 %1 行 %2 个字段的数据"},
    {TMsg::TableBytesBound, "sMsgTableBytesBound", "数据表最多容纳 %1 MiB 数据"},
    {TMsg::TableFieldsBound, "sMsgTableFieldsBound", "数据表最多容纳 %1 个字段"},
    {TMsg::TableStreamDamaged, "sMsgTableStreamDamaged", "数据表的存储格式无效"},
    {TMsg::ImportRowsBound, "sMsgImportRowsBound", "工作表有 %L1 行要导入，%2 个字段的数据表最多容纳 %L3 行"},
    {TMsg::ImportTextBound, "sMsgImportTextBound", "工作表的文本超过 %1 MiB，超出数据表的容量"},
    {TMsg::ImportFileTooLarge, "sMsgImportFileTooLarge", "文件大于 %1 MiB，超出数据表的容量"},
    {TMsg::FailureAtRow, "sMsgFailureAtRow", "%1（第 %2 行）"},
    {TMsg::FailureAtLine, "sMsgFailureAtLine", "%1：第 %2 行：%3"},
    {TMsg::CannotReadFile, "sMsgCannotReadFile", "无法读取文件：%1"},
    {TMsg::CannotCopyFile, "sMsgCannotCopyFile", "无法复制文件：%1"},
    {TMsg::CannotDeleteFile, "sMsgCannotDeleteFile", "无法删除文件\"%1\""},
    {TMsg::CannotWrite, "sMsgCannotWrite", "无法写入 %1：%2"},
    {TMsg::NothingWritten, "sMsgNothingWritten", "%1，未向 %2 写入任何内容"},
    {TMsg::SheetRowsBound, "sMsgSheetRowsBound", "工作表有 %1 行，而 %2 工作表最多容纳 %3 行"},
    {TMsg::SheetColumnsBound, "sMsgSheetColumnsBound", "工作表有 %1 列，而 %2 工作表最多容纳 %3 列"},
    {TMsg::RowColumnsBound, "sMsgRowColumnsBound", "第 %1 行有 %2 列，而 %3 工作表最多容纳 %4 列"},
    {TMsg::CellCharsBound, "sMsgCellCharsBound",
     "单元格 %1 有 %2 个字符，而 %3 工作簿的单元格最多容纳 %4 个字符"},
    {TMsg::CellCharUnstorable, "sMsgCellCharUnstorable", "单元格 %1 第 %3 个字符 U+%2 无法存入 %4 工作簿"},
    {TMsg::WorkbookTextsBound, "sMsgWorkbookTextsBound", "工作簿的文本超过 %L1 条，超出数据表的容量"},
    {TMsg::WorkbookTextBytesBound, "sMsgWorkbookTextBytesBound", "工作簿的文本超过 %1 MiB，超出数据表的容量"},
    {TMsg::SheetCellsBound, "sMsgSheetCellsBound", "工作表超过 %L1 个单元格，超出数据表的容量"},
    {TMsg::XlsTooLarge, "sMsgXlsTooLarge", ".xls 工作簿大于 %1 MiB，超出数据表的容量"},
    {TMsg::XlsDamaged, "sMsgXlsDamaged", ".xls 工作簿已损坏（%1）"},
    {TMsg::NoSuchSheet, "sMsgNoSuchSheet", "工作簿中没有第 %1 个工作表"},
    {TMsg::NotWorkbook, "sMsgNotWorkbook", "不是工作簿文件"},
    {TMsg::NotXlsxWorkbook, "sMsgNotXlsxWorkbook", "不是 .xlsx 工作簿"},
    {TMsg::NoWorkbookStream, "sMsgNoWorkbookStream", "复合文件中没有工作簿数据流"},
    {TMsg::NoWorkbookPart, "sMsgNoWorkbookPart", "文件包中没有工作簿"},
    {TMsg::NoSheetPart, "sMsgNoSheetPart", "工作簿缺少工作表部件"},
    {TMsg::PartTooLarge, "sMsgPartTooLarge", "工作簿部件 %1 解压后超过 %2 MB"},
    {TMsg::PartDamaged, "sMsgPartDamaged", "工作簿部件已损坏：%1"},
    {TMsg::PartNotXml, "sMsgPartNotXml", "工作簿部件不是 XML：%1"},
    {TMsg::PartElementBound, "sMsgPartElementBound", "工作簿部件 %1 含有超过 %2 KB 的元素"},
    {TMsg::PartTagBound, "sMsgPartTagBound", "工作簿部件 %1 含有超过 %2 KB 的标记"},
    {TMsg::PartDepthBound, "sMsgPartDepthBound", "工作簿部件 %1 的元素嵌套超过 %2 层"},
    {TMsg::RowOutsideSheet, "sMsgRowOutsideSheet", "行号超出工作表范围：%1"},
    {TMsg::CellRefOutsideSheet, "sMsgCellRefOutsideSheet", "单元格引用超出工作表范围：%1"},
    {TMsg::CellOutsideSheet, "sMsgCellOutsideSheet", "单元格超出工作表范围：第 %1 行，第 %2 列"},
    {TMsg::CannotOpenWorkbook, "sMsgCannotOpenWorkbook", "无法打开工作簿：%1"},
    {TMsg::PageTooLargeSize, "sMsgPageTooLargeSize", "%1（%2 x %3 像素，最多 %4 百万像素）"},
    {TMsg::CompoundDamaged, "sMsgCompoundDamaged", "工作簿的复合文件已损坏（%1）"},
    {TMsg::MissingSharedString, "sMsgMissingSharedString", "单元格引用了工作簿中没有的共享字符串\"%1\""},
    {TMsg::CannotWriteWorkbook, "sMsgCannotWriteWorkbook", "无法写入工作簿 %1"},
    {TMsg::WorkbookOutOfMemory, "sMsgWorkbookOutOfMemory", "内存不足，无法读取工作簿"},
    {TMsg::ImportDataCaption, "sMsgImportDataCaption", "导入数据"},
    {TMsg::LineCharUnencodable, "sMsgLineCharUnencodable",
     "无法写入 %1：第 %2 行含有代码页 %3 无法表示的字符"},
};

// Compares each entry's code with its position: entry 0 must be NotRegularFile and entry 2
// TextFileTooLarge. A swapped or repeated entry stops the build instead of showing the wrong text
// at run time.
constexpr bool InEnumOrder() {
    for (size_t i = 0; i < std::size(kTexts); ++i)
        if (kTexts[i].msg != TMsg(i))
            return false;
    return true;
}
static_assert(InEnumOrder(), "every message once, in the order of TMsg");

// Null means the built-in texts are used. It is atomic because a message may be composed on one
// thread while another sets the routine.
std::atomic<TMessageLookup> lookup{nullptr};

} // namespace

// Passing null returns to the built-in texts. Strings handed out earlier keep their wording, since
// the routine is asked anew on each call.
void SetMessageLookup(TMessageLookup routine) {
    lookup = routine;
}

// The places for values are still unfilled in the result. They are matched by number, not by
// position, so another wording may reorder them but must keep the numbers: CellCharUnstorable
// already names %3 before %2.
QString MessageText(TMsg msg) {
    // The index is not checked, so the code must be one that has an entry.
    const TText& text = kTexts[size_t(msg)];
    const QString builtIn = QString::fromUtf8(text.builtIn);
    // Read once into a local, so the null test and the call see the same routine even if it is
    // replaced in between.
    const TMessageLookup routine = lookup;
    // The built-in text goes along with the key, which gives the routine something to return for a
    // key it does not know.
    return routine ? routine(QString::fromLatin1(text.key), builtIn) : builtIn;
}

// The pairs come in enum order and are built afresh on each call, so the caller may change its
// list freely.
QList<std::pair<QString, QString>> MessageTexts() {
    QList<std::pair<QString, QString>> texts;
    for (const TText& text : kTexts)
        texts.append({QString::fromLatin1(text.key), QString::fromUtf8(text.builtIn)});
    return texts;
}

} // namespace zentrik
