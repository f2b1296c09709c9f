// The view interface over the product's engine, built without a host: the engine's own "iCom" queue and records.
#include <gtest/gtest.h>

#include <string>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_View/Interface/QV_View_AudioManInterface.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace ViewInterfaceEngineTests {

using ViewInterfaceFixture::RecordingViewMan;

namespace {

class ViewInterfaceOnTheEngine : public AudioManFixture {};

TEST_F(ViewInterfaceOnTheEngine, BaseLookUpsAndBindingsWorkOnTheEnginesRecords) {
    QV_PluginDefinitions::add(Pindra3_Statics::definition());
    Pindra3_AudioMan man(Pindra3_AudioMan::kProductCode);
    man.engage();
    QV_View_AudioManInterface engine(&man);
    RecordingViewMan host(&engine);

    // The module records were copied, all active; the base's own look-up finds what the engine finds.
    EXPECT_TRUE(engine.isModuleActive("iCom"));
    const QV_ParameterInfo* queued = engine.findParameter("iCom", "MSGqd");
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(engine.findParameterInModule(engine.findModuleInfo("iCom", 4)->moduleId, "MSGqd"), queued);

    // A published index reaches the controls of the parameter it stands for.
    const QV_ParameterInfo* published = man.getParameterInfo(0, true);
    ASSERT_NE(published, nullptr);
    ViewInterfaceFixture::PortControl knob(&host, "knob");
    ASSERT_TRUE(knob.connectParameterPort(0, engine.getParameterInfo(published->ParamID, false)));
    knob.received.clear();
    const float value = 0.5f;
    engine.extern_setParameter(0, &value, true);
    EXPECT_EQ(knob.received, std::vector<float>{0.5f});
    ASSERT_TRUE(knob.connectParameterPort(0, nullptr));
}

// The modulation sources of the engine are known by name, as the assigners look them up.
TEST_F(ViewInterfaceOnTheEngine, NamesTheEnginesModulationSources) {
    QV_PluginDefinitions::add(Pindra3_Statics::definition());
    Pindra3_AudioMan man(Pindra3_AudioMan::kProductCode);
    man.engage();
    QV_View_AudioManInterface engine(&man);
    RecordingViewMan host(&engine);
    ASSERT_NE(engine.getModulatorList(), nullptr);
    for (const char* source : {"LFO 1", "LFO 2", "Envelope 1", "MSEG 1", "ModNoise"})
        EXPECT_GT(engine.findModulatorIndex(source, nullptr), 0) << source;
    EXPECT_EQ(engine.findModulatorIndex("NoSuchSource", nullptr), -1);
}

}  // namespace

}  // namespace ViewInterfaceEngineTests
