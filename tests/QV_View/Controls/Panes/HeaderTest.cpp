/*
 * Checks a collapsible header: its height, where it puts its content, which clicks toggle it and
 * what it draws. The tests share a scene whose header starts at x 20, y 30 and is 100 wide, with
 * content 50 high and a listener that records what it is told. Changing the collapsed state and
 * applying the height are separate steps, so updateHeight is called before the bounds are read.
 */
#include <gtest/gtest.h>

#include "QV_View/Controls/Panes/QV_View_Header.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"

namespace HeaderTests {

using namespace TextControlFixtures;

namespace {

// Stores the collapsed flag as it is during the call, so the vector's length counts the
// notifications and its values show the state the header had reached.
struct CountsChanges : QV_EnflateListener {
    void enflateChanged(QV_View_Header* header) override { changed.push_back(header->collapsed); }
    std::vector<bool> changed;
};

struct HeaderScene {
    TextControlEditor editor;
    QV_View_Header* header = nullptr;
    TableControl* content = nullptr;
    CountsChanges listener;

    HeaderScene() {
        header = editor.make<QV_View_Header>("Header", {20, 30, 100, 16});
        content = new TableControl(&editor.host, {0, 0, 40, 50});
        header->addControl(content, QV_ViewControl::kAllLayers, false);
        header->enflateListener = &listener;
        // The click cases below show what the numbers mean: 1 puts the triangle at the left end, 2
        // at the right end, and 0 leaves nothing to click.
        header->trianglePosition = 1;
    }
};

}  // namespace

TEST(Header, HeightFollowsTheStateAndTheContentSitsUnderTheStripAtFullWidth) {
    HeaderScene scene;
    scene.header->updateHeight();
    // The strip of 16 plus the content of 50 gives 66. The content starts at 30 + 16 = 46 and is
    // widened from 40 to the header's 100.
    EXPECT_EQ(scene.header->getBounds().h, 66.0f);
    const QV_Rect placed = scene.content->getBounds();
    EXPECT_EQ((std::array<float, 4>{placed.x, placed.y, placed.w, placed.h}), (std::array<float, 4>{20, 46, 100, 50}));

    scene.header->setCollapsed(true);
    scene.header->updateHeight();
    EXPECT_EQ(scene.header->getBounds().h, 16.0f);
    scene.header->setCollapsed(true);  // unchanged: nobody is told
    EXPECT_EQ(scene.listener.changed, std::vector<bool>{true});

    // Without content an expanded header is its strip alone.
    TextControlEditor editor;
    auto* alone = editor.make<QV_View_Header>("Header", {0, 0, 100, 40});
    alone->updateHeight();
    EXPECT_EQ(alone->getBounds().h, 16.0f);
}

TEST(Header, TheTriangleSquareTogglesWithItsEdgesIncluded) {
    struct Case {
        int position;
        vecT<float> point;
        bool toggles;
    };
    // The header spans x 20..120 and y 30..; the square is 16 wide.
    const Case cases[] = {
        {1, {20, 30}, true},   {1, {36, 46}, true},  {1, {37, 40}, false}, {1, {36, 47}, false},
        {2, {104, 30}, true},  {2, {120, 46}, true}, {2, {103, 40}, false}, {0, {25, 35}, false},
    };
    // Each case gets a new scene because a toggle would carry over into the next one. At the right
    // end the square starts at 120 - 16 = 104, so x 103 misses it. mouseDown returns false even
    // for a click that toggles.
    for (const Case& c : cases) {
        HeaderScene scene;
        scene.header->trianglePosition = c.position;
        EXPECT_FALSE(scene.header->mouseDown(c.point, 0));
        EXPECT_EQ(scene.header->collapsed, c.toggles) << c.position << " " << c.point.x << "," << c.point.y;
        EXPECT_EQ(scene.listener.changed.size(), c.toggles ? 1u : 0u);
    }
}

TEST(Header, DrawsTitleTriangleAndLine) {
    HeaderScene scene;
    ValueGraphic open("open"), closed("closed");
    // Slot 2 holds the graphic for the expanded state and slot 3 the one for the collapsed state.
    // The scene's header is expanded, so only the first may be painted.
    scene.header->setGraphic(&open, 2);
    scene.header->setGraphic(&closed, 3);
    QV_Colour* line = scene.editor.colour("line", 0xff0000ffu);
    scene.header->setColour(line, 5);
    scene.header->setText("Oscillators");
    scene.header->textTruncation = 0;
    // Adds line recording to the text context, so the end points can be compared as numbers.
    struct LineContext : RecordingTextContext {
        void drawLine(const vecT<float>& a, const vecT<float>& b, float) override { lines.push_back({a, b}); }
        std::vector<std::pair<vecT<float>, vecT<float>>> lines;
    } context;
    scene.header->draw(&context);
    ASSERT_EQ(context.drawn.size(), 1u);
    EXPECT_EQ(context.drawn[0].text, "Oscillators");
    EXPECT_EQ(context.drawn[0].rect.x, 36.0f);  // right of the triangle
    ASSERT_EQ(open.painted.size(), 1u);
    EXPECT_EQ(open.painted[0].first.w, 16.0f);
    EXPECT_TRUE(closed.painted.empty());
    ASSERT_EQ(context.lines.size(), 1u);
    EXPECT_EQ(context.lines[0].first.y, 43.0f);
    // The line runs to the header's right edge, 20 + 100.
    EXPECT_EQ(context.lines[0].second.x, 120.0f);
}

}  // namespace HeaderTests
