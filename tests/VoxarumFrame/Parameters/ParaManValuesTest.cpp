// Setting and reading values: range, rounding, glides, binary data, locks, meta slots, module notification.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/support/LogCapture.h"
#include "tests/VoxarumFrame/Parameters/ParaManTestSupport.h"
#include "VoxarumFrame/Parameters/QV_ParameterChangeListener.h"

namespace ParaManValuesTests {

namespace {

constexpr uint32_t kSmoothed = QV_ParamFlag::k_smoothed;

// One module with a parameter of each kind the tests need. Ids run on in list order, so id + 3 is
// "Ang", and its value sits in cell 3 of the module.
class ParaManValues : public ::testing::Test {
protected:
    void SetUp() override {
        module = engine.addModule(
            "Mod: Module",
            std::vector<QV_ParameterInfo>{
                intRecord("Int", "Integer", -5, 10, 0),
                floatRecord("Lvl", "Level", 0, 100, 0),
                floatRecord("Gld", "Glide", 0, 100, 0, kSmoothed),
                floatRecord("Ang", "Angle", 0, 360, 350, kSmoothed | QV_ParamFlag::k_cyclic),
                QV_ParameterInfo::make("Rev", "Revision", QV_ParamStyle::k_integer, 0, 20354, 20354, 20354),
                QV_ParameterInfo::make("Blob", "Blob", QV_ParamStyle::k_binary, 0, 0, 8, 0),
                QV_ParameterInfo::make("Txt", "Text", QV_ParamStyle::k_text, 0, 0, 64, 0),
                QV_ParameterInfo::make("Met", "Meter", QV_ParamStyle::k_meter, 0, 0, 1, 0),
                floatRecord("Ntf", "Notified", 0, 1, 0, QV_ParamFlag::k_notifyModule),
            });
        module->withoutPointer[5] = 1;  // the blob goes to setParameterComplex
        // As many bytes as the record's maximum of 64, which leaves room for 63 characters and the
        // terminator.
        module->blocks[6].assign(64, 0);
        engine.engage();
        id = engine.idOf("Mod", "Int");
    }

    CoreEngine engine;
    RecordModule* module = nullptr;
    int32_t id = 0;  // of "Int"; the others follow in declaration order
};

// Rounding goes towards the higher value at a half: 2.5 gives 3, but -0.5 gives 0, where rounding
// away from zero would give -1. Too high a value is clamped silently, as 12 to 10, while too low a
// value is clamped and logged.
TEST_F(ParaManValues, IntegersRoundHalfUpAndRangesClamp) {
    QV_ParaMan& core = *engine.core;
    struct Case {
        float value;
        int32_t stored;
    };
    const Case cases[] = {{2.5f, 3}, {2.49f, 2}, {-0.5f, 0}, {12.0f, 10}};
    for (const Case& c : cases) {
        // A fresh capture for each case, so a message from one value cannot be taken for
        // another's.
        LogCapture log;
        core.setParam(id, 0, c.value);
        EXPECT_EQ(module->intAt(0), c.stored) << c.value;
        EXPECT_EQ(core.getParameterValue(id, false), float(c.stored));
        EXPECT_TRUE(log.text().empty()) << log.text();
    }
    LogCapture log;
    core.setParam(id, 0, -7.0f);
    EXPECT_EQ(module->intAt(0), -5);
    EXPECT_TRUE(log.contains("value < pinfo.minValue Integer -7"));

    log.clear();
    // Minimum and maximum of this parameter are both 20354, so the value cannot move; setting
    // another number yields the revision message in place of the usual range message.
    core.setParam(id + 4, 0, 15534.0f);
    EXPECT_TRUE(log.contains("Preset for rev 15534 loaded into rev 20354, Revision"));
    EXPECT_EQ(module->intAt(4), 20354);

    log.clear();
    // The count itself is the first id past the end of the table.
    core.setParam(engine.core->getParameterCount(), 0, 1.0f);
    core.setParam(-1, 0, 1.0f);
    EXPECT_TRUE(log.contains("Can't set Parmeter with ID " + std::to_string(engine.core->getParameterCount())));
    EXPECT_TRUE(log.contains("Can't set Parmeter with ID -1"));

    log.clear();
    core.setParam(id + 7, 0, 0.5f);
    EXPECT_TRUE(log.contains("QV_ParaMan::setParam k_meter " + std::to_string(id + 7) + " Meter"));
    // NaN compares false with both limits, so clamping by comparison would let it through; the
    // level has to keep its 0.
    core.setParam(id + 1, 0, NAN);
    core.setParam(id + 5, 0, 3.0f);  // binary: silently ignored
    EXPECT_EQ(module->floatAt(1), 0.0f);
}

// From 0 to 100 in fifty calls makes 2 per call: 2 after the first, 50 after the 25th, 98 after
// the 49th. The last call has to land on the target exactly, without leftover rounding error,
// hence the exact comparison after the loop.
TEST_F(ParaManValues, GlidesTakeFiftyEqualSteps) {
    QV_ParaMan& core = *engine.core;
    int32_t glide = id + 2;
    core.setParam(glide, 0, 100.0f);
    EXPECT_EQ(core.getParameterValue(glide, false), 100.0f);  // the target, while the glide runs
    for (int call = 1; call <= 50; ++call) {
        engine.step();
        float expected = call < 50 ? 2.0f * call : 100.0f;
        ASSERT_FLOAT_EQ(module->floatAt(2), expected) << call;
    }
    EXPECT_EQ(module->floatAt(2), 100.0f);
    // One call more must not carry the value past the target.
    engine.step();
    EXPECT_EQ(module->floatAt(2), 100.0f);

    // Setting the value it already holds starts nothing and marks the meta state.
    engine.core->getBlock()->metaDirty.store(0);
    core.setParam(glide, 0, 100.0f);
    EXPECT_EQ(engine.core->getBlock()->metaDirty.load(), 1);
    EXPECT_EQ(engine.core->getBlock()->pendingGlideRequests.load(), 0);

    // An immediate set during a glide lands at once.
    core.setParam(glide, 0, 0.0f);
    engine.step();
    // With 1 as second argument the set is immediate. The glide towards 0 has made one step, to
    // 98, and has 49 left; they must be dropped, or the next call would move the value away from
    // 40.
    core.setParam(glide, 1, 40.0f);
    engine.step();
    EXPECT_EQ(module->floatAt(2), 40.0f);
}

// From 350 to 10 the way up through 360 is 20 degrees and the way down is 340. The upward glide
// takes 0.4 per call and meets the seam after 25 calls.
TEST_F(ParaManValues, CyclicGlidesTakeTheShorterWay) {
    int32_t angle = id + 3;
    ASSERT_EQ(module->floatAt(3), 350.0f);
    engine.core->setParam(angle, 0, 10.0f);
    bool wrapped = false;
    for (int call = 1; call <= 50; ++call) {
        engine.step();
        float v = module->floatAt(3);
        // Values strictly between 10 and 350 would mean the long way round. The small tolerance
        // allows for rounding on the last steps.
        EXPECT_TRUE(v >= 350.0f || v <= 10.0f + 1e-3f) << call << " " << v;
        if (v < 20.0f) wrapped = true;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(module->floatAt(3), 10.0f);
}

TEST_F(ParaManValues, BinaryDataAndTexts) {
    QV_ParaMan& core = *engine.core;
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A length of 0 stands for the full size in the record, here 8, and that is the length the
    // module gets to see.
    core.setParameterValueComplex(id + 5, bytes, 0);
    EXPECT_EQ(module->complexIndex, 5);
    EXPECT_EQ(module->complexLength, 8);

    LogCapture log;
    // One byte over the record's maximum of 8 is refused with a message that names both sizes and
    // the module.
    core.setParameterValueComplex(id + 5, bytes, 9);
    EXPECT_TRUE(log.contains("ALERT! PARAMAN COMPLEX PARAM TOO BIG (9 - 8) - Mod: Module Blob"));
    core.setParameterValueComplex(id + 5, nullptr, 8);
    EXPECT_TRUE(log.contains("QV_ParaMan::setParameterValueComplex with NULL data"));
    core.setParameterValueComplex(9999, bytes, 8);
    EXPECT_TRUE(log.contains("WTF? QV_ParaMan::setParameterValueComplex Param 9999 is NULL"));

    // 63 characters and the terminator fill the 64 bytes; 64 characters would need 65.
    std::string text63(63, 'a');
    std::string text64(64, 'b');
    log.clear();
    core.setParameterValueComplex(id + 6, text64.c_str(), 0);
    EXPECT_TRUE(log.contains("ALERT! QV_AudioMan::setParameterValueComplex text too long for Text (64)"));
    // The text that is too long is refused whole, not cut off, so the first byte is still the 0
    // from SetUp.
    EXPECT_EQ(module->blocks[6][0], 0);
    core.setParameterValueComplex(id + 6, text63.c_str(), 0);
    EXPECT_EQ(std::string(module->blocks[6].data()), text63);
}

TEST_F(ParaManValues, LockCommandsMarkParameters) {
    QV_ParaMan& core = *engine.core;
    LogCapture log;
    std::string name12 = engine.recordOf(12).longName;
    core.textCommand("lock Parameter", "12");
    EXPECT_TRUE(engine.recordOf(12).flags & QV_ParamFlag::k_locked);
    EXPECT_TRUE(log.contains("locked " + name12));
    // The same command through the other entry point has to act on the same flag.
    core.receiveInterComMessage("unlock Parameter", "12");
    EXPECT_FALSE(engine.recordOf(12).flags & QV_ParamFlag::k_locked);
    EXPECT_TRUE(log.contains("unlocked " + name12));

    log.clear();
    // Ids outside the table and a misspelled command are passed over without a message.
    core.textCommand("lock Parameter", "-1");
    core.textCommand("lock Parameter", "99999");
    core.textCommand("lock Parametr", "1");
    EXPECT_TRUE(log.text().empty());
}

TEST_F(ParaManValues, ModulesHearOfChangesWithoutPointerOrWithTheNotifyFlag) {
    QV_ParaMan& core = *engine.core;
    // Drops whatever the module was told during engage(), so that the count below covers the two
    // sets alone.
    module->changes.clear();
    core.setParam(id + 1, 0, 5.0f);  // pointer, no flag
    core.setParam(id + 8, 0, 0.5f);  // pointer and flag 0x80
    ASSERT_EQ(module->changes.size(), 1u);
    EXPECT_EQ(module->changes[0], 8);
    // Being notified does not replace the write: the value is in the cell as well.
    EXPECT_EQ(module->floatAt(8), 0.5f);
}

TEST(ParaManCoreParameters, BroadcastFlagAnnouncesTheModule) {
    struct Listener : QV_Object {
        void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
            if (type == QV_Message_ProcessFunctionChanged) heard.push_back({argument, data});
            // Passes each message on, so that the base class still handles what it needs to.
            QV_Object::receiveMessage(sender, type, argument, data);
        }
        std::vector<std::pair<int32_t, void*>> heard;
    } listener;
    CoreEngine engine;
    RecordModule* module = engine.addModule(
        "Osc: Osc", std::vector<QV_ParameterInfo>{intRecord("Mode", "Mode", 0, 3, 0, QV_ParamFlag::k_broadcastChange)});
    engine.engage();
    listener.setRegistry(&engine.host);
    engine.core->setParam(engine.idOf("Osc", "Mode"), 0, 2.0f);
    ASSERT_EQ(listener.heard.size(), 1u);
    // The message carries the module twice, as its id in the argument and as its address in the
    // data.
    EXPECT_EQ(listener.heard[0].first, module->getModuleId());
    EXPECT_EQ(listener.heard[0].second, module);
    // The listener was declared before the engine and so outlives it. It has to leave the registry
    // here, while the registry still exists.
    listener.setRegistry(nullptr);
}

TEST(ParaManCoreParameters, MidiCommandsFileNameAndControllersReachTheHost) {
    CoreEngine engine;
    engine.engage();
    QV_ParaMan& core = *engine.core;
    int32_t command = engine.idOf("PCore", "MidiC");
    // Each pair is a parameter id and a command word: 0 removes, 1 selects, 3 adds to the
    // selection and 4 clears everything. Word 2 reaches none of the recorded calls, so five
    // commands leave four entries.
    const int32_t commands[][2] = {{12, 0}, {13, 1}, {14, 3}, {0, 4}, {15, 2}};
    for (const auto& words : commands) core.setParameterValueComplex(command, words, 8);
    const std::vector<std::string> expected = {"remove 12", "select 13", "add 14", "clear"};
    EXPECT_EQ(engine.coreHost.midiCalls, expected);

    engine.coreHost.hostCalls.clear();
    core.setParameterValueComplex(engine.idOf("PCore", "PFile"), "my.kfp", 0);
    EXPECT_STREQ(core.getPatchFileName(), "my.kfp");
    // From here a new file name is not reported to the host. The two calls counted below are
    // therefore the one for "my.kfp" and the one for the controller.
    core.setSuppressFileNotify(true);
    core.setParameterValueComplex(engine.idOf("PCore", "PFile"), "other.kfp", 0);
    core.setParam(engine.idOf("PCore", "CtrlB"), 0, 21.0f);
    ASSERT_EQ(engine.coreHost.hostCalls.size(), 2u);
    EXPECT_EQ(engine.coreHost.hostCalls[0].code, QV_HostCode::k_programChanged);
    EXPECT_EQ(engine.coreHost.hostCalls[1].code, QV_HostCode::k_midiAssignChanged);
    EXPECT_EQ(engine.coreHost.hostCalls[1].value, 21u);
    // "CtrlB" is the controller with index 1, counted from 0.
    EXPECT_EQ(core.getController(1), 21);
}

TEST(ParaManCoreParameters, WatchedMetersReportChangesOncePerInterval) {
    struct Listener : QV_ParameterChangeListener {
        void parameterChanged(int32_t id, float value) override { seen.push_back({id, value}); }
        std::vector<std::pair<int32_t, float>> seen;
    } listener;
    CoreEngine engine;
    engine.engage();
    QV_ParaMan& core = *engine.core;
    core.setChangeListener(&listener);
    int32_t cpu = engine.idOf("PCore", "CPU");
    int32_t outVU = engine.idOf("PCore", "outVU");
    // A first long poll reports the starting values, so that what follows shows changes alone.
    core.pollWatchedMeters(4096);
    listener.seen.clear();  // the usage words read 1.0 against a start of 0

    core.setCpuLoad(12.5f);
    engine.coreHost.display.outputVU = NAN;
    // The amounts add up across calls until 2048 is reached: 2047 reports nothing, and 1 more sets
    // off the report.
    core.pollWatchedMeters(2047);
    EXPECT_TRUE(listener.seen.empty());
    core.pollWatchedMeters(1);
    ASSERT_EQ(listener.seen.size(), 2u);
    EXPECT_EQ(listener.seen[0].first, outVU);
    // NaN is not equal to itself, so it cannot be checked by comparing the pair as the CPU entry
    // is.
    EXPECT_TRUE(std::isnan(listener.seen[0].second));
    EXPECT_EQ(listener.seen[1], std::make_pair(cpu, 12.5f));
    listener.seen.clear();
    core.pollWatchedMeters(2048);
    // The CPU load is still 12.5 and is left out.
    ASSERT_EQ(listener.seen.size(), 1u);  // a NaN always counts as changed
    EXPECT_EQ(listener.seen[0].first, outVU);
}

class ParaManMeta : public ::testing::Test {
protected:
    void SetUp() override {
        target = engine.addModule(
            "Flt: Filter",
            std::vector<QV_ParameterInfo>{floatRecord("Cut", "Cutoff", 0, 50, 10, QV_ParamFlag::k_assignable),
                                          intRecord("Mode", "Mode", 0, 3, 0),
                                          floatRecord("Res", "Resonance", 0, 1, 0.5f, QV_ParamFlag::k_assignable)});
        // Set before engage(); a module whose index is -1 is refused as a target, as the last test
        // shows.
        target->moduleIndex = 1;
        engine.engage();
        cutoff = engine.idOf("Flt", "Cut");
        xFirst = engine.idOf("PCore", "X_1");
        metaTarget = engine.idOf("PCore", "MT11");
        matrixTarget = engine.idOf("PCore", "MMT1");
    }

    // Two XY axes, two meta slots and one matrix slot. In the table, a slot's target is followed
    // by its up range and then its down range, which is why tests use metaTarget + 1 and + 2.
    CoreEngine engine{2, 2, 1};
    RecordModule* target = nullptr;
    int32_t cutoff = 0, xFirst = 0, metaTarget = 0, matrixTarget = 0;
};

TEST_F(ParaManMeta, XYAxesOffsetTheirTargets) {
    QV_ParaMan& core = *engine.core;
    core.setParam(metaTarget, 1, float(cutoff));
    QV_MetaSlot* slot = core.getMetaSlot(0, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->target, cutoff);
    EXPECT_EQ(engine.recordOf(metaTarget + 1).maxValue, 50.0f);  // up range follows the target's span
    EXPECT_EQ(engine.recordOf(metaTarget + 2).minValue, -50.0f);

    core.setParam(xFirst, 1, 40.0f);  // up 50: offset 50 * 40 * 0.01 = 20
    engine.step();
    // The unmodulated cutoff of 10 plus the offset of 20.
    EXPECT_FLOAT_EQ(target->floatAt(0), 30.0f);
    core.setParam(xFirst, 1, -100.0f);  // down -50: offset -50 * -100 * -0.01 = -50, clamped at the minimum
    engine.step();
    // The slot keeps the full offset of -50. The clamp applies to the sum: 10 - 50 = -40 becomes
    // the minimum of 0 in the module.
    EXPECT_FLOAT_EQ(slot->offset, -50.0f);
    EXPECT_FLOAT_EQ(target->floatAt(0), 0.0f);
    EXPECT_EQ(core.getParameterValue(cutoff, false), 10.0f);  // the core keeps the unmodulated value

    core.clearMetaAssignments();
    EXPECT_EQ(slot->target, -1);
    float stray = 3.0f;
    // Overwrites the module's cell behind the core's back, so that the refresh can be told from a
    // value that was right already.
    memcpy(&target->cells[0], &stray, sizeof stray);
    {
        LogCapture quiet;
        engine.step();  // the release asked for a refresh; the audio thread does it without logging
        EXPECT_TRUE(quiet.text().empty()) << quiet.text();
    }
    EXPECT_FLOAT_EQ(target->floatAt(0), 10.0f);

    LogCapture log;
    memcpy(&target->cells[0], &stray, sizeof stray);
    // Called directly, the refresh writes at once without a processing step, and it logs the old
    // and the new value.
    core.refreshMetaTargets();
    EXPECT_TRUE(log.contains("Updating Cutoff 3.00 -> 10.00")) << log.text();
    EXPECT_FLOAT_EQ(target->floatAt(0), 10.0f);
}

// While audio runs on another thread the slots change at the next block, but a refused target reads back as
// none at once: hosts read the value back right after they set it.
TEST_F(ParaManMeta, TargetsWaitingForTheAudioThreadAreRefusedAtOnce) {
    QV_ParaMan& core = *engine.core;
    engine.coreHost.audioElsewhere = true;
    // "Mode" is an integer and can't be a target, so the refusal must be visible before any
    // deferred change is applied.
    core.setParam(metaTarget, 1, float(engine.idOf("Flt", "Mode")));
    core.setParam(matrixTarget, 1, float(engine.idOf("Flt", "Res")));
    EXPECT_EQ(core.getParameterValue(metaTarget, false), -1.0f);
    // The accepted target reads back at once as well, although the slot itself stays at -1 until
    // the deferred changes are applied.
    EXPECT_EQ(core.getParameterValue(matrixTarget, false), float(engine.idOf("Flt", "Res")));
    EXPECT_EQ(engine.core->getBlock()->matrix[0].target, -1);

    core.applyDeferredChanges();
    EXPECT_EQ(engine.core->getBlock()->matrix[0].target, engine.idOf("Flt", "Res"));
    core.setParam(metaTarget, 1, float(cutoff));
    EXPECT_EQ(core.getMetaSlot(0, 0)->target, -1);
    core.applyDeferredChanges();
    EXPECT_EQ(core.getMetaSlot(0, 0)->target, cutoff);
    // The up range takes on the cutoff's span of 50 together with the slot, after the deferred
    // changes have run.
    EXPECT_EQ(engine.recordOf(metaTarget + 1).maxValue, 50.0f);
}

TEST_F(ParaManMeta, TargetsMustBeFloatParametersOfAModuleWithAnIndex) {
    QV_ParaMan& core = *engine.core;
    core.setParam(metaTarget, 1, float(engine.idOf("Flt", "Mode")));
    EXPECT_EQ(core.getMetaSlot(0, 0)->target, -1);
    EXPECT_EQ(core.getParameterValue(metaTarget, false), -1.0f);

    // The counter may already have moved during engage(), so the test compares with its value
    // before the set.
    int32_t routings = engine.coreHost.routingRenewals;
    core.setParam(matrixTarget, 1, float(engine.idOf("Flt", "Res")));
    EXPECT_EQ(engine.core->getBlock()->matrix[0].target, engine.idOf("Flt", "Res"));
    EXPECT_EQ(engine.coreHost.routingRenewals, routings + 1);
    // "Cutoff" is a float and would be accepted otherwise; the index of -1 alone rules it out. The
    // refusal also clears the slot instead of leaving "Res" in place.
    target->moduleIndex = -1;
    core.setParam(matrixTarget, 1, float(cutoff));
    EXPECT_EQ(engine.core->getBlock()->matrix[0].target, -1);
    EXPECT_EQ(core.getParameterValue(matrixTarget, false), -1.0f);
}

}  // namespace

}  // namespace ParaManValuesTests
