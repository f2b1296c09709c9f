// The editor's side of installing a sound set: the archive is chosen through the open panel, held against the
// running product, and a fitting one is installed by the job the receiver plays on the editor's timer.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <thread>

#include "Platform/AppKit/OpenPanel.h"
#include "QV_Files/Archives/QV_ArchiveReceiver.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "tests/QV_Files/Archives/ArchiveJobFixtures.h"

namespace fs = boost::filesystem;

namespace {

// The description is fixed, so an archive's config is held against known names and a known
// version. No answers are scripted here: an alert is recorded and gets -1 unless one of its
// buttons has an empty title.
class ReceiverViewMan : public ArchiveJobFixtures::ScriptedViewMan {
public:
    ReceiverViewMan() {
        std::snprintf(description.name, sizeof description.name, "%s", "Pindra3");
        std::snprintf(description.manufacturer, sizeof description.manufacturer, "%s", "ReceiverMaker");
        std::snprintf(description.main, sizeof description.main, "%s", "Talvin3");
        std::snprintf(description.sub, sizeof description.sub, "%s", "A");
        // The shifts bind before the or, giving 0x010200, that is 1.2.0. A config asking for "1.2"
        // therefore still fits, while "1.3" is the first minor version to be refused.
        description.Version = 1 << 16 | 2 << 8;
    }
    // Points into this object, so the view manager has to outlive the receiver that asks it.
    const QV_ProcessDescription* getProcessDescription() const override { return &description; }
    QV_ProcessDescription description;
};

// Holds the panel provider for one case. The destructor clears it before the queue goes, also when
// an ASSERT leaves the test early, so no pointer to a dead queue stays registered.
struct ReceiverPanel {
    ReceiverPanel() { Platform::AppKit::setOpenPanelProvider(&queue); }
    ~ReceiverPanel() { Platform::AppKit::setOpenPanelProvider(nullptr); }
    Platform::AppKit::QueuedOpenPanel queue;
};

// The arguments are pasted in without JSON escaping, so they must not contain quotes or
// backslashes.
std::string soundsetConfig(const std::string& mainProduct, const std::string& subProduct, const std::string& version) {
    return R"({"type": "krl-soundset", "manufacturer": "ReceiverMaker", "main_product": ")" + mainProduct +
           R"(", "sub_product": ")" + subProduct + R"(", "min_product_version": ")" + version +
           R"(", "title": "Bells", "revision": 1})";
}

// Plays the editor's timer until the job is over; false when that takes unreasonably long.
bool playUntilIdle(QV_ArchiveReceiver& receiver) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // With no job running this returns true without a tick, so cancelled and refused cases pass
    // through as well.
    while (receiver.isOperationRunning()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        receiver.timerTick();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

TEST(ArchiveReceiver, InstallsOnlyAChosenArchiveThatFitsTheProduct) {
    struct Case {
        const char* name;
        const char* config;  // empty: the panel is cancelled
        const char* alert;   // empty: no alert
        bool installed;
    };
    // The cases keep only c_str() pointers, so these strings must live as long as the table. The
    // two foreign products ask for 1.0, below the running 1.2, which leaves the product or sub
    // product as the only reason to refuse them.
    const std::string fits = soundsetConfig("Talvin3", "A", "1.2");
    const std::string otherProduct = soundsetConfig("Other", "A", "1.0");
    const std::string otherSub = soundsetConfig("Talvin3", "B", "1.0");
    const std::string newer = soundsetConfig("Talvin3", "A", "1.3");
    const Case cases[] = {
        {"cancelled", "", "", false},
        {"another product", otherProduct.c_str(), "'Bells.krl-soundset' is a sound set for Other, not for Talvin3.",
         false},
        {"another sub product", otherSub.c_str(), "'Bells.krl-soundset' holds no sounds for A.", false},
        {"a newer version", newer.c_str(), "'Bells.krl-soundset' needs Pindra3 version 1.3.0 or later.", false},
        {"fitting", fits.c_str(), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        ReceiverViewMan host;
        ReceiverPanel panel;
        // The member Presets/A/Bells/x.kfp is expected here, with Presets/A replaced by the
        // product's own folder. The path is the same in each case, so a file left by an earlier
        // run is removed first; otherwise a refused archive would look installed.
        const fs::path presets =
            *QV_FilesystemSupport::findDirectory(1, 0, "ReceiverMaker", "Talvin3", "A", 2) / "Bells/x.kfp";
        fs::remove(presets);
        const fs::path archive = temp.file("Bells.krl-soundset");
        if (*c.config) {
            ArchiveJobFixtures::writeZip(archive, {{"config.json", c.config}, {"Presets/A/Bells/x.kfp", "x"}});
            panel.queue.queuePath(archive.string());
        } else {
            panel.queue.queueCancel();
        }
        // Declared after the host and the panel, so it is destroyed before both.
        QV_ArchiveReceiver receiver(host, nullptr);
        LogCapture log;
        // Compared before any tick: the result already tells whether the archive was accepted,
        // while the installed file is looked for only after the job has been played to its end.
        EXPECT_EQ(receiver.selectAndInstall(), c.installed);
        ASSERT_EQ(panel.queue.requests().size(), 1u);
        EXPECT_EQ(panel.queue.requests()[0].allowedTypes, (std::vector<std::string>{"krl-soundset", "zip"}));
        ASSERT_TRUE(playUntilIdle(receiver));
        if (*c.alert) {
            ASSERT_EQ(host.alerts.size(), 1u);
            EXPECT_EQ(host.alerts[0].text, c.alert);
        } else {
            EXPECT_TRUE(host.alerts.empty());
        }
        EXPECT_EQ(fs::exists(presets), c.installed);
        // The progress object must still be there after the job ends, and its last message is the
        // one compared.
        if (c.installed) {
            ASSERT_NE(receiver.getProgress(), nullptr);
            EXPECT_TRUE(receiver.getProgress()->isFinished());
            EXPECT_EQ(receiver.getProgress()->getMessage(), "soundsets installed");
        }
    }
}

}  // namespace
