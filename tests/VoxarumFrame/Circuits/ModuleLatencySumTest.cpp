#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/Circuits/QV_ModuleLatencySum.h"

namespace ModuleLatencySumTests {

namespace {

// An engaged circuit: a delay, a source-driven LFO, and a filter with a child that counts only while the filter
// is a container.
struct Tree {
    Tree() {
        root->add(delay);
        root->add(lfo);
        root->add(filter);
        filter->add(shape);
        delay->latency = 10;
        lfo->latency = 5;
        lfo->flags |= QV_ModuleFlag::k_activeWhileSourceUsed;
        shape->latency = 3;
        engine.engage(root);
    }

    TestEngine engine;
    QV_CircuitObject* root = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
    TestModule* delay = new TestModule(&engine.audioMan, "Delay: Delay");
    TestModule* lfo = new TestModule(&engine.audioMan, "LFO1: LFO 1", 0, 1);
    TestModule* filter = new TestModule(&engine.audioMan, "Filt1: Filter 1");
    TestModule* shape = new TestModule(&engine.audioMan, ":shape");
    TestModule* late = nullptr;
};

// The kept sum is asked after every kind of change, with no fresh one in between, and must agree each time with
// the recursive walk over the tree as it is now.
TEST(ModuleLatencySum, FollowsEveryChangeAtTheNextAsk) {
    Tree tree;
    QV_ModuleLatencySum sum;
    const struct {
        const char* change;
        void (*apply)(Tree&);
        int32_t expected;
    } steps[] = {
        {"none: an unused source and a plain module's child add nothing", [](Tree&) {}, 10},
        {"a module's own latency", [](Tree& t) { t.delay->latency = 12; }, 12},
        {"a source comes into use", [](Tree& t) { t.engine.pb->usageWords[0] = t.lfo->modUsageBits[0]; }, 17},
        {"a plain module becomes a container", [](Tree& t) { t.filter->flags |= QV_ModuleFlag::k_container; }, 20},
        {"a module joins the tree",
         [](Tree& t) {
             t.late = new TestModule(&t.engine.audioMan, "Late: Late");
             t.late->latency = 100;
             t.root->add(t.late);
         },
         120},
        {"that module leaves the tree and is destroyed",
         [](Tree& t) {
             QV_Tree::unlink(t.late);
             delete t.late;
         },
         20},
    };
    for (const auto& step : steps) {
        step.apply(tree);
        EXPECT_EQ(sum.sum(tree.root), step.expected) << step.change;
        EXPECT_EQ(sum.sum(tree.root), tree.root->getLatency()) << step.change;
    }
}

}  // namespace

}  // namespace ModuleLatencySumTests
