#pragma once
// Pasting module-file text from the clipboard into the edited curve. The text is untrusted: it goes only to the
// editor's import handler or to the curve-text reader, which knows nothing but curve commands; a text that fails
// leaves the curve as it was.
#include <string>

class UNO_Edit_KRM_Handler;
namespace UnoSpline {
struct Array;
}

// The curve pasted into and the editor's import handler (may be null).
struct UNO_PasteKRMContext {
    UnoSpline::Array& curve;
    UNO_Edit_KRM_Handler* handler = nullptr;
};

// True when the curve was changed. Without a handler the text must read as a curve of at least two points, which
// then replaces the curve's selection.
bool pasteKRM(const UNO_PasteKRMContext& context, const std::string& text);
