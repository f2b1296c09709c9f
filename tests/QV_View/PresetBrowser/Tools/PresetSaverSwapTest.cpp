/*
 * Swaps the states of like sub-modules through the actions a preset saver hands out. A fake engine
 * keeps one text per module and one number per parameter, and the rig binds a saver to the group's
 * preset parameter. Each swap test lays out targets and destinations, clicks to leave modifier
 * flags in the editor, performs an action and reads the engine's maps back. The click must come
 * before perform(), because the action takes Shift from the editor's last event.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PresetSaver.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace PresetSaverSwapTests {

namespace {

// These are also indexes into moduleNames, and getModuleInfo reaches A2 and A3 by adding a slot to
// kA1, so the three like modules must stay consecutive behind the group.
constexpr int kGroup = 0, kA1 = 1, kA2 = 2;
constexpr int32_t kGroupPreset = 1;

// A group "Grp" with three like sub-modules A1, A2, A3; each module's state is a text, and every parameter's
// value can be read back.
class SwapEngine : public MenuPicking::StateEngine {
public:
    SwapEngine() {
        moduleNames = {"Grp", "A1", "A2", "A3"};
        for (const char* name : {"Grp", "A1", "A2", "A3"}) moduleStates[name] = std::string("state of ") + name;
    }
    QV_ModuleInfo* getModuleInfo(int32_t index) override {
        // All slots are reset to -1 on every call before the group gets its children 1, 2 and 3,
        // so A1 to A3 report no sub-modules of their own.
        QV_ModuleInfo* record = FakeControlInterface::getModuleInfo(index);
        if (!record) return nullptr;
        for (int slot = 0; slot < QV_ModuleInfo::kMaxSubModules; ++slot) record->subModules[slot] = -1;
        if (index == kGroup)
            for (int slot = 0; slot < 3; ++slot) record->subModules[slot] = int16_t(kA1 + slot);
        return record;
    }
    QV_ModuleInfo* findModuleInfo(const char* name, size_t length) override {
        // The name is delimited by its length and need not be terminated. Going through
        // getModuleInfo makes sure the sub-module slots are filled in this record too.
        for (int i = 0; i < int(moduleNames.size()); ++i)
            if (moduleNames[size_t(i)] == std::string(name, length)) return getModuleInfo(i);
        return nullptr;
    }
    std::vector<uint8_t> getStateInfo(const char* module) override {
        // An unknown module gets an empty text here, so asking for its state yields no bytes
        // instead of failing.
        const std::string& text = moduleStates[module];
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    void setStateInfo(const void* data, int length, const char* module, int flag) override {
        // The base class still sees each call, then the text is replaced so that a swap can be
        // read back by module name.
        StateEngine::setStateInfo(data, length, module, flag);
        moduleStates[module] = std::string(static_cast<const char*>(data), size_t(length));
    }
    void view_setParameter(int index, const void* value) override {
        // A parameter with an entry in `texts` does not carry a float, so its value must not be
        // read as one; the group's preset parameter is kept out this way.
        if (texts.count(index) == 0) values[index] = *static_cast<const float*>(value);
        TextEngine::view_setParameter(index, value);
    }
    // `count` modulation targets of the module, ids from `first`.
    void addTargets(int module, int32_t first, int count) {
        // The ids run from `first` to first + count - 1. Calling this twice for one module leaves
        // a gap: (10, 2) and (14, 2) give 10, 11, 14, 15.
        for (int32_t id = first; id < first + count; ++id) {
            QV_ParameterInfo info = ControlFixtures::parameter(id, "T", "T", QV_ParamStyle::k_float);
            info.flags = 0x8;
            info.moduleID = module;
            add(moduleNames[size_t(module)], info);
        }
    }
    void addDestination(int32_t id, float value) {
        // A destination's value is the id of the target it points at, and -1 means none, which is
        // why the range starts there.
        add("Grp", ControlFixtures::parameter(id, "Dst", "Dst", QV_ParamStyle::k_target, -1, 1000));
        values[id] = value;
    }
    std::map<std::string, std::string> moduleStates;
};

// Keeps the names of the state undo steps recorded.
class SwapViewMan : public MenuPicking::PickingViewMan {
public:
    using PickingViewMan::PickingViewMan;
    void addStateUndo(const char* name, QV_Object*) override { undoSteps.emplace_back(name ? name : ""); }
    std::vector<std::string> undoSteps;
};

struct SwapRig {
    TextControlFixtures::BasicTextEditor<SwapEngine, SwapViewMan> editor;
    QV_View_PresetSaver* saver = nullptr;
    SwapRig() {
        QV_ParameterInfo* preset =
            editor.engine.add("Grp", ControlFixtures::parameter(kGroupPreset, "Grp", "Group", 0x604, 0, 64));
        // The entry must exist before the port is connected: it marks the parameter as a text for
        // view_setParameter.
        editor.engine.texts[kGroupPreset] = "";
        saver = editor.make<QV_View_PresetSaver>("PresetSaver", {10, 10, 60, 14});
        saver->connectParameterPort(0, preset);
    }
    // The preset lists the actions made hang on the editor: they go before it.
    ~SwapRig() { editor.engine.releaseAttachments(); }
    SwapRig(const SwapRig&) = delete;
    SwapRig& operator=(const SwapRig&) = delete;
    std::vector<View_ButtonAction*> actions() {
        std::vector<View_ButtonAction*> out;
        saver->getButtonActions(out);
        return out;
    }
    // The editor keeps the modifier flags of its last event for the action.
    void clickWith(uint32_t modifiers) {
        // The point lies outside the saver's bounds, so the click leaves only its flags behind. It
        // is set again before the release so that nothing depends on what the press did to it.
        vecT<float> point{500, 500};
        editor.host.handleMouseDown(&point, modifiers);
        point = {500, 500};
        editor.host.handleMouseUp(&point);
    }
    float value(int32_t id) { return editor.engine.values[id]; }
};

}  // namespace

// Neighbours are paired, so three modules give A1 with A2 and A2 with A3, but not A1 with A3. The
// second comparison is between pointers and fails if the actions are built anew on each request.
TEST(PresetSaverSwaps, ThreeLikeModulesGiveTwoActionsBuiltOnce) {
    SwapRig rig;
    const std::vector<View_ButtonAction*> first = rig.actions();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->getName(), "Swap A1 with A2");
    EXPECT_EQ(first[1]->getName(), "Swap A2 with A3");
    EXPECT_EQ(rig.actions(), first) << "a second button resolves the same actions";
    for (const char* module : {"A1", "A2", "A3"})
        EXPECT_NE(rig.editor.engine.findModulePresetList(module), nullptr) << module;
}

// A1 has targets 10 to 13 and A2 has 20 to 23. Destination 12 is A1's third target and becomes 22,
// A2's third, while 22 becomes 12. Shift leaves both numbers alone, though the module states are
// exchanged in either case.
TEST(PresetSaverSwaps, SwapExchangesStatesAndRemapsDestinationsUnlessShift) {
    const struct {
        const char* label;
        uint32_t modifiers;
        float toA3rd, toB3rd;  // destinations afterwards of one at A's third target and one at B's third
    } cases[] = {{"without Shift the destinations follow", 0, 22, 12}, {"with Shift they stay", QV_Keys::kShift, 12, 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SwapRig rig;
        rig.editor.engine.addTargets(kA1, 10, 4);
        rig.editor.engine.addTargets(kA2, 20, 4);
        rig.editor.engine.addDestination(90, 12);
        rig.editor.engine.addDestination(91, 22);
        rig.editor.engine.addDestination(92, -1);
        rig.clickWith(c.modifiers);
        rig.actions()[0]->perform();
        EXPECT_EQ(rig.editor.engine.moduleStates["A1"], "state of A2");
        EXPECT_EQ(rig.editor.engine.moduleStates["A2"], "state of A1");
        EXPECT_EQ(rig.editor.engine.moduleStates["A3"], "state of A3");
        EXPECT_EQ(rig.value(90), c.toA3rd);
        EXPECT_EQ(rig.value(91), c.toB3rd);
        EXPECT_EQ(rig.value(92), -1) << "no destination stays none";
    }
}

// Targets are matched by their position in each module's list, not by id distance. A1 has 10, 11,
// 14, 15 and A2 has 20, 21, so 11 and 21 change places, while 14 at the third position finds no
// partner and stays.
TEST(PresetSaverSwaps, OneUndoStepAndUnmatchedDestinationsKept) {
    SwapRig rig;
    // A1 has four targets with a gap, A2 only two: positions past the shorter list have no counterpart.
    rig.editor.engine.addTargets(kA1, 10, 2);
    rig.editor.engine.addTargets(kA1, 14, 2);
    rig.editor.engine.addTargets(kA2, 20, 2);
    rig.editor.engine.addDestination(90, 14);  // A1's third
    rig.editor.engine.addDestination(91, 11);  // A1's second
    rig.editor.engine.addDestination(92, 21);  // A2's second
    LogCapture log;
    rig.clickWith(0);
    // Cleared right before the action so that the count below covers the swap alone.
    rig.editor.engine.states.clear();
    rig.actions()[0]->perform();
    EXPECT_EQ(rig.value(90), 14) << "kept, with a log line";
    EXPECT_TRUE(log.contains("has no counterpart"));
    EXPECT_EQ(rig.value(91), 21);
    EXPECT_EQ(rig.value(92), 11);
    EXPECT_EQ(rig.editor.engine.states.size(), 2u) << "each module's state handed over once";
    EXPECT_EQ(rig.editor.host.undoSteps, std::vector<std::string>{"preset"}) << "one step for both modules";
}

}  // namespace PresetSaverSwapTests
