/*
 * Decides what the clipboard holds and lays it into a curve. Formats are tried in a fixed order: a
 * short number, a WAV path, a script entry, an SVG entry, and last the plain text judged by marker
 * phrases. The first format that is present settles the result, so a failed import does not fall
 * through to the next one. Parsing and fitting are left to the SVG and paste functions, and WAV
 * loading to the handler.
 */
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurvePaste.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "ObjectLibrary/SplineEditing/UnoSpline_Paste.h"
#include "QV_View/SVG/UnoSpline_SVG.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Texts this long or longer are never taken as a number.
constexpr size_t kNumberTextLimit = 20;

bool containsText(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }

// Both markers must occur, so an SVG text without its XML declaration is not recognised.
bool looksLikeSVG(const std::string& text) {
    return containsText(text, "xml version") && containsText(text, "svg version");
}

// Either pair of markers will do: the header lines of a saved curve or the words of a fitting
// script.
bool looksLikeCurveScript(const std::string& text) {
    return (containsText(text, "// vost Bezier Curve") && containsText(text, "// Version 1.0")) ||
           (containsText(text, "FitCurve ") && containsText(text, "MaxPoints"));
}

// The number a short text reads as; nothing for longer texts and for texts that are no finite number.
std::optional<float> numberOf(const std::string& text) {
    if (text.size() >= kNumberTextLimit) return std::nullopt;
    float value = 0.0f;
    // The scan stops after the leading number, so "50 %" reads as 50. Infinity and NaN would scan
    // as well and are turned away here, before they can reach a point's y.
    if (std::sscanf(text.c_str(), "%f", &value) != 1 || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The SVG picture's curve laid into the selection; false (curve unchanged) when it holds no shape.
bool pasteSVGText(const std::string& text, UnoSpline::Array& curve) {
    const std::optional<UnoSpline::Array> picture = UnoSpline::curveFromSVG(text);
    // Fewer than two points make no segment, so the curve is left alone.
    if (!picture || picture->validCount() < 2) return false;
    UnoSpline::pasteIntoSelection(curve, *picture, true);
    return true;
}

}  // namespace

bool pasteIntoCurve(Abstract_UNO_EditController*, QV_Clipboard::Clipboard& clipboard, UnoSpline::Array& curve,
                    UNO_Edit_KRM_Handler* handler) {
    const std::optional<std::string> text = clipboard.getString(QV_Clipboard::kText);
    if (text) {
        if (const std::optional<float> number = numberOf(*text)) {
            QV_STD::printMessage("has a value of %f", double(*number));
            // The number is read as a percentage: 50 becomes 0.5, while 250 is held at 1 and -5 at
            // 0.
            const float y = std::clamp(*number * 0.01f, 0.0f, 1.0f);
            for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i)
                if (curve.Points[i].flags & UnoSpline::PointFlag::selected) curve.Points[i].XY.y = y;
            return true;
        }
    }
    if (handler) {
        // Reached only with a handler; without one a WAV entry is passed over and the formats
        // below still get their turn.
        if (const auto path = clipboard.getPath(QV_Clipboard::kWav_Audio)) {
            QV_STD::printMessage("Paste .wav into curve with %d points", curve.validCount());
            return handler->loadWave(path->c_str(), curve);
        }
    }
    if (const auto script = clipboard.getString(QV_Clipboard::kKRM_Script))
        return UnoSpline::pasteScriptText(curve, handler, *script);
    if (const auto svg = clipboard.getString(QV_Clipboard::kSVG_Image))
        return looksLikeSVG(*svg) && pasteSVGText(*svg, curve);
    if (text) {
        // SVG is tested before the script markers, so a text carrying both is pasted as a picture.
        if (looksLikeSVG(*text)) return pasteSVGText(*text, curve);
        if (looksLikeCurveScript(*text)) return UnoSpline::pasteScriptText(curve, handler, *text);
        QV_STD::printMessage("Pasted Text looks like neither .svg nor .krm");
    }
    return false;
}

int countPasteItemsOnClipboard(Abstract_UNO_EditController*, QV_Clipboard::Clipboard& clipboard) {
    QV_STD::printMessage("countPasteItemsOnClipboard");
    QV_Clipboard::Filter filter;
    // Entries are filtered by type alone, so a text counts even if pasteIntoCurve would find
    // nothing usable in it.
    filter.types = {QV_Clipboard::kKRM_Script, QV_Clipboard::kSVG_Image, QV_Clipboard::kText, QV_Clipboard::kWav_Audio};
    const int count = int(clipboard.findEntries(filter).size());
    QV_STD::printMessage("countPasteItemsOnClipboard %d", count);
    return count;
}
