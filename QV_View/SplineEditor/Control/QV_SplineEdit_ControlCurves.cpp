/*
 * Binds the editor's ports to the engine parameters that hold curves, positions and guides, and
 * writes edited data back through them. Parameter names come from moduleDescriptor, so it has to
 * be filled before connectCurvePorts can find anything. setEditCurve is the hub: it picks the
 * curve, takes the next active position as morph target, rebinds the ports and marks the position.
 * commitCurves then sends to whatever those ports are bound to. The timer picks up changed
 * positions and, at intervals, lets syncGuides resend changed guides and redraw palette icons.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "QV_View/SVG/UnoSpline_SVG.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// A name field of the descriptor, which need not end in a terminator.
template <size_t N>
void copyNameField(const char (&field)[N], char (&out)[N + 1]) {
    // strnlen stops at N, so a field filled to its last byte is not read past its end. The output
    // is one byte longer, which leaves room for the terminator.
    const size_t length = strnlen(field, N);
    std::memcpy(out, field, length);
    out[length] = 0;
}

// The curve names come from engine data: only literal text around one "%d" (with an optional zero flag and
// width) is formatted, anything else would let the data steer the formatting.
bool formatCurveName(const char* format, size_t length, int number, char (&out)[32]) {
    // With "Curve%02d" and number 3 the literal part gives "Curve", the zero flag and width 2 give
    // "03", and the result is "Curve03".
    std::string made;
    int conversions = 0;
    for (size_t i = 0; i < length; ++i) {
        if (format[i] != '%') {
            made += format[i];
            continue;
        }
        ++i;
        bool zero = false;
        if (i < length && format[i] == '0') {
            zero = true;
            ++i;
        }
        int width = 0;
        int digits = 0;
        // At most two width digits are taken. A third one is then found where the 'd' must stand,
        // and the format is refused.
        while (i < length && format[i] >= '0' && format[i] <= '9' && digits < 2) {
            width = width * 10 + (format[i] - '0');
            ++i;
            ++digits;
        }
        // Refuses a '%' at the end of the text, a second "%d" and other conversions; "%%" is
        // refused too, as its second '%' is not a 'd'.
        if (i >= length || format[i] != 'd' || ++conversions > 1) return false;
        char number_text[32];
        std::snprintf(number_text, sizeof number_text, zero ? "%0*d" : "%*d", width, number);
        made += number_text;
    }
    // 31 characters and the terminator fill the 32 bytes of out exactly. On refusal out is left
    // untouched.
    if (conversions != 1 || made.size() > 31) return false;
    std::memcpy(out, made.c_str(), made.size() + 1);
    return true;
}

}  // namespace

// Indices count from 0 but names from 1, so index 0 with "Curve%02d" asks for "Curve01". A pattern
// that fills its whole field without a terminator is refused like a malformed one.
bool QV_UnorderedSplineEditor::curveParameterName(int curveIndex, char (&name)[32]) const {
    const char* format = moduleDescriptor.curveNamePattern;
    const size_t length = strnlen(format, sizeof moduleDescriptor.curveNamePattern);
    if (length < sizeof moduleDescriptor.curveNamePattern && formatCurveName(format, length, curveIndex + 1, name))
        return true;
    QV_STD::printMessage("QV_UnorderedSplineEditor: curve name format refused");
    return false;
}

// Looks the parameter up and connects it to the port. When the look-up finds nothing the port
// keeps its present binding. A missingLog text must take two strings, module first and then
// parameter.
void QV_UnorderedSplineEditor::bindPort(int port, const char* module, const char* parameter,
                                        bool throughOwnConnect, const char* missingLog) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    // An empty name is a field the module leaves unused (an envelope names one guide of three): nothing to look
    // up, and asking the engine for it would only log a failed look-up.
    const bool named = module[0] != 0 && parameter[0] != 0;
    QV_ParameterInfo* found = engine && named ? engine->findParameter(module, parameter) : nullptr;
    if (!found) {
        if (missingLog) QV_STD::printMessage(missingLog, module, parameter);
        return;
    }
    const QV_ParameterPort* record = portAt(port);
    // A port that already holds this parameter is left alone, so connectCurvePorts can be called
    // repeatedly without reconnecting.
    if (!record || record->parameter == found) return;
    // The unqualified call goes through this class's own connect handling, while the qualified one
    // below goes straight to the QV_ViewControl version.
    if (throughOwnConnect)
        connectParameterPort(port, found);
    else
        QV_ViewControl::connectParameterPort(port, found);
}

void QV_UnorderedSplineEditor::connectCurvePorts() {
    if (editCurveIndex < 0 || editCurveIndex >= moduleDescriptor.numCurves) return;
    // copyNameField deduces N from both arguments, so these nine-byte buffers compile only with
    // eight-byte descriptor fields.
    char curveModule[9], switchModule[9], guideModule[9], name[9];
    copyNameField(moduleDescriptor.curveSetName, curveModule);
    copyNameField(moduleDescriptor.ownerName, switchModule);
    copyNameField(moduleDescriptor.guideModuleName, guideModule);

    copyNameField(moduleDescriptor.positionsName, name);
    bindPort(kPositionsPort, curveModule, name, true, nullptr);
    char curveName[32];
    if (curveParameterName(editCurveIndex, curveName)) bindPort(kEditCurvePort, curveModule, curveName, false, nullptr);
    const int next = neighbourCurve(editCurveIndex, 1);
    if (next >= 0 && curveParameterName(next, curveName))
        bindPort(kMorphTargetPort, curveModule, curveName, false, nullptr);
    char preListen[9];
    // Takes the eight bytes as they are and terminates them by hand; a shorter name still ends at
    // its own zero byte.
    std::memcpy(preListen, moduleDescriptor.preListenCurve, 8);
    preListen[8] = 0;
    bindPort(kPreListenCurvePort, curveModule, preListen, true, nullptr);
    copyNameField(moduleDescriptor.preListenSwitch, name);
    bindPort(kPreListenSwitchPort, switchModule, name, true, "ParamInfo == nullptr 1 %s %s");
    // Only a failed look-up of the first guide is logged; the other two pass a null text and stay
    // silent.
    const char* guideLogs[3] = {"ParamInfo == nullptr 2 %s %s", nullptr, nullptr};
    for (int g = 0; g < 3; ++g) {
        copyNameField(moduleDescriptor.guideNames[g], name);
        bindPort(kGuide1Port + g, guideModule, name, true, guideLogs[g]);
    }
}

// Returns the indices of the active positions, sorted by position and not by index. Positions 50,
// 0 and 100 at indices 0, 1 and 2 give the order 1, 0, 2.
std::vector<int> QV_UnorderedSplineEditor::activeCurveOrder() const {
    std::vector<int> order;
    const int count = std::clamp(numPositions, 0, kMaxPositions);
    for (int i = 0; i < count; ++i)
        if (positions[i].flags & QV_CurvePosition::kActive) order.push_back(i);
    // A position that is not a number sorts as 0, so the order stays a strict one.
    auto key = [this](int i) { return std::isnan(positions[i].position) ? 0.0f : positions[i].position; };
    // The stable sort keeps curves at equal positions in index order, so the neighbour of a curve
    // does not change between calls.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    return order;
}

// Steps through the sorted order, not through the indices: with the order 1, 0, 2 the neighbour of
// curve 0 at step 1 is curve 2. Returns -1 for an inactive index and past either end.
int QV_UnorderedSplineEditor::neighbourCurve(int index, int step) const {
    const std::vector<int> order = activeCurveOrder();
    const auto at = std::find(order.begin(), order.end(), index);
    if (at == order.end()) return -1;
    const long place = long(at - order.begin()) + step;
    return place >= 0 && place < long(order.size()) ? order[size_t(place)] : -1;
}

// Makes index the edited curve. With notify the changed flags are sent to the engine; the timer
// passes false because it is reacting to positions that have already changed.
void QV_UnorderedSplineEditor::setEditCurve(int index, bool notify) {
    if (index < 0 || index >= kMaxPositions) {
        QV_STD::printMessage("QV_UnorderedSplineEditor::setEditCurve: no curve %d", index);
        return;
    }
    // The neighbour is worked out before the comparison because moved positions can change the
    // morph target while the edited index stays the same.
    const int next = neighbourCurve(index, 1);
    if (index == editCurveIndex && next == morphTargetIndex) {
        // Nothing has changed, but the edit curve may still lack its parameter although the
        // positions have theirs; then the look-up is tried again.
        if (!portAt(kEditCurvePort)->parameter && portAt(kPositionsPort)->parameter) connectCurvePorts();
        return;
    }
    // Both members are set before connectCurvePorts, which reads editCurveIndex to build the curve
    // names.
    editCurveIndex = index;
    morphTargetIndex = next;
    if (!(positions[index].flags & QV_CurvePosition::kActive))
        QV_STD::printMessage("Positions[ editCurveIndex ].state == 0");
    // Leaves the flag on the edited position and clears it on the others in use. The timer reads
    // this flag back to learn which curve to edit.
    for (int i = 0; i < std::min(numPositions, int(kMaxPositions)); ++i) {
        if (i == index)
            positions[i].flags |= kEditCurveFlag;
        else
            positions[i].flags &= ~kEditCurveFlag;
    }
    connectCurvePorts();
    if (notify) sendPositions();
    // Morphing needs a target: without one the editor goes back to plain editing.
    if (morphTargetIndex == -1 && activeController == morphController) handleToolCode(ToolCode::Edit, 1);
    redraw();
}

void QV_UnorderedSplineEditor::sendCurve(int port, UnoSpline::Array& curve) {
    ParameterValueSet(port, reinterpret_cast<float*>(&curve));
}

void QV_UnorderedSplineEditor::sendPositions() { ParameterValueSet(kPositionsPort, reinterpret_cast<float*>(positions)); }

// Kind 0 demands a closed curve (waveform) and kind 1 an open one (envelope); other kinds pass
// unchanged. Only the flag is corrected, the points stay as they are.
void QV_UnorderedSplineEditor::enforceCurveKind(UnoSpline::Array& curve, const char* label) {
    const bool open = curve.isOpen();
    if (moduleDescriptor.curveKind == 0 && open) {
        QV_STD::printMessage("%s is envelope but should be waveform", label);
        curve.curveFlags &= ~UnoSpline::CurveFlag::openCurve;
    } else if (moduleDescriptor.curveKind == 1 && !open) {
        QV_STD::printMessage("%s is waveform but should be envelope", label);
        curve.curveFlags |= UnoSpline::CurveFlag::openCurve;
    }
}

// Sends the working curves to their ports. The pre-listen port gets the curve the active
// controller reports as its own, and a guide is sent only when that controller names one from 0 to
// 2.
void QV_UnorderedSplineEditor::commitCurves() {
    if (UnoSpline::Array* preListen = activeController ? activeController->getEditCurve() : nullptr)
        sendCurve(kPreListenCurvePort, *preListen);
    enforceCurveKind(editCurve, "editCurve");
    enforceCurveKind(morphTarget, "morphTarget");
    sendCurve(kEditCurvePort, editCurve);
    sendCurve(kMorphTargetPort, morphTarget);
    const int guide = activeController ? activeController->getGuideIndex() : -1;
    if (guide >= 0 && guide < 3) sendCurve(kGuide1Port + guide, *guideList[guide]);
}

bool QV_UnorderedSplineEditor::applyCurveSet(const std::vector<UnoSpline::Array>& curves) {
    const int n = std::min(numPositions, int(curves.size()));
    // Two curves are the minimum because the spacing below divides by n - 1. Five curves land at
    // 0, 25, 50, 75 and 100.
    if (n < 2) {
        QV_STD::printMessage("QV_UnorderedSplineEditor::applyCurveSet: %d curves, at least two are needed", n);
        return false;
    }
    for (int i = 0; i < std::min(numPositions, int(kMaxPositions)); ++i) {
        if (i < n) {
            positions[i].flags |= QV_CurvePosition::kActive;
            positions[i].position = float(i) * 100.0f / float(n - 1);
        } else {
            positions[i].flags &= ~QV_CurvePosition::kActive;
        }
    }
    // setEditCurve comes first in each pass: it moves the edit port to curve i, and sendCurve then
    // writes through that port. The other order would write the curve into the previous parameter.
    for (int i = 0; i < n; ++i) {
        setEditCurve(i, true);
        editCurve = curves[size_t(i)];
        sendCurve(kEditCurvePort, editCurve);
    }
    setEditCurve(0, true);
    return true;
}

void QV_UnorderedSplineEditor::timer() {
    if (visible_ && palette && activeController == editController)
        if (const PaletteItem* rotate = findPaletteItem(ToolCode::Rotate); rotate && !rotate->visible) refreshPalette();
    if (positionsChanged) {
        // Cleared before the work, so a change that arrives meanwhile is handled on the next tick.
        positionsChanged = false;
        // Stays 0 when no position carries the flag, which makes the first curve the edited one.
        int flagged = 0;
        for (int i = 0; i < std::min(numPositions, int(kMaxPositions)); ++i)
            if (positions[i].flags & kEditCurveFlag) {
                flagged = i;
                break;
            }
        setEditCurve(flagged, false);
        refreshPalette();
        redraw();
        commitCurves();
    }
    if (--guideSyncCountdown <= 0) {
        // During a drag the sync is skipped but the countdown still restarts, so the guides wait
        // for a later round.
        if (!dragging) syncGuides();
        guideSyncCountdown = kGuideSyncTicks;
    }
}

void QV_UnorderedSplineEditor::syncGuides() {
    bool changed = false;
    for (int g = 0; g < 3; ++g) {
        UnoSpline::Array& guide = *guideList[g];
        // The shadow holds the guide as last sent. Comparing with it keeps unchanged guides from
        // being exported and sent again.
        if (!UnoSpline::differs(guide, guideShadows[g])) continue;
        updateItemIcon(guide, ToolCode::Guide1 + g, kColourGuide1 + g);
        guideShadows[g] = guide;
        sendCurve(kGuide1Port + g, guide);
        changed = true;
    }
    bool lookedUp = false;
    const bool shapesChanged = shapeList->shapesChanged();
    const int shapes = std::min(shapeList->getShapeCount(), ToolCode::Shape12 - ToolCode::Shape01 + 1);
    for (int s = 0; s < shapes; ++s) {
        UnoSpline::Array* shape = shapeList->getShape(s);
        if (!shape) continue;
        const int code = ToolCode::Shape01 + s;
        if (shapeIconsPending) {
            char graphicName[32];
            std::snprintf(graphicName, sizeof graphicName, "Curve_Shape%d.svg", s + 1);
            if (dynamic_cast<QV_View_SVG*>(controlHost().drawingResources().findGraphic(graphicName)))
                UnoSpline::fitIntoRect(*shape, QV_Rect{0.0f, 0.0f, 1.0f, 1.0f});
            lookedUp = true;
        }
        const PaletteItem* item = findPaletteItem(code);
        // Icons are rebuilt when an item has none yet or the shape list reports a change, not on
        // each sync.
        if ((item && !item->icon) || shapesChanged) {
            updateItemIcon(*shape, code, kColourLine);
            changed = true;
        }
    }
    // The flag stays set until at least one shape was there to look up, so an empty list is tried
    // again.
    if (lookedUp) shapeIconsPending = false;
    shapeList->clearShapesChanged();
    if (reselectPending) {
        reselectPending = false;
        handleToolCode(pendingToolCode, 1);
        refreshPalette();
    } else if (changed) {
        refreshPalette();
    }
}

void QV_UnorderedSplineEditor::updateItemIcon(const UnoSpline::Array& curve, int code, int colourSlot) {
    PaletteItem* item = findPaletteItem(code);
    if (!item) return;
    // Works on a copy, because clearing the selection flags and fitting to the unit square must
    // not alter the curve being edited.
    UnoSpline::Array shown = curve;
    for (int i = 0; i < shown.validCount(); ++i)
        shown.Points[i].flags &= uint16_t(~(UnoSpline::PointFlag::selected | UnoSpline::PointFlag::selectedSegment));
    UnoSpline::fitIntoRect(shown, QV_Rect{0.0f, 0.0f, 1.0f, 1.0f});
    const std::string text = UnoSpline::exportSVG(shown, false, false, 20.0f, 2.0f);
    // An icon is reloaded in place only if this editor owns it. Otherwise a new one is created:
    // iconGraphics owns it and the palette item just borrows the pointer, which stays valid when
    // the vector grows.
    QV_View_SVG* icon = nullptr;
    for (const std::unique_ptr<QV_View_SVG>& own : iconGraphics)
        if (own.get() == item->icon) icon = own.get();
    if (icon) {
        icon->reloadFromText(text);
    } else {
        icon = iconGraphics.emplace_back(std::make_unique<QV_View_SVG>(text)).get();
        item->icon = icon;
        if (icon->findParameter("flexRatio") >= 0) icon->readProperty("flexRatio", 0, "1.0");
    }
    if (QV_Colour* colour = getColour(colourSlot))
        for (int slot = 0; slot < icon->getNumColours(); slot += 2) icon->setColour(slot, colour);
    icon->reload(false);
}
