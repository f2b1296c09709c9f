/*
 * Checks how QV_Colour is named, parsed, converted, written as script, evaluated as a gradient and
 * adjusted. A gradient is a colour that holds further colours: it is its own element 0, and added
 * elements follow from index 1. Channels are floats from 0 to 1 without premultiplication, while
 * QV_Pixel and the byte forms are premultiplied, so many expected values show the truncation
 * between the two. Most tests work on colours without a view manager; those about names and script
 * lines use a small registry that decides which names are taken.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"
#include "support/LogCapture.h"

namespace ColourTests {

namespace {

// Answers the look-up for a fixed set of names, as a view manager's colour tree would.
class ColourRegistryStandIn : public ViewManStandIn {
public:
    std::set<std::string> names;
    // Hands out the same colour for any listed name, so callers can rely on whether a name is
    // taken but not on which colour comes back.
    QV_Colour* findColour(const char* name) override { return names.count(name) ? &found : nullptr; }

private:
    QV_Colour found;
};

// The text a colour writes for message 40 (the script writer's request).
std::string scriptLine(QV_Colour& colour) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    colour.receiveMessage(nullptr, QV_ControlMessage::kWriteScript, 0, file);
    // The stream sets buffer and size when it is flushed or closed, so the close must come before
    // the string is built. The buffer is then the caller's to free.
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

void expectRGBA(const QV_Colour& colour, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(colour.getRed(), r);
    EXPECT_FLOAT_EQ(colour.getGreen(), g);
    EXPECT_FLOAT_EQ(colour.getBlue(), b);
    EXPECT_FLOAT_EQ(colour.getAlpha(), a);
}

// Appends a heap-allocated element and leaves it to the gradient, so callers must not delete the
// returned pointer. The elements here are added in order of rising location.
QV_Colour* addElement(QV_Colour& gradient, float location, uint32_t rgba) {
    auto* colour = new QV_Colour(nullptr, "element", rgba);
    colour->setLocation(location);
    colour->setElement(true);
    gradient.add(colour);
    return colour;
}

}  // namespace

TEST(Colour, ConstructorsNameAndFlagColours) {
    ColourRegistryStandIn host;
    QV_Colour plain;
    EXPECT_STREQ(plain.getName(), "plain colour");
    EXPECT_TRUE(plain.isTemporary());
    EXPECT_EQ(plain.getFlags() & QV_ControlMessage::kColoursMask, 0u);
    expectRGBA(plain, 0, 0, 0, 1);

    QV_Colour gradient(&host, "GRADIENT");
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test; the number after the prefix depends on colours made earlier.
    EXPECT_EQ(std::string(gradient.getName()).rfind("Gradient ", 0), 0u) << gradient.getName();
    EXPECT_NE(gradient.getFlags() & QV_ControlMessage::kColoursMask, 0u);
    EXPECT_FALSE(gradient.isTemporary());
    QV_Colour lower(&host, "gradient");
    // The gradient word is matched with its case, so the lower-case form is an ordinary name.
    EXPECT_STREQ(lower.getName(), "gradient");
    // Only the two-argument form knows the gradient word.
    QV_Colour valued(&host, "GRADIENT", 0xff0000ffu);
    EXPECT_STREQ(valued.getName(), "GRADIENT");
    expectRGBA(valued, 1, 0, 0, 1);
    QV_Colour free(nullptr, nullptr);
    EXPECT_EQ(std::string(free.getName()).rfind("Colour ", 0), 0u);
    EXPECT_TRUE(free.isTemporary());
}

TEST(Colour, GeneratedNameCollisionTriesOneTwoThree) {
    ColourRegistryStandIn host;
    QV_Colour probe(nullptr, nullptr);  // learns the counter: the next colour takes the number after it
    // Skips the seven characters of "Colour ". If the probe is called "Colour 12", the next
    // generated name is "Colour 13".
    const int next = std::atoi(probe.getName() + 7) + 1;
    // With 13 as the next number, the constructor tries 13, 1 and 2, finds each taken and logs it,
    // then settles on 3. That gives the three log entries expected below.
    host.names = {"Colour " + std::to_string(next), "Colour 1", "Colour 2"};
    LogCapture log;
    QV_Colour colour(&host, nullptr);
    EXPECT_STREQ(colour.getName(), "Colour 3");
    EXPECT_TRUE(log.contains("Colour 'Colour " + std::to_string(next) + "' already exists!"));
    EXPECT_EQ(log.count("already exists!"), 3u);
}

TEST(Colour, CopyConstructorCopiesElementsUnderCopyNames) {
    ColourRegistryStandIn host;
    QV_Colour source(&host, "a name of exactly thirty-one ch", 0x10203040u);
    source.setLocation(0.25f);
    addElement(source, 0.5f, 0xffffffffu);
    QV_Colour copy(source, &host);
    // Names are cut to 31 characters: "Copy of " takes 8, which leaves 23 of the source's 31.
    EXPECT_STREQ(copy.getName(), "Copy of a name of exactly thirt");
    EXPECT_TRUE(copy.equalsRGBA(source));
    EXPECT_EQ(copy.getLocation(), 0.25f);
    // The count includes the colour itself, so one added element makes two, and index 2 is already
    // past the end.
    ASSERT_EQ(copy.getNumElements(), 2);
    EXPECT_STREQ(copy.getElement(1)->getName(), "Copy of element");
    EXPECT_TRUE(copy.getElement(1)->isElement());
    EXPECT_EQ(copy.getElement(1)->getLocation(), 0.5f);
    EXPECT_EQ(copy.getElement(2), nullptr);
}

TEST(Colour, HexStrings) {
    struct Case {
        const char* text;
        int digits;
        int r, g, b, a;  // -1: unchanged
    };
    // The digits are counted up to the first character that is not hexadecimal, so "abc;def" has
    // three and " abc" has none. In the forms of 3 and 4 digits a digit d becomes d * 16 + 15: "a"
    // gives 175 and "0" gives 15, not 0. Forms of 3 and 6 digits set alpha to 255. Counts of 0, 5
    // and 7 leave the colour as it was.
    const Case cases[] = {
        {"abc", 3, 175, 191, 207, 255}, {"000", 3, 15, 15, 15, 255},  {"fff", 3, 255, 255, 255, 255},
        {"1234", 4, 31, 47, 63, 79},    {"A0b1C2", 6, 160, 177, 194, 255}, {"ff00007f", 8, 255, 0, 0, 127},
        {"12345", 5, -1, 0, 0, 0},      {"1234567", 7, -1, 0, 0, 0},  {"", 0, -1, 0, 0, 0},
        {" abc", 0, -1, 0, 0, 0},       {"xyz", 0, -1, 0, 0, 0},      {"abc;def", 3, 175, 191, 207, 255},
    };
    for (const Case& c : cases) {
        QV_Colour colour;
        // A start value that none of the valid strings produces, so an untouched colour can be
        // told from a parsed one.
        colour.setRGBA(0.5f, 0.5f, 0.5f, 0.5f);
        LogCapture log;
        colour.setFromHexString(c.text);
        EXPECT_TRUE(log.contains("len of " + std::string(c.text) + " = " + std::to_string(c.digits))) << c.text;
        if (c.r < 0) expectRGBA(colour, 0.5f, 0.5f, 0.5f, 0.5f);
        else expectRGBA(colour, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
}

TEST(Colour, PixelsPremultiplyAndAlphaZeroStaysFinite) {
    QV_Colour colour;
    colour.setRGBA(1.0f, 0.5f, 0.25f, 0.5f);
    // A = trunc(0.5 * 255) = 127; R = trunc(1 * 127), G = trunc(0.5 * 127) = 63, B = 31.
    EXPECT_EQ(colour.getPremultipliedPixel(), (QV_Pixel{127, 63, 31, 127}));
    // The hex string holds the premultiplied bytes, not the plain channels: 127, 63, 31, 127.
    EXPECT_EQ(colour.getHexString(), "7F3F1F7F");

    // Reading a pixel divides the premultiplication out again: 64 / 128 = 0.5 and 32 / 128 = 0.25.
    QV_Colour fromPixel(QV_Pixel{64, 32, 0, 128});
    expectRGBA(fromPixel, 0.5f, 0.25f, 0.0f, 128 / 255.0f);
    // With alpha 0 there is nothing to divide by, so the colour bytes are dropped and all four
    // channels become 0.
    QV_Colour transparent(QV_Pixel{10, 20, 30, 0});
    expectRGBA(transparent, 0, 0, 0, 0);
    const uint8_t bytes[4] = {5, 6, 7, 0};
    colour.setFromPremultipliedBytes(bytes);
    expectRGBA(colour, 0, 0, 0, 0);

    colour.setRGBA(256 + 255, -1, 0x1ff, 255);  // low 8 bits of each
    expectRGBA(colour, 1, 1, 1, 1);
    colour.setPacked(0x336699ccu);
    expectRGBA(colour, 0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0xcc / 255.0f);
}

TEST(Colour, ScriptLines) {
    ColourRegistryStandIn host;
    QV_Colour black(&host, "black", 0x000000ffu);
    // The colour is written as one hexadecimal number without leading zeros, so opaque black
    // shrinks to 'ff'. No location was set here, and none is written.
    EXPECT_EQ(scriptLine(black), "\n\nCOLOUR name='black' rgba='ff'");
    QV_Colour red(&host, "red");
    red.setRGBA(1.0f, 0.0f, 0.0f, 0.5f);
    red.setLocation(0.5f);
    EXPECT_EQ(scriptLine(red), "\n\nCOLOUR name='red' rgba='ff00007f' location='0.500000'");

    QV_Colour* stop = addElement(red, 0.0f, 0x00ff00ffu);
    stop->setName("stop");
    // An element names the gradient it was added to as its parent, and writes its location even
    // when that is 0.
    EXPECT_EQ(scriptLine(*stop), "\n\nCOL_ELEMENT name='stop' parent='red' rgba='ff00ff' location='0.000000'");

    red.setStatusFlags(true, true, false);  // deleted, kept for undo: writes nothing
    EXPECT_EQ(scriptLine(red), "");
    red.writeScriptLine(nullptr);
}

TEST(Colour, GradientEvaluation) {
    QV_Colour gradient(nullptr, "g", 0x000000ffu);  // element 0 at location 0
    addElement(gradient, 0.3f, 0xff0000ffu);
    addElement(gradient, 0.7f, 0x0000ff7fu);
    struct Case {
        float position;
        float r, g, b, a;
    };
    // Between two elements the channels are mixed linearly. Position 0.5 lies (0.5 - 0.3) / (0.7 -
    // 0.3) = half way, and 0.15 lies half way from element 0 to the red at 0.3.
    const Case cases[] = {
        {0.5f, 0.5f, 0.0f, 0.5f, (1.0f + 127 / 255.0f) / 2},  // midpoint of the 0.3 and 0.7 colours
        {0.9f, 0.0f, 0.0f, 1.0f, 127 / 255.0f},               // beyond the last: the 0.7 colour
        {-1.0f, 0.0f, 0.0f, 0.0f, 1.0f},                      // before the first: element 0
        {0.15f, 0.5f, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        QV_Colour out;
        out.setFromGradient(&gradient, c.position, 1.0f);
        EXPECT_NEAR(out.getRed(), c.r, 1e-6f) << c.position;
        EXPECT_NEAR(out.getGreen(), c.g, 1e-6f) << c.position;
        EXPECT_NEAR(out.getBlue(), c.b, 1e-6f) << c.position;
        EXPECT_NEAR(out.getAlpha(), c.a, 1e-6f) << c.position;
    }
    QV_Colour halved;
    // The last argument multiplies the resulting alpha: element 0 is opaque, so 1 * 0.5 remains.
    halved.setFromGradient(&gradient, -1.0f, 0.5f);
    EXPECT_FLOAT_EQ(halved.getAlpha(), 0.5f);
    EXPECT_EQ(gradient.getGradientPixel(0.3f), (QV_Pixel{255, 0, 0, 255}));

    // Two elements at one location: the later one wins there.
    QV_Colour twin(nullptr, "twin", 0x000000ffu);
    addElement(twin, 0.5f, 0x00ff00ffu);
    addElement(twin, 0.5f, 0x0000ffffu);
    QV_Colour out;
    out.setFromGradient(&twin, 0.5f, 1.0f);
    expectRGBA(out, 0, 0, 1, 1);

    // A plain colour is its own gradient everywhere.
    QV_Colour plain(nullptr, "plain", 0x336699ffu);
    out.setFromGradient(&plain, 0.7f, 0.5f);
    expectRGBA(out, 0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0.5f);
}

TEST(Colour, CopyFromMatchesElementCountAndScaleAlphaRecurses) {
    QV_Colour source(nullptr, "source", 0x102030ffu);
    addElement(source, 0.3f, 0xff0000ffu);
    addElement(source, 0.7f, 0x00ff00ffu);
    QV_Colour plain(nullptr, "plain");
    plain.copyFrom(&source, true);
    ASSERT_EQ(plain.getNumElements(), 3);
    EXPECT_TRUE(plain.equalsRGBA(source));
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(plain.getElement(i)->equalsRGBA(*source.getElement(i)));
        // The colours are copied but the locations are not: the source's 0.3 and 0.7 arrive as 0.
        EXPECT_EQ(plain.getElement(i)->getLocation(), 0.0f);
    }
    // Shrinking deletes the surplus elements (the sanitiser build reports a leak otherwise).
    QV_Colour single(nullptr, "single", 0xffffffffu);
    plain.copyFrom(&single, true);
    EXPECT_EQ(plain.getNumElements(), 1);
    EXPECT_FALSE(plain.isGradient());

    source.scaleAlpha(0.5f);
    // Index 0 is the source itself, so the loop covers the colour and both of its elements.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(source.getElement(i)->getAlpha(), 0.5f);
    EXPECT_TRUE(source.isTranslucent(false));
}

TEST(Colour, HsvRoundTripShiftAndAdjustments) {
    QV_Colour colour;
    // The grey and the black have no defined hue, and black has no value to divide by; both must
    // still come back unchanged.
    const float samples[][3] = {{1, 0, 0}, {0.2f, 0.8f, 0.4f}, {0.1f, 0.2f, 0.9f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}};
    for (const auto& s : samples) {
        colour.setRGBA(s[0], s[1], s[2], 1.0f);
        colour.updateHSV();
        colour.updateRGB();
        EXPECT_NEAR(colour.getRed(), s[0], 1e-6f);
        EXPECT_NEAR(colour.getGreen(), s[1], 1e-6f);
        EXPECT_NEAR(colour.getBlue(), s[2], 1e-6f);
    }
    colour.setRGBA(1.0f, 0.0f, 0.0f, 1.0f);
    colour.updateHSV();
    // Works on the stored HSV values, hence the updateHSV before it. Hue goes from 0 - 30 to 330,
    // saturation from 1 + 2 down to 1, and value from 1 to 0.75.
    colour.shiftHSV(-30.0f, 2.0f, -0.25f);  // hue wraps, saturation and value clamp
    EXPECT_FLOAT_EQ(colour.getHue(), 330.0f);
    EXPECT_FLOAT_EQ(colour.getSaturation(), 1.0f);
    EXPECT_FLOAT_EQ(colour.getValue(), 0.75f);
    colour.shiftHSV(30.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(colour.getHue(), 0.0f);

    // Three thirds of a stop double; gamma -1 raises to 1/0.001, crushing everything below 1.
    QV_Colour gradient(nullptr, "g");
    gradient.setRGBA(0.25f, 0.75f, 0.0f, 0.5f);
    addElement(gradient, 0.5f, 0x40404040u);
    // Each call starts from the result of the one before. Here 0.25 doubles to 0.5, 0.75 is held
    // at 1, and alpha stays as it is.
    gradient.applyAdjustments(3.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    expectRGBA(gradient, 0.5f, 1.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(gradient.getElement(1)->getRed(), 2 * 0x40 / 255.0f);
    gradient.applyAdjustments(0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f);
    expectRGBA(gradient, 0.0f, 1.0f, 0.0f, 0.5f);
    gradient.applyAdjustments(0.0f, 0.0f, 0.0f, 120.0f, 0.0f, 0.0f);  // green turns blue
    expectRGBA(gradient, 0.0f, 0.0f, 1.0f, 0.5f);
}

TEST(Colour, MixWithTintKeepsBrightness) {
    QV_Colour colour;
    colour.setRGBA(0.0f, 0.6f, 0.8f, 0.3f);  // length 1
    QV_Colour tint;
    tint.setRGBA(2.0f, 0.0f, 0.0f, 0.5f);  // length 2: scaled to 1 before mixing
    // The tint's alpha is the mixing weight: red becomes 0.5 * 0 + 0.5 * 1, green 0.5 * 0.6 and
    // blue 0.5 * 0.8. The colour keeps its own alpha of 0.3.
    colour.mixWithTint(&tint);
    expectRGBA(colour, 0.5f, 0.3f, 0.4f, 0.3f);
    QV_Colour black;
    black.setRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    colour.setRGBA(0.9f, 0.9f, 0.9f, 1.0f);
    // At alpha 1 the tint replaces the colour completely. Its real length of 0 could not be used
    // as a divisor.
    colour.mixWithTint(&black);  // a black tint counts as length 1
    expectRGBA(colour, 0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace ColourTests
