// Pictures of the edit mode's tools at GUI scale 1 and 2: the root's edit background with its grid, value fields
// showing an int, a hue strip, an alpha bar and a number attribute, the cursor editor's detail view with its
// hotspot and its list with a selected row and the scroll bar, and the composite view with its zoom text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/EditTools/QV_CompositeView.h"
#include "QV_View/EditTools/QV_Edit_Cursors.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "QV_View/Fonts/QV_Font.h"
#include "QV_View/Input/QV_Cursor.h"
#include "QV_View/ViewMan/QV_RootView.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"
#include "tests/QV_View/EditTools/LabGraphic.h"

namespace EditToolsGoldenTests {

namespace {

// The largest scenes reach x 136 and y 132 from a start at {4, 4}, which leaves a margin of 4 on
// each side. Drawing outside a view's bounds therefore shows up in the picture.
constexpr QV_Rect kEditToolsPicture{0, 0, 140, 136};

// One scene with its own editor. A builder creates the views and stores the drawing in draw, which
// runs only after the builder has returned, so whatever it captures has to live as long as the
// scene.
struct ToolScene : MenuPicking::PickingEditor {
    ToolScene() : PickingEditor({0, 0, 400, 300}) {}
    // Slot k of the control takes the k-th colour.
    void paint(QV_ViewControl* control, const std::vector<uint32_t>& rgba) {
        for (size_t k = 0; k < rgba.size(); ++k)
            control->setColour(colour(("slot" + std::to_string(k)).c_str(), rgba[k]), int(k));
    }
    std::function<void(QV_Context*)> draw;
    // Members are destroyed before the base class, so the views kept here go while the host they
    // point to still exists.
    std::vector<std::unique_ptr<QV_ViewControl>> kept;
    std::vector<std::unique_ptr<QV_CG_Graphic>> graphics;
};

void rootWithGrid(ToolScene& scene) {
    auto* root = new QV_RootView(&scene.host, {4, 4, 132, 128});
    // This root is made with new beside the editor's own one, so the scene takes ownership of it.
    scene.kept.emplace_back(root);
    root->setEditMode(true);
    root->receiveMessage(nullptr, QV_ControlMessage::kToggleGrid, 0, nullptr);
    // A failed assertion leaves only this builder, not the test. Then draw stays empty, and the
    // check for it in the test stops the run.
    ASSERT_TRUE(root->isGridVisible());
    scene.draw = [root](QV_Context* context) {
        // The overlay is a separate pass and has to come second to lie over the view.
        root->draw(context);
        root->drawOverlay(context);
    };
}

// The bound int and float are static because the fields keep their addresses and are drawn after
// this function has returned.
void fieldsInFourModes(ToolScene& scene) {
    static int32_t count = 7;
    static float level = 0.5f;
    std::vector<QV_View_EditMenus*> fields;
    for (int k = 0; k < 4; ++k) {
        // Fields 14 high at a distance of 18 leave gaps of 4; their tops are at 4, 22, 40 and 58.
        auto* field = scene.make<QV_View_EditMenus>("EditMenus", {4, 4 + 18.0f * float(k), 96, 14});
        ASSERT_NE(field, nullptr);
        scene.paint(field, {0xE8E8E0FFu, 0x404040FFu});
        fields.push_back(field);
    }
    // Hue 180 puts the strip's marker at the middle; half alpha fills half the alpha bar.
    QV_Colour* edited = scene.colour("edited", 0x20D0D080u);
    // Green and blue are equal and above red, which gives the hue 180. It has to be computed here,
    // before the hue field is bound to the colour.
    edited->updateHSV();
    scene.colour("green", 0x00A000FFu);
    scene.colour("trans black", 0x00000080u);
    fields[0]->bindInt(scene.root, nullptr, &count, nullptr, 0, 0, 16);
    fields[1]->bindColourComponent(scene.root, edited, 5);
    // Component 3 is the alpha, while component 5 in the line above is the hue.
    fields[2]->bindColourComponent(scene.root, edited, 3);
    fields[3]->bindAttribute(scene.root, QV_View_Property::floatValue("Level", &level, 0, 1, 0, 0.01f));
    scene.draw = [fields](QV_Context* context) {
        for (QV_View_EditMenus* field : fields) field->draw(context);
    };
}

void cursorDetailWithHotspot(ToolScene& scene) {
    auto* detail = scene.make<QV_Edit_Cursors::DetailView>("CursorsDetailView", {4, 4, 132, 128});
    ASSERT_NE(detail, nullptr);
    scene.paint(detail, {0xF0F0F0FFu, 0x303030FFu, 0x000000FFu, 0xC0C0C0FFu, 0x8090A0FFu, 0xFFFF00FFu, 0xFF0000FFu});
    // The cursor gets only a plain pointer to the picture, so the scene owns it until after the
    // drawing.
    scene.graphics.emplace_back(labGraphic("arrow"));
    scene.host.addCursor(QV_Cursor("Pointer", scene.graphics.back().get(), {5, 3}, {}, false));
    // The cursor passed to addCursor is a temporary and gone by now; the view is given the one the
    // host holds under that name.
    detail->setCursor("Pointer", scene.host.getCursor("Pointer"));
    scene.draw = [detail](QV_Context* context) { detail->draw(context); };
}

void cursorListWithSelection(ToolScene& scene) {
    auto* list = scene.make<QV_Edit_Cursors::ListView>("CursorsListView", {4, 4, 132, 100});
    ASSERT_NE(list, nullptr);
    scene.paint(list, {0xF8F8F8FFu, 0x3060C0FFu, 0xA0A0A0FFu, 0x103080FFu, 0x202020FFu, 0xFFFFFFFFu, 0xD0D0D0FFu,
                       0x90A0C0FFu, 0xE0E0E0FFu, 0x5070B0FFu, 0xC8C8C8FFu, 0x606060FFu});
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("cursor" + std::to_string(i));
    list->setNames(names);
    list->setOffset(20);
    // The list is scrolled by 20 first, so a press near its top selects the second name, not the
    // first. The assertion below fixes this before a picture is compared.
    list->mouseDown({20, 6}, 0);
    ASSERT_EQ(list->getSelectedName(), "cursor1");
    scene.draw = [list](QV_Context* context) { list->draw(context); };
}

void compositeWithZoomText(ToolScene& scene) {
    auto* view = scene.make<QV_CompositeView>("CompositeView", {4, 4, 128, 128});
    ASSERT_NE(view, nullptr);
    QV_CG_Graphic* graphic = labGraphic("lab");
    scene.host.addGraphic(graphic);
    view->selectGraphic(graphic);
    for (int i = 0; i < 8; ++i) view->mouseWheel({60, 60}, 0, 1, 0, 0);
    const float grey = 0.25f;
    // The value travels as an untyped pointer to a local variable, so the view has to read it
    // during the call; by the time the scene is drawn the variable is gone.
    view->listenerValueChanged(QV_CompositeView::kBackground, const_cast<float*>(&grey), nullptr);
    scene.draw = [view](QV_Context* context) { view->draw(context); };
}

}  // namespace

TEST(EditToolsGolden, RootFieldsCursorViewsAndCompositeAtBothScales) {
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    const struct {
        const char* name;
        std::function<void(ToolScene&)> build;
    } cases[] = {{"root-grid", rootWithGrid},
                 {"fields", fieldsInFourModes},
                 {"cursor-detail", cursorDetailWithHotspot},
                 {"cursor-list", cursorListWithSelection},
                 {"composite-zoom", compositeWithZoomText}};
    for (const auto& c : cases)
        for (int scale : {1, 2}) {
            // A new scene for each case and scale keeps scrolling, zoom and selection of one
            // picture out of the next.
            ToolScene scene;
            // Set before the builder runs, so the views are created at the scale they are drawn
            // in.
            scene.host.setGUIScale(float(scale));
            c.build(scene);
            ASSERT_TRUE(scene.draw) << c.name;
            // Only the bitmap grows: 140 x 136 at scale 1 and 280 x 272 at scale 2. The scenes
            // keep their coordinates, because the context does the scaling.
            const int w = int(kEditToolsPicture.w) * scale, h = int(kEditToolsPicture.h) * scale;
            QV_CG_Context screen(w, h);
            screen.setScale(float(scale), float(w), float(h));
            screen.setFont(&font);
            screen.setTextAntialiasing(true);
            screen.setColour(0x101010FFu);
            // Fills the whole picture first, so the margins and everything a view leaves unpainted
            // have a known colour.
            screen.fillRect(kEditToolsPicture);
            scene.draw(&screen);
            EXPECT_TRUE(GoldenImage::matchesReference(screen, "edit-tools", c.name, scale)) << c.name << " @" << scale;
        }
}

}  // namespace EditToolsGoldenTests
