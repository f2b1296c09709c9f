// The strip's list operations: new curves (empty, morphed between neighbours, duplicated, pasted) stored in the
// first free slot, deleting, spreading and reversing, and the cascades that push curves aside when one moves.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Paste.h"
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/SVG/UnoSpline_SVG.h"
#include "QV_View/SplineEditor/Selector/QV_View_UnoSplineSelect.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

// A cascade of pushes visits at most this many curves; two curves closer than one unit push each other until
// one of them stops at an end, which a step of 0.01 reaches after 10,000 visits.
constexpr int kSplineSelectCascadeLimit = 200000;

// The editor's clipboard as the curve paste reads it.
class SplineSelectPasteClipboard final : public UnoSpline::PasteClipboard {
public:
    explicit SplineSelectPasteClipboard(QV_Clipboard::Clipboard& clipboard) : clipboard_(clipboard) {}
    std::optional<std::string> getPath(int kind) const override {
        const auto path = clipboard_.getPath(QV_Clipboard::Type(kind));
        return path ? std::optional<std::string>(path->string()) : std::nullopt;
    }
    std::optional<std::string> getString(int kind) const override {
        return clipboard_.getString(QV_Clipboard::Type(kind));
    }
    std::optional<UnoSpline::Array> curveFromSVG(const std::string& svgText) const override {
        return UnoSpline::curveFromSVG(svgText);
    }

private:
    QV_Clipboard::Clipboard& clipboard_;
};

UnoSpline::Point splineSelectPoint(float x, float y, vecT<float> in, vecT<float> out, uint16_t flags, int index) {
    UnoSpline::Point point;
    point.XY = {x, y};
    point.IV = in;
    point.OV = out;
    point.flags = flags;
    point.indexUnsorted = int16_t(index);
    return point;
}

std::unique_ptr<UnoSpline::UNO_MorphLogic> splineSelectMorphLogic(int32_t type) {
    switch (type) {
        case 1:
            return std::make_unique<UnoSpline::PointByPoint_Morph>();
        case 2:
            return std::make_unique<UnoSpline::ClosestX_Morph>();
        case 3:
            return std::make_unique<UnoSpline::ClosestXY_Morph>();
        case 4:
            return std::make_unique<UnoSpline::PeaksAndValleys_Morph>();
        default:
            return std::make_unique<UnoSpline::Crossfade_Morph>();
    }
}

}  // namespace

UnoSpline::Array QV_View_UnoSplineSelect::defaultCurve(int32_t curveSetKind) {
    using namespace UnoSpline::PointFlag;
    UnoSpline::Array curve;
    if (curveSetKind == 1) {
        curve.count = 4;
        curve.Points[0] = splineSelectPoint(0, 0, {0.5f, 0.5f}, {0.15f, 0.47f}, noInHandle, 0);
        curve.Points[1] = splineSelectPoint(1, 1, {0.53f, 0.85f}, {0.02f, 0.79f}, 0, 1);
        curve.Points[2] = splineSelectPoint(3, 0.5f, {0.21f, 0.98f}, {0.1f, 0.57f}, 0, 2);
        curve.Points[3] = splineSelectPoint(4, 0, {0.43f, 0.9f}, {0.33f, 0.33f}, noOutHandle, 3);
        curve.loopStart = curve.loopEnd = 3.0f;
        curve.curveFlags = UnoSpline::CurveFlag::openCurve;
    } else {
        curve.count = 2;
        curve.Points[0] = splineSelectPoint(0, 1, {0.1f, 0.7f}, {0.5f, 0.5f}, noInHandle, 0);
        curve.Points[1] = splineSelectPoint(1, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, noOutHandle, 1);
    }
    return curve;
}

UnoSpline::Array QV_View_UnoSplineSelect::loadCurve(int slot) const {
    UnoSpline::Array curve;
    curve.count = 0;
    QV_ParameterInfo* parameter = const_cast<QV_View_UnoSplineSelect*>(this)->findCurveParameter(slot);
    QV_View_Interface* engine = controlHost().getViewInterface();
    // Only a parameter that holds a whole curve record is read.
    if (!parameter || !engine || !(parameter->maxValue >= float(sizeof curve))) return curve;
    if (const void* value = engine->getParameterValue(parameter->ParamID)) std::memcpy(&curve, value, sizeof curve);
    return curve;
}

void QV_View_UnoSplineSelect::insertCurve(int kind, int position) {
    const float p = float(position);
    UnoSpline::Array curve = defaultCurve(descriptor.curveKind);
    if (kind == kInsertPasted) {
        if (std::shared_ptr<QV::Paste::Session> session = controlHost().createPasteSession()) {
            SplineSelectPasteClipboard clipboard(*session->getClipboard());
            UnoSpline::pasteCurveText(clipboard, curve, nullptr);
        }
    } else if (kind == kInsertDuplicate) {
        if (selectedCurve >= 0) curve = loadCurve(selectedCurve);
    } else if (kind == kInsertMorphed) {
        int left = -1, right = -1;
        for (int i = 0; i < numCurves; ++i) {
            if (!(entries[i].flags & kActive)) continue;
            const float at = entries[i].position;
            if (at < p && (left < 0 || at >= entries[left].position)) left = i;
            if (at > p && (right < 0 || at <= entries[right].position)) right = i;
        }
        if (left < 0) {
            QV_STD::printMessage("right of all other curves");
            if (right >= 0)
                curve = loadCurve(right);
            else
                curve.count = 0;
        } else if (right < 0) {
            QV_STD::printMessage("left of all other curves");
            curve = loadCurve(left);
        } else {
            QV_STD::printMessage("between %d and %d", left, right);
            const UnoSpline::Array source = loadCurve(left);
            const UnoSpline::Array target = loadCurve(right);
            auto data = std::make_unique<UnoSpline::UNO_MorphLogic::morphData>();
            data->setCurves(source, target);
            // A type outside the five has no logic of its own: the plain crossfade stands in.
            if (source.MorphType < 0 || source.MorphType > 4)
                QV_STD::printMessage("unknown MorphLogic %d", source.MorphType);
            const std::unique_ptr<UnoSpline::UNO_MorphLogic> logic = splineSelectMorphLogic(source.MorphType);
            const float t = (p - entries[left].position) / (entries[right].position - entries[left].position);
            logic->set(data.get());
            logic->createInterconnections();
            logic->morphEased(curve, t);
            logic->getLoopRegion(t, curve.loopStart, curve.loopEnd);
        }
    }
    if (descriptor.curveKind == 1)
        curve.curveFlags |= UnoSpline::CurveFlag::openCurve;
    else
        curve.curveFlags &= ~UnoSpline::CurveFlag::openCurve;
    UnoSpline::removeBadPoints(curve);

    int slot = 0;
    while (slot < numCurves && (entries[slot].flags & kActive)) ++slot;
    if (slot >= numCurves) return;
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (QV_ParameterInfo* parameter = findCurveParameter(slot); parameter && engine) {
        QV_STD::printMessage("Storing curve %s with so many points: %d", parameter->longName, curve.count);
        engine->view_setParameter(parameter->ParamID, &curve);
    }
    entries[slot].flags |= kActive;
    entries[slot].position = p;
    selectCurve(slot);
    sendPositions();
    redraw();
}

void QV_View_UnoSplineSelect::deleteCurve(int slot) {
    if (slot < 0 || slot >= numCurves || countActive() < 3) return;
    entries[slot].flags &= ~kActive;
    if (slot == selectedCurve) clearSelection();
    sendPositions();
    redraw();
}

void QV_View_UnoSplineSelect::distributeEvenly() {
    const std::vector<int> sorted = getSortedActiveCurves();
    if (sorted.size() < 2) return;
    const float step = 100.0f / float(sorted.size() - 1);
    float position = 0.0f;
    for (const int slot : sorted) {
        entries[slot].position = position;
        position += step;
    }
    sendPositions();
    redraw();
}

void QV_View_UnoSplineSelect::reverseOrder() {
    for (int i = 0; i < numCurves; ++i)
        if (entries[i].flags & kActive) entries[i].position = 100.0f - entries[i].position;
    sendPositions();
    redraw();
}

namespace {

// The push cascade without recursion: each frame is one curve that was moved (to q, clamped) and still has to
// push the curves within one unit of it, in slot order, each as soon as it is found, as the nested calls would.
// `next` gives where a pushed curve goes: from the pushing curve's place (a drag) or from its own (a key). With
// `once` a curve moves at most once: curves moved by the same amount keep their distance, so two closer than one
// unit would otherwise push each other on until both stop at the end of the axis.
template <typename Next>
void splineSelectCascade(QV_CurvePosition* entries, int numCurves, int first, float q, bool once, Next next) {
    struct Frame {
        int slot;
        bool pushes;
        int from;
    };
    std::vector<Frame> frames;
    bool moved[QV_View_UnoSplineSelect::kMaxCurves] = {};
    auto place = [&](int slot, float to) {
        moved[slot] = true;
        entries[slot].position = std::clamp(to, 0.0f, 100.0f);
        frames.push_back({slot, to >= 0.0f && to <= 100.0f, 0});
    };
    place(first, q);
    int visits = 0;
    while (!frames.empty()) {
        Frame& frame = frames.back();
        int touched = -1;
        for (int d = frame.pushes ? frame.from : numCurves; d < numCurves; ++d) {
            if (d == frame.slot || !(entries[d].flags & QV_CurvePosition::kActive) || (once && moved[d])) continue;
            if (std::fabs(entries[d].position - entries[frame.slot].position) < 1.0f) {
                touched = d;
                break;
            }
        }
        if (touched < 0) {
            frames.pop_back();
            continue;
        }
        frame.from = touched + 1;
        if (++visits > kSplineSelectCascadeLimit) {
            QV_STD::printMessage("QV_View_UnoSplineSelect: push cascade stopped after %d moves", visits - 1);
            return;
        }
        const float to = next(frame.slot, touched);
        place(touched, to);
    }
}

}  // namespace

void QV_View_UnoSplineSelect::pushOnDrag(int slot, float q, float step) {
    if (slot < 0 || slot >= numCurves) return;
    splineSelectCascade(entries, numCurves, slot, q, false,
                        [&](int pusher, int) { return entries[pusher].position + step; });
}

void QV_View_UnoSplineSelect::moveCurveBy(int slot, float delta) {
    if (slot < 0 || slot >= numCurves) return;
    splineSelectCascade(entries, numCurves, slot, entries[slot].position + delta, true,
                        [&](int, int pushed) { return entries[pushed].position + delta; });
    sendPositions();
    showPosition(slot);
}
