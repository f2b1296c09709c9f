#pragma once
// What the modulation tests of the product's editor share: showing a page by its tab and dragging a source from
// its assigner onto a control, as a user's mouse does.
#include <cstdio>
#include <string>

#include "QV_View/Animation/QV_Animation.h"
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

// The view timer does not move the editor's animations on: rows that joined a rack are put where they go.
inline void settleAnimations(EditorHarness::Harness& harness) {
    if (QV::Animation::Manager* animations = harness.viewMan()->getAnimationManager()) animations->finishAll();
    harness.tick(1);
}

}  // namespace ModRouting
