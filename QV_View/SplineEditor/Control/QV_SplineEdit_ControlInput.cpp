/*
 * Turns hovering, double clicks and the wheel into controller calls and view changes. A hover asks
 * the active controller for its marker and cursor entries, and keeps the help lines that the draw
 * code shows. The marker is also remembered for the wheel, which zooms around it when the mouse is
 * near. The visible range viewStart to viewEnd always stays within 0 to 1 after a zoom.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr float kSplineMarkerReach = 20.0f;  // the wheel zooms around the hover marker this close to the mouse
constexpr float kSplineEdgeFraction = 0.01f;
constexpr size_t kSplineControllerTextSize = 128;
constexpr char kSplineDefaultCursor[] = "System.Arrow";

// Copies at most size - 1 bytes and never ends inside a UTF-8 sequence.
void splineCopyUtf8(char* target, size_t size, const char* source) {
    // With size 0 there is no room even for the terminator, so nothing is written.
    if (size == 0) return;
    size_t n = source ? strnlen(source, size - 1) : 0;
    if (source && source[n] != 0)
        while (n > 0 && (static_cast<unsigned char>(source[n]) & 0xC0u) == 0x80u) --n;
    if (n) std::memcpy(target, source, n);
    target[n] = 0;
}

}  // namespace

void QV_UnorderedSplineEditor::showControllerInfo() {
    if (!activeController) return;
    char title[kSplineControllerTextSize] = {};
    char text[kSplineControllerTextSize] = {};
    if (!activeController->getInfoText(title, text)) return;
    // The last byte is forced to zero so that a text filling the whole buffer still ends.
    title[kSplineControllerTextSize - 1] = 0;
    text[kSplineControllerTextSize - 1] = 0;
    QV_InfoDisplayRecord* record = controlHost().getInfoDisplayRecord(0);
    if (!record) return;
    splineCopyUtf8(record->label, sizeof record->label, title);
    splineCopyUtf8(record->valueText, sizeof record->valueText, text);
    // The record is reused, so the extra text of an earlier display is cleared.
    record->extraText[0] = 0;
    record->hasExtra = false;
    controlHost().postInfoDisplayRecord(0, true);
}

bool QV_UnorderedSplineEditor::hoverMoved(vecT<float> point) {
    if (!drawnOnce || !activeController) return false;
    vecT<float> marker = markerPoint;
    // The controller may move the marker through the reference; its result tells whether it wants
    // a redraw.
    const bool wanted = activeController->mouseMoved(point, marker);
    markerPoint = marker;
    showControllerInfo();
    const std::vector<UNO_CursorEntry> entries = activeController->getCursors(point);
    const int count = std::min(int(entries.size()), kMaxHelpLines);
    bool changed = count != helpLineCount;
    for (int i = 0; i < count; ++i) {
        if (std::strncmp(helpLines[i], entries[size_t(i)].helpText.c_str(), kHelpLineSize - 1) == 0) continue;
        splineCopyUtf8(helpLines[i], kHelpLineSize, entries[size_t(i)].helpText.c_str());
        changed = true;
        // Only the first entry chooses the cursor; later entries just add help lines.
        if (i != 0) continue;
        cursorName = entries[0].cursorName;
        // A name no cursor of the editor carries shows the arrow (and is looked up, and logged, only once).
        QV_ControlHost* editor = getHost();
        if (cursorName.empty() || (editor && !editor->getCursor(cursorName))) cursorName = kSplineDefaultCursor;
    }
    helpLineCount = count;
    if (count > 0) controlHost().setCursorByName(cursorName);
    else controlHost().setCursor(nullptr);
    if (changed || wanted) {
        // Kept for drawHelpBox, which picks the top or bottom half from it.
        hoverPoint = point;
        redraw();
    }
    return true;
}

void QV_UnorderedSplineEditor::mouseHover(vecT<float> point, uint32_t) { hoverMoved(point); }

void QV_UnorderedSplineEditor::mouseLeave() {
    if (!drawnOnce) return;
    controlHost().setCursor(nullptr);
    // Hides the help box, and makes the next hover that has entries count as a change.
    helpLineCount = 0;
    redraw();
}

void QV_UnorderedSplineEditor::doubleClick(vecT<float> point, uint32_t) {
    if (!activeController) {
        QV_STD::printMessage("Doubleclick but no Controller");
        return;
    }
    if (!activeController->wantsDoubleClick(point)) {
        QV_STD::printMessage("Doubleclick but Controller does not want it");
        return;
    }
    activeController->doubleClick(point);
    // The double click may have edited a curve, so the result is sent to the ports at once.
    commitCurves();
    redraw();
}

// f is the point that stays in place, as a fraction of the visible range. From 0.2 to 0.6 with f =
// 0.5, zooming in gives 0.25 to 0.55 and zooming out gives 0.1 to 0.7.
void QV_UnorderedSplineEditor::zoomAround(float f, bool zoomIn) {
    // Close to an edge f snaps to it, so that end of the range stays fixed. This also catches a
    // mouse outside the curve area, where f is below 0 or above 1.
    if (f < kSplineEdgeFraction) f = 0.0f;
    if (f > 1.0f - kSplineEdgeFraction) f = 1.0f;
    const float w = viewEnd - viewStart;
    if (zoomIn) {
        viewStart += f * w / 4.0f;
        viewEnd -= (1.0f - f) * w / 4.0f;
    } else {
        viewStart -= f * w / 2.0f;
        viewEnd += (1.0f - f) * w / 2.0f;
    }
    viewEnd = std::min(viewEnd, 1.0f);
    viewStart = std::max(viewStart, 0.0f);
    setMinMax(viewStart, viewEnd);
    redraw();
}

bool QV_UnorderedSplineEditor::mouseWheel(vecT<float>, float dx, float dy, uint32_t, int32_t) {
    // Only the direction counts: a fast wheel movement zooms by the same step as a slow one.
    int32_t stepX = dx > 0.0f ? 1 : (dx < 0.0f ? -1 : 0);
    int32_t stepY = dy > 0.0f ? 1 : (dy < 0.0f ? -1 : 0);
    if (controlHost().isWheelInverted()) {
        stepX = -stepX;
        stepY = -stepY;
    }
    if (stepY == 0) return false;
    vecT<float> anchor = controlHost().getMousePosition();
    if (std::hypot(markerPoint.x - anchor.x, markerPoint.y - anchor.y) < kSplineMarkerReach) anchor = markerPoint;
    const QV_Rect area = curveArea();
    // An area without width would divide by zero; the zoom then holds the left end.
    const float f = area.w > 0.0f ? (anchor.x - area.x) / area.w : 0.0f;
    zoomAround(f, stepY > 0);
    return true;
}
