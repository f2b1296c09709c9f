// Golden images at scale 1 and 2 of grids while a module is dragged: a one-column grid making room where the
// module would land, and a 2 x 2 grid with the hover frame over the drop cell; both with the floating image. And a
// groups rack with a lit group, an unlit one and the temporary entry.
#include <gtest/gtest.h>

#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/ModuleGrid/QV_View_Groups.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/Controls/ModuleGrid/GridFixtures.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace GridEditGoldenTests {

using namespace GridFixtures;

namespace {

// A grid with its colours and engine modules in place, ready for a record and a drag. The modules
// are added before a test applies a record that names them.
struct DragScene : GridScene {
    explicit DragScene(const QV_Rect& bounds) {
        for (const char* name : {"OSC1", "OSC2", "FLT1", "AMP1", "DLY1"}) editor.engine.addModule(name);
        grid->setBounds(bounds);
        useEditGeometry(*grid);
        grid->pinHeight = 6;
        grid->pinDistance = 10;
        const struct {
            int slot;
            uint32_t rgba;
        } colours[] = {{0, 0x1B1E24FFu}, {1, 0x5A6270FFu}, {3, 0x8FA3BFFFu},  {4, 0xE8ECF2FFu},
                       {5, 0x34495EFFu}, {6, 0x9AB0CCFFu}, {7, 0xF2C14EFFu},  {8, 0x3E7CB1FFu},
                       {9, 0xFFFFFFFFu}, {10, 0x7A8290FFu}, {11, 0x262B33FFu}};
        for (const auto& c : colours) grid->setColour(editor.colour(("grid" + std::to_string(c.slot)).c_str(), c.rgba), c.slot);
    }
    // Taken from the grid's own cell rectangle, so that presses and drags still hit the intended
    // cell when the geometry changes.
    vecT<float> centre(int row, int column) const {
        const QV_Rect rect = grid->cellRect({row, column});
        return {rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
    }
    // Draws the grid in its present state, in the middle of a drag if one is under way. The
    // context's size and scale grow together: bounds of 60 x 140 give 120 x 280 pixels at scale 2.
    void render(int scale, const char* name) {
        const QV_Rect& b = grid->getBounds();
        SoftwareContext context;
        context.setScale(float(scale), b.w * float(scale), b.h * float(scale));
        context.setSize(int(b.w) * scale, int(b.h) * scale);
        grid->draw(&context);
        // An expectation and not an assertion, so a mismatch at scale 1 still lets scale 2 be
        // compared.
        EXPECT_TRUE(GoldenImage::matchesReference(context, "controls", name, scale)) << scale;
    }
};

}  // namespace

// Each scale builds its own scene, so that the second picture does not start from a drag left over
// from the first. The button is not released, since the picture is of the drag itself.
TEST(GridEditGolden, OneColumnDragMakesRoom) {
    for (int scale : {1, 2}) {
        DragScene scene({0, 0, 60, 140});
        GridStructure record = makeRecord(1, 4);
        putCell(record, 0, 0, "OSC1", QV_Grid_Active | QV_Grid_NoInput);
        putCell(record, 1, 0, "FLT1", QV_Grid_Active | 0x100);
        putCell(record, 2, 0, "AMP1", QV_Grid_Active | 0x100);
        // Lacks the active flag, so the picture also holds an inactive module, below the row the
        // drag ends on.
        putCell(record, 3, 0, "DLY1", 0x100);
        scene.apply(record);
        scene.grid->mouseDown(scene.centre(0, 0), 0);
        scene.grid->mouseDrag(scene.centre(2, 0), 0);
        scene.render(scale, "grid-drag-one-column");
    }
}

TEST(GridEditGolden, DragShowsTheHoverFrame) {
    for (int scale : {1, 2}) {
        DragScene scene({0, 0, 120, 80});
        GridStructure record = makeRecord(2, 2);
        putCell(record, 0, 0, "OSC1", QV_Grid_Active | QV_Grid_NoInput);
        putCell(record, 0, 1, "OSC2", QV_Grid_Active | QV_Grid_NoInput);
        putCell(record, 1, 0, "FLT1", QV_Grid_Active | 0x100);
        scene.apply(record);
        scene.grid->mouseDown(scene.centre(0, 1), 0);
        // The drop cell (1, 1) is empty. The pointer stops 6 right of and 4 below its centre, so a
        // frame placed on the cell gives another picture than one centred on the pointer.
        scene.grid->mouseDrag({scene.centre(1, 1).x + 6, scene.centre(1, 1).y + 4}, 0);
        scene.render(scale, "grid-drag-hover");
    }
}

// Builds the rack by hand: per entry a view holding one button, both named after the entry. The
// three views are 24 high and take 72 of the rack's 120 before any gaps.
TEST(GridEditGolden, GroupsRackWithLitUnlitAndTemporaryEntries) {
    for (int scale : {1, 2}) {
        GridScene scene;
        auto* groups = scene.editor.make<QV_View_Groups::Control>("Groups", {0, 0, 80, 120});
        groups->direction = QV_View_StackedRack::kVertical;
        const uint32_t rackColours[] = {0x1B1E24FFu, 0x5A6270FFu, 0x707070FFu, 0xD0D0D0FFu};
        for (int i = 0; i < 4; ++i) groups->setColour(scene.editor.colour("rack", rackColours[i]), i);
        const uint32_t buttonColours[] = {0x34495EFFu, 0x9AB0CCFFu, 0xE8ECF2FFu, 0xF2C14EFFu, 0x1B1E24FFu};
        std::vector<QV_View_Button*> buttons;
        for (const char* name : {"Group1", "Group2", "GroupTmp"}) {
            auto* view = new TableControl(&scene.editor.host, {0, 0, 64, 24});
            view->setName((std::string(name) + " view").c_str());
            auto* button = new QV_View_Button(&scene.editor.host, {0, 0, 64, 24});
            button->setName((std::string(name) + " button").c_str());
            for (int i = 0; i < 5; ++i) button->setColour(scene.editor.colour("button", buttonColours[i]), i);
            view->addControl(button, QV_ViewControl::kAllLayers, false);
            groups->addControl(view, QV_ViewControl::kAllLayers, false);
            buttons.push_back(button);
        }
        // Comes after the loop, because the views and buttons have to be in the rack before they
        // can be connected.
        groups->connectSubViews();
        groups->groups[0] = {"Drums", {"OSC1", "FLT1"}};
        groups->groups[1] = {"Bass", {"OSC2", "FLT2"}};
        // The second selection mixes a module of each group and matches neither. The third goes
        // back to exactly the elements of "Drums", so the lit state in the picture follows from a
        // change of selection and not just from the first one.
        groups->updateToSelection({"OSC1", "FLT1"});
        groups->updateToSelection({"OSC1", "FLT2"});
        groups->updateToSelection({"OSC1", "FLT1"});
        // The selection of group 1 lights it; a temporary entry joins for the next multi-selection.
        groups->tmpGroup.elements = {"OSC3", "AMP1"};
        std::vector<std::string> items = groups->getItemNames();
        items.push_back("GroupTmp");
        groups->setRackItems(items, QV_View_StackedRack::Immediate);
        scene.advance(2000);
        // Asserted before drawing, so that a wrong lit state is reported as such and not only as a
        // differing picture.
        ASSERT_TRUE(buttons[0]->isOn());
        ASSERT_FALSE(buttons[1]->isOn());
        const QV_Rect& b = groups->getBounds();
        SoftwareContext context;
        context.setScale(float(scale), b.w * float(scale), b.h * float(scale));
        context.setSize(int(b.w) * scale, int(b.h) * scale);
        groups->draw(&context);
        // The buttons sit one level below the rack's members, so they are reached through each
        // member's chain of children and drawn on top of the rack.
        for (QV_ViewControl* member : groups->members)
            for (QV_ViewControl* child = member->getFirstChildControl(); child; child = child->getNextControl())
                child->draw(&context);
        EXPECT_TRUE(GoldenImage::matchesReference(context, "controls", "groups-rack", scale)) << scale;
    }
}

}  // namespace GridEditGoldenTests
