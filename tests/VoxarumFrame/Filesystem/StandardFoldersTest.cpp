/*
 * Checks how a folder kind, a domain and a mode become a path, with the base folders redirected
 * into a temporary folder. Domain 0 leads to the user root and domain 1 to the local one, except
 * for kinds that ignore it. Mode 0 creates missing levels, mode 1 refuses them and mode 2 only
 * builds the path. The tests compare the returned path, then the disk or the captured log, to see
 * what a lookup did besides answering. The last test needs no folders and covers the copying of
 * product names.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/StandardFolders.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace StandardFoldersTests {

namespace fs = boost::filesystem;
using namespace FileFixtures;
using QV_FilesystemSupport::findDirectory;
using QV_FilesystemSupport::findModuleDirectory;

namespace {

class StandardFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // These roots are set through a free function and so outlast the fixture object; TearDown
        // must pass nullopt, or later tests would keep resolving into this temporary folder.
        Platform::Foundation::setBaseFolderRoots(Platform::Foundation::BaseFolderRoots{
            temp_.file("user"), temp_.file("local"), temp_.file("Desktop"), temp_.file("Downloads")});
        // Only the user and local roots are made. Desktop and Downloads stay missing on purpose,
        // so that a test can tell whether a lookup creates them.
        fs::create_directories(user());
        fs::create_directories(local());
    }
    void TearDown() override { Platform::Foundation::setBaseFolderRoots(std::nullopt); }

    fs::path user() const { return temp_.file("user"); }
    fs::path local() const { return temp_.file("local"); }

    // Fixes the manufacturer and main product, so that a test varies just kind, domain, mode and
    // sub-product. The argument order differs from findDirectory, where the mode comes last.
    std::optional<fs::path> find(unsigned kind, int domain, int mode, const std::string& sub = "Sub") {
        return findDirectory(kind, domain, "Maker", "Main", sub, mode);
    }

    TempFolder temp_;
};

}  // namespace

TEST_F(StandardFolders, UnknownKindsGiveNothingAndLogNothing) {
    LogCapture log;
    for (unsigned kind : {22u, 28u, unsigned(-1)}) EXPECT_FALSE(find(kind, 0, 0)) << kind;
    EXPECT_FALSE(find(0, 2, 0));  // the network domain has no folders here
    EXPECT_EQ(log.text(), "");
}

TEST_F(StandardFolders, ModeTwoGivesThePathAndCreatesNothing) {
    LogCapture log;
    EXPECT_EQ(find(14, 0, 2), user() / "Maker" / "Main" / "PresetDatabase");
    EXPECT_FALSE(fs::exists(user() / "Maker"));
    EXPECT_EQ(log.text(), "");
}

TEST_F(StandardFolders, ModeOneRefusesAMissingLevel) {
    fs::create_directories(user() / "Maker" / "Main");
    // Kind 0 is the product folder itself, which exists; kind 2 needs one more level, Modules, and
    // is refused for it.
    EXPECT_EQ(find(0, 0, 1), user() / "Maker" / "Main");
    EXPECT_FALSE(find(2, 0, 1));
    EXPECT_FALSE(fs::exists(user() / "Maker" / "Main" / "Modules"));
}

TEST_F(StandardFolders, ModeZeroCreatesEachLevelAndSaysSo) {
    // The mode is set explicitly because the log prints it in decimal: octal 0750 is 7*64 + 5*8 =
    // 488.
    fs::permissions(user(), fs::perms(0750));
    LogCapture log;
    EXPECT_EQ(find(8, 0, 0), user() / "Maker");
    EXPECT_TRUE(fs::is_directory(user() / "Maker"));
    EXPECT_TRUE(log.contains("file attributes for '" + user().string() + "': posix 488 owner '"));
    EXPECT_TRUE(log.contains("Creating directories '" + (user() / "Maker").string() + "'\n"));
    // With the first messages cleared, the second lookup finds the folder in place and must stay
    // silent: the log tells of creation, not of each lookup.
    log.clear();
    EXPECT_EQ(find(8, 0, 0), user() / "Maker");
    EXPECT_EQ(log.text(), "");
}

TEST_F(StandardFolders, PresetFoldersUseTheSubProductAndKind25IsAlwaysLocal) {
    EXPECT_EQ(find(1, 0, 2), user() / "Audio" / "Presets" / "Maker" / "Sub");
    // An empty sub-product falls back to the main product's name, so the path ends in Main rather
    // than at Maker.
    EXPECT_EQ(find(1, 0, 2, ""), user() / "Audio" / "Presets" / "Maker" / "Main");
    EXPECT_EQ(find(25, 0, 2), local() / "Audio" / "Presets" / "Maker" / "Sub" / "MIDI Programs");
    EXPECT_EQ(find(17, 1, 2), local() / "Maker" / "Main" / "NKS" / "Sub" / ".previews");
    EXPECT_EQ(find(9, 1, 2), local() / "Audio" / "Plug-Ins" / "VST");
}

TEST_F(StandardFolders, UserFoldersIgnoreTheDomainAndAreNeverCreated) {
    // Domain 1 and mode 0 would otherwise mean the local root and creation; neither has an effect
    // on these kinds.
    EXPECT_EQ(find(11, 1, 0), fs::path(temp_.file("Desktop")));
    EXPECT_EQ(find(13, 1, 0), fs::path(temp_.file("Downloads")));
    EXPECT_EQ(find(18, 1, 0), user());
    EXPECT_FALSE(fs::exists(temp_.file("Desktop")));
}

TEST_F(StandardFolders, ServiceCenterMustAlreadyExist) {
    EXPECT_FALSE(find(19, 0, 0));
    fs::create_directories(local() / "Native Instruments");
    // Having the parent is not enough, and even mode 0 does not add the last level.
    EXPECT_FALSE(find(19, 0, 0));
    EXPECT_FALSE(fs::exists(local() / "Native Instruments" / "Service Center"));
    writeFile(local() / "Native Instruments" / "Service Center", "");  // any kind of entry counts
    EXPECT_EQ(find(19, 0, 1), local() / "Native Instruments" / "Service Center");
}

TEST_F(StandardFolders, ProductFolderWithoutOwnerWriteIsRepaired) {
    fs::create_directories(user() / "Maker" / "Main");
    fs::permissions(user() / "Maker" / "Main", fs::perms(0555));
    // Mode 1 creates nothing, yet it still adds the missing owner write bit: 0555 becomes 0755,
    // with the other bits kept.
    EXPECT_EQ(find(0, 0, 1), user() / "Maker" / "Main");
    EXPECT_EQ(permissionsOf(user() / "Maker" / "Main"), 0755u);
}

TEST_F(StandardFolders, LinksAndFilesWhereAFolderBelongs) {
    fs::create_directories(user() / "Maker" / "Main");
    fs::create_directories(temp_.file("elsewhere"));
    fs::create_symlink(temp_.file("elsewhere"), user() / "Maker" / "Main" / "Modules");
    // A link is followed and its resolved target returned. The expected side is made canonical
    // too, since the temporary folder's own path may run through a link.
    EXPECT_EQ(find(2, 0, 1), fs::canonical(temp_.file("elsewhere")));
    EXPECT_EQ(findModuleDirectory(0, "Maker", "Main", "Sub", "Osc", 0), fs::canonical(temp_.file("elsewhere")) / "Osc");

    writeFile(user() / "Maker" / "Main" / "Wavetables", "not a folder");
    // A plain file already has the name, so even the creating mode gives no folder.
    EXPECT_FALSE(find(15, 0, 0));
}

TEST_F(StandardFolders, TuningIsTheSharedTuningFolder) {
    // The match is case sensitive: "Tuning" leads to the manufacturer's Tunefiles folder, while
    // "tuning" is an ordinary module name under Modules.
    EXPECT_EQ(findModuleDirectory(0, "Maker", "Main", "Sub", "Tuning", 2), user() / "Maker" / "Tunefiles");
    EXPECT_EQ(findModuleDirectory(0, "Maker", "Main", "Sub", "tuning", 2),
              user() / "Maker" / "Main" / "Modules" / "tuning");
    EXPECT_FALSE(findModuleDirectory(0, "Maker", "Main", "Sub", "tuning", 1));
    EXPECT_EQ(QV_FilesystemSupport::tempDirectory(), "/tmp");
}

TEST_F(StandardFolders, ProductDirectoryCreatesWhenGivenADescription) {
    QV_ProcessDescription description;
    std::snprintf(description.manufacturer, 32, "Maker");
    std::snprintf(description.main, 32, "Main");
    std::snprintf(description.sub, 32, "Sub");
    std::optional<fs::path> result;
    // Without a description there are no names to build a path from, so the call gives nothing,
    // though kind 14 is a known one.
    EXPECT_FALSE(QV_getProductDirectory(result, 14, 0, nullptr, 1));
    EXPECT_EQ(QV_getProductDirectory(result, 14, 0, &description, 1), user() / "Maker" / "Main" / "PresetDatabase");
    // The path also arrives in the optional passed in, and the folder now exists, unlike in the
    // mode 2 lookup of the same kind.
    EXPECT_TRUE(fs::is_directory(*result));
    EXPECT_EQ(QV_getProductDirectory(result, 11, 1, &description, 1), fs::path(temp_.file("Desktop")));
    EXPECT_FALSE(QV_getProductDirectory(result, 22, 0, &description, 0));
}

TEST(ProductIdentity, CopiesTheNamesOfADescription) {
    QV_ProcessDescription description;
    std::snprintf(description.manufacturer, 32, "Maker");
    std::snprintf(description.main, 32, "Main");
    // Fills all 32 bytes, so the copy has to stop at the end of the field; looking for a
    // terminator alone would read on into whatever follows.
    std::memset(description.sub, 'S', sizeof description.sub);  // a full field without its terminator
    description.isSynth = true;
    QV_ProductIdentity identity;
    QV_assignProductIdentity(identity, description);
    EXPECT_EQ(identity.manufacturer, "Maker");
    EXPECT_EQ(identity.main, "Main");
    EXPECT_EQ(identity.sub, std::string(32, 'S'));
    EXPECT_TRUE(identity.isSynth);
}

}  // namespace StandardFoldersTests
