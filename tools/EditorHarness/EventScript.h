#pragma once
// The harness's event script: one command per line, '#' starts a comment, words split at blanks, a word in double
// quotes may hold blanks (\" and \\ inside). Modifiers are physical keys (shift, ctrl, alt, super) so that the
// native view's own mapping to the editor's bits is what a script exercises. Parsing is pure: a bad line gives an
// error naming the line and nothing runs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/AppKit/InputEvent.h"

namespace EditorHarness {

enum class CommandKind : uint8_t {
    Size,         // width height (points)
    Scale,        // value
    Script,       // text: a script file name of the skin, "none" for the built-in error screen
    Tick,         // count
    Press,        // x y, modifiers
    RightPress,   // x y, modifiers
    Drag,         // x y, modifiers
    Release,      // x y, modifiers
    Wheel,        // x y dx dy, modifiers
    Key,          // key and text, modifiers
    Menu,         // text: a path ("Font/12"); index >= 0 an item's tag; dismiss for "-"
    Alert,        // count: the button
    Dialog,       // name + text: a value; or dialogPress with text: the button
    Drop,         // name: "file" or "text"; text: the path or the text; x y
    Snapshot,     // name
    ExpectParam,  // name "MODULE:PARAM", value
    ExpectLog,    // text
};

struct EventCommand {
    CommandKind kind = CommandKind::Tick;
    int line = 0;  // 1-based line of the script
    double x = 0.0;
    double y = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    double value = 0.0;
    int count = 0;
    int index = -1;
    bool dismiss = false;
    bool dialogPress = false;
    uint32_t modifiers = 0;  // Platform::AppKit::PhysicalModifier bits
    Platform::AppKit::Key key = Platform::AppKit::Key::None;
    std::string name;
    std::string text;
};

struct EventScriptParse {
    std::vector<EventCommand> commands;
    std::string error;  // "line N: ..." for the first bad line; empty when the script is good
    bool ok() const { return error.empty(); }
};

EventScriptParse parseEventScript(std::string_view text);

}  // namespace EditorHarness
