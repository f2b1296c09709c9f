/*
 * Carries parameter ports from other threads to the GUI thread and checks what arrives, first
 * through a view manager and then on a bare ring with two racing writers. A change made off the
 * GUI thread waits in the ring until drainParameterPortExecs moves its items to the context's
 * list, and runExecs then runs them. A change on the test's own thread skips the ring. The
 * fixture's port adds to one shared counter, so the number of runs tells how many changes got
 * through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "QV_View/Input/QV_ExecRing.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "tests/QV_View/Interface/ViewManFixtures.h"
#include "support/LogCapture.h"

using namespace ViewManFixtures;

namespace {

constexpr int kCapacity = int(QV_ExecRing::kCapacity);
const char* const kFullLine = "ERROR[QV_ViewMan::addParameterPortExec]: Parameter Port Exec queue is too small.";

// The item keeps a reference to the counter, so the counter must outlive the port and whatever is
// queued from it.
QV_ParameterPort portCounting(int& runs) {
    QV_ParameterPort port;
    port.execs.push_back({[&runs](QV_ControlHost*) {
                              ++runs;
                              return QV_Exec::Repeat::No;
                          },
                          0, int32_t(QV_Exec::Kind::Always)});
    return port;
}

// Joining at once means all the changes are in before the caller looks, so the counts are exact.
void changeFromAnotherThread(QV_ViewMan& host, QV_ParameterPort& port, int times) {
    std::thread([&] {
        for (int i = 0; i < times; ++i) host.addParameterPortExec(&port);
    }).join();
}

// An editor and one port whose single item counts its runs.
class ExecRingEditor : public ::testing::Test {
protected:
    LogCapture log;
    FakeEngineInterface engine;
    ProductViewMan host{&engine};
    // Must stay above port, whose initializer binds a reference to it.
    int runs = 0;
    QV_ParameterPort port = portCounting(runs);
};

}  // namespace

TEST_F(ExecRingEditor, OffThreadChangesFillTheRingUntilTheTickDrainsIt) {
    // One change more than the ring holds: the last is refused with a single log line, and
    // kCapacity runs remain.
    changeFromAnotherThread(host, port, kCapacity + 1);
    EXPECT_EQ(log.count(kFullLine), 1u);
    EXPECT_TRUE(host.getContext()->getExecs().empty());
    host.drainParameterPortExecs();
    host.runExecs();
    EXPECT_EQ(runs, kCapacity);

    log.clear();
    changeFromAnotherThread(host, port, kCapacity);  // positions keep growing across the lap
    EXPECT_FALSE(log.contains(kFullLine));
    host.drainParameterPortExecs();
    host.runExecs();
    EXPECT_EQ(runs, 2 * kCapacity);
}

TEST_F(ExecRingEditor, AChangeOnTheGuiThreadQueuesItsItemsDirectly) {
    for (int i = 0; i < kCapacity + 1; ++i) host.addParameterPortExec(&port);
    EXPECT_FALSE(log.contains(kFullLine));
    EXPECT_EQ(host.getContext()->getExecs().size(), size_t(kCapacity + 1));
    EXPECT_EQ(host.getContext()->getExecRing().pop(), nullptr);
}

TEST_F(ExecRingEditor, QueuedPortsOfAnOwnerAreTakenOverBeforeItsItemsGoAndDiscardedBeforeATreeGoes) {
    port.execs[0].key = 77;
    int otherRuns = 0;
    QV_ParameterPort other = portCounting(otherRuns);
    changeFromAnotherThread(host, port, 3);
    changeFromAnotherThread(host, other, 1);
    // Nothing drains the ring before runExecs, so the one run of other shows that this call
    // emptied it itself before dropping the items with key 77.
    host.removeExecsOfOwner(77);
    host.runExecs();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(otherRuns, 1);

    changeFromAnotherThread(host, other, 2);
    host.discardQueuedPorts();
    host.drainParameterPortExecs();
    host.runExecs();
    EXPECT_EQ(otherRuns, 1);
}

TEST(ExecRing, RacingWritersLandInDifferentCellsWhileTheReaderDrains) {
    QV_ExecRing ring;
    constexpr int kPerWriter = 5000;
    // Each port is pushed once, so its address serves as a unique ticket.
    std::vector<QV_ParameterPort> ports(2 * kPerWriter);
    std::atomic<int> writersDone{0};
    std::vector<QV_ParameterPort*> seen;
    seen.reserve(ports.size());

    auto writer = [&](int first) {
        for (int i = first; i < first + kPerWriter; ++i)
            while (!ring.push(&ports[size_t(i)])) std::this_thread::yield();
        ++writersDone;
    };
    std::thread a(writer, 0), b(writer, kPerWriter);
    while (seen.size() < ports.size()) {
        if (QV_ParameterPort* port = ring.pop()) seen.push_back(port);
        else std::this_thread::yield();
    }
    a.join();
    b.join();
    EXPECT_EQ(writersDone.load(), 2);
    EXPECT_EQ(ring.pop(), nullptr);
    // With 10000 pointers seen, no equal neighbours after sorting means that no port was lost or
    // delivered twice.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.front(), &ports.front());
    EXPECT_EQ(seen.back(), &ports.back());
}
