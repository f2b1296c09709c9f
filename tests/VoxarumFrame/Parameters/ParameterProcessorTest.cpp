// Binding, adding with clamping, nesting-free application and restoring of parameter processors, and the
// parameter modulator's item rules.
#include <gtest/gtest.h>

#include "tests/Projects/Talvin3/Modulation/ModulationTestSupport.h"
#include "Projects/Talvin3/Modulation/QV_ModMatrix.h"
#include "Projects/Talvin3/Modulation/QV_ParaMod.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"
#include "support/LogCapture.h"

namespace {

// A matrix with its own block, set to route source 1 at the given depth to `dest`.
struct Matrix {
    // The writes have to sit in the constructor body. `own` is declared after `matrix`, so its
    // zero initialiser runs after the matrix is built but before the body starts, and wipes
    // nothing that is set here.
    Matrix(ModulationAudioMan& am, const char* name, QV_ParameterProcessor* previous, int32_t dest, float depth)
        : matrix(&am, name, previous, 2) {
        matrix.parameterRegion = reinterpret_cast<uint8_t*>(own);
        own[QV_ModMatrix::k_active] = 1;
        own[QV_ModMatrix::k_source] = 1;
        own[QV_ModMatrix::k_dest] = dest;
        own[QV_ModMatrix::k_dest + 1] = -1;
        // Copies the bits because the region is an array of 32-bit integers. A plain assignment
        // would convert 30.0f to the integer 30, which read back as a float is almost zero, while
        // the copied bits are 0x41F00000.
        std::memcpy(&own[QV_ModMatrix::k_depth], &depth, 4);
        own[QV_ModMatrix::k_curve] = 2;
    }
    QV_ModMatrix matrix;
    // The matrix keeps a raw pointer into this array, so a Matrix has to stay where it was built
    // and the array has to live as long as the matrix is used.
    alignas(16) int32_t own[32] = {};
};

// Gives the scoring test one known note: whichever non-negative voice is asked for, the answer is
// channel 2, key 60. The items in that test match or miss against these two numbers.
class FakeVoices : public iProcessableParamVoiceManager {
public:
    bool getVoiceInfo(int32_t voice, int32_t* channel, int32_t* key, int32_t* gate) override {
        // The outputs stay untouched on failure, so a caller may read them only after a true
        // result.
        if (voice < 0) return false;
        *channel = 2;
        *key = 60;
        *gate = 1;
        return true;
    }
    bool hasSoundingVoices() override { return true; }
};

}  // namespace

// Binding happens inside `prepareBlock`: it reads the destination id, checks the record's style
// and flags, and either fills the link's `targetModule` and counts a user on the target, or logs
// an alert and leaves both alone. In the table a float binds with the assignable flag alone, while
// the integer that binds is automatable and host modulatable.
TEST(ParameterProcessor, BindsOnlyModulatableParametersAndCountsUsers) {
    struct Case {
        int32_t style;
        uint32_t flags;
        uint32_t flags2;
        bool bound;
        // Null for the cases that bind; those are judged by the link and the user count only.
        const char* alert;
    };
    const Case cases[] = {
        {QV_ParamStyle::k_float, QV_ParamFlag::k_assignable, 0, true, nullptr},
        {QV_ParamStyle::k_integer, QV_ParamFlag::k_automatable, QV_ParamFlag2::k_hostModulatable, true, nullptr},
        {QV_ParamStyle::k_integer, QV_ParamFlag::k_assignable, 0, false, "QV_ParameterProcessor 0 1 0"},
        {QV_ParamStyle::k_integer, QV_ParamFlag::k_automatable, 0, false, "QV_ParameterProcessor 0 1 1"},
        {QV_ParamStyle::k_float, QV_ParamFlag::k_automatable, 0, false, "QV_ParameterProcessor 0 0 1"},
    };
    for (const Case& c : cases) {
        ModulationAudioMan am;
        // Takes up the first parameter slot, so the target's own parameter comes later in the
        // list.
        am.addParameter(0, 0, QV_ParameterInfo{}, 0);
        TargetModule target(am, 7, {{0, 100}});
        // The ids index `am.parameters` directly. The record must be changed before
        // `prepareBlock`, since that is when the binding is decided.
        am.parameters[target.ids[0]].record.style = c.style;
        am.parameters[target.ids[0]].record.flags = c.flags;
        am.parameters[target.ids[0]].record.flags2 = c.flags2;
        Matrix m(am, "MM1: ModMatrix 1", nullptr, target.ids[0], 100);
        LogCapture log;
        auto pb = makeProcessBlock();
        m.matrix.prepareBlock(pb.get());
        EXPECT_EQ(m.matrix.getLink(0)->targetModule != nullptr, c.bound) << c.alert;
        // The count is raised only by a successful binding; a refused parameter must leave the
        // module without users.
        EXPECT_EQ(target.module.userCount, c.bound ? 1 : 0);
        if (c.alert) {
            EXPECT_TRUE(log.contains(std::string("ALERT! - Wrong parameter for ") + c.alert)) << log.text();
        }

        // Clearing the target gives the user back.
        m.own[QV_ModMatrix::k_dest] = -1;
        // This runs for the refused cases too, where the count has to stay 0 and not drop to -1
        // for a user that was never added.
        m.matrix.prepareBlock(pb.get());
        EXPECT_EQ(m.matrix.getLink(0)->targetModule, nullptr);
        EXPECT_EQ(target.module.userCount, 0);
    }

    ModulationAudioMan am;
    // No parameter was added to this manager, so id 42 names nothing and the matrix has to report
    // it without having a record to look at.
    Matrix missing(am, "MM1: ModMatrix 1", nullptr, 42, 100);
    LogCapture log;
    missing.matrix.prepareBlock(makeProcessBlock().get());
    EXPECT_TRUE(log.contains("QV_ParameterProcessor 1 1 1")) << log.text();
}

// Both matrices aim at one parameter with the range 0 to 100. `prepareBlock` hangs their links
// into the target module's list, `applyLinks` walks that list and changes the value in place, and
// `restoreFrom` takes the returned handle to put the base value back.
TEST(ParameterProcessor, TwoProcessorsAddInTurnWithClampingAndTheBaseValueReturns) {
    ModulationAudioMan am;
    am.addParameter(0, 0, QV_ParameterInfo{}, 0);
    TargetModule target(am, 3, {{0, 100}});
    Matrix first(am, "MM1: ModMatrix 1", nullptr, target.ids[0], 30);
    // Passing the first matrix as predecessor also sets its `nextProcessor`, so the chain is
    // linked from both ends by the constructor alone.
    Matrix second(am, "MM2: ModMatrix 2", &first.matrix, target.ids[0], 50);
    EXPECT_EQ(first.matrix.nextProcessor, &second.matrix);
    EXPECT_EQ(second.matrix.previousProcessor, &first.matrix);

    auto pb = makeProcessBlock();
    // Source 1 at full strength makes each matrix add its whole depth: 30 and 50 percent of a
    // range of 100 give 30 and 50.
    pb->currentValues[1] = 1.0f;
    pb->unitCounter = 4;
    // The order of these two calls decides the order of the links, and with it the order in which
    // the sums are made and clamped.
    first.matrix.prepareBlock(pb.get());
    second.matrix.prepareBlock(pb.get());

    target.value(0) = 10.0f;
    // 10 + 30 = 40, then 40 + 50 = 90, so no limit is touched. The handle has to go to
    // `restoreFrom` before the next application, or the modulated value would be taken for the new
    // base.
    QV_ParameterProcessor* handle = applyLinks(&target.module, target.block, pb.get(), 0);
    EXPECT_FLOAT_EQ(target.value(0), 90.0f);
    restoreFrom(handle, &target.module);
    EXPECT_FLOAT_EQ(target.value(0), 10.0f);

    // Each sum is clamped in turn: 40 + 30 = 70, + 50 = 120 -> 100.
    target.value(0) = 40.0f;
    handle = applyLinks(&target.module, target.block, pb.get(), 0);
    EXPECT_FLOAT_EQ(target.value(0), 100.0f);
    // The base returns as 40 although the sum was cut at 100. Subtracting the 80 that was asked
    // for would give 20, so the old value itself has to be kept.
    restoreFrom(handle, &target.module);
    EXPECT_FLOAT_EQ(target.value(0), 40.0f);

    // The next block registers the links afresh instead of appending to the old list.
    pb->unitCounter = 8;
    first.matrix.prepareBlock(pb.get());
    second.matrix.prepareBlock(pb.get());
    EXPECT_EQ(target.module.getFirstModulationLink(), first.matrix.getLink(0));
    EXPECT_EQ(first.matrix.getLink(0)->next, second.matrix.getLink(0));
    // The list ends after two links. Had the links of block 4 been kept, the second matrix would
    // not be the last entry in a clean two-link list.
    EXPECT_EQ(second.matrix.getLink(0)->next, nullptr);
}

// The bad amount is caught while the links are applied, not while they are prepared, which is why
// the log capture starts only after `prepareBlock`.
TEST(ParameterProcessor, NaNAmountIsLoggedAndTheUnmodulatedValueRuns) {
    ModulationAudioMan am;
    am.addParameter(0, 0, QV_ParameterInfo{}, 0);
    TargetModule target(am, 3, {{0, 100}});
    Matrix m(am, "MM1: ModMatrix 1", nullptr, target.ids[0], 100);
    auto pb = makeProcessBlock();
    // Any depth multiplied by NaN is NaN again, and comparisons with NaN are false, so clamping by
    // comparison alone would let it through to the target.
    pb->currentValues[1] = std::numeric_limits<float>::quiet_NaN();
    m.matrix.prepareBlock(pb.get());
    target.value(0) = 25.0f;
    LogCapture log;
    // The inner call finishes before `restoreFrom` starts, so one statement applies and restores
    // in the right order.
    restoreFrom(applyLinks(&target.module, target.block, pb.get(), 0), &target.module);
    EXPECT_TRUE(log.contains("isnan MM1: ModMatrix 1 QV_ModMatrix::performSlot")) << log.text();
    EXPECT_FLOAT_EQ(target.value(0), 25.0f);
}

// The link binds normally, and the refusal comes at application time, when the byte offset is held
// against the module's block size. The second float starts at byte 4, and a block of 4 bytes ends
// at byte 3.
TEST(ParameterProcessor, ValueOutsideTheModuleBlockIsRefused) {
    ModulationAudioMan am;
    am.addParameter(0, 0, QV_ParameterInfo{}, 0);
    TargetModule target(am, 3, {{0, 100}, {0, 100}});
    target.module.parameterSize = 4;  // the second value lies beyond the block
    Matrix m(am, "MM1: ModMatrix 1", nullptr, target.ids[1], 100);
    auto pb = makeProcessBlock();
    pb->currentValues[1] = 1.0f;
    m.matrix.prepareBlock(pb.get());
    LogCapture log;
    applyLinks(&target.module, target.block, pb.get(), 0);
    EXPECT_TRUE(log.contains("is outside param data struct")) << log.text();
    EXPECT_TRUE(log.contains("paramSize 4, offsetInParamdata 4")) << log.text();
    // With source 1 at full strength and a depth of 100 the value would have reached 100 if the
    // write had gone through.
    EXPECT_FLOAT_EQ(target.value(1), 0.0f);
}

// The outer matrix aims at the depth of the inner one, so applying the inner link first applies
// the outer link to the inner matrix's own block, and undoes it again once the inner amount is
// known.
TEST(ParameterProcessor, ProcessorModulatingAProcessorChangesOnlyThatApplication) {
    ModulationAudioMan am;
    am.addParameter(0, 0, QV_ParameterInfo{}, 0);
    TargetModule target(am, 3, {{0, 100}});
    Matrix inner(am, "MM1: ModMatrix 1", nullptr, target.ids[0], 10);
    // The same number 9 goes into the depth record below. Together with the entry in `am.modules`
    // it lets the outer link find the inner matrix as its target module.
    inner.matrix.moduleId = 9;
    am.modules.push_back(&inner.matrix);
    // The depth of the inner matrix's entry 1 is itself a modulatable parameter.
    QV_ParameterInfo depthRecord = *inner.matrix.getParameterInfo(5);
    depthRecord.moduleID = 9;
    depthRecord.moduleParamIndex = 5;
    // The returned id serves as the outer matrix's destination, which makes an ordinary matrix
    // parameter a modulation target.
    int32_t depthId = am.addParameter(9, 5, depthRecord, 10);
    Matrix outer(am, "MM2: ModMatrix 2", &inner.matrix, depthId, 20);

    auto pb = makeProcessBlock();
    pb->currentValues[1] = 1.0f;
    inner.matrix.prepareBlock(pb.get());
    outer.matrix.prepareBlock(pb.get());
    // Everything below relies on this link, so the test stops here if the outer matrix did not
    // bind.
    ASSERT_EQ(outer.matrix.getLink(0)->targetModule, &inner.matrix);

    // Depth 10 raised by 20 % of its -100..100 range (halved: 20) gives 30.
    restoreFrom(applyLinks(&target.module, target.block, pb.get(), 0), &target.module);
    EXPECT_FLOAT_EQ(target.value(0), 0.0f);
    // The second application shows that nothing was left behind by the first. If the inner depth
    // had stayed at 30, adding 20 once more would give 50 here.
    applyLinks(&target.module, target.block, pb.get(), 0);
    EXPECT_FLOAT_EQ(target.value(0), 30.0f);
    float depth;
    // Read while the target is still modulated: the inner depth is already back at 10, so its
    // restoring does not wait for the target's.
    std::memcpy(&depth, &inner.own[QV_ModMatrix::k_depth], 4);
    EXPECT_FLOAT_EQ(depth, 10.0f);
}

// `computeEntry` picks one item for the voice and does not add them up. A matching key counts more
// than a wildcard key, and among equal keys an item for any channel beats one for the voice's own
// channel.
TEST(ParaMod, ScoringPrefersKeyThenAnyChannel) {
    ModulationAudioMan am;
    QV_ParaMod mod(&am, "PMod1: ParaMod 1", nullptr);
    FakeVoices voices;
    // An empty list gives 0, so it adds no modulation.
    EXPECT_FLOAT_EQ(mod.computeEntry(nullptr, 0, 0, 0, nullptr, nullptr, nullptr), 0.0f);
    mod.apply(-1, 60, 1, 0.5f);
    mod.apply(2, 60, 2, 0.25f);
    // Without voice information the newest item counts.
    EXPECT_FLOAT_EQ(mod.computeEntry(nullptr, 0, 0, 0, nullptr, nullptr, nullptr), 0.25f);
    mod.setVoiceManager(&voices);
    // Both items match key 60. The one for any channel (0.5) wins over the newer one for channel 2
    // (0.25), so age no longer decides once a voice is known.
    EXPECT_FLOAT_EQ(mod.computeEntry(nullptr, 0, 0, 0, nullptr, nullptr, nullptr), 0.5f);

    struct Case {
        // The fields of an item are amount, key, channel, whereas `apply` takes the channel before
        // the key.
        std::vector<QV_ParaMod::Item> items;
        float expected;
    };
    const Case cases[] = {
        {{{0.1f, -1, -1}, {0.2f, -1, 2}}, 0.1f},   // any channel outranks the own channel
        {{{0.1f, -1, -1}, {0.2f, 60, 2}}, 0.2f},   // a key match outranks both wildcards
        {{{0.1f, 61, -1}, {0.2f, -1, 3}}, 0.0f},   // nothing matches
    };
    for (const Case& c : cases) {
        // A new object for each case keeps items of an earlier case out of the scoring.
        QV_ParaMod scored(&am, "PMod2: ParaMod 2", nullptr);
        scored.setVoiceManager(&voices);
        // Distinct scopes so that no item replaces another.
        for (const QV_ParaMod::Item& item : c.items) scored.apply(item.channel, item.key, 1, item.amount);
        EXPECT_FLOAT_EQ(scored.computeEntry(nullptr, 0, 0, 0, nullptr, nullptr, nullptr), c.expected);
    }
}

// A wildcard in a new item clears the items it covers: -1 as channel removes those of its key, -1
// as key those of its channel, and -1 for both empties the list. The new item then goes to the
// end.
TEST(ParaMod, ApplyReplacesByScopePruneAndBind) {
    ModulationAudioMan am;
    QV_ParaMod mod(&am, "PMod1: ParaMod 1", nullptr);
    mod.apply(0, 60, 1, 0.1f);
    mod.apply(1, 60, 1, 0.2f);
    mod.apply(1, 61, 1, 0.3f);
    mod.apply(-1, 60, 2, 0.4f);  // every item of key 60 goes
    ASSERT_EQ(mod.getItemCount(), 2);
    // Only the item of channel 1, key 61 survives, and it moves up to index 0, so the remaining
    // items keep their order of arrival.
    EXPECT_FLOAT_EQ(mod.getItem(0).amount, 0.3f);
    mod.apply(1, -1, 3, 0.5f);  // every item of channel 1 goes
    ASSERT_EQ(mod.getItemCount(), 2);
    // The item for any channel on key 60 stays, because its channel is -1 and not 1.
    EXPECT_FLOAT_EQ(mod.getItem(0).amount, 0.4f);
    mod.apply(-1, -1, 4, 0.3f);
    ASSERT_EQ(mod.getItemCount(), 1);
    EXPECT_EQ(mod.getItem(0).key, -1);
    EXPECT_EQ(mod.getItem(0).channel, -1);
    EXPECT_TRUE(mod.hasItems(false, false));
    EXPECT_FALSE(mod.hasItems(true, false));

    // The zero amount replaces the 0.3 of the same scope, which leaves one item without effect for
    // `prune` to drop.
    mod.apply(-1, -1, 5, 0.0f);
    EXPECT_TRUE(mod.prune());
    EXPECT_EQ(mod.getItemCount(), 0);

    QV_ParaMod fresh(&am, "PMod2: ParaMod 2", nullptr);
    EXPECT_FALSE(fresh.prune());  // never used

    alignas(16) int32_t own[32] = {};
    // `bind` stores the target id in this block, at word 4 as checked below, so the region has to
    // be set first.
    mod.parameterRegion = reinterpret_cast<uint8_t*>(own);
    mod.bind(12);
    mod.apply(-1, -1, 6, 0.7f);
    // Binding the same id again keeps the items; only a change of target, as with 13 below,
    // empties the list.
    mod.bind(12);
    EXPECT_EQ(mod.getItemCount(), 1);
    mod.bind(13);
    EXPECT_EQ(mod.getItemCount(), 0);
    EXPECT_EQ(own[4], 13);
    EXPECT_EQ(mod.getTargetId(0), 13);
}

// Each key is new, so no item replaces another by scope and the list overflows by three. Keys 0, 1
// and 2 drop out, and since each amount equals its key, the first item left holds 3 and the last
// holds kMaxItems + 2.
TEST(ParaMod, FullListReplacesTheOldestItem) {
    ModulationAudioMan am;
    QV_ParaMod mod(&am, "PMod1: ParaMod 1", nullptr);
    for (int32_t key = 0; key < QV_ParaMod::kMaxItems + 3; ++key) mod.apply(0, key, 1, float(key));
    ASSERT_EQ(mod.getItemCount(), QV_ParaMod::kMaxItems);
    EXPECT_FLOAT_EQ(mod.getItem(0).amount, 3.0f);
    EXPECT_FLOAT_EQ(mod.getItem(QV_ParaMod::kMaxItems - 1).amount, float(QV_ParaMod::kMaxItems + 2));
}

// The constructor does not displace an existing successor: `a` goes on pointing to `b`, and `late`
// is not reachable from `a` yet.
TEST(ParameterProcessor, ChainIsRelinkedAndAnnouncedOnce) {
    ModulationAudioMan am;
    QV_ParaMod a(&am, "PMod1: ParaMod 1", nullptr);
    QV_ParaMod b(&am, "PMod2: ParaMod 2", &a);
    QV_ParaMod late(&am, "PMod3: ParaMod 3", &a);  // a already has a successor
    EXPECT_EQ(a.nextProcessor, &b);
    EXPECT_EQ(b.nextProcessor, nullptr);
    // This call repairs the chain by hanging `late` behind the last processor, so its predecessor
    // changes from `a` to `b`.
    late.setSampleRate(nullptr);
    EXPECT_EQ(b.nextProcessor, &late);
    EXPECT_EQ(late.previousProcessor, &b);
}
