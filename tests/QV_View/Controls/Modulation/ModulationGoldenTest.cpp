// Golden images at scale 1 and 2 of the modulation views: an assigner's beam and target marker over the framed
// knob it is dragged onto; a knob with its companion's ring at depth 50; a matrix rack of three slot views cloned
// from a prototype pane with an active, an inactive and an empty layer; and a control link in its active state
// over its two knobs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Compound/QV_View_ControlLink.h"
#include "QV_View/Controls/Compound/QV_View_KnobModCompanion.h"
#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"
#include "QV_View/Controls/Compound/QV_View_ModMatrixRack.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/ControlGolden.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"
#include "tests/QV_View/Controls/Modulation/ModulationScene.h"

namespace ModulationGoldenTests {

namespace {

using KnobFixture::ValueShapeGraphic;

struct ModulationGoldenScene : ModulationScene::Editor {
    explicit ModulationGoldenScene(int matrixModules) : Editor(matrixModules) {}

    // The scene keeps the graphic and gives out a plain pointer. Each one is allocated separately,
    // so the pointer stays valid when the vector grows.
    ValueShapeGraphic* graphic(ValueShapeGraphic::Shape shape, uint32_t rgba) {
        graphics.push_back(std::make_unique<ValueShapeGraphic>("g", shape, rgba));
        return graphics.back().get();
    }
    QV_View_Knob* knob(const QV_Rect& bounds, int parameterId, const char* name = nullptr,
                       QV_ViewControl* parent = nullptr) {
        auto* made = place<QV_View_Knob>(bounds, parent, name);
        made->setGraphic(graphic(ValueShapeGraphic::Disc, 0x5A6A7AFFu), QV_View_Knob::kBackground);
        made->setGraphic(graphic(ValueShapeGraphic::Bar, 0x40C0F0FFu), QV_View_Knob::kForeground);
        // A negative id leaves the knob unbound, for a caller that connects a parameter of its own
        // afterwards.
        if (parameterId >= 0) made->connectParameterPort(0, parameter(parameterId));
        return made;
    }
    // The root's visible controls with their children and overlays, out of edit mode, then the extra drawing.
    void expectGolden(const char* name, int width, int height,
                      const std::function<void(QV_Context*)>& overlay = nullptr) {
        // Done here as well, so that no picture shows edit mode even if a test did not leave it.
        root->setEditMode(false);
        const QV_Rect area{0, 0, float(width), float(height)};
        expectPaintedGolden("modulation", name, area, [&](QV_Context* context) {
            if (QV_ViewControl* first = root->getFirstChildControl()) first->paintInRect(context, area, true, true, true);
            // Runs after the controls have been painted, so what it draws lies on top of them.
            if (overlay) overlay(context);
            // The font belongs to the scene, so the context is not left pointing at it when the
            // painting ends.
            context->setFont(nullptr);
        });
    }

    QV_Font font{"DejaVuSans", kDejaVuSansPath};
    std::vector<std::unique_ptr<ValueShapeGraphic>> graphics;
};

// Sets the colours by index: 0 background, 1 text, 3 beam and 4 its highlight. The assigner keeps
// a pointer to the scene's font, not a font of its own.
void styleAssigner(ModulationGoldenScene& scene, QV_View_ModAssigner* assigner) {
    assigner->setColour(scene.colour("AssignerBack", 0x34495EFFu), 0);
    assigner->setColour(scene.colour("AssignerText", 0xE8ECF2FFu), 1);
    assigner->setColour(scene.colour("Beam", 0xF08020FFu), 3);
    assigner->setColour(scene.colour("BeamHi", 0xFFF0C0FFu), 4);
    assigner->setFont(&scene.font);
    assigner->setFontSize(9.0f);
}

}  // namespace

TEST(ModulationGolden, AssignerBeamAndMarkerOverAFramedTarget) {
    ModulationGoldenScene scene(6);
    QV_View_Knob* target = scene.knob({120, 40, 40, 40}, scene.engine.cut);
    scene.engineValue(scene.engine.cut, 60);
    auto* assigner = scene.place<QV_View_ModAssigner>({8, 8, 64, 12});
    assigner->setProperty("ModSource", 0, "LFO1");
    styleAssigner(scene, assigner);
    scene.root->setEditMode(false);
    // (40, 14) is the centre of the assigner: 8 + 64 / 2 and 8 + 12 / 2. The drag then goes to
    // (140, 60), the centre of the 40 by 40 knob.
    ASSERT_TRUE(assigner->mouseDown({40, 14}, 0));
    assigner->mouseDrag({140, 60}, 0);
    // Stops before the picture if the knob was not recognised, as the image would then lack its
    // marker for a reason that is hard to see.
    ASSERT_EQ(assigner->dropTarget, target);
    // Painted while the button is still down, because the beam belongs to a drag in progress.
    scene.expectGolden("assigner-beam", 180, 96, [&](QV_Context* context) { assigner->drawAsOverlay(context); });
    // Ends the drag back on the assigner's own corner, so no routing is made.
    assigner->mouseUp({8, 8}, 0);
}

TEST(ModulationGolden, KnobWithItsCompanionRingAtDepthFifty) {
    ModulationGoldenScene scene(1);
    QV_View_Knob* target = scene.knob({8, 8, 48, 48}, scene.engine.cut, "CutKnob");
    scene.engineValue(scene.engine.cut, 40);
    auto* companion = scene.place<QV_View_KnobModCompanion::Control>({64, 18, 109, 28});
    companion->setColour(scene.colour("Ring", 0xF2C14EFFu), 0);
    companion->setColour(scene.colour("RingHighlight", 0xFFFFFFFFu), 1);
    // Finds the knob by its name, which is why the knob is placed and named before the companion.
    companion->setProperty("TargetKnob", 1, "CutKnob");
    ASSERT_EQ(companion->targetKnob, target);
    scene.engineValue(scene.engine.cutSource, 1);
    scene.engineValue(scene.engine.cutDepth, 25);  // three quarters of -50..50
    companion->installDrawProc();
    // The companion paints its ring through a procedure hung on the knob, and exactly one must be
    // there or the picture would not show what it is meant to.
    ASSERT_EQ(target->getNumDrawProcedures(), 1u);
    scene.expectGolden("companion-ring", 180, 64);
    // The ring uses a scale of -100 to 100: 25 lies at 75 / 100 of the parameter's range, and 0.75
    // * 200 - 100 = 50.
    EXPECT_FLOAT_EQ(companion->ring.depth, 50.0f);
}

TEST(ModulationGolden, MatrixRackOfThreeLayeredSlotViews) {
    ModulationGoldenScene scene(3);
    // The prototype, below the picture: layer 0 an active slot, 1 the empty slot offered for a new assignment, 2 an
    // inactive slot.
    auto* prototype = scene.place<QV_View_Pane>({0, 200, 160, 28});
    prototype->setName("SlotPane");
    // The order gives each layer its bit: "on" is 0x1, "new" is 0x2 and "off" is 0x4. The masks
    // used below depend on it.
    for (const char* layer : {"on", "new", "off"}) prototype->createLayer(layer);
    prototype->setColour(scene.colour("SlotBack", 0x2C3440FFu), 0);
    prototype->setColour(scene.colour("SlotBorder", 0x5A6270FFu), 1);
    auto* index = new QV_View_Label(scene.host.get(), {4, 8, 20, 12});
    index->setName("SlotIndexLabel");
    index->setFont(&scene.font);
    index->setFontSize(9.0f);
    index->setColour(scene.colour("IndexText", 0xE8ECF2FFu), 1);
    // 0x7 covers all three layers, so the index is visible whatever state the slot is in.
    prototype->addControl(index, 0x7, true);
    QV_View_Knob* depth = scene.knob({40, 2, 24, 24}, -1, "DepthKnob", prototype);
    // 0x5 is "on" plus "off": a slot with a routing shows its depth whether or not it is active,
    // and the empty one does not.
    depth->setLayerMask(0x5);
    depth->connectParameterPort(0, scene.engine.matrixParameter(1, "Depth1"));
    auto* offered = new QV_View_Label(scene.host.get(), {40, 8, 100, 12});
    offered->setName("NewHint");
    offered->setFont(&scene.font);
    offered->setFontSize(9.0f);
    offered->setColour(scene.colour("HintText", 0x8FA3BFFFu), 1);
    offered->setText("new routing");
    prototype->addControl(offered, 0x2, true);
    auto* off = new QV_View_Label(scene.host.get(), {112, 8, 40, 12});
    off->setName("OffHint");
    off->setColour(scene.colour("OffText", 0xE05A47FFu), 1);
    off->setText("off");
    prototype->addControl(off, 0x4, true);

    // Module 1 is routed and active, module 2 is routed but switched off, and module 3 is left
    // unused, which gives one slot view for each layer.
    scene.engine.route(1, 1, scene.engine.cut, 60);
    scene.engine.route(2, 2, scene.engine.targets[0], -30);
    scene.engine.matrixValue(2, "Active") = 0;
    auto* rack = scene.place<QV_View_ModMatrixRack::Control>({8, 8, 170, 100});
    rack->direction = QV_View_StackedRack::kVertical;
    // Three slots of 28, two gaps of 4 and margins of 4 at both ends make 84 + 8 + 8 = 100, just
    // the height of the rack.
    rack->marginLeft = rack->marginRight = rack->marginTop = rack->marginBottom = 4;
    rack->subviewSpacing = 4;
    rack->setProperty("SlotPrototype", 1, "SlotPane");
    // Sent by hand once the prototype, the spacing and the routings are in place, as the slot
    // views are built from them.
    rack->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    ASSERT_EQ(rack->collectSlotNames(), (std::vector<std::string>{"MM1", "MM2", "MM3"}));
    // Clones keep their prototype's bindings and colours; the test font is given to their labels here.
    for (const char* name :
         {"MM1 SlotIndexLabel", "MM2 SlotIndexLabel", "MM3 SlotIndexLabel", "MM2 OffHint", "MM3 NewHint"})
        if (auto* label = dynamic_cast<QV_View_Label*>(QV_GuiObject::findObjectByName(rack, name)))
            label->setFont(&scene.font);
    // The slot views slide in; the picture shows where they land.
    scene.host->getAnimationManager()->finishAll();
    // 186 by 116 is the rack's 170 by 100 with a border of 8 all round. The prototype at y = 200
    // falls outside.
    scene.expectGolden("matrix-rack", 186, 116);
}

TEST(ModulationGolden, ControlLinkActiveOverItsKnobs) {
    ModulationGoldenScene scene(1);
    scene.knob({4, 4, 48, 48}, scene.engine.cut, "Knob1");
    scene.knob({64, 4, 48, 48}, scene.engine.targets[0], "Knob2");
    scene.engineValue(scene.engine.cut, 30);
    scene.engineValue(scene.engine.targets[0], 70);
    // Spans x 44 to 72 and so overlaps each knob by 8: the first ends at 52 and the second starts
    // at 64.
    auto* link = scene.place<QV_View_ControlLink>({44, 14, 28, 28});
    link->setGraphic(scene.graphic(ValueShapeGraphic::Square, 0x262B33FFu), 0);
    link->setGraphic(scene.graphic(ValueShapeGraphic::Disc, 0xF2C14EFFu), 1);
    link->setProperty("linkedControl1", 1, "Knob1");
    link->setProperty("linkedControl2", 1, "Knob2");
    scene.root->setEditMode(false);
    // (58, 28) is the centre of the link. Pressing and releasing there switches it to its active
    // state.
    link->mouseDown({58, 28}, 0);
    link->mouseUp({58, 28}, 0);
    // The active state runs on a countdown, so this makes sure it has not run out before the
    // picture is taken.
    ASSERT_GT(link->activeCountdown, 0);
    scene.expectGolden("control-link-active", 116, 56);
}

}  // namespace ModulationGoldenTests
