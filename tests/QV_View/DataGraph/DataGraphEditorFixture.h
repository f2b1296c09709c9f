#pragma once
// A data graph on an editor whose offscreen contexts are real pixel contexts, with the value, meter, text and
// scope-source parameters the refresh and interaction need, and a graph that counts its redraws.
#include <cstring>
#include <memory>
#include <string>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "tests/QV_View/DataGraph/DataGraphFixtures.h"

namespace DataGraphEditorFixture {

using namespace DataGraphFixture;
using DG = QV_View_DataGraph;

class PixelViewMan : public ViewInterfaceFixture::RecordingViewMan {
public:
    using RecordingViewMan::RecordingViewMan;
    QV_Context* createDrawContext(QV_Rect* size) override {
        ++contextsMade;
        return new QV_CG_Context(size ? int(size->w) : 0, size ? int(size->h) : 0);
    }
    // Drops and preset work are blocked while the preset database is not ready.
    bool presetListDatabaseReady(ModulePresetList*) override { return databaseReady; }
    int contextsMade = 0;
    bool databaseReady = true;
};

// Fills what it is painted into with one colour.
class FlatGraphic : public QV_Graphic {
public:
    FlatGraphic(QV_ViewMan* host, uint32_t rgba) : QV_Graphic(host, 0), rgba_(rgba) {
        width_ = 10;
        height_ = 10;
    }
    const char* getTypeName() const override { return "flat"; }
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float) override {
        context->setColour(rgba_);
        context->fillRect(*rect);
    }

private:
    uint32_t rgba_;
};

class CountingGraph : public DG {
public:
    using DG::DG;
    void redraw() override {
        ++redraws;
        DG::redraw();
    }
    int redraws = 0;
};

// Indexes of the parameters added after the shared rig's.
enum Extra : int {
    kDoUpdate = kShortPlot + 1,
    kMeter,
    kBlur,
    kWheel,
    kSamplePath,
    kSource1,  // four scope-source selectors, 0 to 20
};

struct EditorRig : Rig {
    EditorRig() {
        const int module = 0;
        engine.add(module, {"Upd"}, 3, 0, 1, "Do Update");
        engine.add(module, {"Mtr"}, 3, 0, 1, "Meter");
        engine.add(module, {"Blr"}, 1, 0, 100, "Blur");
        engine.add(module, {"Whl"}, 1, 0, 10, "Wheel");
        engine.add(module, {"Smp"}, 1540, 0, 1540, "Sample");
        for (const char* name : {"S1", "S2", "S3", "S4"}) engine.add(module, {name}, 0, 0, 20, name);
        host = std::make_unique<PixelViewMan>(&engine);
        QV_ProcessDescription description;
        std::strncpy(description.sub, "Pindra3", sizeof description.sub - 1);
        host->setProcessDescription(&description);
    }
    PixelViewMan& pixels() { return static_cast<PixelViewMan&>(*host); }
    std::unique_ptr<CountingGraph> counting(const QV_Rect& bounds = {0, 0, 100, 60}) {
        return std::make_unique<CountingGraph>(host.get(), bounds);
    }
    void setValue(int index, float v) { engine.values[size_t(index)] = v; }
    // The shared graph mode and its stored preference, as the menu leaves them.
    void useMode(int32_t mode) {
        static const char* const names[] = {"eco", "fast", "glow", "fire", "wind"};
        DG::graphMode() = mode;
        host->setPreferenceValue("DataGraph", "Graph Mode", names[mode], 0, 1, false);
    }
};

// A record of one graph whose samples follow f, each at zero line 0.5.
inline GraphRecord plot(float (*f)(int k, int n), int samples = 64) {
    GraphRecord record(1, samples);
    record.fill(0, f);
    return record;
}

}  // namespace DataGraphEditorFixture
