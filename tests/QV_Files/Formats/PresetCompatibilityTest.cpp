/*
 * Checks the codes that tell whether a preset file, a folder or a clipboard path fits the running
 * product and module. The tests climb from comparing names, through the bytes of one preset, to
 * whole folder trees, where the detailed codes are condensed into fewer. Throughout, 0 means it
 * fits, 1 another product and 2 the wrong kind of module; the meaning of 3 differs between single
 * files and folders.
 */
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "QV_Files/Formats/QV_PresetCompatibility.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace FileFixtures;
using QV_Parser::CompatibilityResult;

TEST(PresetCompatibility, ProductsAndModules) {
    using namespace QV_Parser;
    EXPECT_EQ(compareProducts("Talvin3", "Pindra3"), 0);
    EXPECT_EQ(compareProducts("Pindra3", "Talvin3"), 0);
    EXPECT_EQ(compareProducts("Pindra3", "Talvin 3"), 0);
    EXPECT_EQ(compareProducts("Talvin 3", "Pindra3"), 0);
    EXPECT_EQ(compareProducts("Pindra3", "pindra3"), 1);
    // Both names match Pindra3 but not each other, so a match must not be inferred through a third
    // product.
    EXPECT_EQ(compareProducts("Talvin3", "Talvin 3"), 1);  // pairs are not chained

    EXPECT_EQ(compareModulePresets("Pindra3", "Pindra3", "LFO", "LFO"), 0);
    // compareModulePresets turns down "main" even within one product; whole patches are judged by
    // checkCompatibility, which then goes by the product.
    EXPECT_EQ(compareModulePresets("Pindra3", "Pindra3", "main", "main"), 2);
    EXPECT_EQ(compareModulePresets("Pindra3", "Talvin3", "Env", "Env"), 2);
    // Tuning is shared between products that otherwise have nothing in common.
    EXPECT_EQ(compareModulePresets("Pindra3", "Other", "Tuning", "Tuning"), 0);
    EXPECT_EQ(checkCompatibility("Pindra3", "Talvin3", "main", "main"), 0);
    EXPECT_EQ(checkCompatibility("Pindra3", "Other", "main", "main"), 1);
    EXPECT_EQ(checkCompatibility("Pindra3", "Pindra3", "LFO", "main"), 2);
}

TEST(PresetCompatibility, PresetBytes) {
    const std::string patch = "#QV=Other\n#cm=main\n";
    struct Case {
        const char* file;
        std::string bytes;
        const char* ownProduct;
        const char* ownModule;
        // Besides the codes above, 4 marks data that can't be used here, by its type or for lack
        // of a product line, and 3 the .wav and .krm files offered to Crelk. The module is judged
        // before the product: a main patch of "Other" loaded into Env1 gives 2 with "main", not 1.
        // Numbers are ignored, so Env2 fits Env1, and the detail says "Talvin3:Env". A .bak or
        // .bak2 ending is looked through, in either case of the letters.
        CompatibilityResult expected;
    } cases[] = {
        {"a.kfp", "#QV=Talvin3\n#cm=main\n", "Pindra3", "main", {0, ""}},
        {"a.kfp", patch, "Pindra3", "main", {1, "Other"}},
        {"a.kfp", patch, "Pindra3", "Env1", {2, "main"}},
        {"a.kfp", "#QV=Talvin3\n#cm=Env1\n", "Pindra3", "Env1", {2, "Talvin3:Env"}},
        {"a.kfp", "#QV=Pindra3\n#cm=Env2\n", "Pindra3", "Env1", {0, ""}},
        {"a.kfp", "#cm=main\n", "Pindra3", "main", {4, ""}},
        {"a.kfp.bak", patch, "Pindra3", "main", {1, "Other"}},
        {"a.KFP.bak2", patch, "Pindra3", "main", {1, "Other"}},
        {"a.tun", "x", "Pindra3", "Env1", {2, "Tuning"}},
        {"a.tun", "x", "Pindra3", "main", {2, "Tuning"}},
        {"a.tun", "x", "Pindra3", "Tuning", {0, ""}},
        {"a.nksf", patch, "Pindra3", "main", {4, ""}},
        {"a.fxp", "CcnK" + patch, "Pindra3", "main", {1, "Other"}},
        {"a.tfx", "#QV=Pindra3\n#cm=main\n", "Pindra3", "main", {0, ""}},
        {"a.fxp", "#QV=Pindra3\n#cm=main\n", "Pindra3", "Env1", {4, ""}},
        {"a.aupreset", "<key>subtype</key><integer>7</integer>", "Pindra3", "main", {1, ""}},
        {"a.wav", "RIFF", "Crelk", "main", {3, ""}},
        {"a.krm", "x", "Crelk", "main", {3, ""}},
        {"a.wav", "RIFF", "Pindra3", "main", {4, ""}},
        {"a.txt", "x", "Pindra3", "main", {4, ""}},
    };
    for (const Case& c : cases) {
        CompatibilityResult r = QV_Parser::checkPresetData(c.file, c.bytes, c.ownProduct, c.ownModule, false, true);
        EXPECT_EQ(r.code, c.expected.code) << c.file << " " << c.bytes;
        EXPECT_EQ(r.detail, c.expected.detail) << c.file << " " << c.bytes;
    }
    // The two flags are swapped against the table above: now .nksf is accepted and .fxp is not.
    // The own product is the one the patch names, so the 4 can't stem from a product mismatch.
    EXPECT_EQ(QV_Parser::checkPresetData("a.nksf", patch, "Other", "main", true, false).code, 0);
    EXPECT_EQ(QV_Parser::checkPresetData("a.fxp", patch, "Other", "main", true, false).code, 4);
}

TEST(PresetCompatibility, AudioUnitPresetOfTheOwnProduct) {
    // The definitions are shared by the whole process, so they are emptied here and again at the
    // end to keep id 77 out of other tests.
    QV_PluginDefinitions::clear();
    QV_PluginDefinition definition;
    definition.pluginId = 77;
    definition.productName = "Pindra3";
    QV_PluginDefinitions::add(definition);
    std::string bytes = "<key>subtype</key><integer>77</integer>";
    EXPECT_EQ(QV_Parser::checkPresetData("a.aupreset", bytes, "Pindra3", "main", false, true).code, 0);
    // The id still matches, but with the last flag off the format itself is refused.
    EXPECT_EQ(QV_Parser::checkPresetData("a.aupreset", bytes, "Pindra3", "main", false, false).code, 4);
    QV_PluginDefinitions::clear();
}

TEST(PresetCompatibility, FilesFoldersAndClipboardPaths) {
    TempFolder temp;
    fs::path root = temp.path();
    using QV_Parser::checkPresetFolder;

    writeFile(root / "dots" / ".DS_Store", "junk");
    writeFile(root / "dots" / "._a.kfp", "junk");
    writeFile(root / "dots" / "__MACOSX" / "x.kfp", "#QV=Other\n#cm=main\n");  // entered, checked
    EXPECT_EQ(checkPresetFolder((root / "dots").string(), "Pindra3", "main"), 1);
    // With this folder gone only the dot files remain. They are skipped, so the result drops from
    // 1 to 0, and a folder with nothing to check counts as fitting.
    fs::remove_all(root / "dots" / "__MACOSX");
    EXPECT_EQ(checkPresetFolder((root / "dots").string(), "Pindra3", "main"), 0);

    writeFile(root / "text" / "good.kfp", "#QV=Pindra3\n#cm=main\n");
    // One unusable file in a subfolder is enough to fail the whole tree, although good.kfp fits.
    writeFile(root / "text" / "sub" / "readme.txt", "hello");
    EXPECT_EQ(checkPresetFolder((root / "text").string(), "Pindra3", "main"), 3);

    writeFile(root / "module" / "a.kfp", "#QV=Pindra3\n#cm=LFO1\n");
    EXPECT_EQ(checkPresetFolder((root / "module").string(), "Pindra3", "main"), 2);
    // The same folder that was refused for main fits LFO2, since LFO1 and LFO2 are the same type.
    EXPECT_EQ(checkPresetFolder((root / "module").string(), "Pindra3", "LFO2"), 0);

    // A link cycle is not followed.
    writeFile(root / "cycle" / "a.kfp", "#QV=Pindra3\n#cm=main\n");
    fs::create_directory_symlink(root / "cycle", root / "cycle" / "loop");
    EXPECT_EQ(checkPresetFolder((root / "cycle").string(), "Pindra3", "main"), 0);
    EXPECT_EQ(checkPresetFolder((root / "missing").string(), "Pindra3", "main"), 3);

    // An empty file gets the same code 5 as a locked or missing one.
    writeFile(root / "empty.kfp", "");
    writeFile(root / "locked.kfp", "#QV=Pindra3\n#cm=main\n");
    fs::permissions(root / "locked.kfp", fs::perms(0));
    bool canReadLocked = std::ifstream((root / "locked.kfp").string()).good();  // root reads anything
    EXPECT_EQ(QV_Parser::checkPresetFile(root / "empty.kfp", "Pindra3", "main", false, true).code, 5);
    if (!canReadLocked) {
        EXPECT_EQ(QV_Parser::checkPresetFile(root / "locked.kfp", "Pindra3", "main", false, true).code, 5);
    }
    EXPECT_EQ(QV_Parser::checkPresetFile(root / "missing.kfp", "Pindra3", "main", false, true).code, 5);

    // Folder results know four values: 3 for a single file becomes 0, while 4, 5 and unknown codes
    // such as 9 become 3.
    const std::pair<int, int> condensed[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 3}, {5, 3}, {9, 3}};
    for (auto [code, folderCode] : condensed) EXPECT_EQ(QV_Parser::condenseCheckCode(code), folderCode) << code;
    writeFile(root / "song.wav", "RIFF");
    // The .wav gives 3 for Crelk and 4 for Pindra3 as a single file, which condense to 0 and 3. A
    // folder path gets the same answer as checkPresetFolder.
    EXPECT_EQ(QV_Parser::checkClipboardPath((root / "song.wav").string(), "Crelk", "main"), 0);
    EXPECT_EQ(QV_Parser::checkClipboardPath((root / "song.wav").string(), "Pindra3", "main"), 3);
    EXPECT_EQ(QV_Parser::checkClipboardPath((root / "module").string(), "Pindra3", "main"), 2);
}
