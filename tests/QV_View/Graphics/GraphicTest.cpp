/*
 * Checks what graphics do without any platform drawing: naming, script lines, the tree with its
 * adjustments, users and levels, loading on request, and the choice of frames in a multi-frame
 * graphic. ProbeGraphic writes its paint calls into a list owned by the test, and ProbePng counts
 * load requests in place of decoding. The list has to outlive the graphics that point to it, so it
 * is declared before them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "QV_View/Graphics/QV_MultiFrameGraphic.h"
#include "QV_View/Graphics/QV_PngGraphic.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"
#include "support/LogCapture.h"

namespace GraphicTests {

namespace {

struct PaintCall {
    std::string frame;
    float value, angle, alpha;
    bool operator==(const PaintCall&) const = default;
};

// A graphic that notes how it is painted.
class ProbeGraphic : public QV_Graphic {
public:
    // The call list is borrowed and may be null, in which case painting leaves no trace.
    explicit ProbeGraphic(const char* name, std::vector<PaintCall>* calls = nullptr, QV_ViewMan* host = nullptr,
                          int32_t id = 0)
        : QV_Graphic(host, id), calls_(calls) {
        setName(name);
    }
    void paint(QV_Context*, const QV_Rect*, int32_t, int32_t, float value, float angle, float alpha) override {
        if (calls_) calls_->push_back({getName(), value, angle, alpha});
    }
    void setLevel(float level) override {
        lastLevel = level;
        // The base class passes the level on to the graphics that follow in the list; without this
        // call the siblings would never see it.
        QV_Graphic::setLevel(level);
    }
    // Starts at -1, which no test sets as a level, so an untouched graphic can be told apart.
    float lastLevel = -1;

private:
    std::vector<PaintCall>* calls_;
};

class ProbePng : public QV_PngGraphic {
public:
    explicit ProbePng(const char* fileName) : QV_PngGraphic(nullptr, fileName, 0) {}
    bool isLoaded() override { return loaded; }
    bool ensureLoaded() override { return loadIfNeeded(); }
    // Counts even when already loaded, so a caller that fails to check isLoaded first shows up as
    // an extra load.
    bool loadIfNeeded() override {
        ++loads;
        loaded = true;
        return true;
    }
    void paint(QV_Context*, const QV_Rect*, int32_t, int32_t, float, float, float) override {}
    bool loaded = false;
    int loads = 0;
};

// What the graphic writes for messages 40 and 41, as the script writer asks.
std::string graphicScriptOf(QV_Graphic& graphic) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    graphic.receiveMessage(nullptr, QV_ControlMessage::kWriteScript, 0, file);
    graphic.receiveMessage(nullptr, QV_ControlMessage::kWriteScriptTail, 0, file);
    // The buffer and size of open_memstream are reliable only after a flush or close, so the
    // stream is closed before the text is copied. The buffer then belongs to the caller and is
    // freed here.
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// The extension is dropped and up to 26 characters are kept; at 27 the graphic gets a numbered
// name instead. The case abcd has no extension and must stay whole, which rules out simply cutting
// four characters.
TEST(Graphic, PngNamesComeFromTheFileName) {
    const struct {
        std::string file;
        std::string name;  // empty: "png N"
    } cases[] = {
        {"knob_big.png", "knob_big"},
        {"abcd", "abcd"},
        {"a.png", "a"},
        {std::string(26, 'k') + ".png", std::string(26, 'k')},
        {std::string(27, 'k') + ".png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ProbePng png(c.file.c_str());
        if (c.name.empty()) EXPECT_TRUE(std::regex_match(png.getName(), std::regex("png [0-9]+"))) << png.getName();
        else EXPECT_EQ(std::string(png.getName()), c.name);
        EXPECT_EQ(std::string(png.getFileName()), c.file);
        EXPECT_STREQ(png.getTypeName(), "png");
        EXPECT_EQ(png.getBitmapFlag(), 1);
    }
    // File names are cut to 255 characters.
    ProbePng longName(std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(longName.getFileName()), std::string(255, 'x'));
}

TEST(Graphic, NewGraphicsAreNumberedShapes) {
    class Unnamed : public QV_Graphic {
        void paint(QV_Context*, const QV_Rect*, int32_t, int32_t, float, float, float) override {}
    } first, second;
    int a = 0, b = 0;
    ASSERT_EQ(std::sscanf(first.getName(), "Shape %d", &a), 1);
    ASSERT_EQ(std::sscanf(second.getName(), "Shape %d", &b), 1);
    // Graphics made by earlier tests may have used up numbers, so the test compares the two
    // numbers and expects no fixed one.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(first.getWidth(), 256.0f);
    EXPECT_EQ(first.getHeight(), 256.0f);
    EXPECT_TRUE(first.isScalable());
    EXPECT_STREQ(first.getTypeName(), "no type");
    EXPECT_NE(first.getFlags() & QV_ControlMessage::kGraphicsMask, 0u);
}

TEST(Graphic, PropertyLinesAreReadAndWritten) {
    ProbeGraphic graphic("Knob");
    graphic.setPathIndex(2);
    const struct {
        const char* name;
        // The height lines -3 and tall are both rejected and leave the default of 256. The value
        // YES switches scaling off, since only the lower-case yes, read further down, turns it on.
        const char* value;
    } lines[] = {{"Exposure", "2.5"}, {"width", "40.5"}, {"height", "-3"}, {"height", "tall"}, {"scalable", "YES"}};
    for (const auto& line : lines) graphic.readProperty(line.name, 0, line.value);
    EXPECT_EQ(graphic.getAdjustment(0), 2.5f);
    EXPECT_EQ(graphic.getWidth(), 40.5f);
    EXPECT_EQ(graphic.getHeight(), 256.0f);
    EXPECT_FALSE(graphic.isScalable());
    // Values are written with two decimals, and the adjustment that was set follows the size and
    // scalable lines.
    EXPECT_EQ(graphicScriptOf(graphic),
              "\n\nGRAPHIC name='Knob' path='2' type='no type'"
              "\nGR_PROPERTY graphic='Knob' name='width' id='0' value='40.50'"
              "\nGR_PROPERTY graphic='Knob' name='height' id='0' value='256.00'"
              "\nGR_PROPERTY graphic='Knob' name='scalable' id='0' value='no'"
              "\nGR_PROPERTY graphic='Knob' name='Exposure' id='0' value='2.50'");
    graphic.readProperty("scalable", 0, "yes");
    EXPECT_TRUE(graphic.isScalable());

    // Bitmaps take the adjustment but come from their files: no script lines.
    ProbePng png("knob_big.png");
    png.readProperty("Exposure", 0, "2.5");
    EXPECT_EQ(png.getAdjustment(0), 2.5f);
    // Gives the bitmap a user, so that the empty script cannot be put down to an unused graphic.
    png.addUser(nullptr);
    EXPECT_EQ(graphicScriptOf(png), "");

    // A style-only write leaves out the size lines.
    ViewManStandIn host;
    host.setWritingStyle(true);
    ProbeGraphic styled("Styled", nullptr, &host);
    EXPECT_EQ(graphicScriptOf(styled), "\n\nGRAPHIC name='Styled' path='0' type='no type'");
}

TEST(Graphic, TreeOfGraphics) {
    LogCapture log;
    auto* root = new ProbeGraphic("root");
    auto* child = new ProbeGraphic("child", nullptr, nullptr, 7);
    auto* sibling = new ProbeGraphic("sibling");
    root->add(child);
    root->add(sibling);
    auto* stranger = new QV_GuiObject();
    root->add(stranger);
    EXPECT_TRUE(log.contains("TROUBLE in QV_Graphic::add! you can only add QV_Graphics as children of QV_Graphic.. "
                             "right? call will be ignored"));
    EXPECT_EQ(root->countChildren(), 2);
    // The refused object never joined the tree, so the test deletes it itself; child and sibling
    // are left to the delete of root.
    delete stranger;

    // Adjustments add up along the tree.
    root->readProperty("Saturation", 0, "1.5");
    child->readProperty("Saturation", 0, "0.25");
    // The child's own 0.25 and the root's 1.5 add up to 1.75. The sibling has no value of its own
    // and still reports adjustments, because it gets the root's 1.50.
    EXPECT_EQ(child->getAdjustment(4), 1.75f);
    EXPECT_EQ(child->getAdjustment(6), 0.0f);
    EXPECT_TRUE(sibling->hasAdjustments());
    EXPECT_TRUE(log.contains("sibling Adjustment 4 = 1.50"));

    EXPECT_EQ(root->findByNameAndId("child", 7), child);
    // Name and id must both match: the child carries id 7, so asking for id 0 finds nothing.
    EXPECT_EQ(root->findByNameAndId("child", 0), nullptr);
    EXPECT_EQ(root->findByNameAndId("sibling", 0), sibling);

    // The first user makes the children used; later users do not count them again.
    root->addUser(nullptr);
    root->addUser(nullptr);
    EXPECT_EQ(root->getUserCount(), 2);
    EXPECT_EQ(child->getUserCount(), 1);

    // A level set on the first of a list reaches the following ones only.
    child->setLevel(0.4f);
    // The child was added before the sibling, so the level travels from child to sibling but not
    // up to the root.
    EXPECT_EQ(child->lastLevel, 0.4f);
    EXPECT_EQ(sibling->lastLevel, 0.4f);
    EXPECT_EQ(root->lastLevel, -1.0f);
    delete root;
}

TEST(Graphic, PngLoadsOnTheLoadersRequest) {
    ProbePng unused("unused.png");
    int counter = 0;
    unused.receiveMessage(nullptr, QV_ControlMessage::kLoadImages, 0, &counter);
    EXPECT_EQ(unused.loads, 0);  // without a user nothing is loaded

    const struct {
        int counter;
        // The counter behind the message data limits a loading pass to ten images: at 9 one more
        // is loaded and the counter becomes 10, at 10 the request is ignored.
        bool loads;
    } cases[] = {{0, true}, {9, true}, {10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        ProbePng png("used.png");
        png.addUser(nullptr);
        counter = c.counter;
        png.receiveMessage(nullptr, QV_ControlMessage::kLoadImages, 0, &counter);
        EXPECT_EQ(png.loads, c.loads ? 1 : 0);
        EXPECT_EQ(counter, c.counter + (c.loads ? 1 : 0));
        png.receiveMessage(nullptr, QV_ControlMessage::kLoadImages, 0, &counter);  // loaded: not again
        EXPECT_EQ(png.loads, c.loads ? 1 : 0);
    }

    // The pass keeps its verdict on transparency for the platform's drawing.
    ProbePng png("pixels.png");
    // The second pixel has alpha 128, which makes the verdict transparent. With a factor of 1.0
    // and no adjustments set, its red value stays 64.
    uint8_t pixels[8] = {200, 100, 50, 255, 64, 32, 16, 128};
    png.applyAdjustments(pixels, 2, 1.0f);
    EXPECT_TRUE(png.hasTransparency());
    EXPECT_EQ(pixels[4], 64);
}

TEST(Graphic, MultiFrameGraphicsKeepFramesInNameOrderAndChooseThem) {
    std::vector<PaintCall> calls;
    // Adds the first n names, deliberately out of order, so the order by name must come from add.
    // With n = 5 these are f0 to f4; with 11 the list ends in fa, which sorts after f9.
    const auto makeFrames = [&calls](QV_MultiFrameGraphic& multi, int n) {
        for (const char* name : {"f4", "f1", "f3", "f0", "f2", "f5", "f6", "f7", "f8", "f9", "fa"})
            if (n-- > 0) multi.add(new ProbeGraphic(name, &calls));
    };
    QV_MultiFrameGraphic plain;
    plain.setName("Dial");
    makeFrames(plain, 5);
    ASSERT_EQ(plain.getFrameCount(), 5);
    char name[32];
    plain.getFrameName(0, name);
    EXPECT_STREQ(name, "f0");
    // An index past the end is clamped to the last frame.
    plain.getFrameName(99, name);
    EXPECT_STREQ(name, "f4");
    EXPECT_EQ(plain.indexOfFrame("f3"), 3);
    EXPECT_EQ(plain.findFrame("nothing"), nullptr);
    EXPECT_STREQ(plain.getTypeName(), "multi");

    QV_MultiFrameGraphic rotary;
    // The ending of the name selects the way of painting: _rot270 turns and blends neighbouring
    // frames, _LED chooses by level, and a name without such an ending shows the nearest frame.
    rotary.setName("Dial_rot270");
    makeFrames(rotary, 5);
    QV_MultiFrameGraphic led;
    led.setName("X_LED");
    makeFrames(led, 11);
    led.setLevel(0.55f);

    const QV_Rect rect{0, 0, 10, 10};
    const struct {
        QV_MultiFrameGraphic* graphic;
        float value;
        // Five frames make four steps. Plain: 0.62 * 4 = 2.48 rounds to f2, 0.63 * 4 = 2.52 to f3.
        // Rotary: 0.3 * 4 = 1.2 paints f1 fully and f2 with alpha 0.2; a step is 270 / 4 = 67.5
        // degrees, so f1 turns by -0.2 * 67.5 = -13.5 and f2 by 0.8 * 67.5 = 54. LED: level 0.55
        // over ten steps is 5.5, so f5 is full and f6 has alpha 0.5.
        std::vector<PaintCall> expected;
    } cases[] = {
        {&plain, 0.62f, {{"f2", 0.62f, 0, 1}}},
        {&plain, 0.63f, {{"f3", 0.63f, 0, 1}}},
        {&rotary, 0.3f, {{"f1", 0.3f, -13.5f, 1}, {"f2", 0.3f, 54, 0.2f}}},
        {&led, 1.0f, {{"f5", 1, 0, 1}, {"f6", 1, 0, 0.5f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.graphic->getName());
        // The graphics share one list, so calls from the previous case must go first.
        calls.clear();
        c.graphic->paint(nullptr, &rect, 0, 0, c.value, 0, 1);
        // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
        ASSERT_EQ(calls.size(), c.expected.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].frame, c.expected[i].frame);
            EXPECT_NEAR(calls[i].value, c.expected[i].value, 1e-5);
            EXPECT_NEAR(calls[i].angle, c.expected[i].angle, 1e-4);
            EXPECT_NEAR(calls[i].alpha, c.expected[i].alpha, 1e-5);
        }
    }
}

TEST(Graphic, MultiFrameSizeComesFromTheFirstLoadedBitmap) {
    QV_MultiFrameGraphic multi;
    auto* first = new ProbePng("a0.png");
    auto* second = new ProbePng("a1.png");
    multi.add(first);
    multi.add(second);
    // While no frame is loaded, the size set on the multi-frame graphic itself counts. Once the
    // second frame is loaded its width of 30 wins, and the first frame, still unloaded, is passed
    // over.
    multi.setWidth(12);
    EXPECT_EQ(multi.getWidth(), 12.0f);
    second->loaded = true;
    second->setWidth(30);
    EXPECT_EQ(multi.getWidth(), 30.0f);
    EXPECT_EQ(graphicScriptOf(multi), "");  // unused: not written
}

}  // namespace

}  // namespace GraphicTests
