#pragma once
// A curve selector strip over a test engine: an oscillator publishing its descriptor "CurveMD" and its curve
// morph "Morph", a curve-set module "O1Geo1" with the curve-position list "CrvPos" and the curves "Curve1" ...,
// all with the styles the real modules declare. Without the test framework, so that benchmarks use it too.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "ObjectLibrary/Modulators/QV_ModuleDescriptor.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/SplineEditor/Selector/QV_View_UnoSplineSelect.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"

namespace SelectorFixtures {

constexpr int32_t kPositionStyle = 2564;
constexpr int32_t kCurveStyle = 516;

inline void copyField(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    std::memcpy(field, text, std::min(size, std::strlen(text)));
}

inline QV_ModuleDescriptor descriptor(int32_t curveKind = 0, const char* format = "Curve%d") {
    QV_ModuleDescriptor made;
    made.numCurves = 8;
    copyField(made.ownerName, 8, "OSC1");
    copyField(made.curveSetName, 8, "O1Geo1");
    copyField(made.curveNamePattern, 32, format);
    copyField(made.positionsName, 8, "CrvPos");
    made.curveKind = curveKind;
    return made;
}

// A curve of two points at the given heights.
inline UnoSpline::Array line(float from, float to) {
    UnoSpline::Array curve;
    curve.count = 2;
    curve.Points[0].XY = {0.0f, from};
    curve.Points[1].XY = {1.0f, to};
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[1].flags = UnoSpline::PointFlag::noOutHandle;
    curve.Points[1].indexUnsorted = 1;
    return curve;
}

// A smooth wave of n points with curved segments, shifted by phase.
inline UnoSpline::Array wave(int n, float phase) {
    UnoSpline::Array curve;
    curve.count = n;
    for (int i = 0; i < n; ++i) {
        const float x = float(i) / float(n - 1);
        curve.Points[i].XY = {x, 0.5f + 0.4f * std::sin(6.2831853f * x + phase)};
        curve.Points[i].IV = {0.6f, 0.9f};
        curve.Points[i].OV = {0.4f, 0.1f};
        curve.Points[i].indexUnsorted = int16_t(i);
    }
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[n - 1].flags = UnoSpline::PointFlag::noOutHandle;
    return curve;
}

class SelectorEngine : public ViewInterfaceFixture::TableInterface {
public:
    explicit SelectorEngine(int curves = 8) {
        const int osc = addModule({"OSC1"}, "Oscillator 1");
        descriptorId = add(osc, {"CurveMD"}, QV_ParamStyle::k_binary, 0, float(sizeof(QV_ModuleDescriptor))).ParamID;
        morphId = add(osc, {"Morph"}, QV_ParamStyle::k_float, 0, 100, "Curve Morph").ParamID;
        const int set = addModule({"O1Geo1"}, "Geometry 1");
        positionsId = add(set, {"CrvPos"}, kPositionStyle, 0, float(curves * 8), "Curve Positions").ParamID;
        for (int c = 0; c < curves; ++c) {
            char name[16], longName[24];
            std::snprintf(name, sizeof name, "Curve%d", c + 1);
            std::snprintf(longName, sizeof longName, "Curve %d", c + 1);
            curveIds.push_back(add(set, {name}, kCurveStyle, 0, float(sizeof(UnoSpline::Array)), longName).ParamID);
        }
        publishModules();
        store(descriptorId, descriptor());
        for (int c = 0; c < curves; ++c) store(curveIds[size_t(c)], line(0.1f * float(c), 1.0f));
        setPositions({0, 100});
    }
    template <typename T>
    void store(int id, const T& value) {
        std::memcpy(texts[size_t(id)].data(), &value, sizeof value);
    }
    template <typename T>
    T stored(int id) const {
        T value;
        std::memcpy(&value, texts[size_t(id)].data(), sizeof value);
        return value;
    }
    // The list as the engine holds it: the given positions active, `selected` flagged.
    void setPositions(std::vector<float> at, int selected = -1) {
        std::vector<QV_CurvePosition> records(texts[size_t(positionsId)].size() / 8);
        for (size_t i = 0; i < at.size() && i < records.size(); ++i)
            records[i] = {at[i], QV_CurvePosition::kActive | (int(i) == selected ? 0x2 : 0)};
        std::memcpy(texts[size_t(positionsId)].data(), records.data(), records.size() * 8);
    }
    std::vector<QV_CurvePosition> positions() const {
        std::vector<QV_CurvePosition> records(texts[size_t(positionsId)].size() / 8);
        std::memcpy(records.data(), texts[size_t(positionsId)].data(), records.size() * 8);
        return records;
    }
    // How many values the strip sent to the parameter.
    size_t sentTo(int id) const {
        size_t n = 0;
        for (const auto& [index, count] : sends)
            if (index == id) n += size_t(count);
        return n;
    }
    void view_setParameter(int index, const void* value) override {
        ++sends[index];
        TableInterface::view_setParameter(index, value);
    }

    int descriptorId = 0, morphId = 0, positionsId = 0;
    std::vector<int> curveIds;
    std::map<int, int> sends;
};

// The oscillator's set of 16 curves.
struct SixteenCurveEngine : SelectorEngine {
    SixteenCurveEngine() : SelectorEngine(16) {}
};

// The strip made by its type name in a 600 x 140 rectangle and bound as a script binds it (ports 0, 1 and 3).
template <typename Engine, typename ViewMan>
struct BasicSelectorEditor {
    Engine engine;
    ViewMan host{&engine};
    QV_ViewControl* root = nullptr;
    std::vector<std::unique_ptr<QV_Colour>> colours;

    explicit BasicSelectorEditor(bool bind = true, const QV_Rect& bounds = {0, 0, 600, 140}) {
        host.registerControlTypes();
        root = new ControlFixtures::TableControl(&host, {0, 0, 800, 400});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host.registerControl(root, nullptr);
        host.setRootControl(root);
        QV_Rect placed = bounds;
        strip = dynamic_cast<QV_View_UnoSplineSelect*>(host.createControl("UnoSplineSelect", &placed));
        root->addControl(strip, QV_ViewControl::kAllLayers, false);
        strip->setBounds(bounds);
        strip->setVisible(true, QV_ViewControl::kAllLayers, false);
        strip->setEditMode(false);
        if (bind) this->bind();
    }
    QV_Colour* colour(const char* name, uint32_t rgba) {
        colours.push_back(std::make_unique<QV_Colour>(&host, name, rgba));
        return colours.back().get();
    }
    void bind() {
        strip->connectParameterPort(0, engine.getParameterInfo(engine.descriptorId, false));
        strip->connectParameterPort(1, engine.getParameterInfo(engine.positionsId, false));
        strip->connectParameterPort(3, engine.getParameterInfo(engine.morphId, false));
    }
    // The list as the engine delivers it.
    void deliver(std::vector<float> at, int selected = -1) {
        engine.setPositions(std::move(at), selected);
        strip->setParameterValue(1, engine.getParameterValue(engine.positionsId));
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) strip->timer();
    }
    // Every preview fetched and every rectangle at its place.
    void settle() {
        strip->layout();
        ticks(6 * strip->numCurves + 40);
        strip->layout();
        for (int i = 0; i < QV_View_UnoSplineSelect::kMaxCurves; ++i) {
            strip->previewRects[i].x = strip->targetX[i];
            strip->previewRects[i].w = strip->targetWidth[i];
        }
    }
    // A point on the selection line at the position (a fraction above the whole number, so that it truncates to
    // it), `dy` below the line.
    vecT<float> onLine(float position, float dy = 0.0f) const {
        const float length = strip->lineEnd.x - strip->lineStart.x;
        return {strip->lineStart.x + (position + 0.2f) * length / 100.0f, strip->lineStart.y + dy};
    }
    vecT<float> previewCentre(int slot) const {
        const QV_Rect& r = strip->previewRects[slot];
        return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    }
    // The context menu at the point with the entry of that text chosen.
    void menu(vecT<float> point, const char* entry) {
        host.pick = entry;
        strip->mouseDown(point, 2);
    }
    std::vector<float> positionsOf(std::vector<int> slots) const {
        std::vector<float> out;
        for (int s : slots) out.push_back(strip->entries[s].position);
        return out;
    }

    QV_View_UnoSplineSelect* strip = nullptr;
};

}  // namespace SelectorFixtures
