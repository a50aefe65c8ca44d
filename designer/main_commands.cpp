/*
 * Holds the main window's commands as one constant table, where each row ties an id to its texts,
 * its settings and the call it makes on the window. The table is built and checked by the
 * compiler, so it is ready before any code runs and its rows are known to stand in the order of
 * TCommandId. Callers either walk the whole table through MainCommands or fetch one row by id
 * through MainCommand. Running a command means calling the row's function with the window it
 * should act on; the table itself keeps no state and no window.
 */
#include "designer/main_commands.h"

#include "designer/fm_main_design.h"

#include <iterator>

namespace zentrik {

namespace {

using W = TFmMainDesign;
using C = TCommandId;

// A row's place must equal the number of its id, so a new id needs its row at the same position as
// in TCommandId. The lambdas capture nothing and take the window as an argument, which lets the
// rows be compile-time constants. The two names in a row can differ, as with ActionAddBar and
// ButtonBarcode, or only in case, as with ActionReDo and ActionRedo, so one cannot stand in for
// the other. Texts may repeat: AlignCenterH and AlignCenterV have the same two, so a text does not
// identify a row.
constexpr TMainCommand kCommands[] = {
    {C::New, "ActionNew", "ActionNew", "新建", nullptr, false, 0, [](W& w) { w.ActionNewExecute(); }},
    {C::Open, "ActionOpen", "ActionOpen", "打开", nullptr, false, 0, [](W& w) { w.ActionOpenExecute(); }},
    {C::Save, "ActionSave", "ActionSave", "保存", nullptr, false, 0, [](W& w) { w.ActionSaveExecute(); }},
    {C::SaveAs, "ActionSaveAs", "ActionSaveAs", "另存为...", nullptr, false, 0,
     [](W& w) { w.ActionSaveAsExecute(); }},
    {C::SaveToPic, "ActionSaveToPic", "ActionSaveToPic", "保存为图片", nullptr, false, 0,
     [](W& w) { w.ActionSaveToPicExecute(); }},
    {C::Print, "ActionPrint", "ActionPrint", "打印", nullptr, false, Qt::Key_P,
     [](W& w) { w.ActionPrintExecute(); }},
    {C::Preview, "ActionPreview", "ActionPreview", "预览", nullptr, false, 0,
     [](W& w) { w.ActionPreviewExecute(); }},
    {C::Exit, "ActionExit", "ActionExit", "退出", nullptr, false, 0, [](W& w) { w.close(); }},
    {C::AlignLeft, "ActionAlignLeft", "ActionAlignLeft", "左", "左对齐", false, 0,
     [](W& w) { w.ActionAlignLeftExecute(); }},
    {C::AlignCenterH, "ActionAlignCenterH", "ActionAlignCenterH", "中", "居中对齐", false, 0,
     [](W& w) { w.ActionAlignCenterHExecute(); }},
    {C::AlignRight, "ActionAlignRight", "ActionAlignRight", "右", "右对齐", false, 0,
     [](W& w) { w.ActionAlignRightExecute(); }},
    {C::AlignTop, "ActionAlignTop", "ActionAlignTop", "上", "上对齐", false, 0,
     [](W& w) { w.ActionAlignTopExecute(); }},
    {C::AlignCenterV, "ActionAlignCenterV", "ActionAlignCenterV", "中", "居中对齐", false, 0,
     [](W& w) { w.ActionAlignCenterVExecute(); }},
    {C::AlignBottom, "ActionAlignBottom", "ActionAlignBottom", "下", "下对齐", false, 0,
     [](W& w) { w.ActionAlignBottomExecute(); }},
    {C::MiddleH, "ActionMiddleH", "ActionMiddleH", "水平居中", nullptr, false, 0,
     [](W& w) { w.ActionMiddleHExecute(); }},
    {C::MiddleV, "ActionMiddleV", "ActionMiddleV", "垂直居中", nullptr, false, 0,
     [](W& w) { w.ActionMiddleVExecute(); }},
    {C::Up, "ActionUp", "ActionUp", "上移", nullptr, false, 0, [](W& w) { w.ActionUpExecute(); }},
    {C::Down, "ActionDown", "ActionDown", "下移", nullptr, false, 0, [](W& w) { w.ActionDownExecute(); }},
    {C::Left, "ActionLeft", "ActionLeft", "左移", nullptr, false, 0, [](W& w) { w.ActionLeftExecute(); }},
    {C::Right, "ActionRight", "ActionRight", "右移", nullptr, false, 0, [](W& w) { w.ActionRightExecute(); }},
    {C::SpaceH, "ActionSpaceH", "ActionSpaceH", "水平距", nullptr, false, 0,
     [](W& w) { w.ActionSpaceHExecute(); }},
    {C::SpaceV, "ActionSpaceV", "ActionSpaceV", "垂直距", nullptr, false, 0,
     [](W& w) { w.ActionSpaceVExecute(); }},
    {C::SameWidth, "ActionSameWidth", "ActionSameWidth", "等宽", nullptr, false, 0,
     [](W& w) { w.ActionSameWidthExecute(); }},
    {C::SameHeight, "ActionSameHeight", "ActionSameHeight", "等高", nullptr, false, 0,
     [](W& w) { w.ActionSameHeightExecute(); }},
    {C::SameFont, "ActionSameFont", "ActionSameFont", "等字", nullptr, false, 0,
     [](W& w) { w.ActionSameFontExecute(); }},
    {C::Top, "ActionTop", "ActionTop", "顶层", nullptr, false, 0, [](W& w) { w.ActionTopExecute(); }},
    {C::Bottom, "ActionBottom", "ActionBottom", "底层", nullptr, false, 0,
     [](W& w) { w.ActionBottomExecute(); }},
    {C::Delete, "ActionDelete", "ActionDelete", "删除", nullptr, false, 0,
     [](W& w) { w.ActionDeleteExecute(); }},
    {C::Undo, "ActionUndo", "ActionUndo", "撤消", nullptr, false, 0, [](W& w) { w.ActionUndoExecute(); }},
    {C::ReDo, "ActionReDo", "ActionRedo", "重做", nullptr, false, 0, [](W& w) { w.ActionReDoExecute(); }},
    {C::Larger, "ActionLarger", "ActionLarger", "放大", nullptr, false, 0,
     [](W& w) { w.ActionLargerExecute(); }},
    {C::Small, "ActionSmall", "ActionSmall", "缩小", nullptr, false, 0, [](W& w) { w.ActionSmallExecute(); }},
    {C::AddBar, "ActionAddBar", "ButtonBarcode", "条码", nullptr, true, 0,
     [](W& w) { w.ActionAddBarExecute(); }},
    {C::Add2D, "ActionAdd2D", "Button2D", "二维码", nullptr, true, 0, [](W& w) { w.ActionAdd2DExecute(); }},
    {C::AddText, "ActionAddText", "ButtonText", "文本", nullptr, true, 0,
     [](W& w) { w.ActionAddTextExecute(); }},
    {C::AddRect, "ActionAddRect", "ButtonShape", "形状", nullptr, true, 0,
     [](W& w) { w.ActionAddRectExecute(); }},
    {C::AddLine, "ActionAddLine", "ButtonLine", "直线", nullptr, true, 0,
     [](W& w) { w.ActionAddLineExecute(); }},
    {C::AddGrid, "ActionAddGrid", "ButtonGrid", "表格", nullptr, true, 0,
     [](W& w) { w.ActionAddGridExecute(); }},
    {C::AddCovert, "ActionAddCovert", "ButtonReverse", "反显块", nullptr, true, 0,
     [](W& w) { w.ActionAddCovertExecute(); }},
    {C::AddPic, "ActionAddPic", "ButtonImage", "图片", nullptr, true, 0,
     [](W& w) { w.ActionAddPicExecute(); }},
    {C::Paras, "ActionParas", "ButtonPara", "参数", nullptr, true, 0, [](W& w) { w.ActionParasExecute(); }},
    {C::Data, "ActionData", "ButtonData", "数据", nullptr, true, 0, [](W& w) { w.ActionDataExecute(); }},
    {C::SNs, "ActionSNs", "ButtonSN", "序列号", nullptr, true, 0, [](W& w) { w.ActionSNsExecute(); }},
    {C::DB, "ActionDB", "ButtonDatabase", "数据库", nullptr, true, 0, [](W& w) { w.ActionDBExecute(); }},
    {C::TxtData, "ActionTxtData", "ButtonTxt", "记事本", nullptr, true, 0,
     [](W& w) { w.ActionTxtDataExecute(); }},
    {C::Exp, "ActionExp", "ActionExp", "表达式", nullptr, true, 0, [](W& w) { w.ActionExpExecute(); }},
    {C::Check, "ActionCheck", "ActionCheck", "数据校验", nullptr, false, 0,
     [](W& w) { w.ActionCheckExecute(); }},
    {C::SaveItem, "ActionSaveItem", "ActionSaveItem", "保存策略", nullptr, false, 0,
     [](W& w) { w.ActionSaveItemExecute(); }},
    {C::BrowData, "ActionBrowData", "ActionBrowData", "数据浏览", nullptr, false, 0,
     [](W& w) { w.ActionBrowDataExecute(); }},
    {C::ScanStrategy, "ActionScanStrategy", "ActionScanStrategy", "扫描策略", nullptr, false, 0,
     [](W& w) { w.ActionScanStrategyExecute(); }},
    {C::ScanWork, "ActionScanWork", "ActionScanWork", "扫描打印", nullptr, false, 0,
     [](W& w) { w.ActionScanWorkExecute(); }},
    {C::SearchWork, "ActionSearchWork", "ActionSearchWork", "查询打印", nullptr, false, 0,
     [](W& w) { w.ActionSearchWorkExecute(); }},
    {C::PrintService, "ActionPrintService", "ActionPrintService", "打印服务", nullptr, false, 0,
     [](W& w) { w.ActionPrintServiceExecute(); }},
    {C::Manual, "ActionManual", "ActionManual", "使用手册", nullptr, false, 0,
     [](W& w) { w.ActionManualExecute(); }},
    {C::About, "ActionAbout", "ActionAbout", "关于...", nullptr, false, 0,
     [](W& w) { w.ActionAboutExecute(); }},
    {C::Link, "ActionLink", "ActionLink", "关联文件类型", nullptr, false, 0,
     [](W& w) { w.ActionLinkExecute(); }},
    {C::Chinese, "ActionChinese", "ActionChinese", "简体中文", nullptr, false, 0,
     [](W& w) { w.SwitchLanguage("CHINESE"); }},
    {C::English, "ActionEnglish", "ActionEnglish", "英语", nullptr, false, 0,
     [](W& w) { w.SwitchLanguage("ENGLISH"); }},
    {C::Portugal, "ActionPortugal", "ActionPortugal", "葡萄牙语", nullptr, false, 0,
     [](W& w) { w.SwitchLanguage("PORTUGAL"); }},
    {C::Korean, "ActionKorean", "ActionKorean", "韩语", nullptr, false, 0,
     [](W& w) { w.SwitchLanguage("KOREAN"); }},
    {C::PaperProperty, "ActionPaperProperty", "ActionPaperProperty", "标签属性", nullptr, false, 0,
     [](W& w) { w.ActionPaperPropertyExecute(); }},
    {C::Log, "ActionLog", "ActionLog", "日志", nullptr, false, 0, [](W& w) { w.ActionLogExecute(); }},
};

// Each row sits at its id's place, so an id finds its row without a search.
constexpr bool RowsFollowTheIds() {
    // The position is turned into an id and compared with the one stored in the row. If the rows
    // of New and Open changed places, row 0 would hold Open, differ from TCommandId(0) and end the
    // check with false at the first step.
    for (size_t i = 0; i < std::size(kCommands); ++i)
        if (kCommands[i].id != TCommandId(i))
            return false;
    // The loop sees only rows that exist, so it would pass a table whose last rows are missing.
    // Comparing the length with Count catches that: an id added just before Count without a row
    // leaves the table one shorter than Count. This needs Count to stay the last enumerator, with
    // the ids numbered from 0 without gaps.
    return std::size(kCommands) == size_t(TCommandId::Count);
}
// Evaluated while compiling, so a misplaced or missing row stops the build and costs nothing at
// run time. MainCommand relies on this when it indexes without looking at the row's id.
static_assert(RowsFollowTheIds(), "the command table lists every id once, in the order of TCommandId");

} // namespace

// Gives a view of the table without copying it. The array has static storage, so the span and
// pointers to its rows stay valid for the whole run, and a row's index in the span is also the
// number of its id.
std::span<const TMainCommand> MainCommands() {
    return kCommands;
}

// The id is used directly as the index: Open is number 1, so it yields kCommands[1], the row right
// after New. The id must be a real command below Count, because there is no range check and Count
// itself would point one past the last row. The returned reference stays valid for the whole run.
const TMainCommand& MainCommand(TCommandId id) {
    return kCommands[size_t(id)];
}

} // namespace zentrik
