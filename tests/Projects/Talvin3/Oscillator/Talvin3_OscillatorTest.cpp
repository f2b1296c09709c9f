/*
 * Exercises the oscillator module through its queries, its events and its block pre-processing,
 * each test on its own eight-voice circuit. Queries are compared with the parameter block, the
 * curve set and the effect containers, so they pin which index leads to which storage. Gates,
 * events, sample-rate changes and parameter changes leave flags in the voice states, and the tests
 * clear those flags before a call to see what that call alone has raised. Pre-processing remembers
 * the previous block, so the order of calls matters there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"
#include "tests/Projects/Talvin3/Oscillator/OscillatorTestSupport.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"
#include "support/LogCapture.h"

using osctest::Voices;

namespace {

// The module returns a count and points the list at its names, which are copied into strings here.
// A count of zero gives an empty vector and the list is not read.
std::vector<std::string> valueNames(QV_AudioObject& module, int index) {
    const QV_ValueName* list = nullptr;
    const int n = module.getValueStringList(index, &list);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.emplace_back(list[i]);
    return out;
}

// Keys are returned in menu order. The menu must already be registered, since the lookup result is
// dereferenced directly.
std::vector<int> keys(const char* menu) {
    std::vector<int> out;
    for (const auto& item : QV_NamedEntryRegistry::find(menu, "")->items) out.push_back(item.key);
    return out;
}

}  // namespace

TEST(Oscillator, ModuleTreeAndLayout) {
    Voices v;
    EXPECT_STREQ(v.osc->getShortName(), "OSC1");
    // The mask tests bits 4, 17, 18 and 24 together; other flags are left open.
    EXPECT_EQ(v.osc->flags & 0x1060010u, 0x1060010u);
    EXPECT_EQ(v.osc->numParameters, 42);
    EXPECT_EQ(v.osc->getNumChannels(), 2);
    // The transpose is the last constructor argument given in Voices.
    EXPECT_EQ(v.osc->getTranspose(), -12);
    EXPECT_FALSE(v.osc->queryEnabled());
    EXPECT_EQ(v.osc->getStateSize(), int32_t(sizeof(OscillatorVoiceState)));
    EXPECT_EQ(v.osc->voiceCount(), 8);

    // Modules are found by the part of their name before the colon.
    EXPECT_EQ(v.osc->findModuleByShortName("O1Geo1"), v.osc->Curves1);
    EXPECT_STREQ(v.osc->Curves1->getName(), "O1Geo1: Osc1 Geometry 1");
    EXPECT_EQ(v.osc->findModuleByShortName("Osc1FX1"), v.osc->fxContainers[0]);
    EXPECT_EQ(v.osc->findModuleByShortName("Osc1FX2"), v.osc->fxContainers[1]);
    EXPECT_EQ(v.osc->fxContainers[1]->numParameters, 20);
    EXPECT_EQ(v.osc->Curves1->numCurves(), 16);
    EXPECT_EQ(v.osc->Curves1->numGuides(), 3);
}

TEST(Oscillator, DescriptorAndPlotRecordBytes) {
    Voices v;
    const auto* d = static_cast<const uint8_t*>(v.osc->getParameterPointer(16));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(memcmp(d, "dM:U", 4), 0);
    // Copying the bytes reads a number at any offset without relying on alignment or type punning.
    auto i32 = [&](int at) {
        int32_t x;
        memcpy(&x, d + at, 4);
        return x;
    };
    // Names must end in a zero within their field. Those at 12, 20 and 28 lie eight bytes apart,
    // so the seven letters of "PreList" and the zero fill one exactly.
    auto str = [&](int at) { return std::string(reinterpret_cast<const char*>(d + at)); };
    EXPECT_EQ(i32(4), 1);
    EXPECT_EQ(i32(8), 16);
    EXPECT_EQ(str(12), "OSC1");
    EXPECT_EQ(str(20), "PreList");
    EXPECT_EQ(str(28), "O1Geo1");
    EXPECT_EQ(str(36), "Curve%d");
    EXPECT_EQ(str(68), "CrvPos");
    EXPECT_EQ(str(76), "PreList");
    EXPECT_EQ(str(140), "O1Geo1");
    EXPECT_EQ(str(148), "Guide1");
    EXPECT_EQ(str(156), "Guide2");
    EXPECT_EQ(str(164), "Guide3");
    EXPECT_EQ(i32(172), 4);
    EXPECT_EQ(i32(176), 32);
    EXPECT_EQ(i32(180), 16);
    EXPECT_EQ(i32(184), 0);

    const auto* plot = static_cast<const uint8_t*>(v.osc->getParameterData(18));
    ASSERT_EQ(plot, reinterpret_cast<const uint8_t*>(v.osc->wavePlot));
    auto f32 = [&](int at) {
        float x;
        memcpy(&x, plot + at, 4);
        return x;
    };
    int32_t head[2];
    memcpy(head, plot, 8);
    EXPECT_EQ(head[0], 1);
    EXPECT_EQ(head[1], 2048);
    EXPECT_EQ(f32(12), 44100.0f);
    // Four fields of 32 bytes run from 16 to 143; a zero first byte makes each an empty string.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(plot[16 + 32 * t], 0);
    for (int k = 0; k < 4; ++k) {
        // Four floats of -1 fill bytes 144 to 159 and four of 1 fill 160 to 175.
        EXPECT_EQ(f32(144 + 4 * k), -1.0f);
        EXPECT_EQ(f32(160 + 4 * k), 1.0f);
    }
    for (int at = 176; at < 384; ++at) EXPECT_EQ(plot[at], 0) << at;
    // The display values: the default wave even before any voice played, all within 0..1.
    EXPECT_NEAR(f32(384), 0.725f, 1e-3f);
    // This range is 8200 bytes or 2050 floats: the 2048 values announced in the header and two
    // more after them.
    for (int at = 384; at < 8584; at += 4) {
        ASSERT_GE(f32(at), 0.0f) << at;
        ASSERT_LE(f32(at), 1.0f) << at;
    }
    EXPECT_EQ(v.osc->getParameterData(17), nullptr);
}

TEST(Oscillator, ParameterBoundsMenuAndStorage) {
    Voices v;
    EXPECT_STREQ(v.osc->getParameterInfo(28)->menuName, "OscAddFXMenu");
    // With 42 parameters the last valid index is 41, so 42 and -1 test both edges.
    EXPECT_EQ(v.osc->getParameterInfo(42), nullptr);
    EXPECT_EQ(v.osc->getParameterInfo(-1), nullptr);

    Talvin3_OscParameters& p = v.p();
    EXPECT_EQ(v.osc->getParameterPointer(0), &p.PSrc);
    EXPECT_EQ(v.osc->getParameterPointer(17), &p.PreList);
    // Index 18 is the plot record, which getParameterData hands out, so it has no value address.
    EXPECT_EQ(v.osc->getParameterPointer(18), nullptr);
    // This value lives in the wave generator and not in the parameter block.
    EXPECT_EQ(v.osc->getParameterPointer(19), v.osc->waveGenerator.waveUpdateCounterAddress());
    EXPECT_EQ(v.osc->getParameterPointer(33), &p.additive.RepSeed);
    EXPECT_EQ(v.osc->getParameterPointer(35), &p.additive.SpecCrv);
    EXPECT_EQ(v.osc->getParameterPointer(38), &p.PhsRst);
    EXPECT_EQ(v.osc->getParameterPointer(40), &p.PhasOff);
    EXPECT_EQ(v.osc->getParameterPointer(41), &p.DCBlock);
    EXPECT_EQ(v.osc->getParameterPointer(42), nullptr);
    EXPECT_EQ(v.osc->getParameterPointer(-1), nullptr);
}

TEST(Oscillator, ValueNamesAndMenus) {
    Voices v;
    EXPECT_EQ(valueNames(*v.osc, 20).size(), 4u);
    EXPECT_EQ(valueNames(*v.osc, 21), (std::vector<std::string>{"Time", "Frequency"}));
    EXPECT_EQ(valueNames(*v.osc, 24), (std::vector<std::string>{"2kHz", "800Hz", "200Hz"}));
    EXPECT_EQ(valueNames(*v.osc, 27).size(), 12u);
    EXPECT_EQ(valueNames(*v.osc, 27)[8], "384");
    // The label at index 8 reads 384 while the count is 368, so a count cannot be taken from its
    // label.
    EXPECT_EQ(Talvin3_Oscillator::partialCount(8), 368);
    EXPECT_EQ(Talvin3_Oscillator::partialCount(11), 1024);
    EXPECT_EQ(valueNames(*v.osc, 28).size(), 8u);
    EXPECT_EQ(valueNames(*v.osc, 28)[5], "Noisy Clusters");
    EXPECT_EQ(valueNames(*v.osc, 34).back(), "One Harmonic");
    EXPECT_EQ(valueNames(*v.osc, 38), (std::vector<std::string>{"Random", "Reset"}));
    EXPECT_EQ(valueNames(*v.osc, 39), (std::vector<std::string>{"Precise", "Fast", "Rough"}));
    // Parameters without a name list give an empty result.
    EXPECT_TRUE(valueNames(*v.osc, 1).empty());
    EXPECT_TRUE(valueNames(*v.osc, 25).empty());

    // The menu is not a plain copy of the value names: -1 entries stand between the modes, and
    // mode 5 has a name but no menu entry.
    EXPECT_EQ(keys("OscAddFXMenu"), (std::vector<int>{0, 1, -1, 2, -1, 3, 4, -1, 6, 7}));
    const auto& fxMenu = QV_NamedEntryRegistry::find("OscFXMenu", "")->items;
    // The menu has 26 items while an effect slot accepts 22 values, 0 to 21, so an item's position
    // is not an effect number.
    ASSERT_EQ(fxMenu.size(), 26u);
    EXPECT_EQ(fxMenu[0].name, "none");
    EXPECT_EQ(fxMenu[9].name, "Delta X");
}

TEST(Oscillator, EffectSlotContainers) {
    Voices v;
    ParameterContainerModule& slot1 = *v.osc->fxContainers[0];
    ParameterContainerModule& slot2 = *v.osc->fxContainers[1];
    const QV_ParameterInfo* fx = slot1.getParameterInfo(0);
    EXPECT_STREQ(fx->shortName, "FX");
    EXPECT_STREQ(fx->menuName, "OscFXMenu");
    EXPECT_EQ(fx->maxValue, 21.0f);
    EXPECT_EQ(slot2.getParameterInfo(7)->flags, 0xE0014u);
    EXPECT_STREQ(slot2.getParameterInfo(19)->shortName, "Bypass");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(slot1.getParameterInfo(i)->defaultValue, 0.0f);

    const auto names = valueNames(slot1, 0);
    ASSERT_EQ(names.size(), 22u);
    EXPECT_EQ(names[0], "none");
    EXPECT_EQ(names[1], "Filter");
    EXPECT_EQ(names[12], "Map-O-Matic");
    EXPECT_EQ(names[21], "Dissociate");
    // The escaped bytes are the UTF-8 bullet sign, which keeps the comparison independent of the
    // source file's encoding.
    EXPECT_EQ(valueNames(slot2, 18), (std::vector<std::string>{"Wave \xE2\x80\xA2 Sine", "Sine \xE2\x80\xA2 Wave"}));
    EXPECT_EQ(valueNames(slot2, 15).size(), 9u);
    EXPECT_TRUE(valueNames(slot2, 1).empty());

    Talvin3_OscParameters& p = v.p();
    // The containers own no values: slot 1 leads into fx[0] and slot 2 into fx[1] of the
    // oscillator's parameter block, with the same indexes in both.
    EXPECT_EQ(slot1.getParameterPointer(0), &p.fx[0].fx);
    EXPECT_EQ(slot2.getParameterPointer(0), &p.fx[1].fx);
    EXPECT_EQ(slot2.getParameterPointer(8), &p.fx[1].center);
    EXPECT_EQ(slot2.getParameterPointer(12), &p.fx[1].transfer);
    EXPECT_EQ(slot2.getParameterPointer(15), &p.fx[1].dxIndex);
    EXPECT_EQ(slot2.getParameterPointer(18), &p.fx[1].dxDirection);
    EXPECT_EQ(slot2.getParameterPointer(19), &p.fx[1].bypass);

    LogCapture log;
    EXPECT_EQ(slot1.getParameterPointer(20), nullptr);
    EXPECT_EQ(v.osc->getParameterPointer(static_cast<ParameterContainerModule*>(nullptr), 0), nullptr);
    // The log is read after both failing lookups, so it shows that at least one of them raised the
    // alert.
    EXPECT_TRUE(log.contains("ALERT: End of Talvin3_Oscillator::getParameterPointerForContainer"));
}

TEST(Oscillator, EffectsToolsAndProcessFunctions) {
    Voices v;
    // Effects are numbered from 1 to 21; 0 means none and, like numbers outside the range, gives
    // null.
    EXPECT_EQ(v.osc->getFX(0), nullptr);
    EXPECT_EQ(v.osc->getFX(22), nullptr);
    EXPECT_EQ(v.osc->getFX(-1), nullptr);
    EXPECT_STREQ(v.osc->getFX(1)->getName(), "Filter");
    EXPECT_EQ(v.osc->getFX(1)->isSpectral(), 1);
    EXPECT_EQ(v.osc->getFX(7)->isSpectral(), 0);

    EXPECT_NE(dynamic_cast<Y3_AdditiveExpansion*>(v.osc->getAdditiveTool(9)), nullptr);
    // An unknown mode such as 9 falls back on the tool of mode 0.
    EXPECT_EQ(v.osc->getAdditiveTool(9), v.osc->getAdditiveTool(0));
    EXPECT_NE(dynamic_cast<Y3_AdditiveCompression*>(v.osc->getAdditiveTool(1)), nullptr);
    EXPECT_NE(dynamic_cast<Y3_AdditiveRandomHarmonics*>(v.osc->getAdditiveTool(7)), nullptr);
    v.osc->reset();
    // Modes 3, 4 and 5 use the same tool type and differ in its kind, 0, 1 and 2.
    for (int mode = 3; mode <= 5; ++mode)
        EXPECT_EQ(dynamic_cast<Y3_AdditiveCluster*>(v.osc->getAdditiveTool(mode))->kind, mode - 3);

    // Only 1 selects additive rendering here; 0 and the out-of-range values 2 and -1 all select
    // the wavetable.
    for (int render : {0, 2, -1}) {
        v.p().Render = render;
        EXPECT_EQ(v.osc->getProcessFunction(v.engine.pb), &Talvin3_Oscillator::processWavetable) << render;
    }
    v.p().Render = 1;
    EXPECT_EQ(v.osc->getProcessFunction(v.engine.pb), &Talvin3_Oscillator::processAdditive);
}

TEST(Oscillator, ResetHandsOutTheCurveSetAndFindsTheTrigger) {
    Voices v;
    v.osc->reset();
    const Talvin3_OscParameters& p = v.p();
    EXPECT_EQ(p.curveSet, v.osc->Curves1);
    const float* waves = v.osc->Curves1->guideWave(0);
    const float* spectra = v.osc->Curves1->guideHarmonics(0);
    // The effect slots and the additive block receive the same base addresses, so a table rebuilt
    // in place is seen by all of them without another reset.
    for (const FxSlotParameters& fx : p.fx) {
        EXPECT_EQ(fx.guideWaves, waves);
        EXPECT_EQ(fx.guideSpectra, spectra);
    }
    EXPECT_EQ(p.additive.guideWaves, waves);
    EXPECT_EQ(p.additive.guideSpectra, spectra);
    // Guide waves lie end to end, 2048 floats each, which is why one base pointer is enough: guide
    // 1 starts at base + 2048.
    EXPECT_EQ(v.osc->Curves1->guideWave(1), waves + 2048);
    // Voices registers "Trigger" as source 7.
    EXPECT_EQ(v.osc->triggerSourceIndex, 7);

    // An audio manager that cannot look sources up yet gives source 0.
    TestEngine engine;
    FakeAudioMan plain;
    auto* osc = new Talvin3_Oscillator(&plain, "OSC1: Oscillator 1", 0, -12);
    engine.engage(osc);
    osc->reset();
    EXPECT_EQ(osc->triggerSourceIndex, 0);
}

TEST(Oscillator, GatesAndRetriggersReachOnlyTheirVoice) {
    Voices v;
    v.clearVoiceFlags();
    int32_t voice = 3, gate = 0;
    // A gate of 0 is a release and must raise no flag in any voice.
    v.osc->handleGateValues(&voice, &gate, nullptr, nullptr, v.engine.pb);
    for (int k = 0; k < Voices::kVoices; ++k) EXPECT_EQ(v.voice(k).resetPending + v.voice(k).triggerPending, 0);

    gate = 1;
    // A gate of 1 asks for both a reset and a trigger, in voice 3 alone.
    v.osc->handleGateValues(&voice, &gate, nullptr, nullptr, v.engine.pb);
    for (int k = 0; k < Voices::kVoices; ++k) {
        EXPECT_EQ(v.voice(k).resetPending, k == 3 ? 1 : 0) << k;
        EXPECT_EQ(v.voice(k).triggerPending, k == 3 ? 1 : 0) << k;
    }

    v.clearVoiceFlags();
    // The gate is still 1, so a voice number that passed the range check would raise flags; 8 is
    // the first number past the last voice.
    for (int32_t bad : {8, 200, -1}) {
        voice = bad;
        v.osc->handleGateValues(&voice, &gate, nullptr, nullptr, v.engine.pb);
    }
    int32_t timestamp = 0;
    // An event of type 32 retriggers the voice in its second argument without asking for a reset,
    // unlike a gate.
    QV_MidiEvent retrigger(32, 5, 0, 0, 0);
    EXPECT_TRUE(v.osc->handleEvent(retrigger, timestamp));
    // Voice 8 does not exist: the event counts as handled but changes nothing, whereas a negative
    // voice is reported as not handled.
    QV_MidiEvent outside(32, 8, 0, 0, 0);
    EXPECT_TRUE(v.osc->handleEvent(outside, timestamp));
    QV_MidiEvent negative(32, -1, 0, 0, 0);
    EXPECT_FALSE(v.osc->handleEvent(negative, timestamp));
    QV_MidiEvent note(QVET_Note, 2, 60, 1, 0);
    EXPECT_FALSE(v.osc->handleEvent(note, timestamp));
    // One pass settles all the calls since the flags were cleared: only the event for voice 5 may
    // have left a mark.
    for (int k = 0; k < Voices::kVoices; ++k) {
        EXPECT_EQ(v.voice(k).triggerPending, k == 5 ? 1 : 0) << k;
        EXPECT_EQ(v.voice(k).resetPending, 0) << k;
    }
}

TEST(Oscillator, SampleRateAndParameterChangesReachEveryVoice) {
    Voices v;
    v.clearVoiceFlags();
    v.osc->setSampleRate(v.engine.pb);
    for (int k = 0; k < Voices::kVoices; ++k) {
        EXPECT_EQ(v.voice(k).resetPending, 1);
        EXPECT_EQ(v.voice(k).triggerPending, 1);
        // Voice k is seeded with 4k to 4k + 3, so voice 3 gets 12 to 15 and no two voices share a
        // seed.
        for (int r = 0; r < 4; ++r) EXPECT_EQ(v.voice(k).randomStates[r], uint32_t(4 * k + r));
        // A new sample rate restarts the voices but does not mark their waves as out of date; the
        // parameter change below does that.
        EXPECT_EQ(v.voice(k).waveDirty, 0);
    }
    v.osc->parameterChanged(4);
    for (int k = 0; k < Voices::kVoices; ++k) EXPECT_EQ(v.voice(k).waveDirty, 1);
}

TEST(Oscillator, PreProcessRepairsTheMorphsOnlyOnChange) {
    Voices v;
    v.clearVoiceFlags();
    v.osc->preProcess(v.engine.pb);  // the first block always pairs
    EXPECT_EQ(v.osc->curveMorph.morph.currentNumCurves, 2);
    EXPECT_EQ(v.osc->curveMorph.context, v.engine.pb);
    EXPECT_EQ(v.voice(6).waveDirty, 1);
    EXPECT_EQ(v.osc->waveGenerator.preProcessCount(), 1);

    v.clearVoiceFlags();
    v.osc->preProcess(v.engine.pb);
    // Nothing changed since the last block, so the voices keep their waves, yet the block is still
    // counted.
    EXPECT_EQ(v.voice(6).waveDirty, 0);
    EXPECT_EQ(v.osc->waveGenerator.preProcessCount(), 2);

    const UnoSpline::Array flat = curvetest::curve({{0, 0.5f}, {1, 0.5f}});
    // Parameter 2 is the second curve, whose default position is 100, so the morph at 100 must
    // return exactly this flat line.
    v.osc->Curves1->setParameterComplex(2, &flat, int32_t(sizeof flat));
    v.osc->preProcess(v.engine.pb);
    EXPECT_EQ(v.voice(0).waveDirty, 1);
    EXPECT_TRUE(curvetest::hasPositions(*v.osc->curveMorph.getMorphedCurve(100), {{0, 0.5f}, {1, 0.5f}}));

    v.clearVoiceFlags();
    // A new curve-maths method counts as a change even though the curves are the same.
    v.p().CrvMath = 2;
    v.osc->preProcess(v.engine.pb);
    EXPECT_EQ(v.voice(0).waveDirty, 1);
    EXPECT_EQ(v.osc->curveMorph.renderMethod, 2);
    v.clearVoiceFlags();
    // The method has been taken over by the block before, so the same value no longer marks the
    // voices.
    v.osc->preProcess(v.engine.pb);
    EXPECT_EQ(v.voice(0).waveDirty, 0);
    EXPECT_EQ(v.osc->waveGenerator.preProcessCount(), 5);

    LogCapture log;
    Talvin3_Oscillator* osc = v.osc;
    Talvin3_OscGeometry* curves = osc->Curves1;
    // The curve set is taken away for a single block and put back before the checks, so the
    // fixture is whole again when it is destroyed.
    osc->Curves1 = nullptr;
    osc->preProcess(v.engine.pb);
    osc->Curves1 = curves;
    EXPECT_TRUE(log.contains("preProcess() Curves1 == nullptr!"));
    // The count stays at 5: without a curve set the block ends before it is counted.
    EXPECT_EQ(osc->waveGenerator.preProcessCount(), 5);
}

TEST(Oscillator, PerformanceHints) {
    Voices v;
    struct Case {
        int reso, curveMath;
        const char* hint;
    };
    // The two parts are independent: Reso 0 or 1 brings the first sentence, CrvMath 0 the second.
    // Each sentence ends in a space, and with neither part the result is null, not an empty
    // string.
    const Case cases[] = {
        {0, 0, "Osc 1: Reduce Resolution. Use faster Curve Math. "},
        {1, 0, "Osc 1: Reduce Resolution. Use faster Curve Math. "},
        {1, 1, "Osc 1: Reduce Resolution. "},
        {0, 2, "Osc 1: Reduce Resolution. "},
        {2, 0, "Osc 1: Use faster Curve Math. "},
        {2, 1, nullptr},
        {2, 2, nullptr},
    };
    for (const Case& c : cases) {
        v.p().Reso = c.reso;
        v.p().CrvMath = c.curveMath;
        const char* hint = v.osc->getPerformanceHint();
        // A null hint needs its own comparison, since the expected text is absent there.
        if (c.hint) EXPECT_STREQ(hint, c.hint) << c.reso << " " << c.curveMath;
        else EXPECT_EQ(hint, nullptr) << c.reso << " " << c.curveMath;
    }
}

// "Detune" reads as the lanes' real spread in cents, from the lowest lane's pitch to the highest, as the voice
// tunes them for the present lane count; a single lane reads as its own shift.
TEST(Oscillator, DetuneReadsAsTheSpreadOfTheLanesPitches) {
    Voices v;
    // The lane count is written straight through this pointer, so the text must be worked out from
    // the present value at each call.
    auto* lanes = static_cast<int32_t*>(v.osc->getParameterPointer(25));
    ASSERT_NE(lanes, nullptr);
    ASSERT_STREQ(v.osc->getParameterInfo(26)->shortName, "Detune");
    // With several lanes the spread is four times the setting: 25 gives 100 ct for two or three
    // lanes, and 100 gives 400 ct for sixteen. A single lane shows the setting itself, sign
    // included.
    const struct {
        int32_t lanes;
        float detune;
        const char* text;
    } cases[] = {{1, 30, "30.0 ct"}, {1, -30, "-30.0 ct"}, {2, 25, "100.0 ct"}, {3, 25, "100.0 ct"},
                 {16, 100, "400.0 ct"}, {16, 0, "0.0 ct"}};
    for (const auto& c : cases) {
        *lanes = c.lanes;
        EXPECT_EQ(v.osc->getValueString(26, c.detune, 0).format(), c.text) << c.lanes << " lanes";
    }
    EXPECT_EQ(v.osc->getParameterInfo(26)->unitKind, QV_ParameterInfo::kUnitTextsFromModule);
}
