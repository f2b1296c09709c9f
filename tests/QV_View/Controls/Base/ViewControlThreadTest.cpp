/*
 * Drives a parameter value from a second thread into a control and checks when the control takes
 * it over. setParameterValue runs on a std::thread, and the value becomes visible only once the
 * test's own thread calls drainParameterPortExecs; runExecs then follows for the port exec. The
 * second test deletes a control while its value is still waiting, with another control's value
 * queued beside it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tests/QV_View/Input/ControlFixtures.h"

using namespace ControlFixtures;

TEST(ViewControlThreads, AValueFromAnotherThreadArrivesOnTheNextTickOnly) {
    Editor editor;
    QV_ParameterInfo* level = editor.engine.add("Osc", parameter(8, "Lvl", "Osc Level", 1));
    TableControl* source = editor.add({0, 0, 40, 40}, {.ports = {port(0, "value")}});
    TableControl* follower = editor.add({0, 0, 10, 10}, {.listenerPorts = {port(0, "in")}});
    ASSERT_TRUE(source->connectParameterPort(0, level));
    // The record holds the address of the index inside the source's port descriptor, so that
    // descriptor has to stay alive as long as the follower listens.
    follower->setListener(0, new QV_ListenerRecord{&source->getPortDescriptor(0)->index, source});
    int runs = 0;
    source->addPortExec(0, {[&runs](QV_ControlHost*) {
                                ++runs;
                                return QV_Exec::Repeat::No;
                            },
                            1, 0});
    const int32_t redraws = source->getRedrawCount();

    std::thread engine([&] {
        // The last value is 1000 / 1000.0f, exactly 1.0f, which is why the checks below can
        // compare floats for equality.
        for (int i = 1; i <= 1000; ++i) {
            const float value = float(i) / 1000.0f;
            source->setParameterValue(0, &value);
        }
    });
    // Joining first also orders the writer's work before the reads below, so they can't race with
    // it.
    engine.join();
    EXPECT_EQ(source->getValue(0), 0.0f);
    EXPECT_TRUE(follower->heard.empty());
    EXPECT_EQ(source->getRedrawCount(), redraws);

    editor.host.drainParameterPortExecs();
    editor.host.runExecs();
    EXPECT_EQ(source->getValue(0), 1.0f);  // only the latest value counts
    EXPECT_EQ(follower->heard, (std::vector<std::pair<int, float>>{{0, 1.0f}}));
    EXPECT_EQ(source->getRedrawCount(), redraws + 1);
    // A thousand writes before one drain collapse into a single run of the exec.
    EXPECT_EQ(runs, 1);

    // The port is free to be queued again.
    std::thread again([&] {
        const float value = 0.5f;
        source->setParameterValue(0, &value);
    });
    again.join();
    // The drain alone makes the value readable; runExecs isn't needed for that.
    editor.host.drainParameterPortExecs();
    EXPECT_EQ(source->getValue(0), 0.5f);
}

TEST(ViewControlThreads, AControlDestroyedWithAValueQueuedDropsIt) {
    Editor editor;
    QV_ParameterInfo* level = editor.engine.add("Osc", parameter(8, "Lvl", "Osc Level", 1));
    TableControl* source = editor.add({0, 0, 40, 40}, {.ports = {port(0, "value")}});
    TableControl* other = editor.add({0, 0, 40, 40}, {.ports = {port(0, "value")}});
    ASSERT_TRUE(source->connectParameterPort(0, level));
    ASSERT_TRUE(other->connectParameterPort(0, level));
    std::thread engine([&] {
        const float value = 0.25f;
        source->setParameterValue(0, &value);
        other->setParameterValue(0, &value);
    });
    engine.join();
    // Taken out of the tree before the delete, so the tree isn't left pointing at freed memory.
    QV_Tree::unlink(source);
    delete source;
    EXPECT_EQ(other->getValue(0), 0.25f);  // taken over when the ring was emptied
    editor.host.drainParameterPortExecs();
    EXPECT_EQ(other->getValue(0), 0.25f);
}
