#pragma once
// The curve helpers of SplineCurves.h and a headless editor with an engine of two binary parameters (the graph
// record and a block of the wrong size) for the wave editor and the modulation graph view.
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "QV_View/Controls/WaveEditors/QV_SplineWaveEditor.h"
#include "QV_View/Controls/WaveEditors/QV_View_ModGraphView.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/QV_View/Controls/WaveEditors/SplineCurves.h"

namespace WaveEditorFixtures {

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
