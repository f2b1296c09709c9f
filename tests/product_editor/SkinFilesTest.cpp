// The product's skin as files: scripts, themes and the font's licence, and no bitmap anywhere in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// The folder comes from a macro the build defines, so these tests read the files straight from
// disk and open no editor.
const fs::path kSkin = PINDRA3_PRODUCT_SKIN_DIR;

// A file that cannot be opened gives an empty string, not an error, so callers see a missing file
// as wrong or empty text.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the first bytes say the file is, whatever its name claims.
bool looksLikeBitmap(const std::string& head) {
    const std::vector<std::string> signatures = {std::string("\x89PNG", 4), std::string("\xFF\xD8\xFF", 3), "GIF8",
                                                 "BM", "II*", "MM\x00*", "RIFF", std::string("\x00\x00\x01\x00", 4)};
    // A head shorter than a signature compares unequal, so an empty file matches none of them.
    for (const std::string& signature : signatures)
        if (head.compare(0, signature.size(), signature) == 0) return true;
    return false;
}

TEST(ProductSkinFiles, HoldNoBitmapByNameOrByContent) {
    const std::vector<std::string> bitmapExtensions = {".png", ".jpg", ".jpeg", ".gif", ".bmp",
                                                       ".tif", ".tiff", ".webp", ".ico", ".pdf"};
    std::vector<std::string> files;
    // Findings are gathered so that one run reports them all; a PNG file named ".png" is listed
    // twice, once by name and once by content.
    std::string bitmaps;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSkin)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), kSkin).string();
        files.push_back(relative);
        std::string extension = entry.path().extension().string();
        // Lower-casing makes ".PNG" match ".png"; the cast keeps negative char values out of
        // tolower, where they are undefined.
        for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
        // Eight bytes are enough, as no signature is longer than four.
        const std::string head = fileText(entry.path()).substr(0, 8);
        for (const std::string& bitmap : bitmapExtensions)
            if (extension == bitmap) bitmaps += relative + " (named as a bitmap)\n";
        if (looksLikeBitmap(head)) bitmaps += relative + " (a bitmap inside)\n";
    }
    std::string listing;
    for (const std::string& file : files) listing += file + "\n";
    // Without a minimum, an empty folder would pass. Six is the number of files the next test
    // names.
    EXPECT_GE(files.size(), 6u) << listing;
    EXPECT_EQ(bitmaps, "") << "the skin's files:\n" << listing;
}

TEST(ProductSkinFiles, TheDefaultIsDarkAndBothThemesIncludeTheOneLayout) {
    // The comparison is exact and the read is binary, so a CRLF ending or an extra line fails.
    EXPECT_EQ(fileText(kSkin / "Scripts" / "Pindra3default.txt"), "THEME name='Dark'\n");
    EXPECT_NE(fileText(kSkin / "Scripts" / "Pindra3.txt").find("INCLUDE filename='default'"), std::string::npos);
    for (const char* theme : {"Dark", "Light"}) {
        const std::string text = fileText(kSkin / "Themes" / theme / "Scripts" / "Pindra3.txt");
        // Stops here because an empty text would pass the check for controls below.
        ASSERT_FALSE(text.empty()) << theme;
        // A theme is colours around the shared layout: no control of its own, and the layout once.
        EXPECT_EQ(text.find("CONTROL "), std::string::npos) << theme;
        size_t includes = 0;
        // Searching on from at + 1 finds the next match; with the check after it, the single
        // include must be the layout.
        for (size_t at = text.find("INCLUDE "); at != std::string::npos; at = text.find("INCLUDE ", at + 1)) ++includes;
        EXPECT_EQ(includes, 1u) << theme;
        EXPECT_NE(text.find("INCLUDE filename='Pindra3Layout.txt'"), std::string::npos) << theme;
    }
    EXPECT_TRUE(fs::is_regular_file(kSkin / "Scripts" / "Pindra3Layout.txt"));
    EXPECT_NE(fileText(kSkin / "Fonts" / "DejaVuSans-LICENSE.txt").find("Bitstream"), std::string::npos);
}

}  // namespace
