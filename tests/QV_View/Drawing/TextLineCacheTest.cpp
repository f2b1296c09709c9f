/*
 * Checks that the line cache hands back the identical object for an equal key, lays out a separate
 * line when one part of the key differs, and stays bounded. Identity is tested by comparing the
 * returned pointers, which the cache keeps alive, and contents by comparing with a line created
 * outside it.
 */
#include <gtest/gtest.h>

#include <string>

#include "QV_View/Drawing/QV_TextLineCache.h"
#include "support/TestFonts.h"

namespace TextLineCacheTests {

namespace CG = Platform::CoreGraphics;
namespace CT = Platform::CoreText;

// A line comes back for the same text, face, size and colour only; anything else gets a line of its own, laid
// out exactly as a fresh one.
TEST(TextLineCache, SameKeyGivesTheSameLineOtherwiseItsOwn) {
    const CT::FontRef face = CT::Font::createFromFile(kDejaVuSansPath);
    // Loading the same file twice gives two faces, and the cache must tell them apart although
    // their glyphs are alike.
    const CT::FontRef otherFace = CT::Font::createFromFile(kDejaVuSansPath);
    ASSERT_TRUE(face && otherFace);
    const CG::Color black{0, 0, 0, 1}, red{1, 0, 0, 1};
    QV_TextLineCache cache;
    const CT::Line* line = cache.find("Cutoff 12", {face, 20}, black);
    ASSERT_TRUE(line);
    EXPECT_EQ(cache.find("Cutoff 12", {face, 20}, black), line);
    // The text sits at another address and the temporary string dies after this statement, so the
    // key has to match by content, not by pointer.
    EXPECT_EQ(cache.find(std::string("Cutoff 12").c_str(), {face, 20}, CG::Color{0, 0, 0, 1}), line);

    struct Case {
        const char* text;
        CT::FontRef face;
        int pixelSize;
        CG::Color colour;
    };
    // Each case changes just one part of the first key.
    for (const Case& c : {Case{"Cutoff 1", face, 20, black}, Case{"Cutoff 12", face, 24, black},
                          Case{"Cutoff 12", face, 20, red}, Case{"Cutoff 12", otherFace, 20, black}}) {
        const CT::Line* other = cache.find(c.text, {c.face, c.pixelSize}, c.colour);
        ASSERT_TRUE(other) << c.text;
        EXPECT_NE(other, line) << c.text;
        const auto fresh = CT::Line::create(c.text, {c.face, c.pixelSize}, c.colour);
        EXPECT_EQ(other->font().font, c.face);
        EXPECT_EQ(other->font().pixelSize, c.pixelSize);
        EXPECT_EQ(other->color().r, c.colour.r);
        EXPECT_EQ(other->width(), fresh->width());
        ASSERT_EQ(other->glyphs().size(), fresh->glyphs().size());
        for (size_t i = 0; i < fresh->glyphs().size(); ++i) {
            EXPECT_EQ(other->glyphs()[i].index, fresh->glyphs()[i].index);
            EXPECT_EQ(other->glyphs()[i].x, fresh->glyphs()[i].x);
        }
    }
    // The first line and the four variants; repeated lookups added nothing.
    EXPECT_EQ(cache.size(), 5u);
    // Nothing to lay out: nothing kept.
    EXPECT_EQ(cache.find("", {face, 20}, black), nullptr);
    EXPECT_EQ(cache.find("x", {face, 0}, black), nullptr);
    EXPECT_EQ(cache.size(), 5u);
}

TEST(TextLineCache, StaysWithinItsBound) {
    const CT::FontRef face = CT::Font::createFromFile(kDejaVuSansPath);
    ASSERT_TRUE(face);
    QV_TextLineCache cache;
    // The bound is inclusive, so kMaxLines + 1 different labels are asked for and the last one
    // overflows the cache.
    for (size_t i = 0; i <= QV_TextLineCache::kMaxLines; ++i) {
        const std::string text = "Label " + std::to_string(i);
        const CT::Line* line = cache.find(text.c_str(), {face, 12}, {});
        ASSERT_TRUE(line);
        EXPECT_LE(cache.size(), QV_TextLineCache::kMaxLines);
    }
    // Overflow drops all earlier lines at once, so a pointer from find should not be held across
    // later calls.
    EXPECT_EQ(cache.size(), 1u);  // the last one, after starting again
}

}  // namespace TextLineCacheTests
