#pragma once
// Curves of the ordered-spline container written as spans, and a headless editor with an engine of two binary
// parameters (the graph record and a block of the wrong size) for the wave editor and the modulation graph view.
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "QV_View/Controls/WaveEditors/QV_SplineContainer.h"
#include "QV_View/Controls/WaveEditors/QV_SplineWaveEditor.h"
#include "QV_View/Controls/WaveEditors/QV_View_ModGraphView.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"

namespace WaveEditorFixtures {

using OrderedSpline::SplineContainer;
using OrderedSpline::SplineSegment;
using Span = std::pair<float, float>;

// The x spans of a curve's records, in order.
inline std::vector<Span> spans(const SplineContainer& c, int curve = 0) {
    std::vector<Span> out;
    const int first = c.getCurve(curve);
    for (int i = first; i < first + c.getNumSegments(curve); ++i) out.emplace_back(c.segments[i].x0, c.segments[i].x3);
    return out;
}

inline bool sameRecords(const SplineContainer& a, const SplineContainer& b) {
    if (a.maxSegments != b.maxSegments) return false;
    for (int i = 0; i < SplineContainer::kMaxSegments; ++i)
        if (!(a.segments[i] == b.segments[i])) return false;
    return true;
}

// A record of the given type between two points with handles on the chord's thirds.
inline SplineSegment record(float x0, float y0, float x3, float y3, uint8_t type = SplineSegment::kStraight) {
    SplineSegment s;
    s.x0 = x0, s.y0 = y0, s.x3 = x3, s.y3 = y3;
    s.x1 = x0 + (x3 - x0) / 3.0f, s.y1 = y0 + (y3 - y0) / 3.0f;
    s.x2 = x3 - (x3 - x0) / 3.0f, s.y2 = y3 - (y3 - y0) / 3.0f;
    s.flags = type;
    return s;
}

// Replaces the curves of a container by one curve through the points (x, y), straight records.
inline void setCurve(SplineContainer& c, const std::vector<std::pair<float, float>>& points,
                     uint8_t type = SplineSegment::kStraight) {
    c = SplineContainer();
    std::vector<SplineSegment> records;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        records.push_back(record(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second, type));
    c.insertCurve(0, records.data(), int(records.size()));
}

// Selects point p of curve 0 with both mirror bits.
inline void selectPoint(SplineContainer& c, int p) {
    const int n = c.getNumSegments(0);
    if (p > 0) c.segments[p - 1].selection |= SplineSegment::kEndSelected;
    if (p < n) c.segments[p].selection |= SplineSegment::kStartSelected;
}

enum Parameter : int { kGraphRecord, kSmallBlock };

struct Engine : ViewInterfaceFixture::TableInterface {
    Engine() {
        const int module = addModule({"Mods"}, "Modulation");
        add(module, {"Graph"}, QV_ParamStyle::k_binary, 0, float(sizeof(ModGraphRecord)), "Graph Record");
        add(module, {"Small"}, QV_ParamStyle::k_binary, 0, 2048, "Small Block");
        publishModules();
    }
    ModGraphRecord& graph() { return *reinterpret_cast<ModGraphRecord*>(texts[kGraphRecord].data()); }
};

// Controls live in a visible root of the editor, which owns them.
struct Editor {
    Editor() : host(&engine) {
        host.root = new ViewInterfaceFixture::PortControl(&host, "root", {0, 0, 1000, 600});
        host.setRootControl(host.root);
        host.root->setVisible(true, QV_ViewControl::kAllLayers, false);
    }
    ~Editor() { host.setRootControl(nullptr); }
    template <class Control>
    Control* make(const QV_Rect& bounds) {
        auto* control = new Control(&host, bounds);
        host.root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setEditMode(false);
        return control;
    }
    QV_Colour* colour(uint32_t rgba) { return colours.emplace_back(std::make_unique<QV_Colour>(nullptr, "c", rgba)).get(); }

    Engine engine;
    std::vector<std::unique_ptr<QV_Colour>> colours;
    ViewInterfaceFixture::RecordingViewMan host;
};

// Six cells: 0 feeds 2 and 3, 1 feeds 4, 4 feeds 0 and 5 feeds 1 (upwards), 2 feeds itself; ids run backwards.
inline void sixCells(ModGraphRecord& r) {
    std::memset(&r, 0, sizeof r);
    r.count = 6;
    const char* names[6] = {"LFO 1", "Env 2", "Cutoff", "Resonance", "Pitch", "Mod Wheel"};
    for (int i = 0; i < 6; ++i) {
        std::strncpy(r.cells[i].name, names[i], 31);
        r.cells[i].id = 5 - i;
    }
    auto feeds = [&r](int from, int to) { r.cells[from].mask |= uint64_t(1) << (5 - to); };
    feeds(0, 2);
    feeds(0, 3);
    feeds(1, 4);
    feeds(4, 0);
    feeds(5, 1);
    feeds(2, 2);
}

}  // namespace WaveEditorFixtures
