#include "designer/main_commands.h"

#include "designer/fm_main_design.h"

namespace zentrik {

namespace {

using W = TFmMainDesign;

const TMainCommand kCommands[] = {
    {"ActionNew", "ActionNew", "新建", nullptr, false, [](W& w) { w.ActionNewExecute(); }},
    {"ActionOpen", "ActionOpen", "打开", nullptr, false, [](W& w) { w.ActionOpenExecute(); }},
    {"ActionSave", "ActionSave", "保存", nullptr, false, [](W& w) { w.ActionSaveExecute(); }},
    {"ActionSaveAs", "ActionSaveAs", "另存为...", nullptr, false, [](W& w) { w.ActionSaveAsExecute(); }},
    {"ActionSaveToPic", "ActionSaveToPic", "保存为图片", nullptr, false,
     [](W& w) { w.ActionSaveToPicExecute(); }},
    {"ActionPrint", "ActionPrint", "打印", nullptr, false, [](W& w) { w.ActionPrintExecute(); }},
    {"ActionPreview", "ActionPreview", "预览", nullptr, false, [](W& w) { w.ActionPreviewExecute(); }},
    {"ActionExit", "ActionExit", "退出", nullptr, false, [](W& w) { w.close(); }},
    {"ActionAlignLeft", "ActionAlignLeft", "左", "左对齐", false, [](W& w) { w.ActionAlignLeftExecute(); }},
    {"ActionAlignCenterH", "ActionAlignCenterH", "中", "居中对齐", false,
     [](W& w) { w.ActionAlignCenterHExecute(); }},
    {"ActionAlignRight", "ActionAlignRight", "右", "右对齐", false,
     [](W& w) { w.ActionAlignRightExecute(); }},
    {"ActionAlignTop", "ActionAlignTop", "上", "上对齐", false, [](W& w) { w.ActionAlignTopExecute(); }},
    {"ActionAlignCenterV", "ActionAlignCenterV", "中", "居中对齐", false,
     [](W& w) { w.ActionAlignCenterVExecute(); }},
    {"ActionAlignBottom", "ActionAlignBottom", "下", "下对齐", false,
     [](W& w) { w.ActionAlignBottomExecute(); }},
    {"ActionMiddleH", "ActionMiddleH", "水平居中", nullptr, false, [](W& w) { w.ActionMiddleHExecute(); }},
    {"ActionMiddleV", "ActionMiddleV", "垂直居中", nullptr, false, [](W& w) { w.ActionMiddleVExecute(); }},
    {"ActionUp", "ActionUp", "上移", nullptr, false, [](W& w) { w.ActionUpExecute(); }},
    {"ActionDown", "ActionDown", "下移", nullptr, false, [](W& w) { w.ActionDownExecute(); }},
    {"ActionLeft", "ActionLeft", "左移", nullptr, false, [](W& w) { w.ActionLeftExecute(); }},
    {"ActionRight", "ActionRight", "右移", nullptr, false, [](W& w) { w.ActionRightExecute(); }},
    {"ActionSpaceH", "ActionSpaceH", "水平距", nullptr, false, [](W& w) { w.ActionSpaceHExecute(); }},
    {"ActionSpaceV", "ActionSpaceV", "垂直距", nullptr, false, [](W& w) { w.ActionSpaceVExecute(); }},
    {"ActionSameWidth", "ActionSameWidth", "等宽", nullptr, false, [](W& w) { w.ActionSameWidthExecute(); }},
    {"ActionSameHeight", "ActionSameHeight", "等高", nullptr, false,
     [](W& w) { w.ActionSameHeightExecute(); }},
    {"ActionSameFont", "ActionSameFont", "等字", nullptr, false, [](W& w) { w.ActionSameFontExecute(); }},
    {"ActionTop", "ActionTop", "顶层", nullptr, false, [](W& w) { w.ActionTopExecute(); }},
    {"ActionBottom", "ActionBottom", "底层", nullptr, false, [](W& w) { w.ActionBottomExecute(); }},
    {"ActionDelete", "ActionDelete", "删除", nullptr, false, [](W& w) { w.ActionDeleteExecute(); }},
    {"ActionUndo", "ActionUndo", "撤消", nullptr, false, [](W& w) { w.ActionUndoExecute(); }},
    {"ActionReDo", "ActionRedo", "重做", nullptr, false, [](W& w) { w.ActionReDoExecute(); }},
    {"ActionLarger", "ActionLarger", "放大", nullptr, false, [](W& w) { w.ActionLargerExecute(); }},
    {"ActionSmall", "ActionSmall", "缩小", nullptr, false, [](W& w) { w.ActionSmallExecute(); }},
    {"ActionAddBar", "ButtonBarcode", "条码", nullptr, true, [](W& w) { w.ActionAddBarExecute(); }},
    {"ActionAdd2D", "Button2D", "二维码", nullptr, true, [](W& w) { w.ActionAdd2DExecute(); }},
    {"ActionAddText", "ButtonText", "文本", nullptr, true, [](W& w) { w.ActionAddTextExecute(); }},
    {"ActionAddRect", "ButtonShape", "形状", nullptr, true, [](W& w) { w.ActionAddRectExecute(); }},
    {"ActionAddLine", "ButtonLine", "直线", nullptr, true, [](W& w) { w.ActionAddLineExecute(); }},
    {"ActionAddGrid", "ButtonGrid", "表格", nullptr, true, [](W& w) { w.ActionAddGridExecute(); }},
    {"ActionAddCovert", "ButtonReverse", "反显块", nullptr, true, [](W& w) { w.ActionAddCovertExecute(); }},
    {"ActionAddPic", "ButtonImage", "图片", nullptr, true, [](W& w) { w.ActionAddPicExecute(); }},
    {"ActionParas", "ButtonPara", "参数", nullptr, true, [](W& w) { w.ActionParasExecute(); }},
    {"ActionData", "ButtonData", "数据", nullptr, true, [](W& w) { w.ActionDataExecute(); }},
    {"ActionSNs", "ButtonSN", "序列号", nullptr, true, [](W& w) { w.ActionSNsExecute(); }},
    {"ActionDB", "ButtonDatabase", "数据库", nullptr, true, [](W& w) { w.ActionDBExecute(); }},
    {"ActionTxtData", "ButtonTxt", "记事本", nullptr, true, [](W& w) { w.ActionTxtDataExecute(); }},
    {"ActionExp", "ActionExp", "表达式", nullptr, true, [](W& w) { w.ActionExpExecute(); }},
    {"ActionCheck", "ActionCheck", "数据校验", nullptr, false, [](W& w) { w.ActionCheckExecute(); }},
    {"ActionSaveItem", "ActionSaveItem", "保存策略", nullptr, false, [](W& w) { w.ActionSaveItemExecute(); }},
    {"ActionBrowData", "ActionBrowData", "数据浏览", nullptr, false, [](W& w) { w.ActionBrowDataExecute(); }},
    {"ActionScanStrategy", "ActionScanStrategy", "扫描策略", nullptr, false,
     [](W& w) { w.ActionScanStrategyExecute(); }},
    {"ActionScanWork", "ActionScanWork", "扫描打印", nullptr, false, [](W& w) { w.ActionScanWorkExecute(); }},
    {"ActionSearchWork", "ActionSearchWork", "查询打印", nullptr, false,
     [](W& w) { w.ActionSearchWorkExecute(); }},
    {"ActionPrintService", "ActionPrintService", "打印服务", nullptr, false,
     [](W& w) { w.ActionPrintServiceExecute(); }},
    {"ActionManual", "ActionManual", "使用手册", nullptr, false, [](W& w) { w.ActionManualExecute(); }},
    {"ActionAbout", "ActionAbout", "关于...", nullptr, false, [](W& w) { w.ActionAboutExecute(); }},
    {"ActionLink", "ActionLink", "关联文件类型", nullptr, false, [](W& w) { w.ActionLinkExecute(); }},
    {"ActionChinese", "ActionChinese", "简体中文", nullptr, false, [](W& w) { w.SwitchLanguage("CHINESE"); }},
    {"ActionEnglish", "ActionEnglish", "英语", nullptr, false, [](W& w) { w.SwitchLanguage("ENGLISH"); }},
    {"ActionPortugal", "ActionPortugal", "葡萄牙语", nullptr, false,
     [](W& w) { w.SwitchLanguage("PORTUGAL"); }},
    {"ActionKorean", "ActionKorean", "韩语", nullptr, false, [](W& w) { w.SwitchLanguage("KOREAN"); }},
    {"ActionPaperProperty", "ActionPaperProperty", "标签属性", nullptr, false,
     [](W& w) { w.ActionPaperPropertyExecute(); }},
    {"ActionLog", "ActionLog", "日志", nullptr, false, [](W& w) { w.ActionLogExecute(); }},
};

} // namespace

std::span<const TMainCommand> MainCommands() {
    return kCommands;
}

} // namespace zentrik
