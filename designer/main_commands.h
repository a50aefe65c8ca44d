#pragma once

#include <span>

namespace zentrik {

class TFmMainDesign;

// One command of the main window: its action, its caption and how it runs. The menus and
// toolbars place the actions by name.
struct TMainCommand {
    // The QAction's object name.
    const char* name;
    // The key of its caption in the language section "Main".
    const char* key;
    // The built-in caption.
    const char* caption;
    // The key's built-in text where the menus show more than the caption; null when the same.
    const char* text;
    // The left toolbar's captions stand apart from their icons by two blanks.
    bool blanks;
    // Null for a command whose window a later part of the designer brings.
    void (*handler)(TFmMainDesign&);
};

// Every command, in the order the actions are created.
std::span<const TMainCommand> MainCommands();

} // namespace zentrik
