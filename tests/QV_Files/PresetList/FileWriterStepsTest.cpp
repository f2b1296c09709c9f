/*
 * Runs the writers that replace files, one after the other, and checks that each keeps the order
 * needed to survive a power loss. A table entry prepares its file, calls one writer and returns
 * the target path, which the test hands to the step recorder. Another writer is covered by adding
 * an entry to the table.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <functional>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/Midi/PreferenceFixtures.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Preferences/QV_Preferences.h"
#include "tests/QV_Files/PresetList/FileStepsRecorder.h"
#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "QV_Files/Archives/QV_InstallReceipt.h"
#include "QV_Files/Tags/QV_MetaBlockWriter.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/PresetList/QV_PresetStateFile.h"

namespace file_writer_steps {

namespace fs = boost::filesystem;
using FileFixtures::writeFile;

const std::vector<uint8_t> kPreset = {'/', '*', '@', 'M', 'e', 't', 'a', '\n', '*', '/', '\n', 'p'};

// The returned path must be the final target and not a temporary name, because the recorder looks
// for a rename onto exactly this path.
struct Writer {
    const char* name;
    // Writes its file into the maker's folder fixture or the temporary folder; returns the target's path.
    std::function<std::string(PreferenceFixtures::MakersFolder&, TempFolder&)> write;
};

const Writer kWriters[] = {
    {"preset save",
     [](auto&, TempFolder& temp) {
         const std::string path = temp.file("Saved.kfp");
         // The old file makes this a real replacement and not a first write.
         writeFile(path, "old");
         EXPECT_TRUE(ModulePresetList::writeStateFile(path, kPreset));
         return path;
     }},
    {"preset save onto a free name",
     [](auto&, TempFolder& temp) {
         // Nothing is written beforehand, so the name is free. The recorder accepts
         // RenameToFreeName as well as Rename.
         EXPECT_TRUE(QV_PresetStateFile::write(temp.file("New.kfp"), kPreset, true));
         return temp.file("New.kfp");
     }},
    {"meta rewrite",
     [](auto&, TempFolder& temp) {
         const std::string path = temp.file("Tagged.kfp");
         writeFile(path, "/*@Meta\n*/\npatch");
         QV_Presets::MetaData meta;
         meta.author = "me";
         EXPECT_TRUE(QV_Presets::rewriteMetaData(path, meta, static_cast<const QV_Tags::Description*>(nullptr)));
         return path;
     }},
    {"meta rewrite of many files",
     [](auto&, TempFolder& temp) {
         std::vector<QV_Presets::MetaDataRewrite> rewrites(3);
         for (size_t k = 0; k < rewrites.size(); ++k) {
             rewrites[k].path = temp.file("Many" + std::to_string(k) + ".kfp");
             rewrites[k].meta.author = "me";
             writeFile(rewrites[k].path, "patch");
         }
         EXPECT_EQ(QV_Presets::rewriteMetaDataOfFiles(rewrites, nullptr), 3u);
         // Only Many2.kfp is checked for its steps. The recorder searches the whole list, so steps
         // of the other two files may lie between its own.
         return rewrites[2].path;
     }},
    {"NKS preset",
     [](auto&, TempFolder& temp) {
         const std::string path = temp.file("Sound.nksf");
         writeFile(path, "old");
         NKS_Data data;
         data.preset = {1, 2, 3};
         // No result is checked here; a write that fails shows up later as a missing rename onto
         // the path.
         NKS_File(data).write(path);
         return path;
     }},
    {"favourites file",
     [](auto&, TempFolder&) {
         // The world ends with this lambda, before the check runs. That does no harm, as
         // checkDurable compares recorded path texts and needs no file on disk.
         preset_database_test::PresetWorld world;
         const std::unique_ptr<QV_Presets::Database> database = world.openReady();
         const std::string path = world.folder.file("marks.krl-fav");
         EXPECT_TRUE(database->writeFavouritesFile(path, "Maker", "Main", "Sub", std::nullopt));
         return path;
     }},
    {"preferences",
     [](PreferenceFixtures::MakersFolder& maker, TempFolder&) {
         EXPECT_TRUE(QV_Preferences::writePreferenceFile("prefs.txt", nullptr, maker.description, "me"));
         return maker.file("prefs.txt").string();
     }},
    {"MIDI assignments",
     [](PreferenceFixtures::MakersFolder& maker, TempFolder&) {
         ParameterFixtures::FakeParameterProvider provider = ParameterFixtures::makeSynthProvider();
         MidiAssignMap map;
         EXPECT_TRUE(map.writeFile(maker.file("assign.txt"), &provider));
         return maker.file("assign.txt").string();
     }},
    {"install receipt",
     [](PreferenceFixtures::MakersFolder&, TempFolder&) {
         EXPECT_TRUE(QV_FileArchive::writeReceipt("Maker", "Main", "Sub", 1, "Pads", 1, {1, 2}));
         // Without a receipt path the target is empty, and the check then fails with "no rename
         // onto".
         return QV_FileArchive::getReceiptPath("Maker", "Main", "Pads").value_or(fs::path()).string();
     }},
};

TEST(FileWriterSteps, EveryWriterSyncsItsDataBeforeTheRenameAndTheFolderAfter) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        PreferenceFixtures::MakersFolder maker;
        ASSERT_FALSE(maker.folder().empty());
        // The folder has to be there before the writers that put their files into it are called.
        fs::create_directories(maker.folder());
        TempFolder temp;
        // Built anew in each round and after the folders, so it holds the steps of one writer
        // only. Its destructor removes the observer before the next round sets its own.
        FileStepsRecorder steps;
        const std::string target = writer.write(maker, temp);
        EXPECT_EQ(steps.checkDurable(target), "");
    }
}

}  // namespace file_writer_steps
