// The display's pointer, wheel and drop input: stepping, the value drag, the modulation beam and its drop.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Modulation/QV_OverlayPanes.h"
#include "QV_View/Controls/Displays/QV_ModeValueDrops.h"
#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
// Turns pointer and wheel input into value changes. A press starts one of four things, depending
// on the parameter's style and the display's settings: a modulation beam, a single step, a
// vertical value drag or a value menu; mouseDrag and mouseUp then carry on from the flags the
// press left. The beam's redraw rectangle and drop target live in a state shared by all displays
// of one host, while its end points belong to the display. The drop methods at the end answer when
// this display is itself the target of a drop.
constexpr int kBeamQueryKind = 1;
constexpr int kBeamParameterKind = 4;

int roundDisplayValue(float x) { return int(std::floor(x + 0.5f)); }

// One beam per editor: its redraw rectangle and the control it would drop on.
struct BeamState {
    QV_Rect rect{};
    QV_ViewControl* dropTarget = nullptr;
};
// The lookup creates an empty state on first use, so it never fails. References into an
// unordered_map stay valid when other hosts add entries, which lets callers hold on to the result.
BeamState& beamOf(const QV_ViewControl& control) {
    static std::unordered_map<const void*, BeamState> beams;
    return beams[control.getHost()];
}

}  // namespace

QV_View_Display::~QV_View_Display() {
    // A display that goes in the middle of its beam takes the beam with it.
    if (beamActive) controlHost().removeOverlay(this);
    // Covers the case where this display is the target of another display's beam; the shared
    // pointer would otherwise outlive it.
    if (beamOf(*this).dropTarget == this) beamOf(*this).dropTarget = nullptr;
}

QV_ViewControl* QV_View_Display::getDropTarget() const {
    QV_ViewControl* target = beamOf(*this).dropTarget;
    // A pointer kept across a drag is checked against the tree: its control may be gone.
    if (target && !isInEditorTree(target)) beamOf(*this).dropTarget = nullptr;
    return beamOf(*this).dropTarget;
}

QV_Rect QV_View_Display::getRedrawRect() const { return beamOf(*this).rect; }

bool QV_View_Display::overlayNeedsRedraw(const QV_Rect& area) { return beamActive && rectsMeet(area, getRedrawRect()); }

// With includeSelf the rectangle starts afresh and takes in the display's own bounds; without it
// the new area is added to the one already stored. mouseDrag uses the two in turn to cover the old
// and the new beam in one redraw.
void QV_View_Display::updateBeamRect(bool includeSelf) {
    BeamState& beam = beamOf(*this);
    // The corners are sorted because the beam may run in any direction. From (100, 40) to an
    // anchor at (20, 90) this gives x 17, y 37, width 86 and height 56, with 3 points of margin
    // for the stroke.
    QV_Rect r{std::min(lastPoint.x, beamAnchor.x) - 3.0f, std::min(lastPoint.y, beamAnchor.y) - 3.0f,
              std::fabs(lastPoint.x - beamAnchor.x) + 6.0f, std::fabs(lastPoint.y - beamAnchor.y) + 6.0f};
    if (includeSelf) r.unite(bounds_);
    r.unite({lastPoint.x - 16.0f, lastPoint.y - 16.0f, 32.0f, 32.0f});
    if (QV_ViewControl* target = getDropTarget()) {
        // The highlight around the target must be redrawn too, or its outline would stay behind
        // when the beam moves on.
        const QV_Rect& b = target->getBounds();
        r.unite({b.x - 3.0f, b.y - 3.0f, b.w + 6.0f, b.h + 6.0f});
    }
    if (includeSelf) beam.rect = r;
    else beam.rect.unite(r);
}

void QV_View_Display::stepIterate() {
    float next = float(roundDisplayValue(value)) + 1.0f;
    // Past the top it wraps round: in a range of 0 to 3, value 2 goes to 3 and value 3 goes back
    // to 0.
    if (next > maximum) next = minimum;
    ParameterValueSet(kIntegerPort, &next);
}

bool QV_View_Display::mouseDown(vecT<float> point, uint32_t modifiers) {
    QV_ParameterInfo* param = integerParameter();
    // A range with a single value leaves nothing to choose, so the press is refused.
    if (!param || param->minValue == param->maxValue) return false;
    const bool target = param->style == QV_ParamStyle::k_target;
    if (!target && param->style != QV_ParamStyle::k_integer) return false;
    if (modifiers & QV_Keys::kControl) {
        if (target) performContextMenu_Parameter(point, modifiers);
        else showContextValueMenu(point, modifiers);
        return false;
    }
    if (target) {
        lastPoint = point;
        // The beam starts at the display's centre, wherever inside it the press landed.
        beamAnchor = {bounds_.x + bounds_.w * 0.5f, bounds_.y + bounds_.h * 0.5f};
        beamActive = true;
        controlHost().addOverlay(this, true, true);
        updateBeamRect(true);
        controlHost().invalidateRect(getRedrawRect());
        return true;
    }
    if (iterate) {
        stepIterate();
        return true;
    }
    // In automatic mode the size of the range decides: 0 to 50 is dragged, 0 to 49 opens the menu.
    // The forced mode drags whatever the range.
    if ((maximum - minimum > 49.0f && dragMode == kDragAuto) || dragMode == kDragForce) {
        lastPoint = point;
        dragging = true;
        controlHost().setMouseHideMode(2);
        return true;
    }
    QV_Menu::Menu menu;
    addValueMenu(&menu);
    controlHost().openMenu(&point, 0, &menu);
    return false;
}

bool QV_View_Display::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (beamActive) {
        suspendOverlayPanes(suspendedPanes, true, host_);
        // Must run before lastPoint and the drop target change, since it records the area of the
        // beam as it is on screen now. Moved further down, it would leave the old line and
        // highlight unerased.
        updateBeamRect(true);
        lastPoint = point;
        BeamState& beam = beamOf(*this);
        // The target is found anew on every move, so leaving a control ends its highlight.
        beam.dropTarget = nullptr;
        QV_ViewControl* root = controlHost().getRootViewControl();
        QV_ViewControl* c = root ? root->getControlInPoint(point, false, nullptr) : nullptr;
        if (c && c != this) {
            QV_ParameterInfo* p = c->getModTargetForDrop(kBeamQueryKind, nullptr, nullptr);
            // The display's own parameter travels as a source record; findModTargetForSource and
            // assignModSource of a display cast it back to a parameter.
            QV_ModSourceRecord* own = reinterpret_cast<QV_ModSourceRecord*>(integerParameter());
            if ((p && (p->flags & QV_ParamFlag::k_assignable)) ||
                c->findModTargetForSource(kBeamQueryKind, nullptr, nullptr) ||
                c->findModTargetForSource(kBeamParameterKind, nullptr, own))
                beam.dropTarget = c;
        }
        // Adds the new beam and target to the old area from above before the redraw is asked for.
        updateBeamRect(false);
        controlHost().invalidateRect(getRedrawRect());
        return false;
    }
    if (dragging) {
        float d = point.y - lastPoint.y;
        if (normedMouseTravel != 0) {
            const QV_ViewControl* root = controlHost().getRootViewControl();
            const float height = root ? root->getBounds().h : 0.0f;
            // The travel is a percentage of the root's height that spans the whole range. With 50,
            // a height of 400 and a range of 100, 200 points cover everything, so a move of 2
            // points changes the value by 1.
            if (height > 0.0f) d = d / (float(normedMouseTravel) / 100.0f * height) * (maximum - minimum);
        }
        // lastPoint stays put for changes under 1, so slow movement adds up until it counts.
        if (std::fabs(d) < 1.0f) return true;
        lastPoint = point;
        // y grows downwards, so subtracting makes an upward drag raise the value.
        float next = std::clamp(value - d, minimum, maximum);
        ParameterValueSet(kIntegerPort, &next);
        return true;
    }
    if (iterate) sweepNeighbour(point);
    return false;
}

// Copies this display's value to the sibling under the pointer while an iterating display is
// dragged. The sibling must have the same parent, size and value range, and a short name with the
// same first character, so unlike controls are left alone.
void QV_View_Display::sweepNeighbour(vecT<float> point) {
    QV_ViewControl* parent = getParentControl();
    QV_ViewControl* c = parent ? parent->getControlInPoint(point, false, nullptr) : nullptr;
    if (!c || c == this || c->getParentControl() != parent) return;
    if (c->getBounds().w != bounds_.w || c->getBounds().h != bounds_.h) return;
    QV_ParameterInfo* mine = integerParameter();
    QV_ParameterInfo* theirs = c->getNumPorts() > 0 ? c->getParamInfo(kIntegerPort) : nullptr;
    if (!mine || !theirs || mine->minValue != theirs->minValue || mine->maxValue != theirs->maxValue) return;
    if (mine->shortName[0] != theirs->shortName[0]) return;
    float copy = value;
    c->ParameterValueSet(kIntegerPort, &copy);
}

void QV_View_Display::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    if (!beamActive) return;
    suspendOverlayPanes(suspendedPanes, false, host_);
    // Measured while the drop target is still set, so the last redraw also clears its highlight.
    updateBeamRect(true);
    beamActive = false;
    controlHost().removeOverlay(this);
    controlHost().invalidateRect(getRedrawRect());
    // Taken before the shared pointer is cleared; the rest of the method works on this local copy.
    QV_ViewControl* target = getDropTarget();
    beamOf(*this).dropTarget = nullptr;
    if (!target) return;
    QV_ParameterInfo* p = target->getModTargetForDrop(kBeamQueryKind, nullptr, nullptr);
    QV_ModSourceRecord* own = reinterpret_cast<QV_ModSourceRecord*>(integerParameter());
    if (p && (p->flags & QV_ParamFlag::k_assignable)) {
        // The target's id becomes this display's value. Dropping on the parameter already chosen
        // sets nothing.
        if (float(p->ParamID) != value) {
            float id = float(p->ParamID);
            ParameterValueSet(kIntegerPort, &id);
        }
    } else if (!p && target->findModTargetForSource(kBeamParameterKind, nullptr, own)) {
        // The other direction: the target offers no parameter of its own but accepts this
        // display's parameter as a source.
        target->assignModSource(kBeamParameterKind, nullptr, own);
    }
}

void QV_View_Display::doubleClick(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    QV_ParameterInfo* param = integerParameter();
    if (!param || param->style != QV_ParamStyle::k_integer) return;
    if (iterate) stepIterate();
    if (dragging) {
        float reset = float(roundDisplayValue(defaultValue));
        ParameterValueSet(kIntegerPort, &reset);
    }
}

bool QV_View_Display::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)dx;
    (void)modifiers;
    (void)phase;
    QV_ParameterInfo* param = integerParameter();
    if (!param) return true;
    // While the wheel undo is open, further notches add no undo entry. The entry is made before
    // the value changes, so it can hold the old one.
    if (!controlHost().undoSteps().isWheelUndoOpen()) {
        addParameterUndo("Change Parameter", param);
        controlHost().undoSteps().setWheelUndoOpen(true);
    }
    if ((param->flags & QV_ParamFlag::k_alwaysSend) || param->style != QV_ParamStyle::k_integer) return true;
    const int low = int(param->minValue);
    const int high = int(param->maxValue);
    int v = roundDisplayValue(value);
    if (namedList) {
        int key = v;
        int steps = 0;
        const QV_NamedEntryRegistry::Item* item = nullptr;
        for (;;) {
            item = dy > 0 ? namedList->next(key) : namedList->previous(key);
            if (!item) return true;
            key = item->key;
            if (key < 0) continue;
            const bool inRange = key >= low && key <= high;
            // Keys outside the range or not allowed are passed over. After as many misses as the
            // range is wide, an allowed key outside the range is accepted too, and the clamp below
            // brings it to the nearest end.
            if ((inRange || steps >= high - low) && isAllowed(param, key)) break;
            // Limits the counted misses, so a list without a usable entry leaves the value
            // unchanged.
            if (++steps > int(namedList->items.size()) + high - low) return true;
        }
        v = key;
    } else {
        if (dy == 0.0f) return true;
        // Steps over values that are not allowed: from 4 with 5 barred it lands on 6. Running past
        // either end changes nothing, so the wheel doesn't wrap as a click does.
        const int step = dy > 0 ? 1 : -1;
        v += step;
        while (v >= low && v <= high && !isAllowed(param, v)) v += step;
        if (v < low || v > high) return true;
    }
    v = std::clamp(v, low, high);
    if (float(v) != value) {
        float next = float(v);
        ParameterValueSet(kIntegerPort, &next);
    }
    return true;
}

// Hands the display's range and names to the shared search, by pointer where they are lists.
// kNoDropValue means that nothing matched, and both callers test for it.
int QV_View_Display::findDropValue(int kind, const char* name, QV_ParameterInfo* parameter) {
    QV_ModeValues values;
    values.parameter = integerParameter();
    values.minimum = minimum;
    values.maximum = maximum;
    values.valueNames = &valueNames;
    values.namedList = namedList;
    return QV_findModeDropValue(*this, values, kind, name, parameter);
}

// For kinds other than 0 the base class may accept first; otherwise a drop is welcome if it
// matches one of the display's values.
bool QV_View_Display::findModTargetForSource(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    if (kind != 0 && QV_FontControl::findModTargetForSource(kind, sourceName, source)) return true;
    return findDropValue(kind, sourceName, reinterpret_cast<QV_ParameterInfo*>(source)) != kNoDropValue;
}

void QV_View_Display::assignModSource(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    // The display's own values come first here; the base class gets the drop only when none of
    // them matches.
    const int v = findDropValue(kind, sourceName, reinterpret_cast<QV_ParameterInfo*>(source));
    if (v == kNoDropValue) {
        QV_FontControl::assignModSource(kind, sourceName, source);
        return;
    }
    float next = float(v);
    ParameterValueSet(kIntegerPort, &next);
}

QV_ParameterInfo* QV_View_Display::getModTargetForDrop(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    // A query of kind 1 with neither name nor source is what a beam sends, and the parameter on
    // the target port answers it.
    if (kind == 1 && !sourceName && !source)
        if (QV_ParameterPort* target = portAt(kTargetPort); target && target->parameter) return target->parameter;
    return QV_FontControl::getModTargetForDrop(kind, sourceName, source);
}
