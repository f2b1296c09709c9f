#pragma once
// What the clipboard offers the curve editor, decided from its typed entries and a few marker strings of its
// text, so that a context menu offers a paste entry only when something pasteable is there. Nothing is parsed or
// converted here; the paste itself is the curve utilities' work.
#include <string>

namespace QV_Clipboard {
class Clipboard;
}

enum class ClipboardClass : int {
    nothing = 0,  // nothing pasteable
    curve = 1,    // a module-file script, curve text with its header and version line, or a fitting script
    value = 2,    // a single number
    wave = 3,     // a WAV file
    svg = 4,      // an SVG image
};

ClipboardClass classifyClipboard(QV_Clipboard::Clipboard& clipboard);

// The marker checks of a clipboard text alone (SVG, curve text, fitting script); nothing for any other text.
ClipboardClass classifyClipboardText(const std::string& text);
