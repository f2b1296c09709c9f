#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Archives/QV_FolderMap.h"
#include "QV_Files/Archives/QV_InstallPlan.h"
#include "QV_Files/Archives/QV_InstallThreadContext.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
// Inside the namespace, so that its short names do not reach the other tests of a unity batch.
namespace QV_FileArchive {

namespace {

class RecordedProgress : public QV_DisplayInfo::Progress {
public:
    void setMessage(const std::string& message) override { message_ = message; }
    void setFraction(float percent) override { fractions.push_back(percent); }
    void setFinished() override { finished_ = true; }
    void setCurrent(int32_t item) override { current_ = item; }
    void setTotal(int32_t count) override { total_ = count; }
    std::string getMessage() const override { return message_; }
    float getFraction() const override { return fractions.empty() ? 0.0f : fractions.back(); }
    bool isFinished() const override { return finished_; }
    int32_t getCurrent() const override { return current_; }
    int32_t getTotal() const override { return total_; }

    std::vector<float> fractions;

private:
    std::string message_;
    bool finished_ = false;
    int32_t current_ = 0;
    int32_t total_ = 0;
};

// A loaded zip archive with the given members (name to content); a name ending in "/" is a folder member.
struct SampleArchive {
    SampleArchive(const std::map<std::string, std::string>& members) {
        const fs::path archive = temp.file("set.krl-soundset");
        std::unique_ptr<Writer> writer = createWriter(Type::Soundset);
        EXPECT_TRUE(writer->create(archive));
        for (const auto& [name, content] : members) {
            if (name.back() == '/')
                EXPECT_TRUE(writer->addDirectory(name));
            else
                EXPECT_TRUE(writer->addFile(name, content.data(), content.size(), false));
        }
        EXPECT_TRUE(writer->close());
        EXPECT_TRUE(reader.load(archive, QV_FileArchive::Reader::Archive, {}));
    }
    TempFolder temp;
    ZIP::Reader reader;
};

const std::string kConfigA = R"({"type": "krl-soundset", "sub_product": "A", "title": "Set"})";

fs::path folderOf(unsigned kind, int domain, const std::string& maker, const std::string& sub) {
    return *QV_FilesystemSupport::findDirectory(kind, domain, maker, "Talvin3", sub, 2);
}

}  // namespace

TEST(FolderMap, EntriesPerSubProductAndSharedRows) {
    const FolderMap map = createFolderMap("MapMaker", "Talvin3", {"A", "B"});
    EXPECT_EQ(map.entries.size(), 14u);
    EXPECT_EQ(map.find("Presets", "B")->folder, folderOf(1, 0, "MapMaker", "B"));
    EXPECT_EQ(map.find("Presets", "A")->folder, folderOf(1, 0, "MapMaker", "A"));
    EXPECT_FALSE(map.find("Presets", "C"));
    EXPECT_FALSE(map.find("Presets", "a"));
    EXPECT_EQ(map.find("NKS Previews", "A")->scope, FolderMapScope::Previews);
    EXPECT_EQ(map.find("Modules", "C")->subProduct, "A");
    EXPECT_EQ(map.find("Tunefiles", "")->scope, FolderMapScope::SharedByMaker);
    EXPECT_FALSE(map.find("Release Notes", "A"));
    EXPECT_FALSE(fs::exists(folderOf(1, 0, "MapMaker", "A")));  // looked up, not created

    const FolderMap family = createFolderMap("MapMaker", "Talvinex", {"Talvin2", "Talvinex"});
    EXPECT_EQ(family.find("Presets", "Talvin2")->folder,
              *QV_FilesystemSupport::findDirectory(1, 0, "MapMaker", "Talvin2", "Talvin2", 2));
    EXPECT_EQ(family.find("NKS Presets", "Talvinex")->folder,
              *QV_FilesystemSupport::findDirectory(3, 1, "MapMaker", "Talvinex", "Talvinex", 2));

    LogCapture log;
    const FolderMap refused = createFolderMap("MapMaker", "Talvin3", {"../x", "ok"});
    EXPECT_EQ(refused.entries.size(), 7u);
    EXPECT_TRUE(log.contains("FolderMap: refusing sub product '../x'"));
    EXPECT_TRUE(createFolderMap("MapMaker", "Talvin3", {}).entries.empty());
}

TEST(InstallPlan, EntriesMapIntoTheirFolders) {
    const FolderMap map = createFolderMap("PlanMaker", "Talvin3", {"A"});
    const fs::path presets = folderOf(1, 0, "PlanMaker", "A");
    const fs::path nks = folderOf(3, 1, "PlanMaker", "A");
    const fs::path modules = folderOf(2, 1, "PlanMaker", "A");
    struct Case {
        const char* entry;
        bool installNks;
        std::optional<std::pair<fs::path, fs::path>> mapped;
    };
    const Case cases[] = {
        {"Presets/A/Bass/Sub.kfp", true, std::make_pair(presets, fs::path("Bass/Sub.kfp"))},
        {"Presets/A", true, std::make_pair(presets, fs::path())},
        {"Presets", true, std::nullopt},
        {"Presets/a/Bass/Sub.kfp", true, std::nullopt},
        {"NKS Previews/A/Bank/Lead.ogg", true, std::make_pair(nks, fs::path("Bank/.previews/Lead.ogg"))},
        {"NKS Previews/A/Bank", true, std::make_pair(nks, fs::path("Bank/.previews"))},
        {"NKS Previews/A/Bank/Lead.ogg", false, std::nullopt},
        {"NKS Presets/A/Bank/Lead.nksf", true, std::make_pair(nks, fs::path("Bank/Lead.nksf"))},
        {"Modules/Filters/x.krm", false, std::make_pair(modules, fs::path("Filters/x.krm"))},
        {"readme.txt", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(mapEntry(map, c.entry, {"A"}, c.installNks), c.mapped);
    }
    LogCapture log;
    EXPECT_FALSE(mapEntry(map, "Presets/A/x.kfp", {}, true));
    EXPECT_EQ(log.text(), "ERROR[map]: no subproduct for path Presets/A/x.kfp\n");

    for (const char* skipped : {"config.json", ".DS_Store", "Presets/.hidden/a.kfp", "__MACOSX/Presets/a.kfp"})
        EXPECT_TRUE(isSkippedName(skipped)) << skipped;
    for (const char* kept : {"Presets/A/a.kfp", "Docs/__MACOSX/a.txt", "Presets/A/a.json.kfp"})
        EXPECT_FALSE(isSkippedName(kept)) << kept;
}

TEST(InstallPlan, PlanLeavesOutFilteredEntriesAndCollectsModules) {
    SampleArchive set({{"config.json", kConfigA},
                       {".DS_Store", "x"},
                       {"Presets/.hidden/a.kfp", "x"},
                       {"__MACOSX/Presets/a.kfp", "x"},
                       {"Presets/Info.plist", "x"},
                       {"readme.txt", "x"},
                       {"Presets/a/Bass/Sub.kfp", "x"},
                       {"Presets/A/Bass/Sub.kfp", "sub"},
                       {"NKS Previews/A/Bank/Lead.ogg", "ogg"},
                       {"Modules/Filters/x.krm", "x"},
                       {"Modules/Filters/y.krm", "y"}});
    const FolderMap map = createFolderMap("ListMaker", "Talvin3", {"A"});
    std::set<std::string> modules;
    LogCapture log;
    InstallPlan plan = makeInstallPlan(set.reader, Verbose::Normal, map, 0, 0, modules, true);
    std::vector<std::string> planned;
    for (const InstallPlan::Item& item : plan.items) planned.push_back(item.entryName);
    std::sort(planned.begin(), planned.end());
    EXPECT_EQ(planned, (std::vector<std::string>{"Modules/Filters/x.krm", "Modules/Filters/y.krm",
                                                 "NKS Previews/A/Bank/Lead.ogg", "Presets/A/Bass/Sub.kfp"}));
    EXPECT_EQ(log.count("by name filter."), 4u);
    EXPECT_FALSE(log.contains("readme.txt"));
    EXPECT_FALSE(log.contains("Info.plist"));
    EXPECT_EQ(modules, std::set<std::string>{"Filters"});
    EXPECT_EQ(plan.writeCount, 4u);
    EXPECT_EQ(plan.modifiedCount, 0u);

    log.clear();
    plan = makeInstallPlan(set.reader, Verbose::Silent, map, 0, 0, modules, false);
    EXPECT_EQ(plan.items.size(), 3u);
    EXPECT_EQ(log.text(), "");

    // Without "sub_product" only the shared folders receive content.
    SampleArchive bare({{"Presets/A/a.kfp", "a"}, {"Modules/M/a.krm", "m"}});
    plan = makeInstallPlan(bare.reader, Verbose::Silent, map, 0, 0, modules, true);
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_EQ(plan.items[0].entryName, "Modules/M/a.krm");
}

TEST(InstallPlan, EntriesReachingOutsideAreRefusedAndCounted) {
    SampleArchive set({{"config.json", kConfigA},
                       {"../evil.kfp", "x"},
                       {"Presets/A/../../../../evil.kfp", "x"},
                       {"Presets\\A\\..\\..\\evil.kfp", "x"},
                       {"Presets/A/good.kfp", "good"}});
    const FolderMap map = createFolderMap("SafeMaker", "Talvin3", {"A"});
    std::set<std::string> modules;
    LogCapture log;
    const InstallPlan plan = makeInstallPlan(set.reader, Verbose::Silent, map, 0, 0, modules, true);
    EXPECT_EQ(plan.refusedEntries.size(), 3u);
    EXPECT_EQ(log.count("ERROR: refusing archive entry"), 3u);
    ASSERT_EQ(plan.items.size(), 1u);

    InstallThreadContext context;
    RecordedProgress progress;
    executeInstallPlan(plan, std::nullopt, set.reader, OverwriteMode::Skip, Verbose::Silent, context, progress);
    EXPECT_EQ(context.errorCount, 3);
    EXPECT_EQ(context.firstError, "Archive entry '../evil.kfp' was refused, its name leads outside the install folder.");
    EXPECT_EQ(FileFixtures::readFile(folderOf(1, 0, "SafeMaker", "A") / "good.kfp"), "good");
    EXPECT_EQ(progress.fractions, std::vector<float>{100.0f});
}

namespace {

// Installed files before the run: "Same" written by the last install (mtime inside the window) but different
// from the archive, "Changed" edited by the user since, "New" missing.
struct InstallScene {
    explicit InstallScene(const std::string& maker)
        : set({{"config.json", kConfigA},
               {"Presets/A/Bank/Same.kfp", "archive same"},
               {"Presets/A/Bank/Changed.kfp", "archive changed"},
               {"Presets/A/Bank/New.kfp", "archive new"},
               {"Presets/A/Empty/", ""}}),
          map(createFolderMap(maker, "Talvin3", {"A"})),
          bank(folderOf(1, 0, maker, "A") / "Bank") {
        FileFixtures::writeFile(bank / "Same.kfp", "installed same");
        FileFixtures::writeFile(bank / "Changed.kfp", "user edit");
        fs::last_write_time(bank / "Same.kfp", 1000);
        fs::last_write_time(bank / "Changed.kfp", 5000);
        plan = makeInstallPlan(set.reader, Verbose::Silent, map, 900, 1100, modules, true);
    }
    SampleArchive set;
    FolderMap map;
    fs::path bank;
    std::set<std::string> modules;
    InstallPlan plan;
    InstallThreadContext context;
    RecordedProgress progress;
};

}  // namespace

TEST(InstallPlan, ExecutionTreatsChangedFilesByMode) {
    struct Case {
        const char* maker;
        OverwriteMode mode;
        bool withBackupFolder;
        const char* changedAfter;
        std::vector<std::string> replaced;
        int errors;
    };
    const Case cases[] = {
        {"SkipMaker", OverwriteMode::Skip, true, "user edit", {}, 0},
        {"DeleteMaker", OverwriteMode::Delete, true, "archive changed", {"Changed.kfp"}, 0},
        {"BackupMaker", OverwriteMode::Backup, true, "archive changed", {"Changed.kfp"}, 0},
        {"NoBackupMaker", OverwriteMode::Backup, false, "user edit", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maker);
        InstallScene scene(c.maker);
        ASSERT_EQ(scene.plan.items.size(), 4u);
        EXPECT_EQ(scene.plan.modifiedCount, 1u);
        EXPECT_EQ(scene.plan.writeCount, 2u);
        const fs::path backup = scene.set.temp.file("backup");
        executeInstallPlan(scene.plan, c.withBackupFolder ? std::optional<fs::path>(backup) : std::nullopt,
                           scene.set.reader, c.mode, Verbose::Silent, scene.context, scene.progress);

        EXPECT_EQ(FileFixtures::readFile(scene.bank / "Same.kfp"), "installed same");
        EXPECT_EQ(FileFixtures::readFile(scene.bank / "Changed.kfp"), c.changedAfter);
        EXPECT_EQ(FileFixtures::readFile(scene.bank / "New.kfp"), "archive new");
        EXPECT_TRUE(fs::is_directory(scene.bank.parent_path() / "Empty"));
        EXPECT_FALSE(fs::exists(scene.bank / "Changed.kfp_delete"));
        std::vector<fs::path> replaced;
        for (const std::string& name : c.replaced) replaced.push_back(scene.bank / name);
        EXPECT_EQ(scene.context.replacedPresets, replaced);
        EXPECT_EQ(scene.context.newPresets, std::vector<fs::path>{scene.bank / "New.kfp"});
        EXPECT_EQ(scene.context.errorCount, c.errors);
        if (c.mode == OverwriteMode::Backup && c.withBackupFolder) {
            EXPECT_EQ(FileFixtures::readFile(backup / "Presets/A/Bank/Changed.kfp"), "user edit");
        }
        if (c.errors) {
            EXPECT_EQ(scene.context.firstError,
                      "Destination file '" + (scene.bank / "Changed.kfp").string() + "' already exists.");
        }
        EXPECT_EQ(scene.progress.fractions, (std::vector<float>{0, 1.0f / 3 * 100, 2.0f / 3 * 100, 100}));
    }
}

TEST(InstallPlan, InvalidModeEndsExecutionOnlyAtAChangedFile) {
    for (int mode : {0, 4}) {
        InstallScene scene("InvalidMaker" + std::to_string(mode));
        try {
            executeInstallPlan(scene.plan, std::nullopt, scene.set.reader, OverwriteMode(mode), Verbose::Silent,
                               scene.context, scene.progress);
            ADD_FAILURE() << "mode " << mode << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "ERROR: overwrite mode invalid.");
        }
    }
    // Nothing changed: any mode will do.
    SampleArchive fresh({{"config.json", kConfigA},
                         {"Presets/A/1.kfp", "1"},
                         {"Presets/A/2.kfp", "2"},
                         {"Presets/A/3.kfp", "3"},
                         {"Presets/A/4.kfp", "4"},
                         {"Presets/A/5.kfp", "5"}});
    std::set<std::string> modules;
    const InstallPlan plan = makeInstallPlan(fresh.reader, Verbose::Silent,
                                             createFolderMap("FreshMaker", "Talvin3", {"A"}), 0, 0, modules, true);
    InstallThreadContext context;
    RecordedProgress progress;
    executeInstallPlan(plan, std::nullopt, fresh.reader, OverwriteMode(0), Verbose::Silent, context, progress);
    EXPECT_EQ(context.newPresets.size(), 5u);
    EXPECT_EQ(context.errorCount, 0);
    EXPECT_EQ(progress.fractions, (std::vector<float>{0, 25, 50, 75, 100}));
}

TEST(InstallPlan, NotesFollowTheVerbosity) {
    InstallScene scene("NoteMaker");
    const fs::path same = scene.bank / "Same.kfp";
    const fs::path changed = scene.bank / "Changed.kfp";
    const fs::path fresh = scene.bank / "New.kfp";
    std::set<std::string> modules;
    LogCapture log;
    makeInstallPlan(scene.set.reader, Verbose::Normal, scene.map, 900, 1100, modules, true);
    for (const std::string& line :
         {"marking file " + same.string() + " to install, file already exists, but is identical.",
          "marking file " + changed.string() + " to install, file already exists.",
          "marking file " + fresh.string() + " to install.",
          "marking directory " + (scene.bank.parent_path() / "Empty").string() + " for creation.",
          std::string("note: skipping config.json by name filter.")})
        EXPECT_TRUE(log.contains(line)) << line;
    log.clear();
    executeInstallPlan(scene.plan, std::nullopt, scene.set.reader, OverwriteMode::Delete, Verbose::Normal,
                       scene.context, scene.progress);
    EXPECT_TRUE(log.contains("skipping identical file Presets/A/Bank/Same.kfp."));
    EXPECT_TRUE(log.contains("deleting file " + changed.string() + "."));
}

}  // namespace QV_FileArchive
