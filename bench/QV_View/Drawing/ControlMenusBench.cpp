// The controls' own GUI script lines and their edit menu: writing the CONTROL and property blocks of 2,000 bound
// controls (goal: under 20 ms), and building a container's edit menu with every registered control type and about
// 200 colours (goal: under 5 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/QV_View/Drawing/HeadlessViewMan.h"
#include "tests/QV_View/Drawing/NullViewInterface.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

// 20 modules of 10 parameters give the 200 parameter ids, 0 to 199, over which the script
// benchmark spreads its knobs; its literal 200 has to follow a change here.
constexpr int kBenchModules = 20;
constexpr int kBenchParametersPerModule = 10;

// An engine of 20 modules with 10 float parameters each.
class MenuBenchEngine : public NullViewInterface {
public:
    // Parameter ids are dense and equal the index in parameters_, which getParameterInfo relies
    // on. Module m owns ids m * 10 to m * 10 + 9, so parameter 4 of module 3 has id 34.
    MenuBenchEngine() {
        modules_.resize(kBenchModules);
        for (int m = 0; m < kBenchModules; ++m) {
            QV_ModuleInfo& module = modules_[size_t(m)];
            std::snprintf(module.shortName, sizeof module.shortName, "Mod%d", m);
            std::snprintf(module.longName, sizeof module.longName, "Module %d", m);
            module.moduleId = m;
            module.hasParameters = 1;
            for (int p = 0; p < kBenchParametersPerModule; ++p) {
                const std::string name = "P" + std::to_string(p);
                QV_ParameterInfo info = QV_ParameterInfo::make(name.c_str(), name.c_str(), 1, 0, 0, 1, 0);
                // Taken before the push_back, so the current size is the index the new entry will
                // get.
                info.ParamID = int32_t(parameters_.size());
                info.moduleID = m;
                parameters_.push_back(info);
            }
        }
    }
    int32_t getNumModules() override { return kBenchModules; }
    // Gives null for an id out of range. The pointers it hands out stay valid because modules_
    // doesn't change size after the constructor.
    QV_ModuleInfo* getModuleInfo(int32_t module) override {
        return module >= 0 && module < kBenchModules ? &modules_[size_t(module)] : nullptr;
    }
    int32_t getNumParameters() override { return int32_t(parameters_.size()); }
    // The sign is tested first: a negative id cast to size_t would become a huge number. Here too
    // the pointers last, since parameters_ grows only in the constructor.
    QV_ParameterInfo* getParameterInfo(int32_t id, bool) override {
        return id >= 0 && size_t(id) < parameters_.size() ? &parameters_[size_t(id)] : nullptr;
    }

private:
    std::vector<QV_ModuleInfo> modules_;
    std::vector<QV_ParameterInfo> parameters_;
};

// Counts what a menu receives; a real popup stores about as much per item.
class CountingMenus : public QV_IMenuBuilder {
public:
    // Returns the running count, so the first item gets 1 and no two items of a menu get the same
    // number.
    int addMenuItem(int, int, const char*, unsigned long, int, void*) override { return ++items; }
    int beginSubMenu(int, const char*, unsigned long, bool) override { return ++subMenus; }
    // Starting a menu zeroes both counts, so after many menus they describe the last one and not
    // the sum.
    void beginMenu(QV_ViewControl*, float, float, int) override { items = subMenus = 0; }
    int items = 0;
    int subMenus = 0;
};

// Reports edit mode as on and hands out the counting builder, so a menu built through this host is
// counted and never opened.
class MenuBenchViewMan : public HeadlessViewMan {
public:
    using HeadlessViewMan::HeadlessViewMan;
    QV_IMenuBuilder* getMenuBuilder() override { return &menus; }
    bool getEditMode() override { return true; }
    CountingMenus menus;
};

const int32_t kBenchFloatStyle[] = {1};
const QV_PortDescriptor kBenchPorts[] = {{0, "value", 1, kBenchFloatStyle}, {1, "mod", 1, kBenchFloatStyle}};
const QV_ViewControl::SlotName kBenchColours[] = {"Back", "Frame", "Text", "Light"};
const QV_ViewControl::SlotName kBenchGraphics[] = {"Face", "Shadow"};

class MenuBenchControl : public QV_ViewControl {
public:
    MenuBenchControl(QV_ControlHost* host, const QV_Rect& bounds, bool container) : QV_ViewControl(host, bounds) {
        container_ = container;
        // The counts 2, 4 and 2 are the lengths of the port, colour and graphic tables above; a
        // change to a table has to be made here as well.
        initControl(0, 2, kBenchPorts, 0, nullptr, 4, kBenchColours, 2, kBenchGraphics, false);
    }
    const char* getTypeName() const override { return "Knob"; }
    // Fills out[0] to out[2] and returns how many it wrote, so the count must grow with the
    // entries. The entries take the addresses of this control's fields, which makes them usable
    // only while the control lives.
    int getAttributeNames(QV_View_Property* out) override {
        out[0] = QV_View_Property::floatValue("fine", &fine_, 0, 1, 0, 0.001f);
        out[1] = QV_View_Property::floatValue("coarse", &coarse_, 0, 1, 0, 0.1f);
        out[2] = QV_View_Property::yesNo("shown", &shown_, true);
        return 3;
    }
    float fine_ = 0.25f;
    float coarse_ = 0.5f;
    bool shown_ = true;
};

// The member order matters: host is built with the address of engine and root with the address of
// host, so each must come after the one it points to.
struct MenuBenchEditor {
    MenuBenchEngine engine;
    MenuBenchViewMan host{&engine};
    QV_ViewControl* root = new MenuBenchControl(&host, {0, 0, 2000, 2000}, true);

    MenuBenchEditor() {
        host.registerControlTypes();
        host.registerControl(root, nullptr);
        host.setRootControl(root);
    }
    // The destructor body runs before the members are destroyed, so beforeDelete still finds both
    // host and engine alive.
    ~MenuBenchEditor() { host.beforeDelete(); }
};

void BM_WriteScriptOf2000Controls(benchmark::State& state) {
    MenuBenchEditor editor;
    QV_Colour* colour = editor.host.findColour(nullptr);
    // 40 panes with 49 knobs each make 40 * 50 = 2000 controls below the root. The panes stand
    // side by side, 40 wide, and the knobs fill each one downwards to 48 * 40 + 38 = 1958 of its
    // 2000.
    for (int p = 0; p < 40; ++p) {
        auto* pane = new MenuBenchControl(&editor.host, {float(p) * 40, 0, 40, 2000}, true);
        editor.root->addControl(pane, QV_ViewControl::kAllLayers, false);
        for (int k = 0; k < 49; ++k) {
            auto* knob = new MenuBenchControl(&editor.host, {float(p) * 40, float(k) * 40, 38, 38}, false);
            pane->addControl(knob, QV_ViewControl::kAllLayers, false);
            knob->setColour(colour, 0);
            // Numbers the knobs through and wraps at 200, so neighbours have different parameters:
            // knob 4 of pane 4 is 4 * 49 + 4 = 200 and gets id 0. Over 1960 knobs each parameter
            // is bound 9 or 10 times.
            knob->connectParameterPort(0, editor.engine.getParameterInfo((p * 49 + k) % 200, false));
        }
    }
    char* data = nullptr;
    size_t size = 0;
    // The stream writes to memory that it grows itself; data and size are only brought up to date
    // by fflush or fclose.
    FILE* file = open_memstream(&data, &size);
    for (auto _ : state) {
        // Going back to the start makes each round overwrite the last script instead of appending,
        // so the buffer stops growing after the first round and "bytes" is the length of one
        // script.
        std::rewind(file);
        editor.root->getFirstChildControl()->outputControlTree(file);
        editor.root->getFirstChildControl()->outputPropertiesTree(file);
        std::fflush(file);
    }
    state.counters["bytes"] = double(size);
    std::fclose(file);
    // The buffer belongs to the caller, but may be freed only once the stream is closed.
    std::free(data);
}
BENCHMARK(BM_WriteScriptOf2000Controls)->Unit(benchmark::kMillisecond);

void BM_BuildEditMenuWithAllTypesAnd200Colours(benchmark::State& state) {
    MenuBenchEditor editor;
    for (int c = 0; c < 150; ++c)
        editor.host.addColour(new QV_Colour(&editor.host, ("Colour " + std::to_string(c)).c_str(), 0x808080FFu));
    auto* container = new MenuBenchControl(&editor.host, {10, 10, 400, 400}, true);
    editor.root->addControl(container, QV_ViewControl::kAllLayers, false);
    // The menu is built anew in each round, and its result is handed to DoNotOptimize so that the
    // call can't be dropped.
    for (auto _ : state) benchmark::DoNotOptimize(container->performEditMenu({20, 20}, true));
    state.counters["items"] = editor.host.menus.items;
}
BENCHMARK(BM_BuildEditMenuWithAllTypesAnd200Colours)->Unit(benchmark::kMicrosecond);

}  // namespace
