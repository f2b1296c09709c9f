/*
 * Decides what kind of content the clipboard offers by trying its formats in a fixed order, where
 * the first match wins. A short number in the plain text comes first, then a wave path, script
 * data and an SVG image. Only when none of these fits is the text searched for markers.
 */
#include "QV_View/SplineEditor/Transfer/QV_SplineEdit_ClipboardClass.h"

#include <cstdio>
#include <optional>

#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace {

constexpr size_t kLongestNumberText = 19;

bool hasText(const std::string& text, const char* marker) { return text.find(marker) != std::string::npos; }

bool hasSVGMarkers(const std::string& text) { return hasText(text, "xml version") && hasText(text, "svg version"); }

bool readsAsNumber(const std::string& text) {
    if (text.size() > kLongestNumberText) return false;
    float value = 0.0f;
    // A leading number is enough, so "0.5 abc" counts as a value; empty text does not.
    return std::sscanf(text.c_str(), "%f", &value) == 1;
}

}  // namespace

ClipboardClass classifyClipboardText(const std::string& text) {
    if (hasSVGMarkers(text)) return ClipboardClass::svg;
    if (text.size() >= 20 && hasText(text, "// vost Bezier Curve") && hasText(text, "// Version 1.0"))
        return ClipboardClass::curve;
    if (text.size() > 8 && hasText(text, "FitCurve ") && hasText(text, "MaxPoints")) return ClipboardClass::curve;
    return ClipboardClass::nothing;
}

ClipboardClass classifyClipboard(QV_Clipboard::Clipboard& clipboard) {
    const std::optional<std::string> text = clipboard.getString(QV_Clipboard::kText);
    if (text && readsAsNumber(*text)) return ClipboardClass::value;
    if (clipboard.getPath(QV_Clipboard::kWav_Audio)) return ClipboardClass::wave;
    // The script's presence decides; its content is not examined.
    if (clipboard.getString(QV_Clipboard::kKRM_Script)) return ClipboardClass::curve;
    if (const std::optional<std::string> svg = clipboard.getString(QV_Clipboard::kSVG_Image))
        if (hasSVGMarkers(*svg)) return ClipboardClass::svg;
    return text ? classifyClipboardText(*text) : ClipboardClass::nothing;
}
