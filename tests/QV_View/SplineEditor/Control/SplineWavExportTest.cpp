/*
 * Renders placed curves into a wavetable and exports it from the spline editor as a WAV file. The
 * first test calls renderWavetable directly and checks the level of the frames. The
 * SplineWavExport fixture points VOXARUM_ROOT at a temporary folder, fixes the clock that names
 * the file and records the folders shown; its tests then run exportWavetable and look at the file,
 * the alerts and the log. The alert answer must be set before the export, because it decides
 * whether the folder is shown.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QV_View/SplineEditor/Control/QV_SplineEdit_Wavetable.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "tests/QV_View/SplineEditor/Control/TransferFixtures.h"

namespace fs = boost::filesystem;

namespace {

using SplineEditorFixtures::line;

// A flat curve crossfading to its partner: frames then hold one value each, 2 y - 1.
SplineExport::PlacedCurve flatCurveAt(int index, float position, float y) {
    SplineExport::PlacedCurve placed{index, position, line(y, y)};
    placed.curve.MorphType = 0;
    return placed;
}

std::vector<float> frameLevels(const std::vector<SplineExport::PlacedCurve>& order) {
    // The filler 7 lies outside the range of the samples. A frame left unwritten would show up as
    // level 7, and a half-written one as a spread far above the limit.
    std::vector<float> table(SplineExport::kTableSamples, 7.0f);
    SplineExport::renderWavetable(order, table.data());
    std::vector<float> levels;
    for (int f = 0; f < SplineExport::kFrameCount; ++f) {
        const float* frame = table.data() + size_t(f) * SplineExport::kFrameSize;
        float spread = 0.0f;
        for (int k = 1; k < SplineExport::kFrameSize; ++k) spread = std::max(spread, std::fabs(frame[k] - frame[0]));
        EXPECT_LT(spread, 1e-5f) << "frame " << f;
        levels.push_back(frame[0]);
    }
    return levels;
}

TEST(SplineWavetable, CurvesFillTheFramesAroundTheirPositions) {
    // Height 0.25 becomes level 2 * 0.25 - 1 = -0.5 and 0.75 becomes 0.5. Frames up to 10 hold the
    // first curve, frames from 20 on the second, and those between blend linearly: frame 15 is
    // -0.5 + 5 / 10 = 0.
    const std::vector<float> at10and20 = frameLevels({flatCurveAt(0, 10.0f, 0.25f), flatCurveAt(1, 20.0f, 0.75f)});
    for (int f = 0; f <= 10; ++f) EXPECT_NEAR(at10and20[size_t(f)], -0.5f, 1e-5f) << f;
    for (int f = 11; f < 20; ++f) {
        EXPECT_GT(at10and20[size_t(f)], at10and20[size_t(f - 1)]) << f;
        EXPECT_NEAR(at10and20[size_t(f)], -0.5f + float(f - 10) / 10.0f, 1e-5f) << f;
    }
    for (int f = 20; f <= 100; ++f) EXPECT_NEAR(at10and20[size_t(f)], 0.5f, 1e-5f) << f;

    const std::vector<float> across = frameLevels({flatCurveAt(0, 0.0f, 0.25f), flatCurveAt(1, 100.0f, 0.75f)});
    EXPECT_NEAR(across.front(), -0.5f, 1e-5f);
    EXPECT_NEAR(across.back(), 0.5f, 1e-5f);
    EXPECT_NEAR(across[50], 0.0f, 1e-5f);

    // One frame for two curves: the later wins; an unknown morph type crossfades.
    SplineExport::PlacedCurve odd = flatCurveAt(0, 0.0f, 0.25f);
    odd.curve.MorphType = 9;
    LogCapture log;
    // Positions 30.2 and 30.7 both fall on frame 30, so positions are cut, not rounded. Frame 30
    // and those after it hold the later curve, level 0. The frames before it still blend towards
    // the earlier one, level 1: frame 15 is halfway from -0.5 to 1, which is 0.25.
    const std::vector<float> mixed = frameLevels({odd, flatCurveAt(1, 30.2f, 1.0f), flatCurveAt(2, 30.7f, 0.5f)});
    EXPECT_TRUE(log.contains("unknown MorphLogic 9"));
    EXPECT_NEAR(mixed[15], 0.25f, 1e-5f);
    EXPECT_NEAR(mixed[30], 0.0f, 1e-5f);
    EXPECT_NEAR(mixed[100], 0.0f, 1e-5f);
    for (float level : frameLevels({flatCurveAt(0, 60.0f, 1.0f)})) EXPECT_NEAR(level, 1.0f, 1e-5f);
}

// While it lives, the process acts as an ordinary user (the superuser may write anywhere).
class AsOrdinaryUser {
public:
    AsOrdinaryUser() : switched_(geteuid() == 0) {
        if (switched_) {
            // The saved user id stays 0. That is what allows the destructor to take the
            // superuser's rights back; setting all three ids would make the switch permanent.
            EXPECT_EQ(setresuid(65534, 65534, 0), 0);
        }
    }
    ~AsOrdinaryUser() {
        if (switched_) {
            EXPECT_EQ(setresuid(0, 0, 0), 0);
        }
    }

private:
    bool switched_;
};

// The members are built before the constructor body runs, so the rig is created while the previous
// root is still set. The product is declared before the rig and therefore outlives it, which
// matters because the host is given its address.
struct SplineWavExport : ::testing::Test {
    SplineWavExport() {
        const char* previous = std::getenv("VOXARUM_ROOT");
        // Copied into a string at once, since the pointer from getenv may no longer be valid after
        // setenv.
        savedRoot = previous ? previous : "";
        setenv("VOXARUM_ROOT", temp.path().c_str(), 1);
        // Other users must be able to pass through the temporary folder, because one test exports
        // under a different user id.
        fs::permissions(temp.path(), fs::perms(0755));
        std::strcpy(product.manufacturer, "vost");
        std::strcpy(product.main, "Pindra");
        std::strcpy(product.sub, "Pindra");
        rig.host.setProcessDescription(&product);
        editor.localClock = [] {
            std::tm at{};
            // Years count from 1900 and months from 0, so this is 3 March 2025, 14:05:09. Day and
            // month are both 3, so the file name does not show which comes first.
            at.tm_year = 2025 - 1900;
            at.tm_mon = 2;
            at.tm_mday = 3;
            at.tm_hour = 14;
            at.tm_min = 5;
            at.tm_sec = 9;
            return at;
        };
        editor.showFolder = [this](const std::string& folder) {
            shown.push_back(folder);
            return true;
        };
        exportFolder = *QV_FilesystemSupport::findDirectory(15, 0, "vost", "Pindra", "Pindra", 2) / "Export";
    }
    ~SplineWavExport() override {
        if (savedRoot.empty())
            unsetenv("VOXARUM_ROOT");
        else
            setenv("VOXARUM_ROOT", savedRoot.c_str(), 1);
    }

    TempFolder temp;
    std::string savedRoot;
    QV_ProcessDescription product{};
    TransferFixtures::TransferEditor rig;
    // Refers into the rig, so it has to be declared after it.
    QV_UnorderedSplineEditor& editor = *rig.editor;
    std::vector<std::string> shown;
    fs::path exportFolder;
};

TEST_F(SplineWavExport, WritesANamedWavetableAndShowsItsFolder) {
    rig.host.alertAnswer = 1;  // "Show Export Folder..."
    LogCapture log;
    editor.exportWavetable();
    const fs::path file = exportFolder / "CurveWavetable 03-03-2025 14-05-09.wav";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(log.contains("Created Wavetables Directory"));
    EXPECT_TRUE(log.contains("Created Export Directory"));
    ASSERT_EQ(rig.host.alerts.size(), 1u);
    EXPECT_EQ(rig.host.alerts[0], "Wavetable Exported|" + file.string() + "|2");
    EXPECT_EQ(shown, std::vector<std::string>{exportFolder.string()});

    QV_WavFile read;
    ASSERT_TRUE(QV_WavLoader::readWaveFile(read, file.c_str()));
    // 101 frames of 2048 samples make 206,848.
    EXPECT_EQ(read.samples.numSamples, uint64_t(101 * 2048));
    EXPECT_STREQ(read.name, "Exported Wavetable");
    // The engine's curves: the first rises from 0 to 1, the second from 0.1 to 1.
    const float* samples = read.samples.channels[0];
    EXPECT_FLOAT_EQ(samples[0], -1.0f);
    // Sample 204,800 is the first one of the last frame, which holds the second curve. Its start
    // at 0.1 gives 2 * 0.1 - 1 = -0.8.
    EXPECT_NEAR(samples[100 * 2048], 2.0f * 0.1f - 1.0f, 1e-4f);

    // A second export within the same second keeps the first file.
    rig.host.alertAnswer = 0;
    // The clock is fixed, so the name is already taken and the new file gets a " 2". The answer 0
    // leaves the folder closed, and the list of shown folders stays at one.
    editor.exportWavetable();
    EXPECT_TRUE(fs::exists(exportFolder / "CurveWavetable 03-03-2025 14-05-09 2.wav"));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(SplineWavExport, AFolderThatCannotBeWrittenStopsTheExport) {
    // A search limited to position 0 tests for a prefix. The folder must lie below the temporary
    // one before permissions are changed, and the loop that climbs the parents relies on it to
    // reach its end.
    ASSERT_EQ(exportFolder.string().rfind(temp.path(), 0), 0u);
    fs::create_directories(exportFolder);
    fs::permissions(exportFolder, fs::perms(0555));
    for (fs::path up = exportFolder.parent_path(); up != temp.path(); up = up.parent_path())
        fs::permissions(up, fs::perms(0755));
    LogCapture log;
    {
        // The block ends the switch before the permissions are put back below, and the alert and
        // log are checked as the original user.
        AsOrdinaryUser user;
        editor.exportWavetable();
    }
    EXPECT_TRUE(log.contains("!hasWritePermission( ExportDir )"));
    ASSERT_EQ(rig.host.alerts.size(), 1u);
    EXPECT_EQ(rig.host.alerts[0], "Wavetable Export failed|Missing File Permission to " + exportFolder.string() + "|4");
    EXPECT_TRUE(fs::is_empty(exportFolder));
    fs::permissions(exportFolder, fs::perms(0755));
}

TEST_F(SplineWavExport, WithoutAProductThereIsNoFolder) {
    // This editor's host never gets a process description, so no folder path can be made. The
    // fixture's own rig stays unused.
    TransferFixtures::TransferEditor bare;
    bare.editor->exportWavetable();
    EXPECT_EQ(bare.host.alerts,
              std::vector<std::string>{"Wavetable Export failed|Can't create path to Wavetable Directory.|4"});
    EXPECT_FALSE(fs::exists(exportFolder));
}

}  // namespace
