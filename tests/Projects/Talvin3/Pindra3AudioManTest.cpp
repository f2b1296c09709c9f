// The product audio manager: identity, module graph and parameter adjustments of the modules built so far.
#include <algorithm>
#include <string>
#include <vector>

#include "Projects/Talvin3/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Pindra3_Statics.h"
#include "Projects/Talvin3/Talvin3_Oscillator.h"
#include "VoxarumFrame/QV_VoiceCircuit.h"
#include "VoxarumFrame/AudioManFixture.h"
#include "VoxarumFrame/QV_AudioObject.h"
#include "VoxarumFrame/QV_MainLoopCircuit.h"
#include "VoxarumFrame/QV_NamedEntryRegistry.h"
#include "VoxarumFrame/QV_ParameterInfo.h"

namespace {

class Pindra3Product : public AudioManFixture {
protected:
    void SetUp() override {
        AudioManFixture::SetUp();
        // The base set-up runs first, then the product's definition is added, so each test body
        // starts with it registered.
        QV_PluginDefinitions::add(Pindra3_Statics::definition());
    }
};

// Walks the sibling links from the first child, so names come back in link order and grandchildren
// are left out. A null parent gives an empty list, which makes a missing circuit show up as a
// failed comparison instead of a crash.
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
    // Folds four channel fields into one decimal number, A being the lowest digit. With
    // single-digit fields, 1220 means A=0, B=2, C=2, D=1.
    EXPECT_EQ(d.channelA + d.channelB * 10 + d.channelC * 100 + d.channelD * 1000, 1220);
    EXPECT_EQ(d.editorWidth, 1200);
    // The major version sits above the low 16 bits: 3 << 16 is 0x30000, which goes with the text
    // "3.0.0" expected of the manager.
    EXPECT_EQ(d.version, 0x30000);
    EXPECT_STREQ(d.keywords[5], "vegan");
    // A null entry ends the keyword list, so index 5 holds the last word.
    EXPECT_EQ(d.keywords[6], nullptr);

    Pindra3_Statics::registerOnce();
    QV_NamedEntryRegistry::Entry* menu = QV_NamedEntryRegistry::find("ModulationMenu", "");
    ASSERT_NE(menu, nullptr);
    // Has to be an ASSERT: the checks below index up to 21, the last of 22 items, and must not run
    // on a shorter list.
    ASSERT_EQ(menu->items.size(), 22u);
    EXPECT_EQ(menu->items[2].key, 15);
    EXPECT_EQ(menu->items[2].name, "Envelope");
    EXPECT_EQ(menu->items[21].key, 13);
}

TEST_F(Pindra3Product, ProductIdBuildsTheGraphInOrder) {
    LogCapture log;
    // The instance count is compared with this starting value, so the test does not depend on it
    // being zero beforehand.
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
    // Modules not yet in the engine ("CC", the matrices and modulators, "MPE") are absent from the list.
    const std::vector<std::string> global = {"LayMem", "RPNs", "VCC", "Delay", "Reverb", "MPreset"};
    // Keeps graph order while filtering, so the comparison catches a missing, repeated or
    // reordered module but tolerates extra ones in the main circuit. The voice circuit's list
    // below has no filter and must match exactly.
    std::vector<std::string> found;
    for (const std::string& name : childNames(main))
        if (std::find(global.begin(), global.end(), name) != global.end()) found.push_back(name);
    EXPECT_EQ(found, global);
    EXPECT_EQ(childNames(man.getVoiceCircuit()), (std::vector<std::string>{"ModX", "Env1", "MSEG1", "OSC1", "Mix1"}));
    EXPECT_EQ(man.getOscillator()->getModuleGroup(), 1);
    EXPECT_TRUE(man.getOscillator()->hasAliases);

    QV_ParameterInfo* pitchSource = man.findParameter("OSC1", "PSrc");
    ASSERT_NE(pitchSource, nullptr);
    // Equal minimum, maximum and default leave 10 as the only value in range.
    EXPECT_EQ(pitchSource->minValue, 10.0f);
    EXPECT_EQ(pitchSource->maxValue, 10.0f);
    EXPECT_EQ(pitchSource->defaultValue, 10.0f);
    QV_ParameterInfo* core = man.findParameter("VCC", "MuCore");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->maxValue, 0.0f);
    EXPECT_EQ(man.findParameter("Mix1", "Vol")->defaultValue, 100.0f);

    // The multi-segment envelope's trigger and internal loop are fixed at 0.
    QV_ParameterInfo* trigger = man.findParameter("MSEG1", "Trigger");
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->maxValue, 0.0f);

    QV_ParameterInfo* memory = man.findParameter("LayMem", "LayMem1");
    ASSERT_NE(memory, nullptr);
    EXPECT_STREQ(memory->longName, "LayerMem 1");
    EXPECT_EQ(memory->minValue, 0.0f);
    EXPECT_EQ(memory->maxValue, 7.0f);
    EXPECT_EQ(memory->defaultValue, 0.0f);
    // The capture was opened before the manager was built, so this covers construction, engage and
    // the lookups above.
    EXPECT_FALSE(log.contains("please call setCharacteristics"));
}

TEST_F(Pindra3Product, UnknownIdLeavesAnEmptyEngine) {
    LogCapture log;
    Pindra3_AudioMan man(kTestId);
    EXPECT_FALSE(man.isProduct());
    EXPECT_STREQ(man.getVersionText(), "");
    // Engaging with an unknown id must still return normally, leaving no voice circuit and a
    // module lookup that answers -1.
    man.engage();
    EXPECT_EQ(man.getVoiceCircuit(), nullptr);
    EXPECT_EQ(man.findModuleIndex("VCC"), -1);
}

}  // namespace
