#pragma once
// Synthetic engine records for the graphics plotter and the multi data graph (no editor uses either yet): a scene
// record, a series record with its series and points laid out by offsets, and an editor whose offscreen contexts
// are software contexts.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/DataGraph/QV_View_GraphicsPlotter.h"
#include "QV_View/DataGraph/QV_View_MultiDataGraph.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace SceneGraphFixtures {

enum Parameter : int { kScene, kSeries, kConfig, kUpdate, kBlur };
// Room for the header, 64 series and 8192 points.
constexpr int kSeriesBytes = 1024 + 8192 * 8;
constexpr size_t kMaxWrittenPoints = 8192;

struct GraphEngine : ViewInterfaceFixture::TableInterface {
    GraphEngine() {
        const int module = addModule({"GRPH"}, "Graphs");
        add(module, {"Scene"}, QV_ParamStyle::k_binary, 0, 329);
        add(module, {"Series"}, QV_ParamStyle::k_binary, 0, float(kSeriesBytes));
        add(module, {"Config"}, QV_ParamStyle::k_binary, 0, 24);
        add(module, {"Update"}, QV_ParamStyle::k_meter, 0, 1);
        add(module, {"Blur"}, QV_ParamStyle::k_float, 0, 100);
        publishModules();
    }
    QV_SceneRecord& scene() { return *reinterpret_cast<QV_SceneRecord*>(texts[kScene].data()); }
    uint8_t* series() { return reinterpret_cast<uint8_t*>(texts[kSeries].data()); }
};

// A series record: header, then the series at 128 + 64 i, their points from 1024 on.
class SeriesWriter {
public:
    explicit SeriesWriter(uint8_t* record) : record_(record) {
        std::memset(record_, 0, kSeriesBytes);
        put<uint64_t>(16, 128);
        put<uint64_t>(24, 64);
    }
    template <typename T>
    void put(size_t offset, T value) {
        std::memcpy(record_ + offset, &value, sizeof value);
    }
    void axes(float yMin, float yMax, float xMin, float xMax, bool xLog = false, bool yLog = false) {
        put(32, yMin);
        put(36, yMax);
        put(40, xMin);
        put(44, xMax);
        put<int32_t>(48, xLog);
        put<int32_t>(52, yLog);
        put<uint8_t>(56, 1);
    }
    void version(uint32_t v) {
        put<uint8_t>(60, 1);
        put(64, v);
    }
    // Appends a series of the points; returns its index, -1 when the record has no room for it.
    int add(const std::vector<std::pair<float, float>>& points, uint32_t colour, uint32_t style, bool enabled = true) {
        if (count_ >= 64 || pointsUsed_ + points.size() > kMaxWrittenPoints) return -1;
        const int index = count_++;
        put<uint32_t>(8, uint32_t(count_));
        const size_t base = 128 + 64 * size_t(index);
        put<uint64_t>(base + 8, uint64_t(1024 + pointsUsed_ * 8 - base));
        put<uint32_t>(base + 20, uint32_t(points.size()));
        put<uint8_t>(base + 24, enabled ? 1 : 0);
        put<uint32_t>(base + 28, colour);
        put<uint32_t>(base + 32, style);
        for (const auto& [x, y] : points) {
            put(1024 + pointsUsed_ * 8, x);
            put(1024 + pointsUsed_ * 8 + 4, y);
            ++pointsUsed_;
        }
        return index;
    }

private:
    uint8_t* record_;
    int count_ = 0;
    size_t pointsUsed_ = 0;
};

// Offscreen contexts are software contexts; menus and preferences as the picking editor keeps them.
class GraphViewMan : public MenuPicking::PickingViewMan {
public:
    using PickingViewMan::PickingViewMan;
    QV_Context* createDrawContext(QV_Rect* size) override {
        auto* context = new SoftwareContext;
        if (size) context->setSize(int(size->w), int(size->h));
        return context;
    }
};

struct GraphEditor : TextControlFixtures::BasicTextEditor<GraphEngine, GraphViewMan> {
    GraphEditor() : BasicTextEditor({0, 0, 1000, 600}) {}

    template <typename Control>
    Control* add(const QV_Rect& bounds) {
        auto* control = new Control(&host, bounds);
        root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setEditMode(false);
        return control;
    }
    void bind(QV_ViewControl* control, int port, int parameter) {
        control->connectParameterPort(port, engine.getParameterInfo(parameter, false));
    }
};

inline void paintControl(QV_ViewControl& control, SoftwareContext& context, int scale = 1) {
    const QV_Rect b = control.getBounds();
    context.setScale(float(scale), (b.x + b.w) * float(scale), (b.y + b.h) * float(scale));
    context.setSize(int(b.x + b.w) * scale, int(b.y + b.h) * scale);
    control.draw(&context);
}

}  // namespace SceneGraphFixtures
