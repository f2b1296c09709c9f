#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <string>
#include <vector>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Archives/QV_InstallReceipt.h"
#include "QV_Files/Archives/QV_SoundsetConfig.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
// Inside the namespace, so that its short names do not reach the other tests of a unity batch.
namespace QV_FileArchive {

using Strings = std::vector<std::string>;

namespace {

const std::string kSoundset = R"("type": "krl-soundset", )";

// A folder archive holding only the given config.json, loaded.
struct ConfiguredFolder {
    explicit ConfiguredFolder(const std::string& config) {
        FileFixtures::writeFile(temp.file("config.json"), config);
        LogCapture capture;
        loaded = reader.load(temp.path(), QV_FileArchive::Reader::Archive, {});
        log = capture.text();
    }
    TempFolder temp;
    DIR::Reader reader;
    bool loaded = false;
    std::string log;
};

template <typename... Types>
bool sameValueOf(const std::any& a, const std::any& b) {
    return ((a.type() == typeid(Types) && std::any_cast<Types>(a) == std::any_cast<Types>(b)) || ...);
}

bool sameValue(const std::any& a, const std::any& b) {
    return a.type() == b.type() && sameValueOf<uint32_t, int32_t, std::string, Strings>(a, b);
}

}  // namespace

TEST(SoundsetConfig, LoadStoresEachKeyByItsType) {
    struct Case {
        std::string config;
        const char* key;
        std::optional<std::any> stored;  // nothing: the key is not stored
        std::string logged;                // a piece of the log, or "" for no line naming the key
        bool result = true;
    };
    const std::string path = "<path>";
    const Case cases[] = {
        {R"("min_product_version": "1.2.3")", "min_product_version", uint32_t(66051), ""},
        {R"("min_product_version": "3.1")", "min_product_version", uint32_t(196864), ""},
        {R"("min_product_version": "2")", "min_product_version", uint32_t(131072), ""},
        {R"("min_product_version": "3.1.2.4")", "min_product_version", std::nullopt, ""},
        {R"("min_product_version": "3.x")", "min_product_version", std::nullopt,
         "key 'min_product_version' value '3.x' creates exception: 'stoi'."},
        {R"("min_product_version": 3)", "min_product_version", std::nullopt,
         "Error: key 'min_product_version' of config file '<path>' is not of type string."},
        {R"("sub_product": "A")", "sub_product", Strings{"A"}, ""},
        {R"("sub_product": ["A", "B"])", "sub_product", Strings{"A", "B"}, ""},
        {R"("sub_product": 7)", "sub_product", std::nullopt,
         "Warning: wrong type of key 'sub_product' in config file of archive <path>."},
        {R"("sub_product": [1])", "sub_product", std::nullopt, "Error: config file malformed - ", false},
        {R"("revision": 2.5)", "revision", std::nullopt,
         "Error: config file of <path> key 'revision' is not of type integer."},
        {R"("revision": 3)", "revision", int32_t(3), ""},
        {R"("title": 5)", "title", std::nullopt, "Error: config file of <path> key 'title' is not of type string."},
        {R"("title": "Pads")", "title", std::string("Pads"), ""},
        {R"("author": "Me")", "revision", std::nullopt, "Warning: <path> missed key 'revision' in config file."},
        // Optional keys are normally absent: their absence is no news.
        {R"("author": "Me")", "copyright", std::nullopt, ""},
        {R"("author": "Me")", "install_nks_content", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        ConfiguredFolder folder("{" + kSoundset + c.config + "}");
        std::string log = folder.log;
        for (size_t at = log.find(folder.temp.path()); at != std::string::npos; at = log.find(folder.temp.path()))
            log.replace(at, folder.temp.path().size(), path);
        EXPECT_EQ(folder.loaded, true);  // loading a folder never fails over its configuration
        EXPECT_EQ(loadConfig(folder.reader), c.result);
        ASSERT_EQ(folder.reader.hasUserData(c.key), c.stored.has_value());
        if (c.stored) {
            const std::any& value = folder.reader.allUserData().at(c.key);
            ASSERT_EQ(value.type(), c.stored->type());
            EXPECT_TRUE(sameValue(value, *c.stored));
        }
        if (c.logged.empty()) {
            EXPECT_EQ(log.find(c.key), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
    }
}

TEST(SoundsetConfig, TypeChoosesTheKeySet) {
    const std::string keys = R"("manufacturer": "Maker", "language": "de", "revision": 4, "title": "T")";
    {
        ConfiguredFolder folder("{" + keys + "}");
        EXPECT_EQ(folder.reader.getUserDataAs<std::string>("manufacturer"), "Maker");
        EXPECT_EQ(folder.reader.getUserDataAs<std::string>("title"), "T");
        LogCapture log;
        EXPECT_TRUE(loadConfig(folder.reader));
        EXPECT_EQ(log.count("Error"), 1u);
        EXPECT_TRUE(log.contains("Error: config file of '" + folder.temp.path() + "' hasn't required key 'type'."));
    }
    {
        ConfiguredFolder folder(R"({"type": "krl-locale", )" + keys + "}");
        EXPECT_EQ(folder.reader.allUserData().size(), 2u);
        EXPECT_EQ(folder.reader.getUserDataAs<std::string>("language"), "de");
        EXPECT_EQ(folder.reader.getUserDataAs<int32_t>("revision"), 4);
    }
    {
        ConfiguredFolder folder(R"({"type": "krl-theme", )" + keys + "}");
        EXPECT_FALSE(loadConfig(folder.reader));
        EXPECT_TRUE(folder.reader.allUserData().empty());
    }
    {
        ConfiguredFolder folder(R"({"type": "krl-soundset", "title": )");
        EXPECT_TRUE(folder.loaded);
        EXPECT_NE(folder.log.find("Error: config file malformed - "), std::string::npos);
        EXPECT_TRUE(folder.reader.allUserData().empty());
    }
    // Without a title the archive's file name stands in.
    ConfiguredFolder untitled("{" + kSoundset + R"("author": "A"})");
    EXPECT_EQ(getTitle(untitled.reader), fs::path(untitled.temp.path()).filename().string());
}

TEST(SoundsetConfig, CheckRecordsProblemsAndNotes) {
    ConfiguredFolder folder(R"({"type": "krl-soundset", "manufacturer": "Maker", "main_product": "Talvin3",
        "sub_product": ["A", "B"], "min_product_version": "1.2.", "title": " Pads", "revision": 2.5})");
    VerifyResult result;
    LogCapture log;
    checkConfig(folder.reader, result);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(result.problems,
              (Strings{"config: key 'min_product_version' value '1.2.' has not the correct format of 'x', 'x.x' or "
                       "'x.x.x'",
                       "config: key 'title' has value ' Pads' which should be trimmed to 'Pads'.",
                       "config: key 'revision' is not of type integer."}));
    EXPECT_EQ(result.manifest, (Strings{"'config.json' found.", "config: key 'type' has value 'krl-soundset'.",
                                        "config: key 'manufacturer' has value 'Maker'.",
                                        "config: key 'main_product' has value 'Talvin3'.",
                                        "config: key 'sub_product' has values: ['A', 'B'].",
                                        "config: key 'author' not set.", "config: key 'copyright' not set.",
                                        "config: key 'description' not set."}));

    struct VersionCase {
        const char* value;
        const char* problem;  // "" when accepted
    };
    const VersionCase versions[] = {
        {"1.2a", "config: key 'min_product_version' has invalid string value '1.2a'."},
        {"1..2", "config: key 'min_product_version' value '1..2' has not the correct format of 'x', 'x.x' or 'x.x.x'"},
        {".1", "config: key 'min_product_version' value '.1' has not the correct format of 'x', 'x.x' or 'x.x.x'"},
        {"1.2.3.4",
         "config: key 'min_product_version' value '1.2.3.4' has not the correct format of 'x', 'x.x' or 'x.x.x'"},
        {"", "config: key 'min_product_version' value '' has not the correct format of 'x', 'x.x' or 'x.x.x'"},
        {" 1", "config: key 'min_product_version' has invalid string value ' 1'."},
        {"10.2.3", ""},
    };
    for (const VersionCase& c : versions) {
        SCOPED_TRACE(c.value);
        ConfiguredFolder versioned("{" + kSoundset + R"("min_product_version": ")" + c.value + "\"}");
        VerifyResult checked;
        checkConfig(versioned.reader, checked);
        const bool found =
            std::find(checked.problems.begin(), checked.problems.end(), c.problem) != checked.problems.end();
        if (*c.problem) {
            EXPECT_TRUE(found);
        } else {
            EXPECT_EQ(std::count_if(checked.problems.begin(), checked.problems.end(),
                                    [](const std::string& p) { return p.find("min_product") != std::string::npos; }),
                      0);
        }
    }

    TempFolder empty;
    DIR::Reader bare;
    bare.load(empty.path(), QV_FileArchive::Reader::Archive, {});
    VerifyResult missing;
    checkConfig(bare, missing);
    EXPECT_EQ(missing.problems, Strings{"config: file 'config.json' not found"});
}

TEST(SoundsetConfig, ReceiptsRoundTripAndGiveTheInstallWindow) {
    EXPECT_EQ(getLastInstallDates(std::nullopt), (std::pair<uint64_t, uint64_t>(0, 0)));
    EXPECT_EQ(getLastInstallDates(nlohmann::json::array()), (std::pair<uint64_t, uint64_t>(0, 0)));
    EXPECT_EQ(getLastInstallDates(nlohmann::json{{"LastInstallDateStarted", 5}}), (std::pair<uint64_t, uint64_t>(5, 5)));
    EXPECT_EQ(getLastInstallDates(nlohmann::json{{"LastInstallDateStarted", 5.0}, {"LastInstallDateFinished", true}}),
              (std::pair<uint64_t, uint64_t>(5, 1)));
    EXPECT_THROW(getLastInstallDates(nlohmann::json{{"LastInstallDateStarted", "x"}}), nlohmann::json::type_error);

    EXPECT_FALSE(readReceipt("Maker", "Talvin3", "Pads"));
    ASSERT_TRUE(writeReceipt("Maker", "Talvin3", "A", 66051, "Pads", 2, {100, 160}));
    const std::optional<fs::path> path = getReceiptPath("Maker", "Talvin3", "Pads");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, *QV_FilesystemSupport::findDirectory(21, 0, "Maker", "Talvin3", "", 2) / "Pads.json");
    EXPECT_EQ(FileFixtures::readFile(*path),
              "{\n    \"LastInstallDateFinished\": 160,\n    \"LastInstallDateStarted\": 100,\n"
              "    \"main_product\": \"Talvin3\",\n    \"manufacturer\": \"Maker\",\n"
              "    \"min_product_version\": 66051,\n    \"revision\": 2,\n    \"sub_product\": \"A\",\n"
              "    \"title\": \"Pads\"\n}");
    EXPECT_EQ(getLastInstallDates(readReceipt("Maker", "Talvin3", "Pads")), (std::pair<uint64_t, uint64_t>(100, 160)));

    // A title names one file inside the receipts folder, whatever it holds.
    ASSERT_TRUE(writeReceipt("Maker", "Talvin3", "A", 1, "../../escape", 1, {1, 2}));
    EXPECT_TRUE(fs::exists(path->parent_path() / ".. .. escape.json"));

    FileFixtures::writeFile(*path, "{ damaged");
    EXPECT_THROW(readReceipt("Maker", "Talvin3", "Pads"), nlohmann::json::parse_error);
}

}  // namespace QV_FileArchive
