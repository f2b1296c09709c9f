/*
 * Checks on real files how promised and packed clipboard items become paths, and what is cleaned
 * up afterwards. The fixture redirects XDG_RUNTIME_DIR, below which promiseRoot() lies.
 * PathHelper::getPath() hands out a plain path as it is, or fills a new promise folder by
 * unpacking an archive or calling a producer. That folder goes with the helper, so the tests end
 * the helper's life in an inner block and look at the disk after it.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <zip.h>

#include <cstdlib>
#include <fstream>

#include "QV_Files/Clipboard/QV_PathHelper.h"
#include "support/TempFolder.h"

namespace path_helper_test {

namespace fs = boost::filesystem;
using namespace QV_Clipboard;

namespace {

// The temporary stream is closed at the end of the statement, so the text is on disk when the
// function returns.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path.string()) << text; }

// Every test gets its own private root: the runtime folder points into a fresh temporary folder.
struct PathHelperFixture : ::testing::Test {
    TempFolder runtime;
    TempFolder files;
    PathHelperFixture() { setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }
    fs::path root() { return *promiseRoot(); }
};

// Writes a preset into the folder it is given and counts its calls.
struct PresetWriter {
    int calls = 0;
    std::optional<fs::path> answer;  // when set, answered instead of the written file
    // The function captures this, so the writer must outlive the item that holds it and must not
    // be moved.
    PathFunction function() {
        return [this](Item&, const fs::path& folder) -> std::optional<fs::path> {
            ++calls;
            // The file is written even when another answer is set, so the promise folder has
            // content to remove in that case too.
            writeFile(folder / "Bass.kfp", "#QV=Pindra3\n");
            return answer ? answer : std::optional<fs::path>(folder / "Bass.kfp");
        };
    }
};

}  // namespace

TEST_F(PathHelperFixture, PromiseFoldersTakeTheFirstFreeNumberInsideThePrivateRoot) {
    ASSERT_TRUE(promiseRoot());
    EXPECT_EQ(fs::path(runtime.path()), root().parent_path());
    EXPECT_EQ(fs::status(root()).permissions() & fs::perms(0777), fs::perms(0700));
    // A plain file takes up number 1 as much as a folder would, so the first promise folder gets
    // number 2.
    writeFile(root() / "com.vost.clipboard-promises.1", "taken");
    const std::optional<fs::path> first = makePromiseFolder();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, root() / "com.vost.clipboard-promises.2");
    EXPECT_TRUE(fs::is_directory(*first));
    EXPECT_EQ(makePromiseFolder(), root() / "com.vost.clipboard-promises.3");
}

TEST_F(PathHelperFixture, PackedFolderIsUnpackedAndRemovedWithItsPromiseFolder) {
    const fs::path archive = fs::path(files.path()) / "Strings.zip";
    {
        int error = 0;
        zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
        ASSERT_NE(zip, nullptr);
        static const char kPreset[] = "#QV=Pindra3\n";
        // The size leaves out the terminating zero. The last argument 0 keeps libzip from freeing
        // the static array, which must stay valid until zip_close reads it.
        zip_source_t* source = zip_source_buffer(zip, kPreset, sizeof kPreset - 1, 0);
        ASSERT_GE(zip_file_add(zip, "Pad.kfp", source, 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    Item item;
    item.addPath(archive, kFolderPacked);
    fs::path promiseFolder;
    {
        PathHelper helper(&item, kFolderPacked, 1);
        const std::optional<fs::path> unpacked = helper.getPath();
        ASSERT_TRUE(unpacked);
        promiseFolder = unpacked->parent_path();
        EXPECT_EQ(promiseFolder.parent_path(), root());
        EXPECT_EQ(promiseFolder.filename().string().rfind("com.vost.clipboard-promises.", 0), 0u);
        EXPECT_EQ(unpacked->filename(), "Strings");
        EXPECT_TRUE(fs::exists(*unpacked / "Pad.kfp"));
        // A second call answers the same path instead of unpacking into another promise folder.
        EXPECT_EQ(helper.getPath(), unpacked);
    }
    EXPECT_FALSE(fs::exists(promiseFolder));
    EXPECT_TRUE(fs::exists(archive));

    // Outside mode 1 the archive is handed out as it is.
    PathHelper plain(&item, kFolderPacked, 0);
    EXPECT_EQ(plain.getPath(), archive);
}

TEST_F(PathHelperFixture, PlainPathsAreHandedOutAndNothingIsDeleted) {
    const fs::path preset = fs::path(files.path()) / "Lead.kfp";
    writeFile(preset, "#QV=Pindra3\n");
    Item item;
    item.addPath(preset, kKFPPreset);
    {
        PathHelper helper(&item, kKFPPreset, 1);
        EXPECT_EQ(helper.getPath(), preset);
        PathHelper none(&item, kTune, 1);
        EXPECT_FALSE(none.getPath());
        PathHelper noItem(nullptr, kKFPPreset, 1);
        EXPECT_FALSE(noItem.getPath());
    }
    EXPECT_TRUE(fs::exists(preset));
    EXPECT_TRUE(fs::is_empty(root()));
}

TEST_F(PathHelperFixture, PromisedFileIsWrittenOnceAndItsFolderRemoved) {
    PresetWriter writer;
    Item item;
    item.addPromisedPath(writer.function(), kKFPPreset);
    // Declared outside the block because the path is needed after the helper is gone.
    fs::path written;
    {
        PathHelper helper(&item, kKFPPreset, 1);
        const std::optional<fs::path> first = helper.getPath();
        ASSERT_TRUE(first);
        written = *first;
        EXPECT_EQ(helper.getPath(), first);
        EXPECT_EQ(writer.calls, 1);
        EXPECT_TRUE(fs::exists(written));
        // Two steps up: from the file to its promise folder, then to the root.
        EXPECT_EQ(written.parent_path().parent_path(), root());
    }
    EXPECT_FALSE(fs::exists(written.parent_path()));
}

TEST_F(PathHelperFixture, AMovedHelperRemovesOnceAndAForeignAnswerIsNeverDeleted) {
    PresetWriter writer;
    Item item;
    item.addPromisedPath(writer.function(), kKFPPreset);
    fs::path folder;
    {
        std::vector<PathHelper> helpers;
        helpers.emplace_back(&item, kKFPPreset, 1);
        // The path is asked for before the list grows, so the helper already has a folder to
        // remove when it is moved.
        folder = helpers.front().getPath()->parent_path();
        // Growing the list moves the helper; the moved-from one must not remove anything.
        for (int i = 0; i < 8; ++i) helpers.emplace_back(nullptr, kKFPPreset, 1);
        PathHelper moved = std::move(helpers.front());
        // This destroys the moved-from helper while "moved" still holds the folder, which must
        // survive.
        helpers.clear();
        EXPECT_TRUE(fs::exists(folder));
        // The promise folder's number is not reused while it exists.
        EXPECT_NE(makePromiseFolder(), folder);
    }
    EXPECT_FALSE(fs::exists(folder));

    // A producer that answers a path outside its promise folder: only the promise folder goes.
    const fs::path userFolder = fs::path(files.path()) / "User";
    fs::create_directories(userFolder);
    writeFile(userFolder / "Keep.kfp", "keep");
    PresetWriter foreign;
    foreign.answer = userFolder / "Keep.kfp";
    Item other;
    other.addPromisedPath(foreign.function(), kKFPPreset);
    { EXPECT_EQ(PathHelper(&other, kKFPPreset, 1).getPath(), userFolder / "Keep.kfp"); }
    EXPECT_TRUE(fs::exists(userFolder / "Keep.kfp"));
}

}  // namespace path_helper_test
