#pragma once
// The Linux editor over a real engine: a test product on the real parameter core whose modules the test lists
// (their parameter records and display groups), the base view interface over it (which copies the engine's module
// records as every format does, each marked active), and the Linux view manager on an offscreen window. Engine
// timer and view timer run on one loop whose clock moves only when the test says so.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AppKit/OffscreenWindow.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Interface/QV_View_AudioManInterface.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "tests/VoxarumFrame/Parameters/CoreAudioMan.h"

namespace EngineEditorRig {

// One module of the test product: "OSC1: Oscillator 1", the display group its record carries, its parameters, and
// the module group the engine keeps (the product gives its global modules 2).
struct ModuleSpec {
    std::string name;
    int32_t displayGroup = -1;
    std::vector<QV_ParameterInfo> parameters;
    int32_t moduleGroup = 2;
};

// A parameter record of a module, by short name (with the second short name when given).
inline QV_ParameterInfo record(const char* shortName, int32_t style, float minimum, float maximum,
                               uint32_t flags = 0, const char* secondShortName = nullptr) {
    QV_ParameterInfo made = QV_ParameterInfo::make(shortName, shortName, style, 0, minimum, maximum, minimum);
    made.flags |= flags;
    if (secondShortName) made = made.withSecondShortName(secondShortName);
    return made;
}

// Plain values live in the module's parameter block; a binary parameter keeps its bytes in the module.
class RecordModule : public TestModule {
public:
    RecordModule(QV_AudioManServices* audioMan, const ModuleSpec& spec)
        : TestModule(audioMan, spec.name.c_str(), int32_t(spec.parameters.size())) {
        records = spec.parameters;
        auxValue = spec.displayGroup;
        for (const QV_ParameterInfo& r : records)
            blocks.emplace_back(QV_ParamStyle::isBinary(r.style) ? size_t(r.maxValue) : 0, uint8_t(0));
    }
    void* getParameterPointer(int32_t index) override {
        if (index >= 0 && size_t(index) < blocks.size() && !blocks[size_t(index)].empty())
            return blocks[size_t(index)].data();
        return TestModule::getParameterPointer(index);
    }

    std::vector<std::vector<uint8_t>> blocks;
};

class RecordProduct : public CoreAudioMan {
public:
    RecordProduct(uint32_t id, std::vector<ModuleSpec> modules) : CoreAudioMan(id), specs_(std::move(modules)) {}
    void createModules() override {
        for (const ModuleSpec& spec : specs_) {
            auto* made = new RecordModule(this, spec);
            addModule(made);
            made->setModuleGroup(spec.moduleGroup, true, false);
        }
    }

private:
    std::vector<ModuleSpec> specs_;
};

class Rig {
public:
    using Clock = Platform::CoreFoundation::RunLoop::Clock;

    explicit Rig(std::vector<ModuleSpec> modules, double width = 600.0, double height = 400.0)
        : loop([this] { return now; }), current(loop) {
        QV_InstanceRecs::releaseAll();
        QV_PluginDefinitions::clear();
        engine = std::make_unique<RecordProduct>(QV_fourCC("TsE1"), std::move(modules));
        engine->engage();
        viewInterface = std::make_unique<QV_View_AudioManInterface>(engine.get());
        auto window = std::make_unique<Platform::AppKit::OffscreenWindow>(
            Platform::CoreGraphics::Size{width, height}, 1.0);
        view = std::make_unique<QV_LinuxView>(std::move(window));
        host = new QV_Linux_ViewMan(viewInterface.get(), 0, view.get(), view->getWindow(), &loop);
        view->setViewMan(host, true);
        root = new QV_ViewControl(host, {0.0f, 0.0f, float(width), float(height)});
        host->addControlToTree(root, nullptr);
    }
    ~Rig() {
        // The editor goes before the interface and the engine it talks to.
        view.reset();
        viewInterface.reset();
        engine.reset();
        QV_InstanceRecs::releaseAll();
        QV_PluginDefinitions::clear();
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // A control made on the editor, added to the root.
    template <typename Control>
    Control* make(const QV_Rect& bounds) {
        auto* control = new Control(host, bounds);
        root->addControl(control, QV_ViewControl::kAllLayers, false);
        return control;
    }
    QV_ParameterInfo* parameter(const char* module, const char* name) {
        return viewInterface->findParameter(module, name);
    }
    // The module of the test product by its short name.
    RecordModule* module(const char* shortName) {
        return dynamic_cast<RecordModule*>(engine->findModuleByName(shortName));
    }
    // An edit made in the editor: the text goes to the engine through the view interface, as a control sends it.
    void sendText(const QV_ParameterInfo& record, const std::string& text) {
        std::vector<char> bytes(size_t(record.maxValue), '\0');
        std::memcpy(bytes.data(), text.data(), std::min(text.size(), bytes.size() - 1));
        viewInterface->view_setParameter(record.ParamID, bytes.data());
    }
    void advance(double seconds) {
        now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        loop.pump();
    }

    Clock::time_point now{};
    Platform::CoreFoundation::RunLoop loop;
    Platform::CoreFoundation::ScopedCurrentRunLoop current;
    std::unique_ptr<RecordProduct> engine;
    std::unique_ptr<QV_View_AudioManInterface> viewInterface;
    std::unique_ptr<QV_LinuxView> view;
    QV_Linux_ViewMan* host = nullptr;  // owned by the view
    QV_ViewControl* root = nullptr;       // owned by the editor
};

}  // namespace EngineEditorRig
