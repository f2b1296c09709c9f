/*
 * Places a real step control under a recording host and a table-driven engine, so that tests can
 * send it events and inspect both ends. StepEditor sets up the root control, and control() adds a
 * step control beneath it, binds its block and paints it once, which must come before any mouse
 * event. Values the control sends arrive in StepEngine::view_setParameter and are kept in the
 * engine's texts, where engineSteps reads them back. Tests also write control fields directly, and
 * then have to call computeStepWidth themselves if the geometry depends on them.
 */
#pragma once
// A headless editor for the step editor: an engine double with step blocks of 512, 64 and 1024 bytes, a meter,
// step counts as index and as count, the settings and the wave ports; painting into the software context.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/StepEditor/QV_View_GenericStep.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace StepFixtures {

// The values are used as parameter indices and must follow the order of the add calls in
// StepEngine. An entry inserted in one list alone would shift every later binding to the wrong
// parameter.
enum Parameter : int {
    kSteps,
    kSteps64,
    kStepsBig,
    kMeter,
    kCountIndex,
    kCount,
    kStepMode,
    kWaveMode,
    kWaveVal,
    kGridLines,
    kGridSnap,
    kUnipolar
};

struct StepEngine : ViewInterfaceFixture::TableInterface {
    StepEngine() {
        const int module = addModule({"STEP"}, "Step Sequencer");
        // For these blocks the maximum is the size in bytes: 512 bytes are 128 float steps.
        add(module, {"Steps"}, 0x904, 0, 512);
        add(module, {"Steps64"}, 0x904, 0, 64);
        add(module, {"StepsBig"}, 0x904, 0, 1024);
        add(module, {"Meter"}, QV_ParamStyle::k_meter, 0, 16);
        // The range of 0 to 17 has 18 choices, which the control takes as a table index. The next
        // parameter, 1 to 128, is taken as a plain count.
        add(module, {"CountIdx"}, QV_ParamStyle::k_integer, 0, 17);
        add(module, {"Count"}, QV_ParamStyle::k_integer, 1, 128);
        add(module, {"Mode"}, QV_ParamStyle::k_integer, 0, 2);
        add(module, {"WaveMode"}, QV_ParamStyle::k_meter, 0, 1);
        add(module, {"WaveVal"}, QV_ParamStyle::k_meter, -1, 1);
        add(module, {"Grid"}, QV_ParamStyle::k_integer, 1, 12);
        add(module, {"Snap"}, QV_ParamStyle::k_integer, 0, 2);
        add(module, {"Uni"}, QV_ParamStyle::k_integer, 0, 1);
        publishModules();
    }
    const float* engineSteps() { return reinterpret_cast<const float*>(texts[kSteps].data()); }
    // Quiet: blocks are taken without being recorded, so that a send allocates nothing here.
    void view_setParameter(int index, const void* value) override {
        // An index out of range, a null value or a parameter that is not binary goes on to the
        // recording base class even in quiet mode.
        if (quiet && index >= 0 && size_t(index) < records.size() && value &&
            QV_ParamStyle::isBinary(records[size_t(index)].style)) {
            // The buffer is one byte longer than the block, so its size less one is copied. The
            // value must point to at least that many bytes.
            std::memcpy(texts[size_t(index)].data(), value, texts[size_t(index)].size() - 1);
            return;
        }
        TableInterface::view_setParameter(index, value);
    }
    bool quiet = false;
};

struct StepEditor {
    StepEditor() : host(&engine) {
        host.root = new ViewInterfaceFixture::PortControl(&host, "root", {0, 0, 1000, 600});
        host.setRootControl(host.root);
        host.root->setVisible(true, QV_ViewControl::kAllLayers, false);
    }
    // The body runs before the members are destroyed, so the root is released while the host,
    // colours and engine still exist.
    ~StepEditor() { host.setRootControl(nullptr); }

    // A step editor whose area is `areaWidth` x `areaHeight` (bounds 5 larger on every side), drawn once so that
    // the area is known, its steps bound to `steps` (below 0: unbound).
    QV_View_GenericStep* control(float areaWidth = 120, float areaHeight = 100, int steps = kSteps) {
        // Restarting the generator gives each control made here the same initial random steps,
        // whatever ran before.
        QV_FastRandom::reset();
        auto* c = new QV_View_GenericStep(&host, {0, 0, areaWidth + 10, areaHeight + 10});
        host.root->addControl(c, QV_ViewControl::kAllLayers, false);
        c->setEditMode(false);
        if (steps >= 0) c->connectParameterPort(QV_View_GenericStep::kStepsPort, engine.getParameterInfo(steps, false));
        SoftwareContext context;
        paint(*c, context);
        return c;
    }
    void bind(QV_View_GenericStep* c, int port, int parameter) {
        c->connectParameterPort(port, engine.getParameterInfo(parameter, false));
    }
    void putText(const std::string& text, QV_Clipboard::Type type = QV_Clipboard::kText) {
        QV_Clipboard::Item item;
        item.addString(text, type);
        host.getClipboard().clear();
        host.getClipboard().addItem(std::move(item));
    }
    QV_Colour* colour(const char* name, uint32_t rgba) {
        return colours.emplace_back(std::make_unique<QV_Colour>(nullptr, name, rgba)).get();
    }
    size_t undoSteps() const { return host.steps.size(); }
    // The context reaches from the editor's origin to the control's far corner, so at scale 1 its
    // pixel coordinates are also the control's coordinates.
    static void paint(QV_ViewControl& control, SoftwareContext& context, int scale = 1) {
        const QV_Rect b = control.getBounds();
        context.setScale(float(scale), (b.x + b.w) * float(scale), (b.y + b.h) * float(scale));
        context.setSize(int(b.x + b.w) * scale, int(b.y + b.h) * scale);
        control.draw(&context);
    }

    // The host is built from the engine's address, so the engine is declared first. Members are
    // destroyed in reverse order, so the host goes before the colours and the engine.
    StepEngine engine;
    std::vector<std::unique_ptr<QV_Colour>> colours;
    ViewInterfaceFixture::RecordingViewMan host;
};

// Sets the step count to the length of the list, which must not exceed kMaxSteps, and leaves the
// step width as it was.
inline void setSteps(QV_View_GenericStep& c, std::initializer_list<float> values) {
    int i = 0;
    for (float v : values) c.stepValues[i++] = v;
    c.numSteps = i;
}

inline std::vector<float> firstSteps(const QV_View_GenericStep& c, int n) {
    return std::vector<float>(c.stepValues, c.stepValues + n);
}

}  // namespace StepFixtures
