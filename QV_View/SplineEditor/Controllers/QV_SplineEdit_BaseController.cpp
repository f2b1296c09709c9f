// The controllers' shared state, positions and info text, tool codes, palette states, cursors and curve upkeep.
// The mouse gestures are in QV_SplineEdit_BaseControllerMouse.cpp.
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_BaseController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/Controls/Palette/QV_PaletteItem.h"
#include "QV_View/SplineEditor/Drawing/QV_SplineDraw_Layer.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Copies at most size - 1 bytes and never ends inside a UTF-8 sequence.
void copyInfoText(char* into, size_t size, const char* text) {
    // A null text is treated as an empty one.
    size_t length = text ? std::strlen(text) : 0;
    if (length >= size) {
        // The byte at the cut is the first one dropped; while it is a continuation byte the cut
        // moves back. With a size of 64 and a two-byte character at bytes 62 and 63, the length
        // goes from 63 to 62 and the whole character is left out.
        length = size - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0u) == 0x80u) --length;
    }
    if (length > 0) std::memcpy(into, text, length);
    into[length] = '\0';
}

}  // namespace

UNO_Curve_BaseController::UNO_Curve_BaseController() = default;
UNO_Curve_BaseController::~UNO_Curve_BaseController() = default;

// --- Frames, positions and the info text.

CurveFrame* UNO_Curve_BaseController::chooseFrame(vecT<float> point) {
    // A null frame is stored as well, so a point outside all frames does not leave the previous
    // frame active.
    ToolSet tools;
    CurveFrame* frame = getFrameAndTools(point, tools);
    activeFrame = frame;
    activeTools = tools;
    return frame;
}

// Measured anew at each call, so the mappings below follow an edit that changes the curve's
// extent. A frame without a curve has width 0.
float UNO_Curve_BaseController::curveWidth(const CurveFrame& frame) {
    return frame.curve ? UnoSpline::xExtent(*frame.curve) : 0.0f;
}

vecT<float> UNO_Curve_BaseController::toCurve(const CurveFrame& frame, vecT<float> mouse) {
    return UNO_FrameMapping::toCurve(frame, curveWidth(frame), mouse);
}

vecT<float> UNO_Curve_BaseController::toScreen(const CurveFrame& frame, vecT<float> position) {
    return UNO_FrameMapping::toScreen(frame, curveWidth(frame), position);
}

vecT<float> UNO_Curve_BaseController::snappedPosition(const CurveFrame& frame, vecT<float> raw) const {
    if (!grid || !(snapX || snapY)) return raw;
    const vecT<float> snapped = grid->snap(snapX, snapY, raw);
    // The distance is compared on screen, not in curve units, so the reach stays the same number
    // of pixels at any scale. If the grid point is 4 pixels away in x and 9 in y, only x snaps.
    const vecT<float> rawOnScreen = toScreen(frame, raw);
    const vecT<float> snappedOnScreen = toScreen(frame, snapped);
    vecT<float> result = raw;
    if (snapX && std::fabs(snappedOnScreen.x - rawOnScreen.x) <= kSnapReach) result.x = snapped.x;
    if (snapY && std::fabs(snappedOnScreen.y - rawOnScreen.y) <= kSnapReach) result.y = snapped.y;
    return result;
}

void UNO_Curve_BaseController::writePositionInfo(vecT<float> position) {
    // x has no upper limit here, as a curve can be wider than 1.
    const float x = std::max(position.x, 0.0f);
    const float y = std::clamp(position.y, 0.0f, 1.0f);
    char text[kInfoSize];
    if (grid) {
        int bar = 0;
        const vecT<float> shown = grid->getReadout(&bar, {x, y});
        // A bar of 0 means the grid gave none and the prefix is left out. Bar 3 with 0.25 and 0.5
        // reads "3.0.250000|0.500000".
        if (bar != 0)
            std::snprintf(text, sizeof text, "%d.%f|%f", bar, double(shown.x), double(shown.y));
        else
            std::snprintf(text, sizeof text, "%f|%f", double(shown.x), double(shown.y));
    } else {
        std::snprintf(text, sizeof text, "%f|%f", double(x), double(y));
    }
    setInfoTitle("Point");
    setInfoText(text);
}

// The empty title is what makes getInfoText report that there is nothing to show.
void UNO_Curve_BaseController::clearInfo() {
    infoTitle[0] = '\0';
    infoText[0] = '\0';
}

void UNO_Curve_BaseController::setInfoTitle(const char* title) { copyInfoText(infoTitle, sizeof infoTitle, title); }
void UNO_Curve_BaseController::setInfoText(const char* text) { copyInfoText(infoText, sizeof infoText, text); }

// Both arrays are copied whole, so each of the caller's buffers must hold kInfoSize bytes. On
// false neither buffer is written.
bool UNO_Curve_BaseController::getInfoText(char* title, char* text) {
    if (infoTitle[0] == '\0') return false;
    std::memcpy(title, infoTitle, sizeof infoTitle);
    std::memcpy(text, infoText, sizeof infoText);
    return true;
}

// --- Tools.

void UNO_Curve_BaseController::startTool(Abstract_UNO_Edit* tool, CurveFrame& frame, bool shift, bool option) {
    currentTool = tool;
    tool->curve = frame.curve;
    // Taken here, before the tool can edit the curve, because the drag steps go back to this
    // state. For a tool that does not restore, the full copy is saved and the old snapshot stays.
    if (tool->restoresOnDrag() && frame.curve) undoSnapshot = *frame.curve;
    tool->setModifiers(shift, option);
}

bool UNO_Curve_BaseController::setRegionEnds(int regionPart) {
    if (!sharedTools) return false;
    UNO_Region_Tool& region = sharedTools->regionTool;
    // Every known part writes both flags, so nothing is left over from an earlier drag; an unknown
    // part changes neither.
    switch (regionPart) {
    case UNO_RegionPart::loopStart: region.moveStart = true, region.moveEnd = false; return true;
    case UNO_RegionPart::loopEnd: region.moveStart = false, region.moveEnd = true; return true;
    case UNO_RegionPart::inside: region.moveStart = true, region.moveEnd = true; return true;
    default: QV_STD::printMessage("unknown tool for region thing"); return false;
    }
}

void UNO_Curve_BaseController::setCurrentTool(Abstract_UNO_Edit* tool) { currentTool = tool; }
Abstract_UNO_Edit* UNO_Curve_BaseController::getCurrentTool() { return currentTool; }
void UNO_Curve_BaseController::setGrid(Abstract_UNO_Grid* newGrid) { grid = newGrid; }
int UNO_Curve_BaseController::getToolCode() { return modeCode; }
int UNO_Curve_BaseController::getGuideIndex() { return -1; }
bool UNO_Curve_BaseController::handleKey(int, uint32_t) { return false; }

// Uses a local tool set and leaves activeFrame and activeTools alone, so asking for a curve does
// not disturb a running gesture.
UnoSpline::Array* UNO_Curve_BaseController::getCurveAt(vecT<float> point) {
    ToolSet tools;
    CurveFrame* frame = getFrameAndTools(point, tools);
    return frame ? frame->curve : nullptr;
}

// --- Curve upkeep.

void UNO_Curve_BaseController::renewSegmentFlags(UnoSpline::Array& curve) {
    using UnoSpline::PointFlag::selected;
    // A segment's flag sits on its first point. With three points of which the first two are
    // selected, point 0 is set and point 1 cleared; the last point starts no segment and is not
    // touched. Curves of fewer than two points skip the loop.
    const int n = curve.validCount();
    for (int i = 0; i + 1 < n; ++i)
        curve.Points[i].setFlag(UnoSpline::PointFlag::selectedSegment,
                                curve.Points[i].has(selected) && curve.Points[i + 1].has(selected));
}

void UNO_Curve_BaseController::prepareCurve(UnoSpline::Array& curve) {
    // Sorting has to come first, because the segment flags depend on which points are neighbours.
    UnoSpline::sortPoints(curve, 1);
    renewSegmentFlags(curve);
}

// --- Tool codes and palette.

int UNO_Curve_BaseController::checkedIndex(const UnoSpline::Array* curve, int index) {
    return curve && index >= 0 && index < curve->validCount() ? index : -1;
}

// Performing and asking share this set-up, so a tool judges its availability on the same hit and
// position it would run with. When asking, the result is the tool's own answer; when performing,
// true means it was run.
bool UNO_Curve_BaseController::runFunctionTool(iUNO_FunctionTool& tool, bool perform) {
    UnoSpline::Array* active = getActiveCurve();
    // Only performing demands a frame and a curve. A query goes on without them, so the tool may
    // be handed a null curve and the position 0, 0.
    if (perform && (!activeFrame || !activeFrame->curve || !active)) return false;
    tool.curve = active;
    // The menu's hit may name points that an edit since removed: such indexes go to the tool as none.
    const MouseParameters& hit = menuParameters;
    const int point = checkedIndex(active, hit.pointIndex);
    tool.setPointIndex(point);
    // A hit on a point is passed as a segment that begins and ends at that point, with parameter
    // 0.
    if (hit.hitPoint)
        tool.setSegment(point, point, 0.0f);
    else
        tool.setSegment(checkedIndex(active, hit.segmentFirst), checkedIndex(active, hit.segmentSecond),
                        hit.segmentT);
    // A morph vector hit takes precedence when both flags are set.
    if (hit.hitMorphVector)
        tool.setHandle(checkedIndex(active, hit.morphVectorIndex), UNO_HandleSide::morphVector);
    else if (hit.hitHandle)
        tool.setHandle(checkedIndex(active, hit.handlePointIndex), hit.handleSide);
    // The position is that of the press, mapped through the active frame now, not the mouse's
    // present place.
    const vecT<float> position =
        activeFrame && activeFrame->curve ? toCurve(*activeFrame, mouseDownPoint) : vecT<float>{0.0f, 0.0f};
    if (!perform) return tool.isApplicable(position);
    tool.mouseDown(position);
    return true;
}

bool UNO_Curve_BaseController::performToolCode(int code, int value) {
    // Codes from 128 up are not handled here; they are reported as accepted and change nothing.
    if (code >= 128) return true;
    if (modeTools.count(code)) {
        if (value != 0) modeCode = code;
        // Each of the three move codes writes both switches, so choosing one fully replaces the
        // axis lock of another. The other modes leave the lock as it is.
        if (code == ToolCode::MoveXY) allowX = true, allowY = true;
        if (code == ToolCode::MoveX) allowX = true, allowY = false;
        if (code == ToolCode::MoveY) allowX = false, allowY = true;
        return true;
    }
    const auto function = functionTools.find(code);
    // A value of 0 does not run the command, and still returns true.
    if (function != functionTools.end() && function->second && value != 0) return runFunctionTool(*function->second, true);
    return true;
}

// The availability query asks; it changes neither the mode nor the axis switches.
bool UNO_Curve_BaseController::checkToolCode(int code, int value) {
    // Modes can be chosen at any time, so only function tools are asked whether they apply.
    if (code >= 128 || modeTools.count(code)) return true;
    const auto function = functionTools.find(code);
    if (function != functionTools.end() && function->second && value != 0)
        return runFunctionTool(*function->second, false);
    return true;
}

void UNO_Curve_BaseController::updatePaletteItems(std::vector<PaletteItem>& items) {
    for (PaletteItem& item : items) {
        const int code = int(item.id);
        if (code >= 128) continue;
        // Exactly the current mode shows as selected. Function tools are hidden from the palette
        // below, and items whose code is in neither map keep their state.
        if (modeTools.count(code)) {
            item.visible = true;
            item.enabled = true;
            item.selected = code == modeCode;
        } else if (functionTools.count(code)) {
            item.visible = false;
            item.enabled = true;
            item.selected = false;
        }
    }
}

// --- Cursors.

std::vector<UNO_CursorEntry> UNO_Curve_BaseController::getCursors(vecT<float> point) {
    cursors.clear();
    // Kept local so that moving the mouse does not replace the frame and tools remembered for a
    // gesture.
    ToolSet tools;
    CurveFrame* frame = getFrameAndTools(point, tools);
    if (!frame || !frame->curve) return cursors;
    const MouseParameters hit = hitTest(*frame, point);
    struct Region {
        bool hit;
        Abstract_UNO_Edit* tool;
        int code;
        int32_t cursorId;
    };
    // The order is the priority where elements overlap: a mouse on both a point and a segment gets
    // the point's cursor, and a handle lying over a point wins over it.
    const Region regions[] = {
        {hit.hitHandle, tools.handleTool, UNO_Region::handle, UNO_CursorId::handle},
        {hit.hitMorphVector, tools.morphVectorTool, UNO_Region::morphVector, UNO_CursorId::morphVector},
        {hit.hitRegion, tools.regionTool, UNO_Region::loopRegion, UNO_CursorId::loopRegion},
        {hit.hitPoint, tools.pointTool, UNO_Region::point, UNO_CursorId::point},
        {hit.hitSegment, tools.segmentTool, UNO_Region::segment, UNO_CursorId::segment},
        {hit.hitBackground, tools.backgroundTool, UNO_Region::background, UNO_CursorId::background},
    };
    for (const Region& region : regions) {
        // An element that is hit but has no tool in this mode is passed over, so the next one
        // below it can supply the cursor. The first that has both ends the search.
        if (!region.hit || !region.tool) continue;
        addHoverHint(cursors, region.tool, region.code, region.cursorId);
        break;
    }
    return cursors;
}
