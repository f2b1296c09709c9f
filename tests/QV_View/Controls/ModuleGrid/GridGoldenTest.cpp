// Golden images at scale 1 and 2 of the still grid: a 4 x 4 grid with active, inactive, selected, parked and empty
// cells, pins, straight, curved and side-chain connections and a split number label, drawn with module graphics;
// the same grid as an effect fed from its input row; a theme without module graphics, where cells fall back
// to fills and frames; and the open module selector of that grid, whose buttons the grid draws.
#include <gtest/gtest.h>

#include <string>

#include "QV_View/Controls/Containers/QV_View_ScrollView.h"
#include "QV_View/Controls/ModuleGrid/QV_View_ModuleSelector.h"
#include "QV_View/Controls/Panes/QV_View_Header.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/ModuleGrid/GridFixtures.h"

namespace GridGoldenTests {

using namespace GridFixtures;

namespace {

// A module graphic: a flat face with a one-point rim.
class FaceGraphic : public QV_Graphic {
public:
    FaceGraphic(uint32_t face, uint32_t rim) : face_(face), rim_(rim) {}
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float) override {
        context->setColour(face_);
        context->fillRect(*rect);
        context->setColour(rim_);
        context->strokeRect(*rect, 1.0f);
    }

private:
    uint32_t face_;
    uint32_t rim_;
};

enum class GridTheme { kGraphics, kColoursOnly };

struct StillGrid : GridScene {
    explicit StillGrid(GridTheme theme) {
        for (const char* name : {"OSC1", "OSC2", "OSC3", "FLT1", "MIX1", "FLT3", "CMP1", "AMP1", "DLY1", "Env", "LFO1"})
            editor.engine.addModule(name);
        grid->setBounds({0, 0, 196, 128});
        useEditGeometry(*grid);
        grid->pinHeight = 4;
        grid->pinDistance = 10;
        grid->setFont(&font);
        grid->setFontSize(9.0f);
        grid->numberFontSize = 8;
        grid->numberWidth = 8;
        const struct {
            int slot;
            uint32_t rgba;
        } colours[] = {{0, 0x1B1E24FFu},  {1, 0x5A6270FFu},  {3, 0x8FA3BFFFu},  {4, 0xE8ECF2FFu},  {5, 0x34495EFFu},
                       {6, 0x9AB0CCFFu},  {7, 0xF2C14EFFu},  {8, 0x3E7CB1FFu},  {9, 0xFFFFFFFFu},  {10, 0x7A8290FFu},
                       {11, 0x262B33FFu}, {12, 0xE05A47FFu}, {14, 0xF2C14EFFu}, {15, 0x1B1E24FFu}, {17, 0x4CAF50FFu},
                       {18, 0x29B6F6FFu}, {19, 0xAB47BCFFu}, {20, 0xFFA726FFu}};
        for (const auto& c : colours) grid->setColour(editor.colour(("grid" + std::to_string(c.slot)).c_str(), c.rgba), c.slot);
        if (theme == GridTheme::kGraphics) {
            const struct {
                int slot;
                FaceGraphic* graphic;
            } graphics[] = {{1, &active}, {2, &selected}, {3, &off}, {5, &empty}, {7, &pinIn}, {8, &pinOut}};
            for (const auto& g : graphics) grid->setGraphic(g.graphic, g.slot);
        }

        GridStructure record = makeRecord(4, 4);
        putCell(record, 0, 0, "OSC1", QV_Grid_Active | QV_Grid_NoInput | QV_Grid_NumberLabel);
        putCell(record, 0, 1, "OSC2", QV_Grid_Active | QV_Grid_NoInput);
        putCell(record, 0, 2, "OSC3", QV_Grid_NoInput);
        putCell(record, 1, 0, "FLT1", QV_Grid_Active | 0x100);
        putCell(record, 1, 1, "MIX1", QV_Grid_Active | QV_Grid_TwoInputs | 0x200 | 0x4000);
        putCell(record, 1, 3, "CMP1", QV_Grid_Active | QV_Grid_SideChain | 0x800);
        putCell(record, 2, 0, "AMP1", QV_Grid_Active | 0x100);
        putCell(record, 2, 1, "DLY1", 0x200);
        putCell(record, 2, 2, "FLT3", QV_Grid_Hidden | 0x400);
        putCell(record, 3, 0, "Env", QV_Grid_Active | 0x100);
        // Parked below the rows in use: kept in the record, not drawn.
        putCell(record, 5, 0, "LFO1", QV_Grid_Active);
        apply(record);
        grid->selection = {"AMP1", "DLY1"};
    }
    void render(int scale, const char* name) {
        const QV_Rect& b = grid->getBounds();
        QV_CG_Context context(int(b.w) * scale, int(b.h) * scale);
        context.setScale(float(scale), b.w * float(scale), b.h * float(scale));
        grid->draw(&context);
        context.setFont(nullptr);
        EXPECT_TRUE(GoldenImage::matchesReference(context, "controls", name, scale)) << scale;
    }

    QV_Font font{"DejaVuSans", kDejaVuSansPath};
    FaceGraphic active{0x34495EFFu, 0x9AB0CCFFu}, selected{0x3E7CB1FFu, 0xFFFFFFFFu}, off{0x262B33FFu, 0x5A6270FFu},
        empty{0x1B1E24FFu, 0x2E333BFFu}, pinIn{0x8FA3BFFFu, 0x8FA3BFFFu}, pinOut{0xE8ECF2FFu, 0xE8ECF2FFu};
};

}  // namespace

TEST(GridGolden, StillGridWithGraphicsEffectAndColourFallbacks) {
    const struct {
        GridTheme theme;
        bool effect;
        const char* name;
    } cases[] = {
        {GridTheme::kGraphics, false, "grid-still"},
        {GridTheme::kGraphics, true, "grid-still-effect"},
        {GridTheme::kColoursOnly, false, "grid-still-fallbacks"},
    };
    for (const auto& c : cases)
        for (int scale : {1, 2}) {
            StillGrid scene(c.theme);
            scene.grid->isEffect = c.effect;
            scene.render(scale, c.name);
        }
}

// The selector's modules come in three groups; those in use show as taken cells, parked ones as modules.
TEST(GridGolden, OpenModuleSelectorWithButtonsDrawnByTheGrid) {
    constexpr int32_t kCurrentId = 910, kGroupsId = 911, kDefaultId = 912;
    for (int scale : {1, 2}) {
        StillGrid scene(GridTheme::kGraphics);
        GridEditor& editor = scene.editor;
        // OSC1..OSC3 in "Osc", the effects in "Fx", "Env" and "LFO1" in none.
        editor.engine.groups = {0, 0, 0, 1, 1, 1, 1, 1, 1, -1, -1};
        editor.engine.add("Engine", parameter(kCurrentId, "Grid", "Grid", 0x504, 0, 780));
        editor.engine.addText("Engine", kGroupsId, "Groups", 64, "Osc,Fx");
        editor.engine.add("Engine", parameter(kDefaultId, "DefGrid", "DefGrid", 0x504, 0, 780));
        const QV_Rect area{0, 0, 196, 150};
        QV_CG_Context context(int(area.w) * scale, int(area.h) * scale);
        context.setScale(float(scale), area.w * float(scale), area.h * float(scale));

        auto* scroll = editor.make<QV_View_ScrollView>("ScrollView", area);
        auto* selector = editor.make<QV_View_ModuleSelector>("ModuleSelector", area, scroll);
        ASSERT_NE(selector, nullptr);
        selector->setName("Selector");
        const struct {
            int slot;
            uint32_t rgba;
        } colours[] = {{0, 0x15181DFFu}, {2, 0x262B33FFu}, {3, 0xE8ECF2FFu}, {5, 0x5A6270FFu}};
        for (const auto& c : colours)
            selector->setColour(editor.colour(("selector" + std::to_string(c.slot)).c_str(), c.rgba), c.slot);
        selector->connectParameterPort(0, &editor.engine.parameters[kCurrentId]);
        selector->connectParameterPort(1, &editor.engine.parameters[kGroupsId]);
        selector->connectParameterPort(2, &editor.engine.parameters[kDefaultId]);
        scene.grid->setProperty("clientModuleSelector", 1, "Selector");
        ASSERT_EQ(selector->getDelegate(), scene.grid);
        GridStructure offered = makeRecord(4, 16);
        const char* names[] = {"OSC1", "OSC2", "OSC3", "FLT1", "MIX1", "FLT3", "CMP1", "AMP1", "DLY1", "Env", "LFO1"};
        for (int i = 0; i < 11; ++i) putCell(offered, i, 0, names[i], QV_Grid_Hidden);
        selector->setParameterValue(2, &offered);
        selector->setParameterValue(0, &scene.grid->structure);
        // Built later, once the editor has a drawing context: every button then has the selector's width.
        selector->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
        editor.host.context = &context;
        selector->layoutPass();
        selector->displayState = QV_View_ModuleSelector::kOpen;
        selector->showAnimated();
        scene.advance(250);
        ASSERT_EQ(selector->categories.size(), 3u);
        // The headers show their titles in the test font; the buttons' labels are the grid's.
        for (const auto& category : selector->categories)
            if (category.header) category.header->setFont(&scene.font);

        scroll->paintInRect(&context, area, true, true, false);
        context.setFont(nullptr);
        EXPECT_TRUE(GoldenImage::matchesReference(context, "controls", "grid-module-selector", scale)) << scale;
        editor.host.context = nullptr;
    }
}

}  // namespace GridGoldenTests
