/*
 * Decides what a paste could offer by testing the clipboard in a fixed order and stopping at the
 * first match: a short number, a WAV path, a script entry, an SVG entry, and last the marker
 * strings of the plain text. Only the text and SVG entries have their content looked at; for the
 * other two, being present is enough.
 */
#include "QV_View/SplineEditor/Control/QV_SplineEdit_ClipboardClass.h"

#include <cstdio>
#include <optional>

#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace {

constexpr size_t kClipboardLongestNumber = 19;

bool clipboardTextHas(const std::string& text, const char* marker) { return text.find(marker) != std::string::npos; }

bool clipboardHasSVGMarkers(const std::string& text) { return clipboardTextHas(text, "xml version") && clipboardTextHas(text, "svg version"); }

bool clipboardReadsAsNumber(const std::string& text) {
    // sscanf is satisfied by a leading number, so the length limit keeps longer text that merely
    // begins with a digit from counting as a value.
    if (text.size() > kClipboardLongestNumber) return false;
    float value = 0.0f;
    return std::sscanf(text.c_str(), "%f", &value) == 1;
}

}  // namespace

ClipboardClass classifyClipboardText(const std::string& text) {
    if (clipboardHasSVGMarkers(text)) return ClipboardClass::svg;
    if (text.size() >= 20 && clipboardTextHas(text, "// vost Bezier Curve") && clipboardTextHas(text, "// Version 1.0"))
        return ClipboardClass::curve;
    if (text.size() > 8 && clipboardTextHas(text, "FitCurve ") && clipboardTextHas(text, "MaxPoints")) return ClipboardClass::curve;
    return ClipboardClass::nothing;
}

ClipboardClass classifyClipboard(QV_Clipboard::Clipboard& clipboard) {
    const std::optional<std::string> text = clipboard.getString(QV_Clipboard::kText);
    if (text && clipboardReadsAsNumber(*text)) return ClipboardClass::value;
    if (clipboard.getPath(QV_Clipboard::kWav_Audio)) return ClipboardClass::wave;
    if (clipboard.getString(QV_Clipboard::kKRM_Script)) return ClipboardClass::curve;
    // An SVG entry without both markers does not end the search; the plain text is still tried.
    if (const std::optional<std::string> svg = clipboard.getString(QV_Clipboard::kSVG_Image))
        if (clipboardHasSVGMarkers(*svg)) return ClipboardClass::svg;
    return text ? classifyClipboardText(*text) : ClipboardClass::nothing;
}
