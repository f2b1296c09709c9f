// Golden image of the tree graph at scale 1 and 2: eyes shown and hidden, type icons, miniatures, a selected and
// a marked row, a display text over a small name and a "> 3" marker.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/EditTools/QV_View_TreeGraph.h"
#include "QV_View/Fonts/QV_Font.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace TreeGraphGoldenTests {

namespace {

// An icon as a skin would name it: a filled square of a fixed size.
class TreeRowIcon : public QV_Graphic {
public:
    // The size is what the icon reports to a layout; painting goes by the rectangle it is given.
    TreeRowIcon(const char* name, float size, uint32_t rgba) : size_(size), rgba_(rgba) { setName(name); }
    float getWidth() const override { return size_; }
    float getHeight() const override { return size_; }
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float) override {
        context->setColour(rgba_);
        // Leaves 3 px free on each side, so a 20 px rectangle gets a square of 14.
        context->fillRect({rect->x + 3, rect->y + 3, rect->w - 6, rect->h - 6});
    }

private:
    float size_;
    uint32_t rgba_;
};

// Answers graphic lookups from its own map instead of a skin. The map owns the icons, and a name
// that is not in it gives null.
class IconViewMan : public MenuPicking::PickingViewMan {
public:
    using PickingViewMan::PickingViewMan;
    QV_Graphic* findGraphic(const char* name) override {
        auto found = icons.find(name);
        return found == icons.end() ? nullptr : found->second.get();
    }
    std::map<std::string, std::unique_ptr<QV_Graphic>> icons;
};

TEST(TreeGraphGolden, RowsOfAList) {
    TextControlFixtures::BasicTextEditor<MenuPicking::StateEngine, IconViewMan> editor;
    QV_Font font{"DejaVuSans", kDejaVuSansPath};
    for (const auto& [name, rgba] : {std::pair<const char*, uint32_t>{"eye", 0x3C8C5AFFu}, {"empty", 0x40444AFFu},
                                     {"GUI_ItemIcon", 0x4A7AC8FFu}})
        editor.host.icons[name] = std::make_unique<TreeRowIcon>(name, 20, rgba);
    // A header of 24, four rows of 40 and one more pixel, 185 in all, because a row is drawn only
    // when it fits above the last pixel row. The bitmap below has the same height.
    auto* graph = editor.make<QV_View_TreeGraph>("TreeGraph", {0, 0, 240, 24 + 4 * 40 + 1});
    graph->setColourByName(editor.colour("BackGround", 0x20242CFFu), "BackGround");
    graph->setColourByName(editor.colour("Border", 0x5A626CFFu), "Border");
    graph->setColourByName(editor.colour("Text", 0xC8CCD0FFu), "Text");
    graph->setColourByName(editor.colour("Cell back", 0x30363EFFu), "Cell back");
    graph->setColourByName(editor.colour("Cell selected", 0x6A4A20FFu), "Cell selected");
    QV_ViewControl* list = editor.make<QV_ViewControl>("Button On-Off", {0, 0, 200, 100});
    // Four different places inside the 200 x 100 list, so that each row's miniature looks
    // different.
    const QV_Rect places[] = {{10, 10, 60, 20}, {120, 40, 40, 40}, {0, 70, 200, 30}, {150, 0, 50, 50}};
    const char* names[] = {"Selected", "Marked", "Hidden", "Group"};
    QV_ViewControl* rows[4] = {};
    for (int i = 0; i < 4; ++i) {
        rows[i] = editor.make<QV_ViewControl>("Button On-Off", places[i], list);
        rows[i]->setName(names[i]);
    }
    // The flag is added to those the control already has, as in the rows below, so nothing else
    // about the row changes.
    rows[0]->setEditFlags(rows[0]->getEditFlags() | QV_View_TreeGraph::kSelectedFlag);
    rows[1]->setEditFlags(rows[1]->getEditFlags() | 0x4000);
    // The label has to exist before it can take the text. With it the row shows Cutoff above the
    // small name Marked.
    rows[1]->createLabel(0x1100);
    rows[1]->setLabelText("Cutoff");
    rows[2]->setEditFlags(rows[2]->getEditFlags() | QV_View_TreeGraph::kHiddenFlag);
    // Three children inside the last row produce its "> 3" marker.
    for (int i = 0; i < 3; ++i) editor.make<QV_ViewControl>("Button On-Off", {160, float(10 * i), 8, 8}, rows[3]);
    graph->setRootNode(list);
    // The same graph is drawn at both scales without being rebuilt, so drawing must not change
    // what the next pass shows.
    for (int scale : {1, 2}) {
        QV_CG_Context bitmap(240 * scale, 185 * scale);
        bitmap.setScale(float(scale), float(240 * scale), float(185 * scale));
        bitmap.setFont(&font);
        graph->draw(&bitmap);
        bitmap.setFont(nullptr);
        EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "edit-tools", "tree-graph", scale)) << scale;
    }
}

}  // namespace

}  // namespace TreeGraphGoldenTests
