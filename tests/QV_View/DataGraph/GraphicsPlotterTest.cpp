// The graphics plotter over a synthetic scene record: placement, scale and opacity of the items, skipped slots and
// indexes, and the changed byte that asks for a redraw.
#include <gtest/gtest.h>

#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "tests/QV_View/DataGraph/SceneAndMultiGraphFixtures.h"

namespace SceneGraphFixtures {

namespace GraphicsPlotterTests {

namespace {

// Remembers where it was asked to paint.
class PlacedGraphic : public QV_Graphic {
public:
    PlacedGraphic(QV_ViewMan* host, float w, float h) : QV_Graphic(host, 0) {
        width_ = w;
        height_ = h;
    }
    const char* getTypeName() const override { return "placed"; }
    void paint(QV_Context*, const QV_Rect* rect, int32_t, int32_t, float, float, float alpha) override {
        painted.push_back({*rect, alpha});
    }
    struct Paint {
        QV_Rect rect;
        float alpha;
    };
    std::vector<Paint> painted;
};

}  // namespace

TEST(GraphicsPlotter, ItemsAreCentredScaledAndSkippedWithoutASlot) {
    GraphEditor editor;
    auto* plotter = editor.add<QV_View_GraphicsPlotter>({10, 20, 100, 103});
    EXPECT_STREQ(plotter->getGraphicName(19), "Graphic 20");
    editor.bind(plotter, 0, kScene);
    PlacedGraphic a(&editor.host, 20, 10), b(&editor.host, 8, 8);
    plotter->setGraphic(&a, 0);
    plotter->setGraphic(&b, 2);
    QV_SceneRecord& scene = editor.engine.scene();
    scene.items[0] = {0.5f, 0.5f, 0, 0.75f, 2.0f};
    scene.items[1] = {0.1f, 0.2f, 1, 1.0f, 1.0f};   // empty slot
    scene.items[2] = {0.0f, 1.0f, 2, 0.5f, 1.0f};
    scene.items[3] = {0.5f, 0.5f, 25, 1.0f, 1.0f};  // no such slot
    scene.items[4] = {0.5f, 0.5f, 0, 1.0f, 1.0f};   // beyond the count
    scene.itemCount = 4;
    SoftwareContext context;
    paintControl(*plotter, context);
    ASSERT_EQ(a.painted.size(), 1u);
    EXPECT_EQ(a.painted[0].rect.x, 10 + 50 - 20);
    EXPECT_EQ(a.painted[0].rect.y, 20 + 51.5f - 10);
    EXPECT_EQ(a.painted[0].rect.w, 40);
    EXPECT_EQ(a.painted[0].rect.h, 20);
    EXPECT_EQ(a.painted[0].alpha, 0.75f);
    ASSERT_EQ(b.painted.size(), 1u);
    EXPECT_EQ(b.painted[0].rect.x, 10 - 4);
    EXPECT_EQ(b.painted[0].rect.y, 20 + 103 - 4);
    // A count beyond 16 draws the 16 items there are (5 to 15 name the empty slot 1).
    for (int i = 5; i < 16; ++i) scene.items[i] = {0.5f, 0.5f, 1, 1.0f, 1.0f};
    scene.itemCount = 1u << 30;
    a.painted.clear();
    paintControl(*plotter, context);
    EXPECT_EQ(a.painted.size(), 2u);
    plotter->setGraphic(nullptr, 0);
    plotter->setGraphic(nullptr, 2);
}

TEST(GraphicsPlotter, RedrawsOnlyWhenTheSceneChangedAndClearsTheByte) {
    GraphEditor editor;
    auto* plotter = editor.add<QV_View_GraphicsPlotter>({0, 0, 100, 103});
    editor.bind(plotter, 0, kScene);
    QV_SceneRecord& scene = editor.engine.scene();
    editor.host.invalidated.clear();
    plotter->timer();
    EXPECT_TRUE(editor.host.invalidated.empty());
    scene.changed = 1;
    plotter->timer();
    EXPECT_FALSE(editor.host.invalidated.empty());
    EXPECT_EQ(scene.changed, 0);
}

}  // namespace GraphicsPlotterTests

}  // namespace SceneGraphFixtures
