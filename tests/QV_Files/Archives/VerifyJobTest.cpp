/*
 * Runs the verify and pack job on small sound sets written to a temporary folder or zip, and
 * compares the problem list, the log text, the logs handed to the opener and the packed archive. A
 * test describes its set as a map of relative path to content, makeFolder or writeZip puts it on
 * disk, and verify() starts the job, pumps it to its end and returns the context with the results.
 * The log lies beside the input, under the input path plus ".krl-soundset-log.txt". The product
 * definitions and PATH are shared by the whole process, so the fixture sets them before each test
 * and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/QV_Files/Archives/ArchiveJobFixtures.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Archives/QV_VerifyChecks.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace ArchiveJobFixtures;
using FileFixtures::readFile;
using FileFixtures::writeFile;

// Inside the namespace, so that its short names do not reach the other tests of a unity batch.
namespace QV_FileArchive {
namespace {

using Files = std::map<std::string, std::string>;

// The closing brace is left off on purpose, so this is no valid JSON until configWith adds it. The
// names in "sub_product" match the two products that SetUp registers, and the title 'Set' is what
// the wavetable rule compares folders with.
const std::string kConfig = R"({"type": "krl-soundset", "manufacturer": "M", "main_product": "Talvin3",
    "sub_product": ["A", "FX"], "min_product_version": "1.0", "title": "Set", "revision": 1)";

// Extra keys must bring their own leading comma: configWith(R"(, "factory_content": "yes")") ends
// in "revision": 1, "factory_content": "yes"}.
std::string configWith(const std::string& more = "") { return kConfig + more + "}"; }

// The values sit between single quotes on the line after their key, so an empty author still gives
// a well-formed block whose author line is just ''. The product goes into the #QV line, which is
// how a case can make the file disagree with the folder it lies in.
std::string preset(const std::string& product, const std::string& author = "Me", const std::string& bank = "Bass") {
    return "/*@Meta\nAuthor:\n'" + author + "'\nBank:\n'" + bank + "'\n*/\n#QV=" + product + "\n#cm=main\n";
}

// A failed load is reported here but does not stop the test; the count that follows is then that
// of a reader that did not load.
size_t entryCount(const fs::path& archive) {
    ZIP::Reader reader;
    EXPECT_TRUE(reader.load(archive, Reader::Archive, {}));
    return reader.getEntries().size();
}

// Two products, an instrument and an effect; a stand-in "xdg-open" records what the log files open.
class VerifyJob : public ::testing::Test {
protected:
    // Clearing first keeps definitions registered by earlier tests out of this one, since the
    // registry is static.
    void SetUp() override {
        QV_PluginDefinitions::clear();
        QV_PluginDefinition instrument;
        instrument.pluginId = QV_fourCC("VfyA");
        instrument.productName = "A";
        QV_PluginDefinition effect;
        effect.pluginId = QV_fourCC("VfyF");
        effect.productName = "FX";
        effect.isEffect = 1;
        ASSERT_TRUE(QV_PluginDefinitions::add(instrument));
        ASSERT_TRUE(QV_PluginDefinitions::add(effect));

        // getenv returns null for an unset variable, and a std::string must not be built from
        // null. The value is copied because the setenv below may invalidate the pointer.
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The script appends each argument as a line of its own, so one opened log gives exactly
        // one line with its path. Appending keeps the record of several openings, and the quotes
        // let the path contain blanks.
        writeFile(temp_.file("bin/xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + opened() + "\"\n");
        // The shell script is found through PATH only if it may be executed.
        fs::permissions(temp_.file("bin/xdg-open"), fs::perms(0755));
        setenv("PATH", (temp_.file("bin") + ":" + savedPath_).c_str(), 1);
    }
    // Runs before the members are destroyed, so PATH no longer points into the temporary folder
    // when that goes.
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        QV_PluginDefinitions::clear();
    }

    std::string opened() const { return temp_.file("opened.txt"); }
    // The opener runs detached: wait (bounded) until it recorded the line.
    std::string waitForOpened(const std::string& line) const {
        // At most 500 rounds of 10 ms, about 5 seconds. Running out of time is no failure here:
        // the text read last is returned and the caller's comparison fails. Callers include the
        // newline in the line they look for, so a half-written path does not end the wait.
        for (int i = 0; i < 500 && readFile(opened()).find(line) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return readFile(opened());
    }

    // Keys are paths relative to the new folder. Each call needs a name of its own within a test,
    // or the files of two sets would mix.
    fs::path makeFolder(const std::string& name, const Files& files) {
        const fs::path folder = temp_.file(name);
        for (const auto& [entry, content] : files) writeFile(folder / entry, content);
        return folder;
    }

    // Runs one job to its end. With verifyOnly 1 the set is only checked; with 0 it is also packed
    // if no problem was found. results.at(0) throws when the job left no result, which gtest
    // reports as a failure instead of reading past the end.
    std::shared_ptr<VerifyThreadContext> verify(const fs::path& path, int32_t verifyOnly) {
        auto context = std::make_shared<VerifyThreadContext>();
        context->subProduct = "A";
        context->verifyOnly = verifyOnly;
        progress_ = std::make_shared<JobProgress>();
        context->thread = verifyAndPack(Type::Soundset, {path}, Verbose::Silent, progress_, context);
        EXPECT_TRUE(pumpUntilDone(context, &viewMan_));
        EXPECT_EQ(progress_->finishedCount, 1);
        // Verify only opens every log: let the opener finish before the folder goes.
        if (verifyOnly == 1) waitForOpened(verifyLogPath(context->results.at(0)) + "\n");
        return context;
    }

    // Declared first and so destroyed last: the other members are gone before the folder is.
    TempFolder temp_;
    ScriptedViewMan viewMan_;
    // Replaced by each verify() call, so after two calls it holds the messages of the second job
    // only.
    std::shared_ptr<JobProgress> progress_;
    std::string savedPath_;
};

}  // namespace

TEST_F(VerifyJob, AMinimalSoundSetPassesWithItsManifest) {
    const fs::path folder = makeFolder("Set", {{"config.json", configWith()},
                                               {"Presets/A/Bass/Lead.kfp", preset("A")},
                                               {".DS_Store", "finder"}});
    const auto context = verify(folder, 1);
    ASSERT_EQ(context->results.size(), 1u);
    // The streamed front() is evaluated only when the expectation fails, which is when the list
    // has a first element.
    EXPECT_TRUE(context->results[0].problems.empty()) << context->results[0].problems.front();
    const std::string log = readFile(folder.string() + ".krl-soundset-log.txt");
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the whole log.
    EXPECT_EQ(log.rfind("verify for path " + folder.string() + " passed.\n\nmanifest:\n\n'config.json' found.\n", 0),
              0u)
        << log;
    EXPECT_NE(log.find("config: key 'title' has value 'Set'.\n"), std::string::npos);
    EXPECT_NE(log.find("preset 'Presets/A/Bass/Lead.kfp' (verified)\n"), std::string::npos);
    EXPECT_EQ(readFile(opened()), folder.string() + ".krl-soundset-log.txt\n");  // verify only: every log opens
    EXPECT_FALSE(fs::exists(temp_.file("Set.krl-soundset")));
}

// Each case breaks one rule, and the whole problem list is compared, so a second, unexpected
// message fails the case too.
TEST_F(VerifyJob, EachLayoutRuleNamesItsProblem) {
    struct Case {
        const char* name;
        Files files;
        std::vector<std::string> problems;
    };
    // The wavetable case runs in folder 'Case4' yet expects 'Set', which shows that the title
    // comes from config.json and not from the folder. In the preview case 'Lead' has its .ogg
    // file, so only 'Pad' is reported.
    const Case cases[] = {
        {"preset directly in its product folder",
         {{"Presets/A/Lead.kfp", preset("A")}},
         {"'Presets/A/Lead.kfp' requires a subfolder."}},
        {"unknown product folder",
         {{"Presets/B/Bass/Lead.kfp", preset("B")}},
         {"in path 'Presets/B/Bass/Lead.kfp' product 'B' not supported."}},
        {"preset without author",
         {{"Presets/A/Bass/Lead.kfp", preset("A", "")}},
         {"preset 'Presets/A/Bass/Lead.kfp' requires Author name."}},
        {"preset of another product",
         {{"Presets/A/Bass/Lead.kfp", preset("Other")}},
         {"'Presets/A/Bass/Lead.kfp' wrong product name, found: 'Other' expected: 'A'"}},
        {"wavetable folder not named like the title",
         {{"Wavetables/Other/w.wav", "RIFF"}},
         {"'Wavetables/Other/w.wav' requires subfolder of same name as soundset: 'Set'."}},
        {"instrument NKS preset with the effect extension",
         {{"NKS Presets/A/Bass/Lead.nksfx", "RIFF"}},
         {"'NKS Presets/A/Bass/Lead.nksfx' extension should be '.nksf' but is '.nksfx'"}},
        {"tune file name with a leading blank",
         {{"Tunefiles/ Scale.tun", "x"}},
         {"tune file name ' Scale.tun' is not trimmed. Should be 'Scale.tun'"}},
        {"two presets of one name",
         {{"Presets/A/Bass/Lead.kfp", preset("A")}, {"Presets/A/Keys/Lead.kfp", preset("A")}},
         {"preset name 'Lead' is not unique, appears 2 times."}},
        {"NKS preset without preview while another has one",
         {{"Presets/A/Bass/Lead.kfp", preset("A")},
          {"Presets/A/Bass/Pad.kfp", preset("A")},
          {"NKS Presets/A/Bass/Lead.nksf", "RIFF"},
          {"NKS Presets/A/Bass/Pad.nksf", "RIFF"},
          {"NKS Previews/A/Bass/Lead.nksf.ogg", "OggS"}},
         {"NKS preset 'Bass/Pad' has no NKS preview"}},
        {"stray top folder", {{"Extras/x.txt", "x"}}, {"'Extras/x.txt' file not recognized"}},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const, so config.json goes into a copy. Without it each case would also
        // report the missing configuration.
        Files files = c.files;
        files["config.json"] = configWith();
        const auto context = verify(makeFolder("Case" + std::to_string(number++), files), 1);
        ASSERT_EQ(context->results.size(), 1u);
        EXPECT_EQ(context->results[0].problems, c.problems);
    }
}

// The same preset path is a problem in the first case of the layout table; here the
// "factory_content" key lifts the rule that asks for a subfolder.
TEST_F(VerifyJob, FactoryContentMayLieDirectlyInItsProductFolder) {
    const auto context = verify(makeFolder("Factory", {{"config.json", configWith(R"(, "factory_content": "yes")")},
                                                       {"Presets/A/Lead.kfp", preset("A")}}),
                                1);
    EXPECT_TRUE(context->results[0].problems.empty());
}

// The folder in AMinimalSoundSetPassesWithItsManifest holds a .DS_Store as well and passes. In an
// archive the same file is reported, because it would be delivered with the set.
TEST_F(VerifyJob, FinderFilesCountOnlyInArchives) {
    const fs::path archive = temp_.file("Set.zip");
    writeZip(archive, {{"config.json", configWith()}, {"Presets/A/Bass/Lead.kfp", preset("A")}, {".DS_Store", "x"}});
    const auto context = verify(archive, 1);
    EXPECT_EQ(context->results[0].problems, std::vector<std::string>{"'.DS_Store' file not recognized"});
}

// Names no folder could hold (from a damaged or hostile archive): a problem of that entry, and the rest is
// still verified.
TEST_F(VerifyJob, EntriesWithoutAUsableNameAreProblemsAndTheVerifyGoesOn) {
    const fs::path archive = temp_.file("Set.zip");
    std::unique_ptr<Writer> writer = createWriter(Type::Zip);
    ASSERT_TRUE(writer->create(archive));
    const std::string config = configWith(), lead = preset("A");
    ASSERT_TRUE(writer->addFile("config.json", config.data(), config.size(), false));
    ASSERT_TRUE(writer->addFile("Presets/A/Bass/Lead.kfp", lead.data(), lead.size(), false));
    for (const char* name : {"/", "//", "Presets/../x.kfp", "/Presets/A/Bass/Pad.kfp"})
        ASSERT_TRUE(writer->addFile(name, "x", 1, false)) << name;
    ASSERT_TRUE(writer->close());
    const auto context = verify(archive, 1);
    // The problems are expected in the order the entries were added, one for each bad name and
    // none for the two good entries.
    EXPECT_EQ(context->results[0].problems,
              (std::vector<std::string>{"'/' unsafe or unrecognised entry name", "'//' unsafe or unrecognised entry name",
                                        "'Presets/../x.kfp' unsafe or unrecognised entry name",
                                        "'/Presets/A/Bass/Pad.kfp' unsafe or unrecognised entry name"}));
    const std::string log = readFile(archive.string() + ".krl-soundset-log.txt");
    EXPECT_NE(log.find("preset 'Presets/A/Bass/Lead.kfp' (verified)"), std::string::npos) << log;
}

// The missing config.json leads to all three problems: without it there is no 'sub_product' list,
// and without that list product 'A' is not supported, although SetUp registered it.
TEST_F(VerifyJob, AFailingVerifyOpensItsLogAndDoesNotPack) {
    const fs::path folder = makeFolder("Broken", {{"Presets/A/Lead.kfp", preset("A")}});
    const auto context = verify(folder, 0);
    const std::string log = readFile(folder.string() + ".krl-soundset-log.txt");
    EXPECT_EQ(log.rfind("verify for path " + folder.string() + " reported 3 problem(s):\n\n"
                        "config: file 'config.json' not found\n"
                        "soundset has no key 'sub_product'.\n"
                        "in path 'Presets/A/Lead.kfp' product 'A' not supported.\n\n\nmanifest:\n\n",
                        0),
              0u)
        << log;
    // With verifyOnly 0 the helper does not wait for the opener, so the test must do it before it
    // looks at the record.
    EXPECT_EQ(waitForOpened(folder.string() + ".krl-soundset-log.txt\n"), folder.string() + ".krl-soundset-log.txt\n");
    EXPECT_FALSE(fs::exists(temp_.file("Broken.krl-soundset")));

    const fs::path good = makeFolder("Good", {{"config.json", configWith()}, {"Presets/A/Bass/Lead.kfp", preset("A")}});
    // Drops the line of the failed run, so that the record can exist again only if the passing run
    // opens its log. The wait above made sure that the first line had been written by now.
    fs::remove(opened());
    verify(good, 0);
    // Two files below the three nested folders Presets, A and Bass: 2 + 3 = 5 entries.
    EXPECT_EQ(entryCount(temp_.file("Good.krl-soundset")), 5u);
    EXPECT_TRUE(progress_->posted("soundset 'Good' packed"));
    EXPECT_FALSE(fs::exists(opened()));  // a passing log is written, not opened
    EXPECT_TRUE(fs::exists(good.string() + ".krl-soundset-log.txt"));
}

// The entry inside does not name a product, so the answer comes from the file name:
// 'A_NKS_Previews.zip' fits "A" and not "FX".
TEST_F(VerifyJob, PreviewArchivesAreNamedAfterTheirProduct) {
    const fs::path archive = temp_.file("A_NKS_Previews.zip");
    writeZip(archive, {{".previews/Lead.nksf.ogg", "OggS"}});
    ZIP::Reader reader;
    ASSERT_TRUE(reader.load(archive, Reader::Archive, {}));
    EXPECT_TRUE(isNksPreviewArchive(reader, "A"));
    EXPECT_FALSE(isNksPreviewArchive(reader, "FX"));
}

}  // namespace QV_FileArchive
