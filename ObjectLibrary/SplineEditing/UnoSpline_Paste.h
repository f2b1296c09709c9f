#pragma once
// Pasting into a curve: what the clipboard holds (a WAV file, a module-file script, an SVG drawing, a curve
// text) decides how it becomes a curve, which is then laid into the selected part of the target. Main thread.

#include <optional>
#include <string>

#include "ObjectLibrary/SplineEditing/UNO_Edit_KRM_Handler.h"
#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

// The clipboard as the paste path reads it. The editor's clipboard and graphics answer through it, so that the
// curve code needs neither.
class PasteClipboard {
public:
    enum Kind : int { kKRMScript = 20, kSVGImage = 21, kWavAudio = 22, kText = 23 };
    virtual ~PasteClipboard() = default;
    // The first path entry of the kind, or nothing.
    virtual std::optional<std::string> getPath(int kind) const = 0;
    // The first string entry of the kind, or nothing.
    virtual std::optional<std::string> getString(int kind) const = 0;
    // The curve drawn by an SVG document's paths; nothing when it cannot be read.
    virtual std::optional<Array> curveFromSVG(const std::string& svgText) const = 0;
};

bool pasteCurveText(const PasteClipboard& clipboard, Array& target, UNO_Edit_KRM_Handler* handler);
bool pasteScriptText(Array& target, UNO_Edit_KRM_Handler* handler, const std::string& text);
// Lays the source into the target's selected runs, or over the whole target (keeping its x extent) when no
// segment is selected.
void pasteIntoSelection(Array& target, const Array& source, bool clearFirst);

}  // namespace UnoSpline
