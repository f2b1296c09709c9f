#pragma once
// A pane with an offscreen context of its own, a view manager that knows colours by name, and a test picture.
#include <map>
#include <memory>
#include <string>

#include "tests/QV_View/Drawing/PixelFixtures.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"

class FilterViewMan : public ViewManStandIn {
public:
    QV_Colour* findColour(const char* name) override {
        auto found = colours.find(name ? name : "");
        return found == colours.end() ? nullptr : found->second.get();
    }
    QV_Colour* add(const char* name, uint32_t rgba) {
        colours[name] = std::make_unique<QV_Colour>(nullptr, name, rgba);
        return colours[name].get();
    }
    std::map<std::string, std::unique_ptr<QV_Colour>> colours;
};

class FilterPane : public QV_ViewControl {
public:
    FilterPane(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {}
    QV_Context* getOffscreenContext() override { return &offscreen; }
    SoftwareContext offscreen;
};

// The context a redraw pass hands over when it is not the pane's own: it has no pixels, so filters take the
// pane's offscreen context.
inline QV_Context* screenContext() {
    static SoftwareContext screen;
    return &screen;
}

// What the editor does for a built tree outside edit mode: shows it and ends edit mode for the subtree.
inline void goLive(QV_ViewControl& pane) {
    pane.setVisible(true, QV_ViewControl::kAllLayers, false);
    pane.setEditMode(false);
}

// Shapes on a transparent ground: an opaque square, a half-covered disc and a soft-edged bar, drawn at the
// scale over a pane of w x h view units.
inline void drawTestPicture(SoftwareContext& c, int w, int h, int scale) {
    c.setScale(float(scale), float(w * scale), float(h * scale));
    c.setSize(w * scale, h * scale);
    c.clear();
    c.setColour(0x3366CCFFu);
    c.fillRect({6, 6, 20, 20});
    c.setColour(0xE0702080u);
    c.fillCircle({40, 18}, 10.5f);
    c.setColour(0x20A060FFu);
    c.fillRect({10.5f, 32.25f, 40, 6.5f});
}
