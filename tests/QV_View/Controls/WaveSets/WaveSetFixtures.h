#pragma once
// A headless editor for the wave-set editor and the wave-order strip: an engine double with a wave-set block, a
// wave-value block, a too small value block, the wave position and the mode; painting into the software context.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "QV_View/Controls/WaveSets/QV_View_MultiOrder.h"
#include "QV_View/Controls/WaveSets/QV_View_Multipoint.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace WaveSetFixtures {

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

// Menus are shown through the picking view manager: its `pick` chooses an entry by text, `texts()` lists them.
struct WaveSetEditor : TextControlFixtures::BasicTextEditor<WaveSetEngine, MenuPicking::PickingViewMan> {
    WaveSetEditor() : BasicTextEditor({0, 0, 1000, 600}) {}

    // A 210 x 110 editor: its plot rectangle is (5, 5, 200, 100), so a point (x, y) has its dot at
    // (5 + 200 x, 5 + 50 (y + 1)).
    QV_View_Multipoint* multipoint(const char* name = "wave set", const QV_Rect& bounds = {0, 0, 210, 110}) {
        auto* control = new QV_View_Multipoint(&host, bounds);
        control->setName(name);
        root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setEditMode(false);
        engine.waveSet() = control->waveSet;
        const int bound[4] = {kCurve, kTables, kSelect, kMode};
        for (int port = 0; port < 4; ++port) control->connectParameterPort(port, engine.getParameterInfo(bound[port], false));
        return control;
    }
    QV_View_MultiOrder* strip(const char* name = "order", const QV_Rect& bounds = {0, 200, 200, 16}) {
        auto* control = new QV_View_MultiOrder(&host, bounds);
        control->setName(name);
        root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setEditMode(false);
        return control;
    }
    // Takes the control out of the tree and deletes it, as the editor does.
    static void destroy(QV_ViewControl* control) {
        QV_Tree::unlink(control);
        delete control;
    }
};

// The screen position of a dot of the editor made by WaveSetEditor::multipoint.
inline vecT<float> dotAt(float x, float y) { return {5.0f + 200.0f * x, 5.0f + 50.0f * (y + 1.0f)}; }

inline void paint(QV_ViewControl& control, SoftwareContext& context, int scale = 1) {
    const QV_Rect b = control.getBounds();
    context.setScale(float(scale), (b.x + b.w) * float(scale), (b.y + b.h) * float(scale));
    context.setSize(int(b.x + b.w) * scale, int(b.y + b.h) * scale);
    control.draw(&context);
}

// Eight colours and 32 smooth points per wave on a sine, waves shifted against each other, at position 4.5.
inline void fillSmoothWaveSet(WaveSetEditor& editor, QV_View_Multipoint* mp) {
    for (int i = 0; i < 8; ++i) mp->setColour(editor.colour("c", 0x30507000u + uint32_t(i) * 0x18203000u + 0xFFu), i);
    for (int w = 0; w < 16; ++w)
        for (int i = 0; i < 32; ++i) {
            mp->waveSet.x[w][i] = float(i) / 32.0f;
            mp->waveSet.y[w][i] = 0.8f * std::sin(float(i + w) * 0.4f);
            mp->waveSet.inShape[w][i] = mp->waveSet.outShape[w][i] = 1.0f / 3.0f;
        }
    mp->waveSet.pointCount = 32;
    mp->wavePosition = 4.5f;
}

inline QV_MenuItemRecord menuItem(int item, int command = QV_View_Multipoint::kMenuCommand) {
    QV_MenuItemRecord record;
    record.id = (item << 16) | command;
    return record;
}

}  // namespace WaveSetFixtures
