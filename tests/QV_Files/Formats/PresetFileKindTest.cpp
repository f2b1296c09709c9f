/*
 * Checks how a file on disk or a clipboard entry is assigned its kind, from plain extension
 * lookups through header sniffing to complete detection on written files. The fixture registers
 * one plug-in in the global definitions and puts each sample into a temporary folder, so detection
 * sees a real path. A result carries kind, product and module, and kind 0 means not accepted, even
 * where product and module were read. Failures are expected as kind 0, an empty optional, an error
 * text or a log line, not as exceptions.
 */
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "QV_Files/Searches/QV_FavouritesFileInfo.h"
#include "QV_Files/Formats/QV_FileKind.h"
#include "QV_Files/Formats/QV_PresetFormats.h"
#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace FileFixtures;
using QV_Parser::TypeScanResult;

namespace {

constexpr uint32_t kPindraId = 1347568945;  // the subtype an AudioUnit preset of the test plug-in stores

// Takes the subtype as text so that cases can pass values which are no valid 32-bit id, such as
// one with spaces, a sign or eleven digits.
std::string auPreset(const std::string& subtype) {
    return "<dict><key>subtype</key>\n<integer>" + subtype + "</integer></dict>";
}

class PresetFileKind : public ::testing::Test {
protected:
    void SetUp() override {
        // The definitions are shared by the whole process, so entries left by another test are
        // removed before the single one is added.
        QV_PluginDefinitions::clear();
        QV_PluginDefinition definition;
        definition.pluginId = kPindraId;
        definition.productName = "Pindra3";
        QV_PluginDefinitions::add(definition);
    }
    void TearDown() override { QV_PluginDefinitions::clear(); }

    // The file stays in the folder until the test ends, so a test may read it again later by the
    // same name, as the favourites test does. Without an expected product, no product is demanded
    // of the file.
    TypeScanResult detect(const std::string& name, const std::string& content,
                          std::optional<std::string> expected = std::nullopt) {
        fs::path path = temp_.file(name);
        writeFile(path, content);
        return determineTypeFromFile(path, expected);
    }

    TempFolder temp_;
};

// The callers loop over tables, so "what" is needed to tell which case failed.
void expectResult(const TypeScanResult& r, int kind, const std::string& product, const std::string& module,
                  const std::string& what) {
    EXPECT_EQ(r.kind, kind) << what;
    EXPECT_EQ(r.product, product) << what;
    EXPECT_EQ(r.module, module) << what;
}

}  // namespace

TEST(PresetFormats, NumbersExtensionsAndListKinds) {
    using namespace QV_Presets;
    // Numbers without a format must give an empty string and not null: EXPECT_STREQ treats the two
    // as different.
    EXPECT_STREQ(getFormatExtension(0), "");
    EXPECT_STREQ(getFormatExtension(8), "");
    EXPECT_STREQ(getFormatExtension(6), ".nksfx");
    EXPECT_STREQ(getFormatExtension(1), ".kfp");

    // A bare extension, one with its dot and a full path are equivalent, but case matters:
    // "/a/b.KFP" gives 0. The lookup is not the inverse of getFormatExtension, since 6 yields
    // ".nksfx" while "x.nksfx" yields 0.
    const std::pair<const char*, int> formats[] = {{"kfp", 1},        {".kfp", 1},          {"/a/b.kfp", 1},
                                                   {"/a/b.KFP", 0},   {"x.nksf", 0},        {"x.nksfx", 0},
                                                   {"x.aupreset", 3}, {"x.fxp", 4},         {"vstpreset", 5},
                                                   {"x.tfx", 7},      {"x.tun", 0}};
    for (auto [text, format] : formats) EXPECT_EQ(getFormatFromExtension(text), format) << text;

    // Kinds 0 and 1 also accept the two NKS extensions, for which getFormatFromExtension returns
    // 0, so a test for a non-zero format could not replace this function.
    for (unsigned kind : {0u, 1u}) {
        for (const char* name : {"a.kfp", "a.aupreset", "a.fxp", "a.vstpreset", "a.nksf", "a.nksfx", "a.tfx"})
            EXPECT_TRUE(isPresetFileExtension(kind, name)) << kind << name;
        EXPECT_FALSE(isPresetFileExtension(kind, "a.tun"));
        EXPECT_FALSE(isPresetFileExtension(kind, "a.KFP"));
    }
    EXPECT_TRUE(isPresetFileExtension(2, "a.kfp"));
    EXPECT_FALSE(isPresetFileExtension(2, "a.fxp"));
    EXPECT_TRUE(isPresetFileExtension(4, "a.tun"));
    EXPECT_FALSE(isPresetFileExtension(4, "a.kfp"));
    for (const char* name : {"a.kfp", "a.tun", "a.fxp", "kfp"}) EXPECT_FALSE(isPresetFileExtension(3, name));
}

TEST(PresetHeader, HeaderValues) {
    std::string value = "kept";
    // A value counts only when a line end closes it. If none is found, the output string keeps its
    // former contents.
    EXPECT_FALSE(QV_Parser::findHeaderValue("#QV=Pindra3", "#QV=", value));
    EXPECT_EQ(value, "kept");
    EXPECT_FALSE(QV_Parser::findHeaderValue("nothing here\n", "#QV=", value));
    // An empty value is still a find, so callers have to look at the return value and not at the
    // string.
    EXPECT_TRUE(QV_Parser::findHeaderValue("a\n#QV=\r\n", "#QV=", value));
    EXPECT_EQ(value, "");
    // A lone carriage return ends the value too, the first of two headers wins, and blanks inside
    // the value are kept.
    EXPECT_TRUE(QV_Parser::findHeaderValue("#QV=Pin dra\r#QV=Other\n", "#QV=", value));
    EXPECT_EQ(value, "Pin dra");

    std::string module = "old", product = "old";
    // "M=" is an alternative to "#QV=" for the product. Digits are dropped from the module, so
    // LFO2 is reported as LFO.
    EXPECT_TRUE(QV_Parser::sniffPresetHeader("x\nM=Talvin3\n#cm=LFO2\n", module, product));
    EXPECT_EQ(product, "Talvin3");
    EXPECT_EQ(module, "LFO");
    // Unlike findHeaderValue, a false result still writes both outputs: the product goes from
    // "Talvin3" to empty while the module becomes "main".
    EXPECT_FALSE(QV_Parser::sniffPresetHeader("M=Talvin3\n#cm=main\n", module, product));  // "M=" on line one
    EXPECT_EQ(product, "");
    EXPECT_EQ(module, "main");
}

TEST_F(PresetFileKind, NativeAndHostPresets) {
    const std::string patch = "#QV=Pindra3\n#cm=main\n";
    // For a .kfp the module decides the kind: "main" is a whole patch, "Tuning" a tune, and
    // "Osc1FX2", reduced to "OscFX", a module preset. The host formats are stricter, as l.fxp with
    // module LFO gets kind 0. Their header may follow binary data, even on the same line as in
    // v.vstpreset.
    struct Case {
        const char* name;
        std::string content;
        // The expected product filters host presets: o.fxp names Talvin3 while Pindra3 is wanted
        // and gets 0. It does not filter m.kfp, which remains a module preset although "Other" is
        // expected.
        std::optional<std::string> expected;
        int kind;
        // Product and module are compared for refused files as well, because what the header says
        // is reported even with kind 0, as for w.tfx.
        const char* product;
        const char* module;
    } cases[] = {
        {"p.kfp", patch, std::nullopt, QV_Clipboard::kKFPPreset, "Pindra3", "main"},
        {"P.KFP", patch, std::nullopt, QV_Clipboard::kKFPPreset, "Pindra3", "main"},
        {"m.kfp", "#QV=Pindra3\n#cm=Osc1FX2\n", "Other", QV_Clipboard::kModulePreset, "Pindra3", "OscFX"},
        {"t.kfp", "#QV=Pindra3\n#cm=Tuning\n", std::nullopt, QV_Clipboard::kTune, "Pindra3", "Tuning"},
        {"n.kfp", "#QV=Pindra3\n", std::nullopt, 0, "Pindra3", ""},
        {"v.fxp", "CcnK....\n" + patch, "Pindra3", QV_Clipboard::kVST2Preset, "Pindra3", "main"},
        {"v.vstpreset", "VST3..." + patch, std::nullopt, QV_Clipboard::kVST3Preset, "Pindra3", "main"},
        {"o.fxp", "#QV=Talvin3\n#cm=main\n", "Pindra3", 0, "Talvin3", "main"},
        {"w.tfx", patch, "Pindra3", 0, "Pindra3", "main"},
        {"l.fxp", "#QV=Pindra3\n#cm=LFO1\n", std::nullopt, 0, "Pindra3", "LFO"},
    };
    for (const Case& c : cases) expectResult(detect(c.name, c.content, c.expected), c.kind, c.product, c.module, c.name);
}

TEST_F(PresetFileKind, AudioUnitSubtypes) {
    const std::string id = std::to_string(kPindraId);
    // The id must be closed by its tag, fit 32 bits and belong to a registered plug-in. 4294967296
    // is one more than a uint32_t holds and must not wrap to 0, while 12 fits but is registered
    // nowhere.
    struct Case {
        std::string text;
        std::optional<std::string> expected;
        int kind;
    } cases[] = {
        {auPreset(id), std::nullopt, QV_Clipboard::kAUPreset},
        {auPreset(id), "Pindra3", QV_Clipboard::kAUPreset},
        {auPreset(" 13 47 56 89 45 "), std::nullopt, QV_Clipboard::kAUPreset},  // other bytes are skipped
        {auPreset(id), "Talvin3", 0},
        {auPreset("-5"), std::nullopt, 0},
        {auPreset("99999999999"), std::nullopt, 0},
        {auPreset("4294967296"), std::nullopt, 0},
        {auPreset("12"), std::nullopt, 0},
        {"<key>subtype</key><integer>" + id, std::nullopt, 0},  // never closed
        {"<key>subtype</key>", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        TypeScanResult r = QV_Parser::scanAUPreset(c.text, c.expected);
        EXPECT_EQ(r.kind, c.kind) << c.text;
        // The text holds no product name, so "Pindra3" can only come from the definition whose id
        // matched.
        if (r.kind) {
            EXPECT_EQ(r.product, "Pindra3");
            EXPECT_EQ(r.module, "main");
        }
    }
    expectResult(detect("a.aupreset", auPreset(id)), QV_Clipboard::kAUPreset, "Pindra3", "main", "file");
}

TEST_F(PresetFileKind, FoldersFixedKindsAndFailures) {
    // A directory with a preset extension must be reported as a folder, so the extension alone may
    // not decide.
    fs::create_directories(temp_.file("x.kfp"));
    expectResult(determineTypeFromFile(temp_.file("x.kfp")), QV_Clipboard::kFolder, "", "", "folder");
    // An empty .tun is accepted with a fixed module, whereas an empty .kfp further down is
    // refused.
    expectResult(detect("s.tun", ""), QV_Clipboard::kTune, "", "Tuning", "tuning");
    const std::pair<const char*, int> fixed[] = {
        {"a.krl-soundset", QV_Clipboard::kSoundset}, {"a.ZIP", QV_Clipboard::kFolderPacked},
        {"a.wav", QV_Clipboard::kWav_Audio},         {"a.svg", QV_Clipboard::kSVG_Image},
        {"a.krm", QV_Clipboard::kKRM_Script},        {"a.mid", QV_Clipboard::kMidiFile},
        {"a.midi", QV_Clipboard::kMidiFile},         {"a.json", QV_Clipboard::kJSON},
        {"a.xml", QV_Clipboard::kXML},               {"a.txt", 0},
        {"noextension", 0},
    };
    // The same meaningless content is written for each name, so the kind can only come from the
    // extension. "a.ZIP" shows that case is ignored here, unlike in getFormatFromExtension.
    for (auto [name, kind] : fixed) EXPECT_EQ(detect(name, "x").kind, kind) << name;

    // Has to exist before the failing calls, since their messages are looked up in it afterwards.
    LogCapture log;
    std::string missing = temp_.file("missing.kfp");
    expectResult(determineTypeFromFile(missing), 0, "", "", "missing");
    EXPECT_TRUE(log.contains("Error(determinteTypeFromFile): can't find file path:" + missing)) << log.text();
    expectResult(detect("empty.kfp", ""), 0, "", "", "empty");
    EXPECT_TRUE(log.contains("Error(determinteTypeFromFile): Can't parse kfp file " + temp_.file("empty.kfp")));
    expectResult(detect("empty.fxp", ""), 0, "", "", "empty host");
    EXPECT_TRUE(log.contains("Error(determinteTypeFromFile): Can't parse file '" + temp_.file("empty.fxp") + "'"));
    EXPECT_EQ(detect("empty.aupreset", "").kind, 0);
}

TEST_F(PresetFileKind, FavouritesFiles) {
    const std::string file = R"({"file_type":"favourites","main_product":"Pindra3","manufacturer":"Maker",)"
                             R"("sub_product":"Pindra3","tag-category-fav":{"Favourite 2":[],"Junk":[]}})";
    expectResult(detect("f.krl-fav", file), QV_Clipboard::kFavourites, "Pindra3", "", "favourites");
    expectResult(detect("F.KRL-FAV", file, "Pindra3"), QV_Clipboard::kFavourites, "Pindra3", "", "expected");
    // The file's main product is held against the expected one, and a mismatch gives kind 0.
    EXPECT_EQ(detect("o.krl-fav", file, "Talvin3").kind, 0);
    // A main product of the wrong JSON type is refused by kind 0 and must not throw.
    EXPECT_EQ(detect("b.krl-fav", "{\"main_product\":3}").kind, 0);

    QV_Presets::FavouritesFileInfo info = QV_Presets::readFavouritesFileInfo(temp_.file("f.krl-fav"));
    // The tag names become ids by the rules of getFavouriteIdFromName: "Favourite 2" gives 2 and
    // "Junk" gives 0.
    EXPECT_EQ(info.favouriteIds, (std::vector<int>{2, 0}));
    info = QV_Presets::readFavouritesFileInfo(temp_.file("missing.krl-fav"));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the system's reason after the dash open. If no error is set, the empty string
    // fails the check.
    EXPECT_EQ(info.error.value_or("").rfind("Error scanning favourites file " + temp_.file("missing.krl-fav") + " - ", 0), 0u);

    // Valid numbers run from 1 to 99, 0 is reserved for the exact name "Junk", and -1 means no
    // favourite. Text after the digits is ignored, so "Favourite 12abc" gives 12, and an
    // underscore may replace the blank.
    const std::pair<const char*, int> names[] = {{"Junk", 0},          {"junk", -1},         {"Favourite 99", 99},
                                                 {"Favourite 100", -1}, {"Favourite 0", -1}, {"Favourite 12abc", 12},
                                                 {"Favourite_5x", 5},   {"Favourite", -1},   {"None", -1}};
    for (auto [name, id] : names) EXPECT_EQ(QV_Presets::getFavouriteIdFromName(name), id) << name;
}

TEST(ClipboardTypes, ExtensionsAndKindOf) {
    using namespace QV_Clipboard;
    EXPECT_EQ(typeFromFileName("a/b.kfp"), kModulePreset);
    // The second argument names the wanted kind and settles the ambiguity of .kfp: a module preset
    // by default, a whole patch for kPatch, and no result for a kind the extension cannot have.
    EXPECT_EQ(typeFromFileName("a/b.kfp", kPatch), kKFPPreset);
    EXPECT_EQ(typeFromFileName("a/b.kfp", kTune), std::nullopt);
    EXPECT_EQ(typeFromFileName("b.ZIP"), std::nullopt);
    EXPECT_EQ(typeFromFileName("b.zip", kZIPArchive), kFolderPacked);
    EXPECT_EQ(typeFromFileName("a/.."), std::nullopt);
    EXPECT_EQ(typeFromFileName("b.fxp", kModulePreset), std::nullopt);
    EXPECT_TRUE(isKindOf(kSVG_Image, kText));
    EXPECT_TRUE(isKindOf(kNKSSynthPreset, kPreset));
    // The relation runs from the special kind to the general one and does not join siblings: a
    // module preset is no patch.
    EXPECT_FALSE(isKindOf(kModulePreset, kPatch));
    // kNone is the exception to a kind being a kind of itself, as kPatch is below.
    EXPECT_FALSE(isKindOf(kNone, kNone));
    EXPECT_TRUE(isKindOf(kPatch, kPatch));
    EXPECT_FALSE(isKindOf(Type(40), kText));
}
