/*
 * Turns clipboard content into a curve and lays it into a target curve. pasteCurveText picks the
 * clipboard entry to use and hands it to the handler, to pasteSVG or to pasteScriptText. Curves
 * read here, not by the handler, all go through pasteIntoSelection, which fits them in x to the
 * selected runs or to the whole target, then cleans up and sorts.
 */
#include "ObjectLibrary/SplineEditing/UnoSpline_Paste.h"

#include <vector>

#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"
#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Selection.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {

namespace {

bool textHas(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }

bool looksLikeSVG(const std::string& text) { return textHas(text, "xml version") && textHas(text, "svg version"); }

bool pasteSVG(const PasteClipboard& clipboard, Array& target, const std::string& text) {
    if (!looksLikeSVG(text)) return false;
    const std::optional<Array> curve = clipboard.curveFromSVG(text);
    if (!curve) return false;
    pasteIntoSelection(target, *curve, true);
    return true;
}

// Moves every point's x from [from0, from1] onto [to0, to1].
void mapX(Array& curve, float from0, float from1, float to0, float to1) {
    // The from bounds must differ, which both callers check first. Mapping 0 to 2 onto 0.25 to
    // 0.75 gives a scale of 0.25, so x 1 lands at 0.5.
    const float scale = (to1 - to0) / (from1 - from0);
    for (int i = 0; i < curve.validCount(); ++i) curve.Points[i].XY.x = to0 + (curve.Points[i].XY.x - from0) * scale;
}

int pointWithUnsortedIndex(const Array& curve, int index) {
    for (int i = 0; i < curve.validCount(); ++i)
        if (curve.Points[i].indexUnsorted == index) return i;
    return -1;
}

}  // namespace

// The first kind found decides the result: if it fails, later kinds are not tried. A WAV entry
// counts only when there is a handler to load it.
bool pasteCurveText(const PasteClipboard& clipboard, Array& target, UNO_Edit_KRM_Handler* handler) {
    if (handler != nullptr)
        if (const auto path = clipboard.getPath(PasteClipboard::kWavAudio)) return handler->loadWave(path->c_str(), target);
    if (const auto script = clipboard.getString(PasteClipboard::kKRMScript))
        return pasteScriptText(target, handler, *script);
    if (const auto svg = clipboard.getString(PasteClipboard::kSVGImage)) return pasteSVG(clipboard, target, *svg);
    if (const auto text = clipboard.getString(PasteClipboard::kText)) {
        if (looksLikeSVG(*text)) return pasteSVG(clipboard, target, *text);
        // The size tests skip the search in texts shorter than the first phrase, 20 characters
        // here and 9 below.
        if (text->size() >= 20 && textHas(*text, "// vost Bezier Curve") && textHas(*text, "// Version 1.0"))
            return pasteScriptText(target, handler, *text);
        if (text->size() > 8 && textHas(*text, "FitCurve ") && textHas(*text, "MaxPoints"))
            return pasteScriptText(target, handler, *text);
        QV_STD::printMessage("Pasted Text looks like neither .svg nor .krm");
        return false;
    }
    return false;
}

bool pasteScriptText(Array& target, UNO_Edit_KRM_Handler* handler, const std::string& text) {
    // A handler takes over the whole job, the target included; without one, the text must parse to
    // at least two points.
    if (handler != nullptr) return handler->runScript(text.c_str(), target);
    Array curve;
    if (curveFromText(text.c_str(), curve) != "SUCCESS" || curve.validCount() < 2) return false;
    pasteIntoSelection(target, curve, true);
    return true;
}

void pasteIntoSelection(Array& target, const Array& source, bool clearFirst) {
    std::vector<int32_t> spans;
    const bool whole = findSelectedSegments(target, spans);
    const int n = source.validCount();
    if (whole) {
        const int targetCount = target.validCount();
        // The old extent has to be read before the assignment below overwrites it.
        const float first = targetCount > 0 ? target.Points[0].XY.x : 0.0f;
        const float last = targetCount > 0 ? target.Points[targetCount - 1].XY.x : 0.0f;
        target = source;
        // A target of fewer than two points has no extent to keep.
        if (targetCount >= 2 && n >= 2) {
            const float s0 = source.Points[0].XY.x, s1 = source.Points[n - 1].XY.x;
            // A source without width keeps its own x, as mapX would divide by zero.
            if ((s0 != first || s1 != last) && s1 != s0) mapX(target, s0, s1, first, last);
        }
    } else if (n >= 2 && source.Points[n - 1].XY.x != source.Points[0].XY.x) {
        for (int i = 0; i < target.validCount(); ++i) target.Points[i].setFlag(PointFlag::marked, false);
        for (size_t s = 0; s + 1 < spans.size(); s += 2) {
            // Spans name points by indexUnsorted, and positions are looked up anew for each pair
            // because an earlier insertion can shift them.
            const int a = pointWithUnsortedIndex(target, spans[s]), b = pointWithUnsortedIndex(target, spans[s + 1]);
            if (a < 0 || b < 0) continue;
            // Each run needs a fresh copy, since mapX changes the points and every run has its own
            // bounds.
            Array piece = source;
            mapX(piece, source.Points[0].XY.x, source.Points[n - 1].XY.x, target.Points[a].XY.x,
                 target.Points[b].XY.x);
            insertPoint(target, piece, clearFirst);
        }
    }
    removeBadPoints(target);
    sortPoints(target, 1);
}

}  // namespace UnoSpline
