/*
 * Formats preset meta data as a text block, puts it in front of a preset file's own bytes and
 * checks both steps against exact strings. The constant block is the expected output for sample()
 * with the fixture's vocabulary. The rewrite tests read the file back and list its folder, because
 * a rewrite must end with either the new block plus the old patch or the untouched original, and
 * with no helper files beside it.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/QV_Files/Tags/MetaTagsFixtures.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "QV_Files/Tags/QV_MetaBlockWriter.h"
#include "QV_Files/Tags/QV_MetaDataDelegate.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace meta_block_writer_test {

namespace fs = boost::filesystem;
using FileFixtures::readFile;
using FileFixtures::writeFile;

namespace {

// Group 3 is filled before group 2, yet the expected block prints Bass before Lead, so the order
// of filling must not matter. Tag 30000 is the group tag and prints as plain Lead, while 30001
// prints as Lead:Pluck.
QV_Presets::MetaData sample() {
    QV_Presets::MetaData meta;
    meta.author = "Somebody";
    meta.bank = "Factory";
    meta.tags[3] = {30000, 30001};
    meta.tags[2] = {20001};
    return meta;
}

// Sorted because directory iteration has no fixed order. Folders are listed as well as files, so a
// leftover of either kind shows.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The folder has to be declared before preset, whose initialiser asks it for a path.
struct MetaBlockRewrite : ::testing::Test {
    meta_tags_fixtures::Vocabulary vocabulary;
    TempFolder folder;
    std::string preset = folder.file("Lead.kfp");
    const std::string block =
        "/*@Meta\n\nBank:\n'Factory'\n\nAuthor:\n'Somebody'\n\nBass:\n'Bass:B1'\n\nLead:\n'Lead, Lead:Pluck'\n\n*/\n";

    bool rewrite(const QV_Presets::MetaData& meta) {
        return QV_Presets::rewriteMetaData(preset, meta, &vocabulary.tags);
    }
};

}  // namespace

TEST_F(MetaBlockRewrite, WritesTheBlockLayoutFieldsThenGroupsInVocabularyOrder) {
    EXPECT_EQ(QV_Presets::formatMetaBlock(sample(), &vocabulary.tags), block);
    // With no tags to name, a null vocabulary is enough. Empty fields are left out, Author comes
    // first although it is set last, and quotes and line breaks are written as backslash escapes.
    QV_Presets::MetaData meta;
    meta.usage = "Mod wheel";
    meta.description = "Line 'one'\nend";
    meta.author = "A";
    EXPECT_EQ(QV_Presets::formatMetaBlock(meta, nullptr),
              "/*@Meta\n\nAuthor:\n'A'\n\nDescription:\n'Line \\'one\\'\\nend'\n\nUsage:\n'Mod wheel'\n\n*/\n");
    EXPECT_EQ(QV_Presets::formatMetaBlock({}, &vocabulary.tags), "/*@Meta\n\n*/\n");

    // A vocabulary whose top-level group "Categories" names its tags with their category gives the classic block.
    tags_test_support::TagsFile classic;
    // This group has no parent, so its tag names print as stored and Bass:Sub carries its own
    // category. In the fixture's vocabulary Bass is a sub-group and the writer adds the prefix: B1
    // becomes Bass:B1.
    classic.run("INSERT INTO tagGroups VALUES(1,'Categories',0,NULL,NULL);"
                "INSERT INTO tags VALUES(10000,'Bass:Sub',1,NULL),(10001,'Lead',1,NULL);");
    QV_Tags::Description classicTags;
    classic.loadInto(classicTags);
    QV_Presets::MetaData example;
    example.bank = "Factory";
    example.author = "Somebody";
    example.tags[1] = {10000, 10001};
    EXPECT_EQ(QV_Presets::formatMetaBlock(example, &classicTags),
              "/*@Meta\n\nBank:\n'Factory'\n\nAuthor:\n'Somebody'\n\nCategories:\n'Bass:Sub, Lead'\n\n*/\n");
}

TEST_F(MetaBlockRewrite, ReplacesOnlyTheBlockAndIsRepeatable) {
    // The patch has a block close in its body, so a search that ran past the real block, or
    // accepted a file without a header, would cut the body.
    const std::string patch = "#QV=Pindra3\nbody */ stays\n";
    struct Case {
        const char* name;
        std::string before;
    };
    const Case cases[] = {
        {"no block: the block goes in front", patch},
        {"an old block is replaced", "/*@meta\nBank:\n'Old'\n*/\n" + patch},
        {"a stale .bkp is removed", patch},
    };
    for (const Case& c : cases) {
        writeFile(preset, c.before);
        // The row's name switches this setup on, so the word stale has to stay in it.
        if (std::string(c.name).find("stale") != std::string::npos) writeFile(preset + ".bkp", "old run");
        ASSERT_TRUE(rewrite(sample())) << c.name;
        EXPECT_EQ(readFile(preset), block + patch) << c.name;
        // The second run meets the block written by the first; adding another block instead of
        // replacing it would show here.
        ASSERT_TRUE(rewrite(sample())) << c.name;
        EXPECT_EQ(readFile(preset), block + patch) << c.name << ": twice gives the same bytes";
        EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"Lead.kfp"}) << c.name;
    }
}

TEST_F(MetaBlockRewrite, ABlockEndInsideAValueCannotCutTheBlock) {
    const std::string patch = "#QV=Pindra3\n";
    writeFile(preset, patch);
    QV_Presets::MetaData meta;
    // Written raw, this text would end the block early for a reader. The writer separates the two
    // characters with a backslash, which unescaping takes out again below.
    meta.description = "ends */ here";
    meta.tags[5] = {50001};
    ASSERT_TRUE(rewrite(meta));
    const std::string text = readFile(preset);
    EXPECT_NE(text.find("Features:\n'Odd*\\/Name'\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - patch.size()), patch);
    std::string stored = QV_Parser::parseMetaData(text).description;
    EXPECT_EQ(QV_STD::unescapeString(stored.data()), std::string("ends */ here"));
}

TEST_F(MetaBlockRewrite, FailuresKeepTheOriginalAndLeaveNoFiles) {
    const std::string original = "/*@Meta\nBank:\n'Old'\n*/\n#QV=Pindra3\n";
    writeFile(preset, original);
    {
        LogCapture log;
        QV_Presets::setRewriteWriteFailureForTesting(true);
        EXPECT_FALSE(rewrite(sample()));
        // The switch is not part of the fixture, so it must be reset by hand. The check before it
        // is an EXPECT because a failing ASSERT would return first and leave it on.
        QV_Presets::setRewriteWriteFailureForTesting(false);
        EXPECT_TRUE(log.contains("Error: failed to rewrite preset data: " + preset + ": simulated write failure"));
    }
    EXPECT_EQ(readFile(preset), original);
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"Lead.kfp"});

    // A folder where the old backup went may be the user's own: it stays, and nothing is rewritten.
    fs::create_directory(preset + ".bkp");
    writeFile(preset + ".bkp/keep", "mine");
    {
        LogCapture log;
        EXPECT_FALSE(rewrite(sample()));
        EXPECT_TRUE(log.contains("Error: failed to rewrite preset data: "));
    }
    EXPECT_EQ(readFile(preset), original);
    EXPECT_EQ(readFile(preset + ".bkp/keep"), "mine");

    LogCapture log;
    EXPECT_FALSE(QV_Presets::rewriteMetaData(folder.file("missing.kfp"), sample(), &vocabulary.tags));
    EXPECT_FALSE(fs::exists(folder.file("missing.kfp")));
}

TEST_F(MetaBlockRewrite, ABatchWritesWhatSingleRewritesWouldAndSkipsOnlyItsFailures) {
    // More files than one sync group, with two that cannot be rewritten among them.
    const std::string patch = "#QV=Pindra3\n";
    std::vector<QV_Presets::MetaDataRewrite> rewrites;
    // File 5 is not written and file 66 gets a folder at its .bkp path, which leaves 70 - 2 = 68
    // successes. Odd files start with an old block and even ones without, and the author differs
    // per file, so a block written to the wrong file would show.
    for (int n = 0; n < 70; ++n) {
        const std::string path = folder.file("P" + std::to_string(n) + ".kfp");
        if (n != 5) writeFile(path, n % 2 ? "/*@meta\nBank:\n'Old'\n*/\n" + patch : patch);
        QV_Presets::MetaData meta = sample();
        meta.author = "Author " + std::to_string(n);
        rewrites.push_back({path, meta});
    }
    fs::create_directory(rewrites[66].path + ".bkp");
    LogCapture log;
    EXPECT_EQ(68u, QV_Presets::rewriteMetaDataOfFiles(rewrites, &vocabulary.tags));
    EXPECT_TRUE(log.contains("Error: failed to rewrite preset data: " + rewrites[5].path + " is not a regular file"));
    EXPECT_TRUE(log.contains("Error: failed to rewrite preset data: " + rewrites[66].path + ".bkp is in the way"));
    for (int n = 0; n < 70; ++n) {
        if (n == 5) continue;
        // File 66 is even, so untouched it holds the bare patch. The other expectations come from
        // formatMetaBlock, so this loop checks pairing and placement, not the layout.
        const std::string expected = n == 66 ? patch : QV_Presets::formatMetaBlock(rewrites[size_t(n)].meta, &vocabulary.tags) + patch;
        EXPECT_EQ(readFile(rewrites[size_t(n)].path), expected) << n;
    }
    EXPECT_FALSE(fs::exists(rewrites[5].path));
    for (const std::string& name : filesIn(folder.path())) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

}  // namespace meta_block_writer_test
