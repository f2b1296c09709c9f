// The frame of a load: meta block, product adapters, the packed section, defaults, round trips with the writer,
// nested loads and hostile texts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/VoxarumFrame/Circuits/PatchReaderFixture.h"

namespace PatchTextReaderTests {

using Meta = QV_PatchStateCore;

TEST_F(PatchReaderTest, MetaBlockCodePagesEscapesAndUnclosedBlock) {
    // The byte 8E is an e-acute in Mac OS Roman. A block opened with a small "@meta" is converted
    // to UTF-8, giving C3 A9, and the escaped quote loses its backslash.
    load("/*@meta\nAuthor:\n'Caf\x8E'\nDescription:\n'It\\'s'\n*/\n#cm=OSC1\nCutoff=3\n");
    EXPECT_EQ(meta(Meta::kAuthor), "Caf\xC3\xA9");
    EXPECT_EQ(meta(Meta::kDescription), "It's");
    EXPECT_FLOAT_EQ(core.values[cutoff], 3);

    // With a capital "@Meta" the text is taken as it stands, so the byte 8E survives unconverted.
    load("/*@Meta\nAuthor:\n'Caf\x8E'\n*/\n");
    EXPECT_EQ(meta(Meta::kAuthor), "Caf\x8E");

    // Without "*/" the block runs to the end of the text: no line is read.
    load("/*@meta\nAuthor:\n'X'\n#cm=OSC1\nCutoff=9\n");
    EXPECT_EQ(meta(Meta::kAuthor), "X");
    EXPECT_FLOAT_EQ(core.values[cutoff], 3);
}

TEST_F(PatchReaderTest, ForeignProductLoadsThroughItsAdapterOrNatively) {
    LogCapture log;
    // No adapter is registered yet, so the search is logged without a hit and the lines are read
    // under the product's own names.
    load("#QV=Ferrant\n#cm=OSC1\nCutoff=7\n");
    EXPECT_FLOAT_EQ(core.values[cutoff], 7);
    EXPECT_TRUE(log.contains("seeking for a PresetAdapter for 'Ferrant'"));
    EXPECT_FALSE(log.contains("FOUND IT"));

    FakeAdapter adapter;
    host.adapters["Ferrant"] = &adapter;
    // The adapter turns "Osc" into "OSC1" and "Tune" into "Pitch", so the 5 arrives in the pitch
    // parameter.
    load("#QV=Ferrant\n#Vers=3\n#cm=Osc\nTune=5\n");
    EXPECT_FLOAT_EQ(core.values[pitch], 5);
    EXPECT_TRUE(log.contains("FOUND IT"));
    EXPECT_GE(adapter.prepared, 1);
    // The adapter must be finished exactly once for the load, whereas preparing it may happen more
    // than once.
    EXPECT_EQ(adapter.finished, 1);
    EXPECT_EQ(adapter.versions, std::vector<int>{3});
    EXPECT_TRUE(core.applyingSeen);

    // An adapter without defaults suppresses the reset: Cutoff would otherwise go to its default
    // of 75 and not stay at 10.
    adapter.defaults = false;
    core.values[cutoff] = 10;
    load("#QV=Ferrant\n#cm=Osc\nTune=6\n");
    EXPECT_TRUE(log.contains("no defaults"));
    EXPECT_FLOAT_EQ(core.values[cutoff], 10);  // not reset to its default
}

TEST_F(PatchReaderTest, PackedSectionHeadersOfSizeZeroAndHugeAreIgnored) {
    const std::string pad(60, 'x');
    for (auto [size, message] : {std::pair{"0", "couldn't determine max size of compressed binary chunk.../n"},
                                 std::pair{"40000000", "Horribly big number for binary chunk: 40000000/n"}}) {
        // A fresh capture for each size keeps the message of the first case from satisfying the
        // second.
        LogCapture log;
        load("#cm=OSC1\nCutoff=4\n//" + pad + "\n$$$$" + size + "\n" + pad + pad);
        EXPECT_TRUE(log.contains(message)) << size;
        EXPECT_FLOAT_EQ(core.values[cutoff], 4);
    }
}

TEST_F(PatchReaderTest, DefaultsFollowTheFirstSectionUnlessTurnedOff) {
    host.autoTag = "on load";
    host.tags = "Bass, Dark";
    // No section: nothing is reset and no tag is written.
    load("Cutoff=3\n");
    EXPECT_FLOAT_EQ(core.values[cutoff], 10);
    EXPECT_EQ(meta(Meta::kFeatures), "");

    // With defaults turned off, the parameters not named keep their values, and the patch version
    // still reads 0 after the load in spite of the "#Vers" line.
    load("#Vers=1A\n#defaults=no\n#cm=OSC1\nPitch=2\n");
    EXPECT_FLOAT_EQ(core.values[cutoff], 10);
    EXPECT_FLOAT_EQ(core.values[pitch], 2);
    EXPECT_EQ(state.getPatchVersion(), 0);

    // The same text without the defaults line resets first and then applies Pitch. The version is
    // read as hexadecimal: 1A is 1 * 16 + 10 = 26.
    load("#Vers=1A\n#cm=OSC1\nPitch=2\n");
    EXPECT_FLOAT_EQ(core.values[cutoff], 75);
    EXPECT_FLOAT_EQ(core.values[lfo1Rate], 0);
    EXPECT_EQ(state.getPatchVersion(), 26);
    EXPECT_EQ(meta(Meta::kFeatures), "Bass, Dark");
    // Cutoff is not in the text, so this host call can only come from the reset.
    EXPECT_NE(std::find(host.hostCalls.begin(), host.hostCalls.end(), cutoff), host.hostCalls.end());
    EXPECT_EQ(core.messages.back().type, 90u);
    EXPECT_EQ(core.messages.back().argument, 20354);
}

TEST_F(PatchReaderTest, ModulePresetResetsOnlyItsModuleAndOnlyWhenAsked) {
    core.setMeta(Meta::kAuthor, "Me");
    core.table[size_t(lfo2Rate)].defaultValue = 2;
    core.selected = 3;  // LFO2
    core.values[lfo2Rate] = 9;
    // Mode 2 loads a preset into the selected module. Without "#defaults=yes" nothing is reset, so
    // the rate stays at 9.
    load("#cm=LFO2\nCutoff=1\n", 2);
    EXPECT_FLOAT_EQ(core.values[lfo2Rate], 9);

    // Now the rate falls to its default of 2, while the parameters of other modules and the author
    // text stay untouched.
    load("#defaults=yes\n#cm=LFO2\n", 2);
    EXPECT_FLOAT_EQ(core.values[lfo2Rate], 2);
    EXPECT_FLOAT_EQ(core.values[cutoff], 10);
    EXPECT_FLOAT_EQ(core.values[lfo1Rate], 1);
    EXPECT_EQ(meta(Meta::kAuthor), "Me");
    EXPECT_FALSE(core.direct.empty());  // module presets set values directly
}

TEST_F(PatchReaderTest, NewerRevisionSetsOutDtd) {
    load("#cm=Core\nRev=20455\n");
    EXPECT_FLOAT_EQ(reader.getOutDtd(), 1.0f);
    EXPECT_EQ(reader.getLoadedRevision(), 20455);
    EXPECT_EQ(core.messages.back().argument, 20455);
    // The value is worked out anew for each load: an older revision after a newer one brings it
    // back to 0.
    load("#cm=Core\nRev=20400\n");
    EXPECT_FLOAT_EQ(reader.getOutDtd(), 0.0f);
}

TEST_F(PatchReaderTest, RoundTripWithTheWriterInEveryMode) {
    core.values[cutoff] = 33.25f;
    core.values[wave] = 3;
    core.values[pitch] = -12.5f;
    // A target parameter holds the id of another parameter as its value; the text carries names,
    // which the reader must resolve to the same id.
    core.values[target] = float(lfo1Rate);
    core.values[lfo2Rate] = 7.125f;
    core.table[size_t(locked)].flags |= QV_ParamFlag::k_locked;
    core.values[locked] = 42;
    host.complex[blob] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    core.setMeta(Meta::kAuthor, "Someone 'quoted'");
    int32_t length = 0;
    const char* text = state.getStateInfo(&length, 1, nullptr);
    // The text is copied because the same state object writes again further down.
    std::string saved(text, size_t(length));

    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Everything is overwritten in each pass, so the second mode cannot succeed on values left
        // by the first.
        core.values[cutoff] = 1;
        core.values[wave] = 2;
        core.values[pitch] = 0;
        core.values[target] = -1;
        core.values[lfo2Rate] = 0;
        core.values[locked] = 1;
        core.complexApplied.clear();
        core.setMeta(Meta::kAuthor, "");
        load(saved, mode);
        EXPECT_NEAR(core.values[cutoff], 33.25f, 0.005f);
        EXPECT_FLOAT_EQ(core.values[wave], 3);
        EXPECT_NEAR(core.values[pitch], -12.5f, 0.005f);
        EXPECT_FLOAT_EQ(core.values[target], float(lfo1Rate));
        EXPECT_NEAR(core.values[lfo2Rate], 7.125f, 0.0051f);  // two decimals
        // Mode 0 respects the lock and leaves the 1 in place; mode 1 writes the saved 42 over it.
        EXPECT_FLOAT_EQ(core.values[locked], mode == 1 ? 42 : 1);
        EXPECT_EQ(core.complexApplied[blob], host.complex[blob]);
        EXPECT_EQ(meta(Meta::kAuthor), "Someone 'quoted'");
    }

    // A module preset of LFO2 read back into LFO2.
    core.selected = 3;
    text = state.getStateInfo(&length, 0, nullptr);
    std::string preset(text, size_t(length));
    core.values[lfo2Rate] = 0;
    load(preset, 2);
    EXPECT_NEAR(core.values[lfo2Rate], 7.125f, 0.0051f);  // two decimals
}

TEST_F(PatchReaderTest, NestedLoadRestoresModuleAndPositionOfTheOuterLoad) {
    // The parameter-changed call of the outer load's Cutoff line starts a module preset of LFO2.
    QV_PatchTextReader outer(&core, &host, &state);
    int32_t trigger = cutoff;
    host.onHostCall = [&](int32_t id) {
        if (id != trigger) return;
        // The trigger is cleared before the nested load, so another host call for Cutoff cannot
        // start a further one.
        trigger = -1;
        int32_t selected = core.selected;
        core.selected = 3;
        std::string inner = "#cm=LFO2\nRate=8\n";
        outer.setStateInfo(inner.c_str(), int32_t(inner.size()), 2);
        // The hook changed the selection itself and puts it back before the outer load goes on.
        core.selected = selected;
    };
    std::string text = "#cm=OSC1\nCutoff=3\nPitch=4\n";
    outer.setStateInfo(text.c_str(), int32_t(text.size()), 0);
    EXPECT_FLOAT_EQ(core.values[lfo2Rate], 8);
    // The Pitch line comes after the Cutoff line, so the 4 arrives only if the outer load resumes
    // at its own position and in OSC1.
    EXPECT_FLOAT_EQ(core.values[pitch], 4);
    EXPECT_FLOAT_EQ(core.values[cutoff], 3);
    // The level is back at -1 once the inner and the outer load have both ended.
    EXPECT_EQ(outer.getStateInfoLevel(), -1);
}

TEST_F(PatchReaderTest, HostileTextsNeverReadPastTheLength) {
    // The blob has 16 bytes, so the saved text ends in a packed section and the cuts below reach
    // into it too.
    host.complex[blob] = std::vector<uint8_t>(16, 7);
    int32_t length = 0;
    const char* written = state.getStateInfo(&length, 0, nullptr);
    std::string saved(written, size_t(length));
    auto loadExact = [&](const std::string& text, int32_t mode) {
        // An allocation of exactly the length, with no terminating zero: the sanitizer sees any read past it.
        std::unique_ptr<char[]> exact(new char[text.size() + (text.empty() ? 1 : 0)]);
        memcpy(exact.get(), text.data(), text.size());
        reader.setStateInfo(exact.get(), int32_t(text.size()), mode);
    };
    // Cutting at every seventh length ends the text inside names, values and packed data; the
    // first cut is the empty text.
    for (size_t cut = 0; cut < saved.size(); cut += 7) loadExact(saved.substr(0, cut), 0);
    const std::string pad(80, 'q');
    // The header announces a block of 100 bytes, but just 83 characters follow it.
    loadExact("#cm=OSC1\nBlob=0\n" + pad + "\n$$$$100\n?" + pad + "!!", 0);
    // Chunk numbers that are too large, negative or no number at all, in a text without a packed
    // section.
    loadExact("#cm=OSC1\nBlob=99999\nBlob=-5\nBlob=x\n", 1);
    loadExact("#cm=OSC1\nCutoff=" + std::string(10 * 1024 * 1024, '7') + "\n", 0);
    std::string many;
    for (int i = 0; i < 10000; ++i) many += "#cm=OSC1\n";
    // Ten thousand section lines come first, and the last line must still be applied.
    loadExact(many + "Cutoff=5\n", 0);
    EXPECT_FLOAT_EQ(core.values[cutoff], 5);
    // Counts that do not fit the lines that follow: far too large, negative, and a source line
    // with no matching list.
    loadExact("#nm=2000000000\n#nv=-4\n#ms=x\n#cm=OSC1\nSrc=3\n", 0);
    // An opening mark at the very end of the text, where looking for its close or for one more
    // character would leave the allocation.
    loadExact("<?", 0);
    loadExact("/*", 0);
    loadExact("/*@meta Author: '", 0);
    EXPECT_EQ(reader.getStateInfoLevel(), -1);
}

}  // namespace PatchTextReaderTests
