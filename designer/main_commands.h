#pragma once

#include <QtGlobal>
#include <span>

namespace zentrik {

class TFmMainDesign;

// The main window's commands, in the order of the command table and of the actions.
enum class TCommandId {
    New,
    Open,
    Save,
    SaveAs,
    SaveToPic,
    Print,
    Preview,
    Exit,
    AlignLeft,
    AlignCenterH,
    AlignRight,
    AlignTop,
    AlignCenterV,
    AlignBottom,
    MiddleH,
    MiddleV,
    Up,
    Down,
    Left,
    Right,
    SpaceH,
    SpaceV,
    SameWidth,
    SameHeight,
    SameFont,
    Top,
    Bottom,
    Delete,
    Undo,
    ReDo,
    Larger,
    Small,
    AddBar,
    Add2D,
    AddText,
    AddRect,
    AddLine,
    AddGrid,
    AddCovert,
    AddPic,
    Paras,
    Data,
    SNs,
    DB,
    TxtData,
    Exp,
    Check,
    SaveItem,
    BrowData,
    ScanStrategy,
    ScanWork,
    SearchWork,
    PrintService,
    Manual,
    About,
    Link,
    Chinese,
    English,
    Portugal,
    Korean,
    PaperProperty,
    Log,
    Count
};

// One command of the main window: its action, its caption, its key and how it runs.
struct TMainCommand {
    TCommandId id;
    // The QAction's object name, by which outside checks find it.
    const char* name;
    // The key of its caption in the language section "Main".
    const char* key;
    // The built-in caption.
    const char* caption;
    // The key's built-in text where the menus show more than the caption; null when the same.
    const char* text;
    // The left toolbar's captions stand apart from their icons by two blanks.
    bool blanks;
    // The key (a Qt::Key) that runs the command while Ctrl is held, whatever else is held with
    // it; the key then goes on to the focused control. 0 for none.
    int ctrlKey;
    void (*handler)(TFmMainDesign&);
};

// Every command, in the order of TCommandId.
std::span<const TMainCommand> MainCommands();
const TMainCommand& MainCommand(TCommandId id);

} // namespace zentrik
