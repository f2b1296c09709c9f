/*
 * Checks what reaches the engine when a ModulePresetList loads a preset file. Each test writes a
 * file into a temporary folder, loads it through loadPatchFile or loadPath, and reads what the
 * editor double recorded: states, tuning tables, parameters, alerts and deferred work. A load that
 * fails must hand over no state, and the tests check its log text or the mark on the folder list
 * as well.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "tests/QV_Files/PresetList/PresetLoadingFixtures.h"
#include "support/LogCapture.h"

namespace fs = boost::filesystem;
using namespace PresetLoadingFixtures;

namespace {

// Filler for the front of an .fxp file. The loader passes over 60 bytes there, so only the length
// counts, and the fill character must not turn up in the state.
std::string header(size_t size, char fill) { return std::string(size, fill); }

}  // namespace

TEST_F(LoadingFixture, PatchLoaderChoosesByExactExtension) {
    const std::string patch = "#QV=Pindra3\n#cm=main\n";
    // loaded and state are separate fields because an empty state can be a success: Empty.fxp has
    // its 60 bytes and nothing behind them, and still loads. Pad.KFP has the same bytes as Pad.kfp
    // and is refused, as the extension is compared with its case.
    struct Case {
        const char* file;
        std::string bytes;
        bool loaded;
        std::string state;
    } cases[] = {
        {"Pad.kfp", patch, true, patch},
        {"Pad.KFP", patch, false, ""},
        {"Pad", patch, false, ""},
        {"Pad.txt", patch, false, ""},
        {"Pad.fxp", header(60, 'H') + patch, true, patch},
        {"Empty.fxp", header(60, 'H'), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        host.view.states.clear();
        // A known old name shows whether the load replaced it, which only a successful one may do.
        parameter("PFile") = "before";
        const std::string path = write(c.file, c.bytes);
        EXPECT_EQ(list.loadPatchFile(path), c.loaded);
        if (c.loaded) {
            ASSERT_EQ(states(), std::vector<std::string>{c.state});
            EXPECT_EQ(host.view.states[0].module, "Presets");
            EXPECT_EQ(parameter("PFile"), c.file);
        } else {
            EXPECT_TRUE(host.view.states.empty());
            EXPECT_EQ(parameter("PFile"), "before") << "a file that did not load is not named";
        }
    }
}

TEST_F(LoadingFixture, ShortFxpIsRefusedWithoutReadingOutside) {
    LogCapture log;
    // One byte less than the 60 that Empty.fxp gets by with.
    EXPECT_FALSE(list.loadPatchFile(write("Short.fxp", header(59, 'H'))));
    EXPECT_TRUE(host.view.states.empty());
    EXPECT_TRUE(log.contains("exception while trying to load VST2/fxp file: "));
}

TEST_F(LoadingFixture, MissingFilesMarkTheFolderListUnlessALinkDangles) {
    const char* extensions[] = {".kfp", ".fxp", ".vstpreset", ".nksf", ".aupreset", ".tfx"};
    // The link itself is in the folder although its target is not. The load fails, but the folder
    // list is still right and must not be marked.
    fs::create_symlink(base / "gone", base / "link.kfp");
    for (const char* extension : extensions) {
        SCOPED_TRACE(extension);
        LogCapture log;
        // Each failed load sets the mark, so it is taken off before the next extension is tried.
        list.clearFolderListDirty();
        EXPECT_FALSE(list.loadPatchFile((base / (std::string("Missing") + extension)).string()));
        EXPECT_TRUE(list.isFolderListDirty());
        EXPECT_TRUE(log.text().empty());
    }
    list.clearFolderListDirty();
    EXPECT_FALSE(list.loadPatchFile((base / "link.kfp").string()));
    EXPECT_FALSE(list.isFolderListDirty());
    EXPECT_TRUE(host.alerts.empty());
}

TEST_F(LoadingFixture, NksStateComesFromItsPresetChunk) {
    NKS_Data data;
    data.preset = {'s', 't', 'a', 't', 'e'};
    NKS_File(data).write((base / "Bass.nksf").string());
    EXPECT_TRUE(list.loadPatchFile((base / "Bass.nksf").string()));
    EXPECT_EQ(states(), std::vector<std::string>{"state"});

    LogCapture log;
    // The length of 12 is given because the literal holds zero bytes, where a plain C string would
    // end. The RIFF size of 4 covers just the form type, so no chunk follows.
    EXPECT_FALSE(list.loadPatchFile(write("Broken.nksfx", std::string("RIFF\x04\0\0\0NIKS", 12))));
    EXPECT_TRUE(log.contains("exception while trying to load nksf: ")) << log.text();
    EXPECT_EQ(states().size(), 1u);
}

TEST(PresetLoaders, TuningTableIsClampedAndNeedsItsParameter) {
    TempFolder tmp;
    LoadingViewMan host;
    ModulePresetList tuning(&host, "Pindra3", "Tuning", "Tuning", 4);
    const std::string path = tmp.file("Wide.tun");
    // The values are hundredths of a note: 6150 becomes 61.5, and 20000 would be 200 but is held
    // at 150. Notes the file does not name keep their own number, as 0 and 127 show.
    FileFixtures::writeFile(path, "[Tuning]\nnote 60=20000\nnote 61=6150\n");
    {
        LogCapture log;
        EXPECT_FALSE(tuning.loadPath(path));
        EXPECT_TRUE(log.contains("Error can't load tuning: Tune Parameter ID not set."));
    }
    tuning.setTuningTableParameter(12);
    EXPECT_TRUE(tuning.loadPath(path));
    const std::vector<float>& table = host.view.tables[12];
    ASSERT_EQ(table.size(), 128u);
    EXPECT_FLOAT_EQ(table[0], 0.0f);
    EXPECT_FLOAT_EQ(table[60], 150.0f);
    EXPECT_FLOAT_EQ(table[61], 61.5f);
    EXPECT_FLOAT_EQ(table[127], 127.0f);
}

TEST(PresetLoaders, ModulePresetRefreshesOnlyItsModule) {
    TempFolder tmp;
    LoadingViewMan host;
    // The 3 is the number that has to come back in view.refreshed. The state is addressed by the
    // name "LFO 1", not by "LFO1", which the file carries in its #cm line.
    host.view.modules["LFO 1"] = {"LFO1", "LFO 1", 3};
    ModulePresetList lfo(&host, "Pindra3", "LFO 1", "LFO1", 2);
    const std::string path = tmp.file("Wobble.kfp");
    FileFixtures::writeFile(path, "#cm=LFO1\n");
    EXPECT_TRUE(lfo.loadPath(path));
    ASSERT_EQ(host.view.states.size(), 1u);
    EXPECT_EQ(host.view.states[0].module, "LFO 1");
    EXPECT_EQ(host.view.refreshed, std::vector<int>{3});
    EXPECT_EQ(host.view.parameters["PCore/PFile"], "") << "module presets do not name the patch";
}

TEST(PresetLoaders, OutdatedWarningIsQueuedOncePerProcess) {
    TempFolder tmp;
    const std::string path = tmp.file("New.kfp");
    FileFixtures::writeFile(path, "#QV=Pindra3\n");
    LoadingViewMan first, second;
    first.view.numbers["PCore/outDtd"] = 1.0f;
    second.view.numbers["PCore/outDtd"] = 1.0f;
    // Three loads through two lists must give one warning, queued with the editor that loaded
    // first. It holds only while no earlier test in the same program has raised the warning.
    ModulePresetList a(&first, "Pindra3", "Presets", "main", 0);
    ModulePresetList b(&second, "Pindra3", "Presets", "main", 0);
    EXPECT_TRUE(a.loadPath(path));
    EXPECT_TRUE(a.loadPath(path));
    EXPECT_TRUE(b.loadPath(path));
    ASSERT_EQ(first.execs.size() + second.execs.size(), 1u);
    ASSERT_EQ(first.execs.size(), 1u);
    EXPECT_EQ(first.execs[0].kind, int32_t(QV_Exec::Kind::LastOfKey));
    // The load merely queues the warning; the alert appears when the item is run, here by hand.
    EXPECT_EQ(first.execs[0].function(&first), QV_Exec::Repeat::No);
    ASSERT_EQ(first.alerts.size(), 1u);
    EXPECT_EQ(first.alerts[0].title, "Plug-In too old for Preset!");
    // rfind from position 0 can match only at the front, so this asks how the text begins and
    // leaves the rest open.
    EXPECT_EQ(first.alerts[0].text.rfind("This preset (and probably more...) was created with a much newer software "
                                         "version. It may not sound as intended.\n\n",
                                         0),
              0u);
}
