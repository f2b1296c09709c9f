#pragma once
// A headless editor for the wave-set editor and the wave-order strip: an engine double with a wave-set block, a
// wave-value block, a too small value block, the wave position and the mode; painting into the software context.
#include <cstring>
#include <memory>
#include <vector>

#include "QV_View/Controls/WaveSets/QV_View_MultiOrder.h"
#include "QV_View/Controls/WaveSets/QV_View_Multipoint.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace WaveSetFixtures {

using ViewInterfaceFixture::PortControl;

enum Parameter : int { kCurve, kTables, kSmallTables, kSelect, kMode };

struct WaveSetEngine : ViewInterfaceFixture::TableInterface {
    WaveSetEngine() {
        const int module = addModule({"WSET"}, "Wave Set");
        add(module, {"Curve"}, 0x204, 0, float(sizeof(QV_WaveSetBlock)));
        add(module, {"Tables"}, 0x404, 0, float(sizeof(QV_WaveValueBlock)));
        add(module, {"Small"}, 0x404, 0, 4000);
        add(module, {"Select"}, QV_ParamStyle::k_float, 0, 15);
        add(module, {"Mode"}, QV_ParamStyle::k_integer, 0, 3);
        publishModules();
    }
    QV_WaveSetBlock& waveSet() { return *reinterpret_cast<QV_WaveSetBlock*>(texts[kCurve].data()); }
    QV_WaveValueBlock& waveValues() { return *reinterpret_cast<QV_WaveValueBlock*>(texts[kTables].data()); }
};

struct WaveSetEditor {
    WaveSetEditor() : viewMan(&engine) {
        viewMan.root = new PortControl(&viewMan, "root", {0, 0, 1000, 600});
        viewMan.setRootControl(viewMan.root);
        viewMan.root->setVisible(true, QV_ViewControl::kAllLayers, false);
    }
    ~WaveSetEditor() { viewMan.setRootControl(nullptr); }

    // A 210 x 110 editor: its plot rectangle is (5, 5, 200, 100), so a point (x, y) has its dot at
    // (5 + 200 x, 5 + 50 (y + 1)).
    QV_View_Multipoint* multipoint(const char* name = "wave set", const QV_Rect& bounds = {0, 0, 210, 110}) {
        auto* control = new QV_View_Multipoint(&viewMan, bounds);
        control->setName(name);
        viewMan.root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setEditMode(false);
        engine.waveSet() = control->waveSet;
        const int bound[4] = {kCurve, kTables, kSelect, kMode};
        for (int port = 0; port < 4; ++port) control->connectParameterPort(port, engine.getParameterInfo(bound[port], false));
        return control;
    }
    QV_View_MultiOrder* strip(const char* name = "order", const QV_Rect& bounds = {0, 200, 200, 16}) {
        auto* control = new QV_View_MultiOrder(&viewMan, bounds);
        control->setName(name);
        viewMan.root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setEditMode(false);
        return control;
    }
    QV_Colour* colour(const char* name, uint32_t rgba) {
        return colours.emplace_back(std::make_unique<QV_Colour>(nullptr, name, rgba)).get();
    }

    WaveSetEngine engine;
    std::vector<std::unique_ptr<QV_Colour>> colours;
    ViewInterfaceFixture::RecordingViewMan viewMan;
};

// The screen position of a dot of the editor made by WaveSetEditor::multipoint.
inline vecT<float> dotAt(float x, float y) { return {5.0f + 200.0f * x, 5.0f + 50.0f * (y + 1.0f)}; }

inline void paint(QV_ViewControl& control, SoftwareContext& context, int scale = 1) {
    const QV_Rect b = control.getBounds();
    context.setScale(float(scale), (b.x + b.w) * float(scale), (b.y + b.h) * float(scale));
    context.setSize(int(b.x + b.w) * scale, int(b.y + b.h) * scale);
    control.draw(&context);
}

inline QV_MenuItemRecord menuItem(int item, int command = QV_View_Multipoint::kMenuCommand) {
    QV_MenuItemRecord record;
    record.id = (item << 16) | command;
    return record;
}

}  // namespace WaveSetFixtures
