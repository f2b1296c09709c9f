#pragma once
// What the modulation tests of the product's editor share: showing a page by its tab and dragging a source from
// its assigner onto a control, as a user's mouse does.
#include <cstdio>
#include <string>

#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "product_editor/ProductEditorRig.h"

namespace ModRouting {

inline bool showPage(const EditorHarness::Harness& harness, const char* page) {
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(ProductEditor::controlNamed(harness, "PageTabs"));
    return tabs && tabs->selectLayerByName(page);
}

inline vecT<float> centreOf(const QV_ViewControl& control) {
    const QV_Rect& r = control.getBounds();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// Press on the assigner, drag over half the way and onto the control, release there. Empty when the script ran.
inline std::string dragSourceOnto(EditorHarness::Harness& harness, const QV_ViewControl& assigner,
                                  const QV_ViewControl& target) {
    const vecT<float> from = centreOf(assigner), to = centreOf(target);
    char script[256];
    std::snprintf(script, sizeof script, "press %g %g\ndrag %g %g\ndrag %g %g\nrelease %g %g\ntick 2\n", double(from.x),
                  double(from.y), double(from.x + to.x) / 2, double(from.y + to.y) / 2, double(to.x), double(to.y),
                  double(to.x), double(to.y));
    return harness.run(script);
}

// Rows that joined a rack slide in on the view timer's ticks: the harness's clock moves past an animation's
// length, and one tick more runs the completions.
inline void settleAnimations(EditorHarness::Harness& harness) {
    harness.tick(ProductEditor::ticksSpanning(harness, double(QV::Animation::kDurationMs)) + 1);
}


// A user drags two sources (an LFO, then an envelope) from the OSC page onto the oscillator's pitch knob; answers
// what went wrong, or "" when both routed.
inline std::string routeTwoSourcesToPitch(EditorHarness::Harness& harness) {
    if (!showPage(harness, "OSC")) return "no OSC page";
    harness.tick(2);
    QV_ViewControl* pitch = ProductEditor::controlNamed(harness, "OscPitch");
    if (!pitch) return "no OscPitch";
    for (const char* source : {"OscLFO1Assigner", "OscEnv1Assigner"}) {
        QV_ViewControl* assigner = ProductEditor::controlNamed(harness, source);
        if (!assigner) return std::string("no ") + source;
        const std::string failed = dragSourceOnto(harness, *assigner, *pitch);
        if (!failed.empty()) return std::string(source) + ": " + failed;
    }
    return "";
}

}  // namespace ModRouting
