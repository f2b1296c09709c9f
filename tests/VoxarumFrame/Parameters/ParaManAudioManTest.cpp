// The real parameter core under a real audio manager: engage builds its table over the whole module tree and
// values set through the audio manager reach the modules.
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "tests/VoxarumFrame/Parameters/CoreAudioMan.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace ParaManAudioManTests {

namespace {

using ParaManAudioMan = AudioManFixture;

TEST_F(ParaManAudioMan, EngageBuildsTheTableOverTheWholeTree) {
    LogCapture log;
    CoreAudioMan man(kTestId);
    man.engage();
    ASSERT_NE(man.realCore, nullptr);
    QV_ParaMan& core = *man.realCore;
    EXPECT_TRUE(log.contains("Starting REVISION 20354"));
    EXPECT_EQ(man.getParameterCount(false), core.getParameterCount());
    EXPECT_GT(core.getParameterCount(), 61);

    QV_ParameterInfo* swingBase = man.findParameter("PCore", "SBase");
    ASSERT_NE(swingBase, nullptr);
    EXPECT_EQ(man.getParameterValue(swingBase->ParamID, false), 4.0f);
    EXPECT_EQ(man.getProcessBlock()->swingBase, 4);
    EXPECT_EQ(swingBase->unitKind, 11);  // engage marks list parameters the core has texts for
    EXPECT_STREQ(core.getPatchFileName(), "initialize.kfp");

    QV_ParameterInfo* alpha = man.findParameter("Alpha", "P1");
    ASSERT_NE(alpha, nullptr);
    man.setParameterValue(alpha->ParamID, false, 7.5f);
    auto* module = dynamic_cast<TestModule*>(man.findModuleByName("Alpha"));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->parameters()[1], 7.5f);
    EXPECT_EQ(man.getParameterValue(alpha->ParamID, false), 7.5f);
}

}  // namespace

}  // namespace ParaManAudioManTests
