/*
 * Checks that an adapter placed over an audio manager passes on that manager's modules, parameters
 * and preference flags, and answers null or 0 for what does not exist. The manager is engaged
 * first because the expected values come from its process block.
 */
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "VoxarumFrame/AudioMan/QV_AudioManCoreAdapter.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace AudioManCoreAdapterTests {

using AudioManCoreAdapter = AudioManFixture;

TEST_F(AudioManCoreAdapter, AnswersFromTheModulesOfAnEngagedAudioManager) {
    LogCapture log;
    TestAudioMan man(kTestId);
    man.engage();
    QV_AudioManCoreAdapter host(man);
    QV_ProcessBlock* pb = man.getProcessBlock();
    ASSERT_NE(pb, nullptr);

    EXPECT_EQ(host.getPluginInfo(), man.getPluginInfo());
    for (int32_t id = 0; id < man.getModuleCount(); ++id) EXPECT_EQ(host.getModuleById(id), pb->moduleTable[id]);
    EXPECT_EQ(host.getModuleById(-1), nullptr);
    EXPECT_EQ(host.getModuleById(man.getModuleCount()), nullptr);
    ASSERT_NE(host.getModuleInfo(4), nullptr);
    EXPECT_STREQ(host.getModuleInfo(4)->shortName, "Beta");
    EXPECT_EQ(host.getModuleInfo(-1), nullptr);

    // "Vol" belongs to Alpha and "Cut" to Beta, both as their first parameter.
    EXPECT_EQ(host.getParameterValueComplex(0), pb->moduleTable[3]->getParameterPointer(0));
    EXPECT_EQ(host.getParameterValueComplex(2), pb->moduleTable[4]->getParameterPointer(0));
    EXPECT_EQ(host.getParameterValueComplex(99), nullptr);
    // Starts as an arbitrary non-null address, so the null found afterwards proves that the call
    // overwrote it even though it returned 0 strings.
    const QV_ValueName* list = reinterpret_cast<const QV_ValueName*>(&host);
    EXPECT_EQ(host.getParameterValueStrings(1, &list), 0);
    EXPECT_EQ(list, nullptr);

    EXPECT_EQ(host.getPreferenceFlag(3), 0);
    // Changed on the manager after the adapter was built; the new value must show through, so the
    // adapter may not keep a copy from construction.
    man.applyPreferenceFlag(3, 1);
    EXPECT_EQ(host.getPreferenceFlag(3), 1);
    host.setBlockPatchVersion(7);
    EXPECT_EQ(host.getBlockPatchVersion(), 7);
}

}  // namespace AudioManCoreAdapterTests
