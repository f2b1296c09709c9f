// The state code over a real parameter core under a real audio manager.
#include <cstring>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "tests/VoxarumFrame/Parameters/CoreAudioMan.h"
#include "VoxarumFrame/PatchState/QV_BinaryText.h"
#include "VoxarumFrame/PatchState/QV_ParaManState.h"

namespace PatchStateEngineTests {

namespace {

class PatchStateEngine : public AudioManFixture {
protected:
    void SetUp() override {
        AudioManFixture::SetUp();
        // The order matters: the base fixture is set up first, then the manager is built and
        // engaged, and the state code is fetched last because it belongs to the manager's core.
        // The bridge pointer owns nothing and is valid as long as man lives.
        man = std::make_unique<CoreAudioMan>(kTestId);
        man->engage();
        bridge = &man->realCore->getStateCode();
    }
    void TearDown() override {
        // The manager goes before the base fixture's teardown, the reverse of the order in SetUp.
        man.reset();
        AudioManFixture::TearDown();
    }
    int32_t idOf(const char* module, const char* parameter) {
        // The lookup result is dereferenced unchecked, so both names must exist in the manager.
        return man->findParameter(module, parameter)->ParamID;
    }

    LogCapture log;
    std::unique_ptr<CoreAudioMan> man;
    QV_ParaManState* bridge = nullptr;
};

TEST_F(PatchStateEngine, StateTextNamesEveryModuleAndCarriesTheCoresTexts) {
    man->setParameterValue(idOf("Alpha", "P1"), false, 7.5f);
    int32_t length = 0;
    const char* text = bridge->state().getStateInfo(&length, 1, "#pgm=Init");
    ASSERT_NE(text, nullptr);
    std::string state(text);
    std::string product(man->getPluginInfo()->sub);
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test.
    EXPECT_EQ(state.rfind("#pgm=Init\n#QV=" + product + "\n#Vers=0\n#Endian=little\n#nm=", 0), 0u) << state;
    EXPECT_NE(state.find("#cm=PCore\n"), std::string::npos);
    const std::string modules = "#cm=Alpha\nP0=1.00\nP1=7.50\n#cm=Beta\nP0=1.00\nP1=1.00\nP2=1.00\n";
    EXPECT_NE(state.find(modules), std::string::npos) << state;

    // The patch file name travels as binary data: the number on its line names its chunk.
    size_t line = state.find("\nPFile=");
    ASSERT_NE(line, std::string::npos);
    // The match starts at the line feed, so the number follows 7 characters later: one line feed
    // and the six of "PFile=".
    int32_t chunk = atoi(state.c_str() + line + 7);
    const char* section = strstr(text, "$$$$");
    ASSERT_NE(section, nullptr);
    int32_t blockSize = atoi(section + 4);
    // The reported length is that of the zero-terminated text plus 2.
    EXPECT_EQ(length, int32_t(section - text) + int32_t(strlen(section)) + 2);
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    ASSERT_TRUE(expandBinaryText(block.data(), section, blockSize));
    int32_t chunkLength = 0;
    uint8_t* data = QV_PatchState::findBinaryChunk(block.data(), chunk, &chunkLength, false, blockSize);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(data), "initialize.kfp");
    EXPECT_EQ(bridge->state().getBinaryDataSize(), blockSize);
}

TEST_F(PatchStateEngine, CompactStateAndScriptPathsReachTheModules) {
    int32_t p1 = idOf("Alpha", "P1");
    int32_t cut = idOf("Beta", "P0");
    man->setParameterValue(p1, false, 7.5f);
    man->setParameterValue(cut, false, 3.0f);
    int32_t size = 0;
    const uint8_t* data = bridge->state().getCompactState(&size);
    // The bytes are copied before the parameters change, so the restore below works from the
    // values 7.5 and 3.
    std::vector<uint8_t> snapshot(data, data + size);
    man->setParameterValue(p1, false, 1.0f);
    man->setParameterValue(cut, false, 1.0f);
    // The lock comes after the value was put back to 1. The restore must then skip this parameter,
    // which stays at 1 instead of returning to 3, while the unlocked P1 goes back to 7.5.
    man->realCore->textCommand("lock Parameter", std::to_string(cut).c_str());
    bridge->state().setCompactState(snapshot.data());
    EXPECT_EQ(man->getParameterValue(p1, false), 7.5f);
    EXPECT_EQ(man->getParameterValue(cut, false), 1.0f);

    float value = 0;
    EXPECT_TRUE(bridge->keyWords().readObjectValue("Alpha.P1", &value));
    EXPECT_EQ(value, 7.5f);
    // The script path uses "Module.Parameter" names, and the value is read back through the
    // manager to show that the write went past the keyword code.
    EXPECT_TRUE(bridge->keyWords().writeObjectValue("Alpha.P0", 2.5f));
    EXPECT_EQ(man->getParameterValue(idOf("Alpha", "P0"), false), 2.5f);
}

}  // namespace

}  // namespace PatchStateEngineTests
