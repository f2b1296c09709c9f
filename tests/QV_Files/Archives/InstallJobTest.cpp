/*
 * Runs whole soundset installs on their own thread and checks what they leave behind: installed
 * files, backups, receipts, progress messages, log lines and the callback. InstallRun builds the
 * archives, starts the job and answers its questions until it is done. What an install writes
 * stays in the maker's folders between runs, so a second run sees the first one's files and
 * receipts. The mode in the context decides what happens to files already in place, and a user's
 * answer changes it. The naming of backup folders is tested apart, without a job.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fmt/format.h>

#include <ctime>

#include "tests/QV_Files/Archives/ArchiveJobFixtures.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/Archives/QV_InstallReceipt.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace ArchiveJobFixtures;
using FileFixtures::readFile;
using FileFixtures::writeFile;

// Inside the namespace, so that its short names do not reach the other tests of a unity batch.
namespace QV_FileArchive {
namespace {

// The title is pasted in unescaped, so it must not contain quotes or backslashes. The manufacturer
// "M" differs from the maker of the run, and the tests expect the files under the run's maker, so
// the context decides the target folder.
std::string configOf(const std::string& title) {
    return R"({"type": "krl-soundset", "manufacturer": "M", "main_product": "Talvin3", "sub_product": "A",
               "min_product_version": "1.0", "title": ")" +
           title + R"(", "revision": 4})";
}

// One install run for a maker of its own, played to its end with the editor's side.
struct InstallRun {
    explicit InstallRun(const std::string& maker_) : maker(maker_) {}

    // A member "Presets/A/Bank/Lead.kfp" is expected at "Bank/Lead.kfp" below this folder. The
    // result is dereferenced unchecked, so the look-up has to succeed.
    fs::path presets() const { return *QV_FilesystemSupport::findDirectory(1, 0, maker, "Talvin3", "A", 2); }
    fs::path backups() const { return *QV_FilesystemSupport::findDirectory(20, 0, maker, "Talvin3", "A", 2); }
    fs::path receipt(const std::string& title) const { return *getReceiptPath(maker, "Talvin3", title); }
    // Counts the direct children of the backup folder, so one backup counts once however many
    // files it holds. A folder that does not exist yet counts as 0.
    size_t backupCount() const {
        boost::system::error_code error;
        if (!fs::is_directory(backups(), error)) return 0;
        return size_t(std::distance(fs::directory_iterator(backups()), fs::directory_iterator()));
    }
    fs::path archive(const std::string& title, const std::map<std::string, std::string>& members) {
        const fs::path path = temp.file(title + ".krl-soundset");
        writeZip(path, members);
        return path;
    }

    // Context, progress, answers and counters start afresh, so one InstallRun can install several
    // times in a row. A failed ASSERT in here leaves this function but not the test that called
    // it.
    void run(std::vector<fs::path> paths, int32_t mode, std::vector<std::string> answers = {}) {
        context = std::make_shared<InstallThreadContext>();
        context->manufacturer = maker;
        context->mainProduct = "Talvin3";
        context->subProduct = "A";
        context->mode = mode;
        progress = std::make_shared<JobProgress>();
        host.answers = std::move(answers);
        host.alerts.clear();
        callbacks = 0;
        context->thread = install(std::move(paths), Verbose::Silent, progress, context,
                                  [this](InstallThreadContext*, QV_DisplayInfo::Progress*) { ++callbacks; });
        ASSERT_TRUE(pumpUntilDone(context, &host));
        // The job must report its end exactly once, also when it was refused, stopped or ended by
        // an exception, since those tests come through here too.
        EXPECT_EQ(progress->finishedCount, 1);
    }

    std::string maker;
    TempFolder temp;
    ScriptedViewMan host;
    std::shared_ptr<InstallThreadContext> context;
    std::shared_ptr<JobProgress> progress;
    int callbacks = 0;
};

// The lines of the log that begin with the prefix (folder look-ups log their own lines).
std::string linesStarting(const std::string& log, const std::vector<std::string>& prefixes) {
    std::string kept;
    size_t start = 0;
    while (start < log.size()) {
        const size_t end = log.find('\n', start);
        // The line keeps its newline, and a last line without one runs to the end of the text. For
        // "a\nb" this gives "a\n" and then "b".
        const std::string line = log.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        // A line is added once per matching prefix, so no prefix in the list should be the
        // beginning of another.
        for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) kept += line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return kept;
}

// A file the user changed after the install: other bytes, and a date outside the install's window.
void changeByUser(const fs::path& file) {
    writeFile(file, "edited by the user");
    // The date is set after writing, because writing sets it to the current time. An hour ahead is
    // far outside the few moments an install takes.
    fs::last_write_time(file, std::time(nullptr) + 3600);
}

}  // namespace

TEST(InstallJob, AnArchiveThatCannotBeReadInstallsNothing) {
    struct Case {
        const char* second;
        const char* line;
    };
    // The first case has a known extension and fails on loading; the second fails earlier, because
    // no reader fits its name.
    const Case cases[] = {
        {"broken.krl-soundset", "ERROR: install failed to load archive at path '{}'.\n"},
        {"notes.txt", "ERROR: install failed, archive path '{}' has no reader.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        InstallRun install("UnreadableMaker");
        const fs::path good = install.archive("Good", {{"config.json", configOf("Good")}, {"Presets/A/B/x.kfp", "x"}});
        const fs::path bad = install.temp.file(c.second);
        writeFile(bad, "not a zip");
        LogCapture log;
        // The good archive comes first and must still not be installed: one unreadable archive
        // stops the whole job before a file is written or a progress message posted.
        install.run({good, bad}, 3);
        EXPECT_EQ(linesStarting(log.text(), {"ERROR: install", "Warning"}),
                  fmt::format(fmt::runtime(c.line), bad.string()));
        EXPECT_FALSE(fs::exists(install.presets() / "B/x.kfp"));
        EXPECT_TRUE(install.progress->messages.empty());
        EXPECT_EQ(install.callbacks, 0);
    }
}

TEST(InstallJob, FreshInstallThenReinstallWritesReceiptsWithoutAsking) {
    InstallRun install("FreshMaker");
    const fs::path set = install.archive("Pads", {{"config.json", configOf("Pads")}, {"Presets/A/Bank/Lead.kfp", "x"}});
    // Mode 4 asks when files are in the way. None are here, so there is no question and no backup.
    install.run({set}, 4);
    EXPECT_TRUE(install.host.alerts.empty());
    EXPECT_FALSE(install.context->hadConflicts);
    EXPECT_EQ(install.backupCount(), 0u);
    EXPECT_EQ(readFile(install.presets() / "Bank/Lead.kfp"), "x");
    EXPECT_EQ(install.context->installedTitles, std::vector<std::string>{"Pads"});
    EXPECT_EQ(install.callbacks, 1);
    const std::vector<std::string> expected = {"preparing installation", "installing 'Pads'", "'Pads' installed",
                                               "soundsets installed"};
    EXPECT_EQ(install.progress->messages, expected);

    const std::string receipt = readFile(install.receipt("Pads"));
    ASSERT_FALSE(receipt.empty());
    EXPECT_NE(receipt.back(), '\n');
    const nlohmann::json parsed = nlohmann::json::parse(receipt);
    std::vector<std::string> keys;
    for (auto it = parsed.begin(); it != parsed.end(); ++it) keys.push_back(it.key());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // Dumping the parsed object again with an indent of 4 must give the same bytes, which fixes
    // the layout of the receipt as well as the key order.
    EXPECT_EQ(receipt, parsed.dump(4));  // the keys stand in the file as sorted as the parsed object holds them

    // The file is in place but unchanged since the install, so mode 4 has nothing to ask about,
    // and the job ends by saying that the soundset is already there.
    install.run({set}, 4);
    EXPECT_EQ(install.progress->getMessage(), "soundset already installed");
    EXPECT_TRUE(install.host.alerts.empty());

    // An archive with a configuration but nothing to install ends in a failure message.
    const fs::path empty = install.archive("Empty", {{"config.json", configOf("Empty")}});
    install.run({empty}, 3);
    EXPECT_EQ(install.progress->getMessage(), "could not install soundset");
}

TEST(InstallJob, ChangedFilesFollowTheModeOrTheAnswer) {
    struct Case {
        const char* name;
        int32_t mode;
        std::vector<std::string> answers;
        // The answer is written back into the context: from mode 4, Replace gives 3, Skip gives 1
        // and Stop gives 0. Mode 3 replaces with a backup and without asking, and stays 3.
        int32_t modeAfter;
        bool replaced;  // the archive's file is in place
        size_t backups;
        const char* summary;  // empty: no summary, no receipt, no callback
        const char* logLine;
    };
    const Case cases[] = {
        {"backup", 3, {}, 3, true, 2, "soundsets installed", ""},
        {"ask-replace", 4, {"Replace"}, 3, true, 2, "soundsets installed",
         "installing soundset overwriting 2 of 2 files.\n"},
        {"ask-skip", 4, {"Skip"}, 1, false, 0, "soundsets installed",
         "installing soundset skipping 2 of 2 files, that already exist.\n"},
        {"ask-stop", 4, {"Stop"}, 0, false, 0, "",
         "installing soundset aborted by user. 2 of 2 files already exist.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A maker for each case keeps the files and receipts of one case from counting as already
        // present in the next.
        InstallRun install(std::string("ConflictMaker-") + c.name);
        const fs::path one = install.archive("One", {{"config.json", configOf("One")}, {"Presets/A/B/one.kfp", "1"}});
        const fs::path two = install.archive("Two", {{"config.json", configOf("Two")}, {"Presets/A/B/two.kfp", "2"}});
        // No install came before, so these files stand in the way without a receipt that knows
        // them.
        changeByUser(install.presets() / "B/one.kfp");
        changeByUser(install.presets() / "B/two.kfp");
        LogCapture log;
        install.run({one, two}, c.mode, c.answers);
        EXPECT_TRUE(install.context->hadConflicts);
        // One question covers the whole job: the two archives have a conflict each, yet a single
        // answer settles both, and the log counts 2 of 2 files.
        EXPECT_EQ(install.host.alerts.size(), c.mode == 4 ? 1u : 0u);
        if (!install.host.alerts.empty()) {
            const auto& alert = install.host.alerts.front();
            EXPECT_EQ(alert.title, "Items already exist in the location. Do you want to replace them?");
            EXPECT_EQ(alert.text, "Replaced files will lose all user defined edits and tags.");
            EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Replace", "Skip", "Stop"}));
        }
        EXPECT_EQ(install.context->mode, c.modeAfter);
        EXPECT_EQ(readFile(install.presets() / "B/one.kfp"), c.replaced ? "1" : "edited by the user");
        EXPECT_EQ(install.backupCount(), c.backups);
        EXPECT_EQ(linesStarting(log.text(), {"installing soundset", "ERROR", "Error", "Warning"}), c.logLine);
        // An empty summary marks the stopped case, told by its first character being the
        // terminator.
        const bool summary = *c.summary != 0;
        EXPECT_EQ(install.progress->posted(c.summary), summary);
        // Six messages are the preparation, two for each of the two archives, and the summary. A
        // stopped job gets no further than the preparation.
        EXPECT_EQ(install.progress->messages.size(), summary ? 6u : 1u);
        // Skipping still counts as an install: the receipt is written although the user's file
        // stayed in place.
        EXPECT_EQ(fs::exists(install.receipt("One")), summary);
        EXPECT_EQ(install.callbacks, summary ? 1 : 0);
    }
}

TEST(InstallJob, BackupFoldersAreNamedByLocalTimeAndNumberedOnAClash) {
    TempFolder temp;
    // The names contain the current second, so a try counts only if both folders were made within
    // one. A root of its own for each try keeps earlier folders from causing a number.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const fs::path root = temp.file(std::to_string(attempt));
        const std::time_t before = std::time(nullptr);
        // The slashes in the title become spaces, giving "Pads .. x", so the title stays one
        // folder name and cannot lead out of the root.
        const std::optional<fs::path> first = makeBackupFolder(root, "install", "Pads/../x");
        const std::optional<fs::path> second = makeBackupFolder(root, "install", "Pads/../x");
        if (std::time(nullptr) != before) continue;  // a second passed between the two: the names differ anyway
        ASSERT_TRUE(first && second);
        std::tm local{};
        localtime_r(&before, &local);
        // tm_year counts from 1900 and tm_mon from 0, hence the additions. The numbers are not
        // padded: minute 5 gives "m5", not "m05".
        const std::string name =
            fmt::format("Y{}M{}D{}h{}m{}s{}-install-Pads ..", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        EXPECT_EQ(*first, root / (name + " x"));
        EXPECT_EQ(*second, root / (name + " x 2"));
        EXPECT_TRUE(fs::is_directory(*second));
        // One try within a single second is enough, so the failure below is reached only if the
        // clock moved on in all three.
        return;
    }
    FAIL() << "the clock kept moving";
}

TEST(InstallJob, AnExceptionEndsTheJobWithItsTextOnly) {
    InstallRun install("DamagedReceiptMaker");
    const fs::path set = install.archive("Pads", {{"config.json", configOf("Pads")}, {"Presets/A/B/x.kfp", "x"}});
    // A damaged receipt makes the JSON parser throw inside the job. The exception must end up in
    // the log and the job must still finish, or run() would fail.
    writeFile(install.receipt("Pads"), "{ not json");
    LogCapture log;
    install.run({set}, 3);
    EXPECT_NE(log.text().find("parse error"), std::string::npos) << log.text();
    // The preparation message is already out when the receipt is read, and nothing follows it.
    EXPECT_EQ(install.progress->messages, std::vector<std::string>{"preparing installation"});
    EXPECT_EQ(install.callbacks, 0);
}

}  // namespace QV_FileArchive
