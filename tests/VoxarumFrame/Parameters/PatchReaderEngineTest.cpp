// The patch text reader over a real parameter core under a real audio manager.
#include <string>

#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "tests/VoxarumFrame/Parameters/CoreAudioMan.h"
#include "VoxarumFrame/PatchState/QV_ParaManState.h"

namespace PatchReaderEngineTests {

namespace {

class PatchReaderEngine : public AudioManFixture {
protected:
    void SetUp() override {
        AudioManFixture::SetUp();
        man = std::make_unique<CoreAudioMan>(kTestId);
        man->engage();
    }
    void TearDown() override {
        man.reset();
        AudioManFixture::TearDown();
    }
    int32_t idOf(const char* module, const char* parameter) {
        return man->findParameter(module, parameter)->ParamID;
    }

    LogCapture log;
    std::unique_ptr<CoreAudioMan> man;
};

TEST_F(PatchReaderEngine, StateTextReadBackAndModulePresetMessage) {
    int32_t p1 = idOf("Alpha", "P1");
    int32_t beta = idOf("Beta", "P2");
    man->setParameterValue(p1, false, 7.5f);
    man->setParameterValue(beta, false, 0.25f);
    int32_t length = 0;
    const char* written = man->realCore->getStateCode().state().getStateInfo(&length, 1, nullptr);
    std::string text(written, size_t(length));
    man->setParameterValue(p1, false, 1.0f);
    man->setParameterValue(beta, false, 1.0f);
    man->realCore->setStateInfo(text.c_str(), length, 0);
    EXPECT_EQ(man->getParameterValue(p1, false), 7.5f);
    EXPECT_EQ(man->getParameterValue(beta, false), 0.25f);
    EXPECT_EQ(man->realCore->getStateReader().getStateInfoLevel(), -1);
    // The host's way in: the audio manager copies the bytes and hands them to the core.
    man->setParameterValue(p1, false, 2.0f);
    EXPECT_TRUE(man->setStateInfo(text.data(), length, 0));
    EXPECT_EQ(man->getParameterValue(p1, false), 7.5f);

    // A module preset through framework message 92: the selected module is set for the load only.
    int32_t betaModule = man->findParameter("Beta", "P2")->moduleID;
    std::string preset = "#cm=Beta\nP2=0.5\n";
    man->realCore->receiveMessage(nullptr, 92, betaModule, preset.data());
    EXPECT_EQ(man->getParameterValue(beta, false), 0.5f);
    EXPECT_EQ(man->getParameterValue(p1, false), 7.5f);
    EXPECT_EQ(man->realCore->getStateCode().selectedModule(), 0);
}

}  // namespace

}  // namespace PatchReaderEngineTests
