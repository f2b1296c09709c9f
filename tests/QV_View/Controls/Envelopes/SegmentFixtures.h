#pragma once
// A headless editor for the segment envelope and the segment selector: an engine double with a 904-byte envelope
// parameter, a too small block, four row masks and four meters; controls that stand for the shape and row buttons;
// and painting into the software context.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "QV_View/Controls/Envelopes/QV_View_SegmentEnvelope.h"
#include "QV_View/Controls/Envelopes/QV_View_SegmentSelector.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace SegmentFixtures {

using ViewInterfaceFixture::PortControl;

enum Parameter : int { kEnvelope, kSmallBlock, kSelectA, kMeterA = kSelectA + 4 };

struct SegmentEngine : ViewInterfaceFixture::TableInterface {
    SegmentEngine() {
        const int module = addModule({"MSEG"}, "Segment Envelope");
        add(module, {"Env"}, QV_ParamStyle::k_binary, 0, float(sizeof(QV_SegmentEnvelopeRecord)));
        add(module, {"Small"}, QV_ParamStyle::k_binary, 0, 100);
        for (const char* name : {"SelA", "SelB", "SelC", "SelD"}) add(module, {name}, QV_ParamStyle::k_integer, 0, 255);
        for (const char* name : {"MetA", "MetB", "MetC", "MetD"}) add(module, {name}, QV_ParamStyle::k_meter, 0, 8);
        publishModules();
        engineRecord().setInitialValues();
    }
    QV_SegmentEnvelopeRecord& engineRecord() {
        return *reinterpret_cast<QV_SegmentEnvelopeRecord*>(texts[kEnvelope].data());
    }
};

struct SegmentEditor {
    SegmentEditor() : host(&engine) {
        host.root = new PortControl(&host, "root", {0, 0, 1000, 600});
        host.setRootControl(host.root);
        host.root->setVisible(true, QV_ViewControl::kAllLayers, false);
    }
    ~SegmentEditor() { host.setRootControl(nullptr); }

    QV_View_SegmentEnvelope* envelope(const char* name, const QV_Rect& bounds = {0, 0, 256, 64}, bool bind = true) {
        auto* control = new QV_View_SegmentEnvelope(&host, bounds);
        control->setName(name);
        host.root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setEditMode(false);
        if (bind) control->connectParameterPort(0, engine.getParameterInfo(kEnvelope, false));
        return control;
    }
    QV_View_SegmentSelector* selector(const QV_Rect& bounds = {0, 0, 256, 64}) {
        auto* control = new QV_View_SegmentSelector(&host, bounds);
        host.root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setEditMode(false);
        for (int r = 0; r < 4; ++r) control->connectParameterPort(r, engine.getParameterInfo(kSelectA + r, false));
        return control;
    }
    // Three (or four) buttons on the control's listener ports, each a control with one port.
    std::vector<PortControl*> buttons(QV_ViewControl* control, int count) {
        std::vector<PortControl*> made;
        for (int k = 0; k < count; ++k) {
            auto* button = new PortControl(&host, "button");
            host.root->addControl(button, QV_ViewControl::kAllLayers, false);
            control->setListener(k, new QV_ListenerRecord{&button->getPortDescriptor(0)->index, button});
            made.push_back(button);
        }
        return made;
    }
    QV_Colour* colour(const char* name, uint32_t rgba) {
        return colours.emplace_back(std::make_unique<QV_Colour>(nullptr, name, rgba)).get();
    }
    size_t undoSteps() const { return host.steps.size(); }

    SegmentEngine engine;
    std::vector<std::unique_ptr<QV_Colour>> colours;
    ViewInterfaceFixture::RecordingViewMan host;
};

// The last value each button was given (-1: none yet).
inline std::vector<float> lit(const std::vector<PortControl*>& buttons) {
    std::vector<float> values;
    for (PortControl* button : buttons) values.push_back(button->received.empty() ? -1.0f : button->received.back());
    return values;
}

inline void paint(QV_ViewControl& control, SoftwareContext& context, int scale = 1) {
    const QV_Rect b = control.getBounds();
    context.setScale(float(scale), (b.x + b.w) * float(scale), (b.y + b.h) * float(scale));
    context.setSize(int(b.x + b.w) * scale, int(b.y + b.h) * scale);
    control.draw(&context);
}

// The control's pixels as drawn now, for telling what a pointer movement changed on screen.
inline std::vector<uint32_t> pixelsOf(QV_ViewControl& control) {
    SoftwareContext context;
    paint(control, context);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < context.getHeight(); ++y)
        for (int x = 0; x < context.getWidth(); ++x) pixels.push_back(context.pixel(x, y));
    return pixels;
}

}  // namespace SegmentFixtures
