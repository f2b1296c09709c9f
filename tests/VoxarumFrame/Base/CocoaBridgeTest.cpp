/*
 * Checks the conversions between the framework's own types and those of the platform: rectangles
 * and points, file paths and URLs, and decomposed text. Paths must survive the trip into a URL and
 * back, with escapes added one way and removed the other. Input that cannot be converted gives an
 * empty result.
 */
#include <gtest/gtest.h>

#include "VoxarumFrame/Base/QV_Cocoa.h"

namespace CocoaBridgeTests {

using Platform::Foundation::URL;

namespace {

TEST(CocoaBridge, GeometryWidensAndNarrows) {
    auto cg = QV_Cocoa::toCGRect(QV_Rect{1.5f, 2.25f, 3.0f, 0.1f});
    EXPECT_EQ(cg.origin.x, 1.5);
    EXPECT_EQ(cg.size.height, double(0.1f));
    QV_Rect back = QV_Cocoa::fromCGRect({{0.1, 2}, {3, 4}});
    EXPECT_EQ(back.x, 0.1f);
    EXPECT_EQ(back.h, 4.0f);
    auto point = QV_Cocoa::toCGPoint({-1.0f, 0.5f});
    EXPECT_EQ(point.x, -1.0);
    EXPECT_EQ(point.y, 0.5);
}

// The bad URLs still parse; pathFromURL() is what rejects another scheme, a cut or non-hex escape,
// and bytes that are not UTF-8.
TEST(CocoaBridge, PathsComeBackFromFileURLsDecoded) {
    struct Case {
        const char* url;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///Users/me/My%20Presets/a.kfp", "/Users/me/My Presets/a.kfp"},
        {"file://localhost/tmp/x%C3%A9", "/tmp/x\xC3\xA9"},
        {"file:///folder/", "/folder/"},
        {"https://example.invalid/a.kfp", std::nullopt},
        {"file:///bad%2", std::nullopt},
        {"file:///bad%zz", std::nullopt},
        {"file:///not-utf8%FF", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<URL> url = URL::fromString(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(QV_Cocoa::pathFromURL(*url), c.path) << c.url;
    }
    EXPECT_FALSE(URL::fromString("no scheme"));
}

TEST(CocoaBridge, FileURLsEncodeThePathAndStateAFolderOnlyWhenAsked) {
    // An unescaped # would start a fragment and cut the path short, so it becomes %23.
    URL plain = QV_Cocoa::fileURL("/tmp/My Presets/a#1.kfp");
    EXPECT_EQ(plain.absoluteString(), "file:///tmp/My%20Presets/a%231.kfp");
    EXPECT_FALSE(plain.isDirectory().has_value());
    EXPECT_EQ(QV_Cocoa::pathFromURL(plain), "/tmp/My Presets/a#1.kfp");
    URL folder = QV_Cocoa::fileURL("/tmp/x", true);
    EXPECT_EQ(folder.absoluteString(), "file:///tmp/x/");
    EXPECT_EQ(folder.isDirectory(), true);
    EXPECT_EQ(QV_Cocoa::fileURL("/tmp/x", false).absoluteString(), "file:///tmp/x");
}

TEST(CocoaBridge, DecomposedString) {
    // The single character C3 A9 splits into a plain e and the combining accent CC 81.
    EXPECT_EQ(QV_Cocoa::decomposedString("Caf\xC3\xA9"), "Cafe\xCC\x81");
    EXPECT_EQ(QV_Cocoa::decomposedString("\xFF"), "");
}

}  // namespace

}  // namespace CocoaBridgeTests
