// The state text through the audio manager, its cache, and preset names.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/VoxarumFrame/Parameters/EngineParameterAccess.h"
#include "tests/VoxarumFrame/Parameters/ParameterAccessSupport.h"
#include "support/LogCapture.h"

namespace StateInfoTests {

namespace {

// Gives each test an engaged audio manager over a small core with one known parameter. The tests
// compare what the manager returns with what they find directly in the core.
class StateInfo : public ::testing::Test {
protected:
    // The core pointer is copied after engage(), so tests may use it from their first line on.
    void SetUp() override {
        man.engage();
        core = man.core;
    }

    // The default of 0.5 is the value that the first test expects back after loading its saved
    // state.
    static void declare(ParamCore& core) {
        core.add("Osc", QV_ParameterInfo::make("Vol", "Volume", QV_ParamStyle::k_float, 0, 0, 1, 0.5f));
    }

    // Declared before man, so it is constructed first and destroyed after the manager.
    FreshInstanceRecords records;
    ParamAudioMan man{declare};
    ParamCore* core = nullptr;
};

TEST_F(StateInfo, StatesRoundTripAndBadStatesKeepTheSound) {
    LogCapture log;
    int32_t length = 0;
    // Taken while the parameter is still at its default, so this text carries 0.5. The reported
    // length is passed back to setStateInfo below and has to match the text.
    std::string saved = man.getStateInfo(&length, false);
    EXPECT_EQ(int32_t(saved.size()), length);

    // Moved away from the saved 0.5 so that a load which changes nothing would be noticed.
    core->parameters.back().value = 0.9f;
    EXPECT_TRUE(man.setStateInfo(saved.data(), length, 0));
    EXPECT_EQ(core->parameters.back().value, 0.5f);
    EXPECT_EQ(core->lastRead, saved) << "the reader gets exactly the bytes, NUL-terminated";
    EXPECT_EQ(man.getPresetFadeStageValue(), 1);

    // Set to 0.9 once more: a refused text must leave this value alone, and a partial load or a
    // reset to the default would show.
    core->parameters.back().value = 0.9f;
    EXPECT_FALSE(man.setStateInfo("garbage", 7, 0));
    EXPECT_TRUE(log.contains("ERROR: setStateInfo could not read the state - not a state text"));
    EXPECT_EQ(core->parameters.back().value, 0.9f);

    // The calls above may already have raised the counter, so the check compares against its
    // present value instead of zero.
    int reads = core->reads;
    EXPECT_FALSE(man.setStateInfo(saved.data(), -1, 0));
    EXPECT_EQ(core->reads, reads) << "a negative length is refused before anything is read";

    // Asking for the state during rendering logs an alert. The flag is taken back so the remaining
    // steps run outside a render.
    man.setRendering(true);
    man.getStateInfo(&length, false);
    EXPECT_TRUE(log.contains("ALERT getStateInfo INTERRUPTS RENDER"));
    man.setRendering(false);

    man.importStateInfo();
    EXPECT_TRUE(log.contains("Call to deprecated method QV_AudioMan::importStateInfo()"));

    // Kept for the end because the manager has no parameter core from here on; asking it for a
    // state then throws instead of returning a text.
    man.setParameterInterface(nullptr);
    EXPECT_THROW(man.getStateInfo(&length, false), std::runtime_error);
}

// Walks the cache through its phases: a fetch before a prepare yields null and length 0, a prepare
// followed by one fetch is the quiet path, and a repeated fetch or prepare is logged.
TEST_F(StateInfo, TheCacheHandsOutOnePreparedState) {
    LogCapture log;
    // Starts at -1 so that the 0 checked below must have been written by the failed fetch.
    int32_t length = -1;
    EXPECT_EQ(man.fetchStateInfo(&length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(log.contains("stateInfoCachePhase not 1 during fetch"));
    EXPECT_TRUE(log.contains("stateInfoCache was empty during fetchStateInfo"));

    // The failed fetch has already logged the phase message, which would break the check for its
    // absence after the proper fetch.
    log.clear();
    int32_t prepared = man.prepareStateInfo(nullptr);
    const char* first = man.fetchStateInfo(&length);
    EXPECT_EQ(length, prepared);
    EXPECT_FALSE(log.contains("stateInfoCachePhase"));
    // The first fetch used up the prepared phase, yet the text stays in the cache: a second fetch
    // logs the alert and still returns the same pointer and length.
    const char* second = man.fetchStateInfo(&length);
    EXPECT_EQ(second, first);
    EXPECT_EQ(length, prepared);
    EXPECT_TRUE(log.contains("stateInfoCachePhase not 1 during fetch"));

    // Two prepares without a fetch between them: the second finds a state still waiting and logs
    // it.
    man.prepareStateInfo(nullptr);
    man.prepareStateInfo(nullptr);
    EXPECT_TRUE(log.contains("stateInfoCachePhase not 0 during prepare"));
}

// The length passed to getPresetName includes the terminator, so "Strings" with length 5 gives
// "Stri". Known extensions are dropped while ".wav" stays, and an empty name or one such as ".x"
// shows as "initialize", which is cut the same way to "init".
TEST_F(StateInfo, PresetNamesHideExtensionsAndPlaceholders) {
    struct Case {
        const char* stored;
        int32_t length;
        const char* shown;
    };
    const Case cases[] = {
        {"", 64, "initialize"},    {".", 64, "initialize"},  {".x", 64, "initialize"}, {"..x", 64, "initialize"},
        {".abc", 64, ".abc"},      {"Lead.kfp", 64, "Lead"}, {"Strings", 5, "Stri"},   {"", 5, "init"},
        {"Pad.nksfx", 64, "Pad"},  {"Pad.wav", 64, "Pad.wav"},
    };
    for (const Case& c : cases) {
        core->setText("PFile", c.stored);
        char out[64];
        // The filler reveals stray writes. For "Stri" the terminator is at index 4, so index 5,
        // the first byte beyond the allowed length, must still be '#'.
        std::memset(out, '#', sizeof out);
        man.getPresetName(out, c.length);
        EXPECT_STREQ(out, c.shown) << "'" << c.stored << "' length " << c.length;
        EXPECT_EQ(out[std::strlen(c.shown) + 1], '#') << "nothing is written after the name";
    }
    // setPresetName drops the extension before it stores the name in "PFile", whereas
    // setPresetFileName keeps it.
    man.setPresetName("Bass.fxp");
    EXPECT_EQ(core->text("PFile"), "Bass");
    man.setPresetFileName("Bass.fxp");
    EXPECT_EQ(man.getPresetFileName(), "Bass.fxp");
    core->setText("PFold", "/presets/mine");
    // Eight bytes hold seven characters and the terminator, so the folder is cut after "/preset".
    char folder[8];
    man.getPresetFolder(folder, sizeof folder);
    EXPECT_STREQ(folder, "/preset");
}

TEST_F(StateInfo, PresetAdaptersFillSixteenSlots) {
    // The adapter owns its name because getProductName returns a pointer into that string.
    struct Adapter : QV_PresetAdapter {
        explicit Adapter(std::string name) : name(std::move(name)) {}
        const char* getProductName() const override { return name.c_str(); }
        std::string name;
    };
    // The manager is given raw pointers, so each adapter lives in its own allocation and keeps its
    // address while the vector grows.
    std::vector<std::unique_ptr<Adapter>> adapters;
    for (int i = 0; i < 17; ++i) {
        adapters.push_back(std::make_unique<Adapter>("P" + std::to_string(i)));
        man.addPresetAdapter(adapters.back().get());
    }
    EXPECT_EQ(man.findPresetAdapter("P15"), adapters[15].get());
    // P16 is the seventeenth adapter and finds no free slot. The next lookup shows that case
    // matters: "P1" is registered, "p1" is not found.
    EXPECT_EQ(man.findPresetAdapter("P16"), nullptr);
    EXPECT_EQ(man.findPresetAdapter("p1"), nullptr);
}

}  // namespace

namespace {

TEST(EngineStateInfo, TheEngineCoreWritesTheStateAndItsSnapshots) {
    FreshInstanceRecords records;
    EngineParamAudioMan man;
    man.engage();
    int32_t prepared = man.prepareStateInfo(nullptr);
    int32_t length = 0;
    const char* text = man.fetchStateInfo(&length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(length, prepared);
    EXPECT_GT(length, 0);
    EXPECT_NE(std::string(text, size_t(length)).find("Osc"), std::string::npos);

    QV_ParameterCoreAccess* access = man.getParameterInterface();
    ASSERT_NE(access, nullptr);
    // The ID is looked up by name, so the test does not depend on the order in which the engine
    // declares its parameters.
    const int32_t id = man.findParameter("Osc", "P3")->ParamID;
    man.setParameterValue(id, false, 7);
    int32_t size = 0;
    const uint8_t* snapshot = access->getValueSnapshot(&size);
    ASSERT_GT(size, 0);
    // Copied before the value moves on to 2, so the bytes applied later are those taken while it
    // was 7.
    std::vector<uint8_t> copy(snapshot, snapshot + size);
    man.setParameterValue(id, false, 2);
    access->applySnapshot(copy.data());
    EXPECT_EQ(man.getParameterValue(id, false), 7);
}

TEST(EngineStateInfo, PresetNamesReachTheEngineCore) {
    FreshInstanceRecords records;
    EngineParamAudioMan man;
    man.engage();
    LogCapture log;
    const std::string longest(63, 'n');
    struct Case {
        std::string given;
        std::string fileName;
        std::string presetName;
    };
    const Case cases[] = {
        {"Lead.kfp", "Lead.kfp", "Lead"},
        {"Pad", "Pad", "Pad"},
        {longest, longest, longest},
        {longest + "tail", longest, longest},  // cut to what "PFile" holds
        {"", "initialize", "initialize"},
    };
    for (const Case& c : cases) {
        // Puts a known other name in place first, so the result must come from the call under
        // test; this matters for the empty name, which has to become "initialize" and not keep
        // what was there.
        man.setPresetFileName("Other.kfp");
        man.setPresetFileName(c.given);
        EXPECT_EQ(man.getPresetFileName(), c.fileName) << c.given;
        char shown[80] = {};
        man.getPresetName(shown, sizeof shown);
        EXPECT_EQ(std::string(shown), c.presetName) << c.given;
    }
    man.setPresetName("Bass.fxp");
    EXPECT_EQ(man.getPresetFileName(), "Bass");
    // The name of 67 characters was cut to 63 without a message.
    EXPECT_FALSE(log.contains("too long")) << log.text();
}

}  // namespace

}  // namespace StateInfoTests
