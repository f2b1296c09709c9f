// The data graph's interaction: the hover read-out snapped to a peak or point, reference points set and deleted
// with the mouse, the wheel, the context menu with the shared graph mode, and scope sources dropped on the graph.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/DataGraph/QV_View_DataGraph.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {

// Farther than this from the mouse no point is taken, and the hover counts as empty.
constexpr float kHoverReach = 100.0f;
constexpr float kReferenceReach = 6.0f;
constexpr float kMinHoverWidth = 800.0f;
constexpr float kMinHoverHeight = 500.0f;
constexpr size_t kCell = 32;

// log2 of x by a quadratic in the mantissa: cheap and close enough for note names.
float hoverLog2(float x) {
    // Zero, negative numbers and NaN return 0, since they have no logarithm.
    if (!(x > 0.0f)) return 0.0f;
    int e = 0;
    // frexp gives a mantissa from 0.5 to below 1; doubling it and taking one off the exponent
    // moves it to 1 up to 2. The quadratic is exactly 0 at 1 and 1 at 2, so the result has no jump
    // from one octave to the next.
    const float m = 2.0f * std::frexp(x, &e);
    return float(e - 1) + 2.0f * m - m * m / 3.0f - 5.0f / 3.0f;
}

// A name cut to one 32-byte cell.
void copyCell(char (&out)[kCell], const char* text) {
    std::strncpy(out, text ? text : "", kCell - 1);
    // strncpy writes no terminator when the text fills the count, so the last byte is set by hand.
    out[kCell - 1] = 0;
}

}  // namespace

// The inverse of the x mapping in referencePosition, and the two must change together. On an axis
// from 20 to 20000, a point a third of the way across gives 20 * 1000^(1/3) = 200.
float QV_View_DataGraph::frequencyAt(float x) const {
    const float low = axisParameters[1];
    const float high = axisParameters[0];
    return low * std::pow(high / low, (x - bounds_.x) / bounds_.w);
}

// The inverse of the y mapping in referencePosition. With a height of 400, zeroLine 0.5 and yScale
// 0.5, a point 100 above the middle is 100 / 200 = 0.5. A yScale of zero would make it divide by
// zero.
float QV_View_DataGraph::valueAt(int graph, float y) const {
    return -(y - (bounds_.y + (1.0f - zeroLine[graph]) * bounds_.h)) / (yScale[graph] * bounds_.h);
}

// The hover on mouse movement and its menu entries need a large control. Setting a reference point
// by mouse does not ask this and calls updateHover directly.
bool QV_View_DataGraph::hoverAllowed() const {
    return bounds_.w >= kMinHoverWidth && bounds_.h >= kMinHoverHeight;
}

// Looks through the paths of all graphs for the point closest to the mouse, stores it with its
// graph index, and fills the bubble's lines for drawHoverBubble. Returns -1, -1 when nothing is in
// reach. mouseDrag uses the result as the place for a reference point.
vecT<float> QV_View_DataGraph::updateHover(int* graphOut, vecT<float> mouse) {
    const vecT<float> none{-1.0f, -1.0f};
    hoverPosition = none;
    // Without a bound value the position is cleared, but the graph index reported is the one from
    // the last search.
    if (!getParamInfo(kPortValue)) {
        if (graphOut) *graphOut = hoverGraph;
        return none;
    }
    hoverGraph = -1;
    const QV_Rect& r = bounds_;
    // Up to kModeFast the paths already hold editor coordinates. In the other modes they count
    // from the image's corner, so the control's position is added before comparing with the mouse.
    const vecT<float> offset = graphMode() <= kModeFast ? vecT<float>{0.0f, 0.0f} : vecT<float>{r.x, r.y};

    vecT<float> highest[kMaxGraphs];
    float best = 1000.0f;
    vecT<float> winner = none;
    for (int g = 0; g < kMaxGraphs; ++g) {
        highest[g] = {-1.0f, 2000.0f};
        const std::vector<vecT<float>>& path = pathVectors[g];
        const size_t n = path.size();
        for (size_t j = 0; j < n; ++j) {
            const vecT<float>& p = path[j];
            // y grows downwards, so a peak has a smaller y than both neighbours. The first and
            // last point and flat tops do not qualify.
            const bool peak = j > 0 && j + 1 < n && p.y < path[j - 1].y && p.y < path[j + 1].y;
            if (peak && p.y < highest[g].y) highest[g] = p;
            // In hover mode 1 every point may win; otherwise only peaks do. The highest peak is
            // recorded above in both cases, for the comparison lines.
            if (!peak && hoverMode != 1) continue;
            const vecT<float> at{p.x + offset.x, p.y + offset.y};
            const float distance = std::hypot(at.x - mouse.x, at.y - mouse.y);
            // The strict comparison keeps the first of several points at the same distance, so the
            // lower graph index wins.
            if (distance < best) {
                best = distance;
                winner = at;
                hoverGraph = g;
            }
        }
    }
    if (best >= kHoverReach) {
        hoverGraph = -1;
    } else {
        const int g = hoverGraph;
        hoverPosition = winner;
        auto& lines = hoverInfo.lines;
        // The bubble shows every line that has text, so leftovers from an earlier hover must be
        // cleared; the second branch below fills at most three lines.
        for (auto& line : lines) line[0] = 0;
        if (logX) {
            const float f = frequencyAt(winner.x);
            const float fm = frequencyAt(highest[g].x);
            const float v = valueAt(g, winner.y);
            const float vm = valueAt(g, highest[g].y);
            // Note 69 is the A at 440 Hz and an octave has 12 notes, so 880 Hz gives 81. The
            // distance to the nearest whole note is shown in cents: 69.3 becomes note 69 and 30
            // cents.
            const float note = 69.0f + 12.0f * (hoverLog2(f) - hoverLog2(440.0f));
            const float rounded = std::floor(note + 0.5f);
            const int cents = int(std::floor((note - rounded) * 100.0f + 0.5f));
            QV_STD::snprintf(lines[0], kCell, "%f Hz (%M %d Cents)", double(f), int(rounded), cents);
            const float ratio = f / fm;
            // Below half the peak's frequency the ratio is shown as a fraction, so 0.25 reads as
            // 1/4 and not as a small decimal.
            if (ratio >= 0.5f) QV_STD::snprintf(lines[1], kCell, "max @ %fHz (x %f)", double(fm), double(ratio));
            else QV_STD::snprintf(lines[1], kCell, "max @ %fHz (x 1/%f)", double(fm), double(1.0f / ratio));
            QV_STD::snprintf(lines[2], kCell, "%.1fdB", double(v));
            QV_STD::snprintf(lines[3], kCell, "max @ %.1fdB (d %.1fdB )", double(vm), double(v - vm));
        } else {
            const float v = (r.y + (1.0f - zeroLine[g]) * r.h - winner.y) / (r.h * yScale[g]);
            QV_STD::snprintf(lines[0], kCell, "Value: %.5f", double(v));
            // The factor is 20 / ln(10), which turns the natural logarithm into decibels: a value
            // of 0.5 gives about -6.02. The sign is dropped first, as a logarithm needs a positive
            // number.
            QV_STD::snprintf(lines[1], kCell, "Decibel: %.2f", double(std::log(std::fabs(v)) * 8.685889638065037));
            const std::vector<vecT<float>>& path = pathVectors[g];
            for (size_t j = 0; j < path.size(); ++j) {
                // Comparing for equality works because the winner was made by the same addition
                // from one of these points. The sample number shown counts from 1.
                if (path[j].x + offset.x != winner.x || path[j].y + offset.y != winner.y) continue;
                QV_STD::snprintf(lines[2], kCell, "Sample: %d", int(j + 1));
                break;
            }
        }
        redraw();
    }
    if (graphOut) *graphOut = hoverGraph;
    return hoverPosition;
}

// Marks all reference points within reach of the mouse as deleted, in every graph, and tells
// whether there were any.
bool QV_View_DataGraph::deleteReferencePointsNear(vecT<float> point) {
    bool deleted = false;
    for (int g = 0; g < kMaxGraphs; ++g) {
        for (vecT<float>& reference : referencePoints[g]) {
            vecT<float> at;
            if (!referencePosition(g, reference, &at)) continue;
            if (std::hypot(at.x - point.x, at.y - point.y) > kReferenceReach) continue;
            // The entry is overwritten and not erased, which keeps the running loop valid.
            // referencePosition refuses a frequency of -1, so the point is neither drawn nor found
            // again.
            reference = {-1.0f, -1.0f};
            deleted = true;
        }
    }
    return deleted;
}

// Decides what the whole drag will do: 1 sets reference points, 2 deletes them. A press on an
// existing point starts deleting, any other press starts setting. Without a bound value and a
// logarithmic axis there is no drag and the result is false.
bool QV_View_DataGraph::mouseDown(vecT<float> point, uint32_t modifiers) {
    dragValue = 0;
    if (modifiers & QV_Keys::kControl) {
        performContextMenu(point, modifiers);
        // The menu has run its choice; there is no drag to follow.
        return false;
    }
    if (getParamInfo(kPortValue) && logX) {
        dragValue = 1;
        if (deleteReferencePointsNear(point)) dragValue = 2;
        // Running the drag step at once makes a plain click set a point without any movement.
        mouseDrag(point, modifiers);
    }
    redraw();
    return dragValue != 0;
}

bool QV_View_DataGraph::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (dragValue == 1) {
        int g = -1;
        const vecT<float> at = updateHover(&g, point);
        // Nothing is added while the mouse is out of reach of the graphs; the drag goes on and may
        // find a point later.
        if (at.x != -1.0f && at.y != -1.0f && g >= 0) {
            const float f = frequencyAt(at.x);
            const float v = valueAt(g, at.y);
            std::vector<vecT<float>>& list = referencePoints[g];
            // Positions snap to path points, so passing the same one again gives exactly the same
            // frequency. Its value is then updated and no second entry is made.
            auto same = std::find_if(list.begin(), list.end(), [f](const vecT<float>& p) { return p.x == f; });
            if (same != list.end()) same->y = v;
            else list.push_back({f, v});
            redraw();
        }
    } else if (dragValue == 2) {
        deleteReferencePointsNear(point);
    }
    return true;
}

void QV_View_DataGraph::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
}

bool QV_View_DataGraph::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    (void)dx;
    (void)modifiers;
    (void)phase;
    const QV_ParameterInfo* wheel = getParamInfo(kPortWheel);
    if (!wheel) return false;
    // Each wheel event moves the value by one step, whatever its size, and the result is held
    // within the parameter's range.
    float value = portValue(kPortWheel) + (dy > 0.0f ? 1.0f : -1.0f);
    value = std::clamp(value, wheel->minValue, wheel->maxValue);
    ParameterValueSet(kPortWheel, &value);
    return true;
}

bool QV_View_DataGraph::mouseEnter(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    return true;
}

void QV_View_DataGraph::mouseHover(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (hoverAllowed() && getParamInfo(kPortValue)) updateHover(nullptr, point);
}

void QV_View_DataGraph::mouseLeave() {
    // A redraw is needed only if a bubble may be on screen.
    if (hoverPosition.x != -1.0f || hoverPosition.y != -1.0f) redraw();
    hoverPosition = {-1.0f, -1.0f};
}

// Lists the graph modes, then the hover choice where the hover is in use, then the peak export for
// a logarithmic axis. Without the oscilloscope port only the first three modes are offered, and an
// empty name ends the list early.
void QV_View_DataGraph::buildContextMenu(QV_Menu::Menu& menu) {
    const QV_DataGraphModePreference& names = modePreference();
    const int shown = getParamInfo(kPortOscilloscope) ? QV_DataGraphModePreference::kModes : 3;
    for (int i = 0; i < shown && names.values[i][0] != 0; ++i) {
        // The index is captured by value, because the action runs after the loop is over. It sets
        // the mode at once and also stores its name as the preference.
        QV_Menu::Action* action = menu.addAction(std::string(names.values[i]), false, [this, i] {
            graphMode() = i;
            controlHost().preferences().setPreferenceValue(QV_PreferenceKeys::kDataGraphMode.group, QV_PreferenceKeys::kDataGraphMode.key, modePreference().values[i], 0, 1,
                                                           true);
        });
        action->setChecked(i == graphMode());
    }
    const bool valueBound = getParamInfo(kPortValue) != nullptr;
    if (hoverAllowed() && valueBound) {
        menu.addSeparator();
        menu.addAction("Hover Peaks", false, [this] { hoverMode = 0; })->setChecked(hoverMode == 0);
        menu.addAction("Hover Closest", false, [this] { hoverMode = 1; })->setChecked(hoverMode == 1);
    }
    if (valueBound && logX) {
        menu.addSeparator();
        menu.addAction("Copy Peaks", true, [this] { exportSpectralPeaks(); });
    }
}

void QV_View_DataGraph::performContextMenu(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    QV_Menu::Menu menu(getHost(), 0);
    buildContextMenu(menu);
    controlHost().openMenu(&point, 0, &menu);
}

void QV_View_DataGraph::readGraphMode() {
    const int32_t mode =
        modeFromText(controlHost().preferences().getPreferenceValue(QV_PreferenceKeys::kDataGraphMode.group, QV_PreferenceKeys::kDataGraphMode.key, 0), glowFunction);
    // A negative result means the text gave no mode, and the current one is kept.
    if (mode >= 0) graphMode() = mode;
}

void QV_View_DataGraph::notifyPreferenceChanged(const char* key, const char* value) {
    QV_STD::printMessage("notifyPreferenceChanged %s %s, %s", getName(), key ? key : "", value ? value : "");
    // The mode is read from the preferences again; the value passed in is used only for the
    // message.
    readGraphMode();
}

bool QV_View_DataGraph::handlesPreference(const char* name) {
    return (name && std::strcmp(name, QV_PreferenceKeys::kDataGraphMode.key) == 0) || QV_FontControl::handlesPreference(name);
}

// Says whether a dropped source can be taken. Kind 0 needs at least one bound scope port; a module
// output needs the lowest bit of its flags set.
bool QV_View_DataGraph::findModTargetForSource(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    (void)sourceName;
    if (kind == 0)
        for (int port = kPortScopeSource1; port <= kPortScopeSource4; ++port)
            if (getParamInfo(port)) return true;
    return kind == QV_ModuleOutputSource::kKind && source &&
           (static_cast<const QV_ModuleOutputSource*>(source)->flags & 1) != 0;
}

// Turns the dropped source into a scope source index and hands it to assignScopeSource. A module
// output is looked up by name in scopeSourceNames, kind 0 through the engine. The base class is
// told in every case, even if nothing was assigned.
void QV_View_DataGraph::assignModSource(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (kind == QV_ModuleOutputSource::kKind && source && scopeSourceNames && engine) {
        const auto* output = static_cast<const QV_ModuleOutputSource*>(source);
        const QV_ModuleInfo* module = (output->flags & 1) != 0 ? engine->getModuleInfo(output->moduleId) : nullptr;
        if (module) {
            char moduleName[kCell];
            char name[kCell];
            copyCell(moduleName, module->shortName);
            copyCell(name, sourceName);
            char wanted[2 * kCell + 1];
            // Two names of up to 31 characters, the colon and the terminator need 64 bytes, so the
            // text fits.
            QV_STD::snprintf(wanted, sizeof wanted, "%s:%s", moduleName, name);
            // The names lie in cells of 32 bytes and an empty cell ends the list. The cell's
            // number is the source index.
            for (int i = 0; scopeSourceNames[size_t(i) * kCell] != 0; ++i) {
                if (std::strncmp(scopeSourceNames + size_t(i) * kCell, wanted, kCell) != 0) continue;
                QV_STD::printMessage("Entry %d - %s", i, wanted);
                assignScopeSource(i);
                break;
            }
        }
    } else if (kind == 0) {
        QV_STD::printMessage("QV_View_DataGraph figure out assigning %s", sourceName ? sourceName : "");
        if (engine) assignScopeSource(engine->findModulatorIndex(sourceName, source ? &source->index : nullptr));
    }
    QV_FontControl::assignModSource(kind, sourceName, source);
}

// Puts the source into the first bound scope port that is still at 0. If none is free, it replaces
// the ports in turn. A negative index, such as from a failed lookup, changes nothing.
void QV_View_DataGraph::assignScopeSource(int index) {
    if (index < 0) return;
    float value = float(index);
    for (int port = kPortScopeSource1; port <= kPortScopeSource4; ++port) {
        if (!getParamInfo(port) || portValue(port) != 0.0f) continue;
        QV_STD::printMessage("v %f", double(value));
        ParameterValueSet(port, &value);
        // Filling a free port starts the turn again, so the next replacement begins at the first
        // port.
        scopeSourceCount = 0;
        return;
    }
    // Four tries cover each port once, so the loop ends even if none is bound. Once all four have
    // been filled here, a fifth source replaces the first port and a sixth the second.
    for (int tries = 0; tries < 4; ++tries) {
        const int port = kPortScopeSource1 + scopeSourceCount;
        scopeSourceCount = (scopeSourceCount + 1) % 4;
        if (!getParamInfo(port)) continue;
        ParameterValueSet(port, &value);
        return;
    }
}
