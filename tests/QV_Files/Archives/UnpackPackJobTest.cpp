#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fmt/format.h>

#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/QV_Files/Archives/ArchiveJobFixtures.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/Database/QV_StaleFiles.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace ArchiveJobFixtures;
using FileFixtures::readFile;
using FileFixtures::writeFile;

// Inside the namespace, so that its short names do not reach the other tests of a unity batch.
namespace QV_FileArchive {
namespace {

// A zip without folder members, as most tools write them, with hidden and resource-fork content.
const std::map<std::string, std::string> kMembers = {
    {"Presets/A/Bass/Lead.kfp", "lead"},
    {".hidden/note.txt", "hidden"},
    {"__MACOSX/Presets/._Lead.kfp", "fork"},
    {"readme.txt", "read me"},
};

std::vector<std::string> entryNames(const fs::path& archive) {
    ZIP::Reader reader;
    EXPECT_TRUE(reader.load(archive, Reader::Archive, {}));
    std::vector<std::string> names;
    for (const Entry& entry : reader.getEntries()) names.push_back(entry.name);
    return names;
}

// Runs a job body on a worker the way the editor's side starts it, and plays the editor's timer to its end.
template <typename Body>
void runJob(const std::shared_ptr<PackThreadContext>& context, const std::shared_ptr<JobProgress>& progress,
            ScriptedViewMan& host, Body body) {
    context->thread = std::make_unique<std::thread>(body);
    ASSERT_TRUE(pumpUntilDone(context, &host));
    EXPECT_EQ(progress->finishedCount, 1);
}

// Fails the pack job after the given number of written entries, once the archive was already committed.
class FailingProgress : public JobProgress {
public:
    explicit FailingProgress(int failAt) : failAt_(failAt) {}
    void setFraction(float percent) override {
        if (++calls_ == failAt_) throw std::runtime_error("could not write file 'x' to archive 'y'.");
        JobProgress::setFraction(percent);
    }

private:
    int failAt_;
    int calls_ = 0;
};

}  // namespace

TEST(UnpackJob, WithoutADestinationTheFolderGoesBesideTheArchiveWithEveryEntry) {
    TempFolder temp;
    const fs::path archive = temp.file("Set.zip");
    writeZip(archive, kMembers);
    auto context = std::make_shared<PackThreadContext>();
    auto progress = std::make_shared<JobProgress>();
    ScriptedViewMan host;
    context->thread = unpack({archive}, std::nullopt, Verbose::Silent, progress, context);
    ASSERT_TRUE(pumpUntilDone(context, &host));
    for (const auto& [name, content] : kMembers) EXPECT_EQ(readFile(temp.file("Set/" + name)), content) << name;
    EXPECT_TRUE(host.alerts.empty());
    const std::vector<std::string> messages = {"preparing unpacking 'Set'", "unpacking 'Set'",
                                               "soundset 'Set' unpacked"};
    EXPECT_EQ(progress->messages, messages);
    EXPECT_EQ(progress->finishedCount, 1);
}

TEST(UnpackJob, OneAnswerCoversEveryExistingDestinationOfTheRun) {
    struct Case {
        const char* name;
        int32_t mode;
        std::vector<std::string> answers;
        bool replaced;
    };
    const Case cases[] = {
        {"replace", 4, {"Replace"}, true},
        {"skip", 4, {"Skip"}, false},
        {"stop keeps the folders", 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string out = temp.file("out");
        for (const char* set : {"One", "Two"}) {
            writeZip(temp.file(std::string(set) + ".zip"), {{"readme.txt", set}});
            writeFile(out + "/" + set + "/mine.txt", "mine");
        }
        auto context = std::make_shared<PackThreadContext>();
        context->mode = c.mode;
        auto progress = std::make_shared<JobProgress>();
        ScriptedViewMan host;
        host.translations["Folder '{filename}' already exists."] = "Ordner '{filename}' gibt es schon.";
        host.answers = c.answers;
        LogCapture log;
        context->thread =
            unpack({temp.file("One.zip"), temp.file("Two.zip")}, fs::path(out), Verbose::Silent, progress, context);
        ASSERT_TRUE(pumpUntilDone(context, &host));
        ASSERT_EQ(host.alerts.size(), c.mode == 4 ? 1u : 0u);
        if (c.mode == 4) {
            EXPECT_EQ(host.alerts[0].title, "Error");
            EXPECT_EQ(host.alerts[0].text, "Ordner '" + out + "/One' gibt es schon.");
            EXPECT_EQ(host.alerts[0].buttons, (std::vector<std::string>{"Replace", "Skip"}));
        }
        for (const char* set : {"One", "Two"}) {
            EXPECT_EQ(fs::exists(out + "/" + set + "/mine.txt"), !c.replaced);
            EXPECT_EQ(readFile(out + "/" + set + "/readme.txt"), c.replaced ? set : "");
            EXPECT_EQ(progress->posted(std::string("unpacking '") + set + "' aborted"), !c.replaced);
        }
        EXPECT_EQ(log.count("ERROR: pack failed, destination archive"), c.replaced ? 0u : 2u);
    }
}

TEST(UnpackJob, SyncedUnpackLeavesOutHiddenEntriesAndNeverReplacesUnasked) {
    TempFolder temp;
    const fs::path archive = temp.file("Set.zip");
    writeZip(archive, kMembers);
    ASSERT_TRUE(unpackSynced(archive, temp.file("Set"), false));
    EXPECT_EQ(readFile(temp.file("Set/Presets/A/Bass/Lead.kfp")), "lead");
    EXPECT_EQ(readFile(temp.file("Set/readme.txt")), "read me");
    EXPECT_FALSE(fs::exists(temp.file("Set/.hidden")));
    EXPECT_FALSE(fs::exists(temp.file("Set/__MACOSX")));

    writeFile(temp.file("Set/readme.txt"), "changed");
    LogCapture log;
    EXPECT_FALSE(unpackSynced(archive, temp.file("Set"), false));
    EXPECT_EQ(log.text(), "ERROR[QV_FileArchive::unpackSynced]: pack failed, destination '" + temp.file("Set") +
                              "' already exists.\n");
    EXPECT_EQ(readFile(temp.file("Set/readme.txt")), "changed");

    EXPECT_TRUE(unpackSynced(archive, temp.file("Set"), true));
    EXPECT_EQ(readFile(temp.file("Set/readme.txt")), "read me");
}

// Ends the process, as a kill would, once the given number of entries was unpacked.
class DyingProgress : public JobProgress {
public:
    explicit DyingProgress(int entries) : left_(entries) {}
    void setFraction(float percent) override {
        if (--left_ == 0) ::_exit(0);
        JobProgress::setFraction(percent);
    }

private:
    int left_;
};

TEST(UnpackJob, AKilledOrFailedUnpackLeavesTheOldSetWholeAndNoPartialFiles) {
    TempFolder temp;
    std::map<std::string, std::string> members;
    for (int i = 0; i < 5; ++i) members["Z" + std::to_string(i) + ".kfp"] = std::string(5000, char('a' + i));
    writeZip(temp.file("Set.zip"), members);
    const fs::path out = temp.file("out");
    writeFile(out / "Set/Z0.kfp", "old");
    writeFile(out / "Set/mine.kfp", "mine");
    const auto oldSetIsWhole = [&] {
        EXPECT_EQ(readFile(out / "Set/Z0.kfp"), "old");
        EXPECT_EQ(readFile(out / "Set/mine.kfp"), "mine");
        EXPECT_EQ(std::distance(fs::directory_iterator(out / "Set"), fs::directory_iterator()), 2);
    };
    for (int killedAfter : {1, 3, 5}) {
        SCOPED_TRACE(killedAfter);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto context = std::make_shared<PackThreadContext>();
            context->mode = 2;
            __unpack({{temp.file("Set.zip"), out / "Set"}}, Verbose::Silent,
                     std::make_shared<DyingProgress>(killedAfter), context);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        oldSetIsWhole();
        // What the killed unpack left is hidden from the scan and goes when the folder is next walked.
        EXPECT_EQ(QV_StaleFiles::removeIn(out), 1u);
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    }

    // A member that cannot be written (a file where its folder must go) leaves the old set as it was.
    writeZip(temp.file("Bad.zip"), {{"Z0.kfp", "new"}, {"Z0.kfp/inner.kfp", "x"}});
    LogCapture log;
    EXPECT_FALSE(unpackSynced(temp.file("Bad.zip"), out / "Set", true));
    oldSetIsWhole();
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);

    ASSERT_TRUE(unpackSynced(temp.file("Set.zip"), out / "Set", true));
    EXPECT_EQ(readFile(out / "Set/Z0.kfp"), members["Z0.kfp"]);
    EXPECT_FALSE(fs::exists(out / "Set/mine.kfp")) << "the replaced set went to the trash";
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

TEST(UnpackJob, EntriesThatLeadOutsideTheDestinationAreRefused) {
    TempFolder temp;
    const fs::path archive = temp.file("Evil.zip");
    const std::string absolute = temp.file("escaped-absolute.txt");
    writeZip(archive, {{"../escaped.txt", "x"}, {absolute, "x"}, {"fine.txt", "y"}});
    EXPECT_FALSE(unpackSynced(archive, temp.file("synced"), false));

    auto context = std::make_shared<PackThreadContext>();
    auto progress = std::make_shared<JobProgress>();
    ScriptedViewMan host;
    LogCapture log;
    context->thread = unpack({archive}, fs::path(temp.file("threaded")), Verbose::Silent, progress, context);
    ASSERT_TRUE(pumpUntilDone(context, &host));
    EXPECT_EQ(readFile(temp.file("threaded/Evil/fine.txt")), "y");
    EXPECT_EQ(log.count("ERROR: unpack refused entry"), 2u);
    EXPECT_FALSE(fs::exists(temp.file("escaped.txt")));
    EXPECT_FALSE(fs::exists(temp.file("threaded/escaped.txt")));
    EXPECT_FALSE(fs::exists(absolute));
}

TEST(PackJob, HiddenFilesAreLeftOutAndManyFilesMakeOneCompleteArchive) {
    TempFolder temp;
    const fs::path folder = temp.file("My Set");
    std::vector<std::string> expected;
    for (int i = 0; i < 150; ++i) {
        const std::string name = fmt::format("Presets/A/Bank/p{:03}.kfp", i);
        writeFile(folder / name, "preset " + std::to_string(i));
        expected.push_back(name);
    }
    writeFile(folder / ".DS_Store", "x");
    writeFile(folder / "Presets/.git/config", "x");
    writeFile(folder / "Presets/A/.hidden.kfp", "x");
    expected.insert(expected.end(), {"Presets", "Presets/A", "Presets/A/Bank"});

    auto context = std::make_shared<PackThreadContext>();
    auto progress = std::make_shared<JobProgress>();
    ScriptedViewMan host;
    runJob(context, progress, host, [&] {
        packFolders(Type::Zip, {folder.string() + "/"}, fs::path(temp.file("out")), Verbose::Silent, progress,
                    context);
    });
    std::vector<std::string> names = entryNames(temp.file("out/My Set.zip"));
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    ZIP::Reader reader;
    ASSERT_TRUE(reader.load(temp.file("out/My Set.zip"), Reader::Archive, {}));
    std::optional<QV_FileView::Buffer> last = reader.loadFile("Presets/A/Bank/p149.kfp");
    ASSERT_TRUE(last);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(last->data()), last->size()), "preset 149");
    const std::vector<std::string> messages = {"preparing packing 'My Set'", "packing 'My Set'",
                                               "soundset 'My Set' packed"};
    EXPECT_EQ(progress->messages, messages);
}

TEST(PackJob, AFailureWhileWritingLeavesNoArchive) {
    TempFolder temp;
    const fs::path folder = temp.file("Set");
    for (int i = 0; i < 150; ++i) writeFile(folder / fmt::format("Docs/f{:03}.txt", i), "text");
    auto context = std::make_shared<PackThreadContext>();
    auto progress = std::make_shared<FailingProgress>(120);  // after the first hundred views were written out
    ScriptedViewMan host;
    LogCapture log;
    runJob(context, progress, host, [&] {
        packFolders(Type::Soundset, {folder}, std::nullopt, Verbose::Normal, progress, context);
    });
    EXPECT_FALSE(fs::exists(temp.file("Set.krl-soundset")));
    EXPECT_TRUE(log.contains("ERROR: pack failed, could not write file 'x' to archive 'y'..\n"));
    EXPECT_FALSE(log.contains("packed."));
    EXPECT_FALSE(progress->posted("soundset 'Set' packed"));
}

TEST(PackJob, SkippingAnExistingArchiveLeavesItAlone) {
    TempFolder temp;
    writeFile(temp.file("Set/readme.txt"), "new");
    writeFile(temp.file("Set.zip"), "old archive");
    auto context = std::make_shared<PackThreadContext>();
    auto progress = std::make_shared<JobProgress>();
    ScriptedViewMan host;
    host.answers = {"Skip"};
    runJob(context, progress, host, [&] {
        packFolders(Type::Zip, {temp.file("Set")}, std::nullopt, Verbose::Silent, progress, context);
    });
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].title, "File already exists");
    EXPECT_EQ(host.alerts[0].text, "Soundarchive '" + temp.file("Set.zip") + "' already exists.");
    EXPECT_EQ(progress->getMessage(), "packing 'Set' aborted");
    EXPECT_EQ(readFile(temp.file("Set.zip")), "old archive");
}

}  // namespace QV_FileArchive
