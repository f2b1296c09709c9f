// The product audio manager: identity, module graph, parameter adjustments, host modulation and the polarity
// bits of the idle tick.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "Projects/Talvin3/Modulation/QV_ParaMod.h"
#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterModulatorRegistry.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace {

// Builds whole product managers and checks what they expose to a host. A test constructs a manager
// from a product id, calls engage() and then looks up modules and parameters by name, because the
// checks of the module graph hold only after engage(). Pindra3HostModulation does these steps in
// its SetUp and sends modulations through the manager to the sixteen modulators of the main
// circuit's registry. ProbedProduct lets tests see requests left for the next render, and
// LogCapture turns messages logged on the way into failures or expected results.
class Pindra3Product : public AudioManFixture {
protected:
    void SetUp() override {
        AudioManFixture::SetUp();
        // Must be in place before a manager is built: tests construct theirs in the body, and
        // Pindra3HostModulation does so after calling this SetUp.
        QV_PluginDefinitions::add(Pindra3_Statics::definition());
    }
};

// Collects the matching lines whole, each ended by a newline, so a comparison with "" prints the
// offending lines when it fails. The newline added to the text flushes a last line that has none
// of its own.
std::string linesWith(const LogCapture& log, const std::string& piece) {
    std::string found, line;
    for (char c : log.text() + "\n") {
        if (c != '\n') { line += c; continue; }
        if (line.find(piece) != std::string::npos) found += line + "\n";
        line.clear();
    }
    return found;
}

// Follows the sibling chain from the first child, so the names come in graph order and
// grandchildren are left out. A null parent gives an empty list, so a missing circuit shows up as
// a failed comparison, not a crash.
std::vector<std::string> childNames(QV_AudioObject* parent) {
    std::vector<std::string> names;
    for (QV_AudioObject* m = parent ? parent->firstChildModule() : nullptr; m; m = m->nextModule())
        names.emplace_back(m->getShortName());
    return names;
}

TEST_F(Pindra3Product, DefinitionAndMenuAreRegistered) {
    const QV_PluginDefinition d = Pindra3_Statics::definition();
    EXPECT_EQ(d.pluginId, Pindra3_AudioMan::kProductCode);
    EXPECT_STREQ(d.productName, "Pindra3");
    EXPECT_EQ(d.manufacturerCode, QV_fourCC("KRfX"));
    EXPECT_EQ(d.typeValue, 2);
    // Packs the four channel fields into one decimal number: with single digits, 1220 means A = 0,
    // B = 2, C = 2 and D = 1.
    EXPECT_EQ(d.channelA + d.channelB * 10 + d.channelC * 100 + d.channelD * 1000, 1220);
    EXPECT_EQ(d.editorWidth, 1200);
    EXPECT_EQ(d.version, 0x30000);
    EXPECT_STREQ(d.keywords[5], "vegan");
    EXPECT_EQ(d.keywords[6], nullptr);

    Pindra3_Statics::registerOnce();
    QV_NamedEntryRegistry::Entry* menu = QV_NamedEntryRegistry::find("ModulationMenu", "");
    ASSERT_NE(menu, nullptr);
    // Fatal on purpose, since items[21] below would read past the end of a shorter menu.
    ASSERT_EQ(menu->items.size(), 22u);
    EXPECT_EQ(menu->items[2].key, 15);
    EXPECT_EQ(menu->items[2].name, "Envelope");
    EXPECT_EQ(menu->items[21].key, 13);
}

TEST_F(Pindra3Product, ProductIdBuildsTheGraphInOrder) {
    // Declared before the manager, so that it also catches what the constructor logs.
    LogCapture log;
    // Compared as a difference, so the test does not depend on how many instances already exist.
    const int32_t before = Pindra3_AudioMan::liveInstances();
    Pindra3_AudioMan man(Pindra3_AudioMan::kProductCode);
    EXPECT_EQ(Pindra3_AudioMan::liveInstances(), before + 1);
    EXPECT_STREQ(man.getVersionText(), "3.0.0");
    EXPECT_STREQ(man.getPluginInfo()->name, "Pindra 3.0.0");
    EXPECT_STREQ(man.getPluginInfo()->sub, "Pindra3");
    EXPECT_STREQ(man.getPluginInfo()->main, "Pindra3");
    EXPECT_EQ(man.getPluginInfo()->Version, 0x30000u);
    man.engage();

    QV_MainLoopCircuit* main = man.getMainCircuit();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getModuleGroup(), 2);
    // The expected order adds up to 3 + 6 + 16 + 6 = 31 names.
    std::vector<std::string> global = {"PCore", "CC", "LayMem"};
    for (int i = 1; i <= 6; ++i) global.push_back("MM" + std::to_string(i));
    for (int i = 1; i <= 16; ++i) global.push_back("PMod" + std::to_string(i));
    for (const char* name : {"RPNs", "MPE", "VCC", "Delay", "Reverb", "MPreset"}) global.push_back(name);
    std::vector<std::string> children = childNames(main);
    // The framework's own modules (the core first, then whatever engage adds after the product) stay around.
    ASSERT_GE(children.size(), global.size());
    // Compares only the first 31 children; the size check above keeps the end iterator within the
    // list.
    EXPECT_EQ(std::vector<std::string>(children.begin(), children.begin() + global.size()), global);
    // Unlike the main circuit's list, this one must match in full, so a module added to the voice
    // circuit has to be added here too. The effect slots of the next test are not direct children
    // of it.
    EXPECT_EQ(childNames(man.getVoiceCircuit()),
              (std::vector<std::string>{"ModX", "Env1", "MNoise", "LFO1", "LFO2", "MSEG1", "OSC1", "Mix1"}));
    for (const char* name : {"LFO1", "LFO2", "MSEG1"}) EXPECT_EQ(man.findModuleByName(name)->getModuleGroup(), 1) << name;
    for (const char* name : {"MM1", "PMod16", "Mix1"}) EXPECT_EQ(man.findModuleByName(name)->getModuleGroup(), -1) << name;
    EXPECT_EQ(man.findModuleByName("MNoise")->getModuleGroup(), 2);
    // Leaving out the first letter matches "Couldn't" and "couldn't" alike.
    EXPECT_EQ(linesWith(log, "ouldn't"), "");
    EXPECT_EQ(linesWith(log, "ALERT"), "");
    EXPECT_EQ(linesWith(log, "CIRCUIT ERROR"), "");
    EXPECT_EQ(man.findModuleByName("CC")->getTag(), 7712);
    EXPECT_EQ(man.findModuleByName("Mix1")->getTag(), 200);
    // The controller module offsets the core's control A and B controllers.
    EXPECT_EQ(man.getControllerNumber(0), 2);
    EXPECT_EQ(man.getControllerNumber(1), 11);

    const std::vector<std::string> sources = {"ModWhl",     "PitchW",     "CtrlA",  "CtrlB",    "CtrlC",
                                              "CtrlD",      "Gate",       "Velocity", "Pressure", "KeyFollow",
                                              "KeyFollow2", "Alternate",  "Random", "Constant", "Envelope 1",
                                              "ModNoise",   "LFO 1",      "LFO 2",  "MSEG 1"};
    // Source numbers start at 1 while the vector starts at 0: source 11 is sources[10],
    // "KeyFollow2", and source 18 is "LFO 2".
    for (int32_t s = 1; s <= 19; ++s) EXPECT_STREQ(man.getModSourceName(s), sources[s - 1].c_str()) << s;

    // The matrices' source selectors offer the menu's sources only: "KeyFollow2" (11) is not among them.
    QV_ParameterInfo* matrixSource = man.findParameter("MM3", "Source");
    ASSERT_NE(matrixSource, nullptr);
    ASSERT_TRUE(matrixSource->hasAllowedValues);
    // Bit v of the first mask word says whether value v may be chosen. Value 0 is allowed although
    // it has no name in the list above, and 20 is included to show that the mask ends after 19.
    for (int32_t v = 0; v <= 20; ++v)
        EXPECT_EQ((matrixSource->allowedValues[0] >> v) & 1u, (v <= 19 && v != 11) ? 1u : 0u) << v;
    // A value that is not allowed moves up to the next allowed one, here from 11 to 12, while the
    // allowed 19 below is kept as it is.
    man.setParameterValue(matrixSource->ParamID, false, 11.0f);
    EXPECT_EQ(man.getParameterValue(matrixSource->ParamID, false), 12.0f);
    man.setParameterValue(matrixSource->ParamID, false, 19.0f);
    EXPECT_EQ(man.getParameterValue(matrixSource->ParamID, false), 19.0f);

    EXPECT_EQ(man.getOscillator()->getModuleGroup(), 1);
    EXPECT_TRUE(man.getOscillator()->hasAliases);

    EXPECT_FALSE(log.contains("please call setCharacteristics"));
}

// The effect slots carry no long name, as "iCom" does not: a slot's parameters still lead to the slot, so that
// modulation and value texts reach it.
TEST_F(Pindra3Product, SlotParametersLeadToTheirSlot) {
    LogCapture log;
    Pindra3_AudioMan man(Pindra3_AudioMan::kProductCode);
    man.engage();
    for (const char* slot : {"Osc1FX1", "Osc1FX2"}) {
        QV_ParameterInfo* value = man.findParameter(slot, "Value");
        ASSERT_NE(value, nullptr) << slot;
        // Goes the opposite way to findParameter: from the parameter's moduleID back to a module,
        // which must be the slot the search began with.
        QV_AudioObject* module = man.getModule(value->moduleID);
        ASSERT_NE(module, nullptr) << slot;
        EXPECT_STREQ(module->getShortName(), slot);
    }
}

// The first `count` parameters the host may modulate.
std::vector<int32_t> modulatableIds(Pindra3_AudioMan& man, size_t count) {
    // Ids come in ascending order, and entries without a record are skipped. The list is shorter
    // than `count` when too few parameters qualify, so callers must check its size.
    std::vector<int32_t> ids;
    for (int32_t p = 0; p < man.getParameterCount(false) && ids.size() < count; ++p) {
        QV_ParameterInfo* record = man.getParameterInfo(p, false);
        if (record && (record->flags2 & QV_ParamFlag2::k_hostModulatable)) ids.push_back(p);
    }
    return ids;
}

// What the product asked of the next render.
class ProbedProduct : public Pindra3_AudioMan {
public:
    ProbedProduct() : Pindra3_AudioMan(kProductCode) {}
    // Reading the flag does not clear it, so a test may ask repeatedly without using up the
    // request.
    bool resetRequestedForRender() const { return resetRequested.load(); }
    bool updateRequestedForRender() const { return processBlockUpdateRequested.load(); }
};

class Pindra3HostModulation : public Pindra3Product {
protected:
    void SetUp() override {
        Pindra3Product::SetUp();
        man = std::make_unique<ProbedProduct>();
        man->engage();
        registry = man->getMainCircuit()->getParameterModulators();
        // One id more than there are modulators, so the last one can only be served by taking a
        // modulator from another parameter.
        ids = modulatableIds(*man, 17);
        // A fatal failure in SetUp keeps the test body from running, so the tests may index
        // ids[16] and modulators[15] unchecked.
        ASSERT_EQ(ids.size(), 17u);
        ASSERT_EQ(registry->modulators.size(), 16u);
        // Stamps are this counter plus the sample offset divided by 16, so a known start makes
        // them predictable.
        man->getProcessBlock()->unitCounter = 100;
    }
    // The cast is unchecked: it relies on the registry holding nothing but QV_ParaMod objects.
    QV_ParaMod* modulator(int i) { return static_cast<QV_ParaMod*>(registry->modulators[i]); }
    void modulate(int32_t id, int32_t offset, float amount) { man->setParameterModulation(id, 0, -1, -1, offset, amount); }

    std::unique_ptr<ProbedProduct> man;
    // Not owned: it is reached through the manager's main circuit and is of use only while `man`
    // lives.
    QV_ParameterModulatorRegistry* registry = nullptr;
    std::vector<int32_t> ids;
};

TEST_F(Pindra3HostModulation, SixteenBindInOrderAndTheSeventeenthTakesTheOldest) {
    // A target of -1 means that the modulator is not bound to a parameter yet.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modulator(i)->getTarget(), -1);
    EXPECT_FALSE(man->updateRequestedForRender());
    // Offset 31 shows that the division rounds down: 31 / 16 gives 1, not 2.
    for (int i = 0; i < 16; ++i) modulate(ids[i], 31, 0.25f);
    EXPECT_TRUE(man->updateRequestedForRender());
    EXPECT_EQ(registry->lastStamp, 101u);  // 100 units rendered + 31 / 16
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(modulator(i)->getTarget(), ids[i]);
        EXPECT_EQ(modulator(i)->getLastApplyStamp(), 101u);
    }
    // All stamps equal: the first in the list goes.
    modulate(ids[16], 0, 0.5f);
    EXPECT_EQ(modulator(0)->getTarget(), ids[16]);
    EXPECT_EQ(modulator(1)->getTarget(), ids[1]);

    // A later block: the modulator the host touched least recently goes, not simply the first.
    man->getProcessBlock()->unitCounter = 200;
    modulate(ids[16], 0, 0.5f);  // modulator 0 again, now the newest
    // This parameter lost its modulator above and needs a new one. Modulator 0 has just been
    // stamped 200 while 1 to 15 still carry 101, so the first of those, modulator 1, is taken.
    modulate(ids[0], 0, 0.5f);
    EXPECT_EQ(modulator(1)->getTarget(), ids[0]);
    EXPECT_EQ(modulator(0)->getTarget(), ids[16]);
    // Two modulations of the same parameter at different stamps leave one item, not two.
    EXPECT_EQ(modulator(0)->getItemCount(), 1);
}

TEST_F(Pindra3HostModulation, ALaterStampPrunesFirst) {
    modulate(ids[0], 0, 0.5f);
    modulate(ids[1], 0, 0.0f);  // the host let go of the second parameter
    // An amount of 0 is still stored as an item; it goes only once a later stamp arrives.
    EXPECT_EQ(modulator(1)->getItemCount(), 1);
    man->getProcessBlock()->unitCounter = 101;
    // Touches the first parameter only, yet the second one's modulator is emptied too: pruning
    // reaches beyond the modulator being addressed.
    modulate(ids[0], 0, 0.75f);
    EXPECT_EQ(registry->lastStamp, 101u);
    EXPECT_EQ(modulator(1)->getItemCount(), 0);
    EXPECT_EQ(modulator(1)->getTarget(), ids[1]);  // bound for good, only ever rebound
    ASSERT_EQ(modulator(0)->getItemCount(), 1);
    EXPECT_EQ(modulator(0)->getItem(0).amount, 0.75f);
}

TEST_F(Pindra3HostModulation, IdsTheHostMayNotModulateAreIgnored) {
    QV_ParameterInfo* selector = man->findParameter("MM1", "Source");
    ASSERT_NE(selector, nullptr);
    // One id below the range, one just past its end, and one real parameter that is not open to
    // host modulation.
    const std::vector<int32_t> refused = {-1, man->getParameterCount(false), selector->ParamID};
    for (int32_t id : refused) {
        // A fresh capture for each id, so that the count of one line below applies to that call
        // alone.
        LogCapture log;
        modulate(id, 0, 0.5f);
        EXPECT_TRUE(log.contains("ignored")) << id;
        EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1) << log.text();
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modulator(i)->getTarget(), -1);
    EXPECT_FALSE(man->updateRequestedForRender());
}

TEST_F(Pindra3HostModulation, TheNextRenderServesTheUpdate) {
    modulate(ids[0], 0, 0.5f);
    ASSERT_TRUE(man->updateRequestedForRender());
    // The fill value -9 marks samples that the render did not write.
    std::vector<float> left(64, -9.0f), right(64, -9.0f);
    QV_ProcessBlock* block = man->getProcessBlock();
    block->outputs[0] = left.data();
    block->outputs[1] = right.data();
    block->blockLength = 64;
    man->render();
    // The block only borrows the buffers, which end with this test body while the manager lives on
    // in the fixture, so the pointers are cleared first.
    block->outputs[0] = block->outputs[1] = nullptr;
    EXPECT_FALSE(man->updateRequestedForRender());
    for (float v : left) ASSERT_TRUE(std::isfinite(v) && v != -9.0f);
}

TEST_F(Pindra3Product, LfoPolarityReachesTheBipolarMask) {
    Pindra3_AudioMan man(Pindra3_AudioMan::kProductCode);
    man.engage();
    QV_ParameterInfo* polar = man.findParameter("LFO2", "Polar");
    ASSERT_NE(polar, nullptr);
    // The bit number is the modulation source number: "LFO 2" is source 18, which lies in the
    // first 32-bit word of the masks.
    const uint32_t bit = 1u << 18;
    // The sense is inverted: "Polar" at 1 leaves the bit clear and 0 sets it. The mask is read
    // after a tick, which carries the parameter over.
    man.setParameterValue(polar->ParamID, false, 1.0f);
    tick();
    EXPECT_EQ(man.getProcessBlock()->bipolarMasks[0] & bit, 0u);
    man.setParameterValue(polar->ParamID, false, 0.0f);
    tick();
    EXPECT_EQ(man.getProcessBlock()->bipolarMasks[0] & bit, bit);
}

TEST_F(Pindra3Product, SwitchingMpeAsksForOneEngineReset) {
    ProbedProduct man;
    man.engage();
    QV_ParameterInfo* status = man.findParameter("MPE", "Status");
    ASSERT_NE(status, nullptr);
    // Shows that engaging leaves no request pending, so the one seen below comes from the
    // parameter change.
    EXPECT_FALSE(man.resetRequestedForRender());
    man.setParameterValue(status->ParamID, false, 1.0f);
    EXPECT_TRUE(man.resetRequestedForRender());
}

TEST_F(Pindra3Product, UnknownIdLeavesAnEmptyEngine) {
    LogCapture log;
    Pindra3_AudioMan man(kTestId);
    EXPECT_FALSE(man.isProduct());
    EXPECT_STREQ(man.getVersionText(), "");
    // Engaging must also work without a product: there is then no voice circuit, and a search for
    // one of the product's modules gives -1.
    man.engage();
    EXPECT_EQ(man.getVoiceCircuit(), nullptr);
    EXPECT_EQ(man.findModuleIndex("VCC"), -1);
}

}  // namespace
