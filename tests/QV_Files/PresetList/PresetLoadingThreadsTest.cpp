/*
 * Checks that a preset name reported from a second thread waits while another thread is inside
 * loadPath. The engine double parks the load in setStateInfo: it raises entered and spins until
 * release is set, so flags put the load ahead of the report.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/QV_Files/PresetList/PresetLoadingFixtures.h"

using namespace PresetLoadingFixtures;

namespace {

// An engine that holds the load until the test lets it go.
class SlowEngineViewMan : public LoadingViewMan {
public:
    struct Engine : PresetListFixtures::FakeViewInterface {
        void setStateInfo(const void*, int, const char*, int) override {
            entered.store(true);
            while (!release.load()) std::this_thread::yield();
        }
        std::atomic<bool> entered{false};
        std::atomic<bool> release{false};
    };
    QV_View_Interface* getViewInterface() override { return &engine; }
    Engine engine;
};

}  // namespace

TEST(PresetLoadingThreads, HostNameWaitsForARunningLoad) {
    TempFolder tmp;
    const std::string path = tmp.file("Slow.kfp");
    FileFixtures::writeFile(path, "#QV=Pindra3\n");
    SlowEngineViewMan viewMan;
    ModulePresetList list(&viewMan, "Pindra3", "Presets", "main", 0);

    std::thread main([&] { EXPECT_TRUE(list.loadPath(path)); });
    while (!viewMan.engine.entered.load()) std::this_thread::yield();
    std::atomic<bool> reported{false};
    std::thread host([&] {
        list.setPendingPresetName("FromHost", "fxp");
        reported.store(true);
    });
    // Gives a report that does not wait the time to show itself; one that waits passes however
    // long this takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(reported.load()) << "the name waits while the load holds the list";
    // Has to come before the joins, since both threads are held up until the load may finish.
    viewMan.engine.release.store(true);
    main.join();
    host.join();
    EXPECT_TRUE(reported.load());
    EXPECT_EQ(list.takePendingPresetName(), std::make_optional(std::make_pair(std::string("FromHost"), std::string("fxp"))));
}
