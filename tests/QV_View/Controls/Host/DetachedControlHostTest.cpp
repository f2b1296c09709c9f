// A control without an editor is answered by the one detached host that every such control shares: whatever the
// user does with it, it must not crash and shows the value the gesture gives, as it would in an editor.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Host/QV_DetachedControlHost.h"
#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Objects/QV_UndoObject.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceDoubles.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/Input/ControlFixtures.h"

namespace DetachedControlHostTests {

using namespace ControlFixtures;

namespace {

struct CountedUndo : QV_UndoObject {
    explicit CountedUndo(int& deleted) : deleted_(deleted) {}
    ~CountedUndo() override { ++deleted_; }
    int& deleted_;
};

// A 48 x 48 knob without an editor over a parameter record of 0 to 100 (its default 40).
struct DetachedKnob {
    DetachedKnob() {
        const int module = engine.addModule({"OSC1"}, "Oscillator 1");
        QV_ParameterInfo& record = engine.add(module, {"Cut"}, 1, 0, 100);
        record.defaultValue = 40;
        knob.setVisible(true, QV_ViewControl::kAllLayers, false);
        knob.connectParameterPort(QV_View_Knob::kValuePort, engine.getParameterInfo(record.ParamID, false));
    }
    // Holds the parameter record only: a knob without an editor has no way to it.
    ViewInterfaceFixture::TableInterface engine;
    QV_View_Knob knob{nullptr, {0, 0, 48, 48}};
};

}  // namespace

TEST(DetachedControlHost, AControlWithoutAnEditorIsAnsweredByTheOneSharedDetachedHost) {
    TableControl first(nullptr, {0, 0, 10, 10});
    TableControl second(nullptr, {0, 0, 10, 10});
    EXPECT_EQ(first.getHost(), nullptr);
    EXPECT_TRUE(first.controlHost().isDetached());
    EXPECT_EQ(&first.controlHost(), &second.controlHost());

    Editor editor;
    TableControl* held = editor.add({0, 0, 10, 10});
    EXPECT_EQ(&held->controlHost(), static_cast<QV_ControlHost*>(&editor.host));
    EXPECT_FALSE(held->controlHost().isDetached());
}

// Each gesture gives the knob the value it gives in an editor, and the knob draws it, while the detached host answers
// every question the gesture and the drawing ask of an editor as one that has nothing.
TEST(DetachedControlHost, AKnobWithoutAnEditorFollowsTheUser) {
    const struct {
        const char* what;
        float start;
        std::function<void(QV_View_Knob&)> gesture;
        float shown;
    } cases[] = {
        {"a drag 10 points up", 50,
         [](QV_View_Knob& k) {
             k.mouseDown({24, 100}, 0);
             k.mouseDrag({24, 90}, 0);
             k.mouseUp({24, 90}, 0);
         },
         55},
        {"a wheel gesture of two notches", 50,
         [](QV_View_Knob& k) {
             k.mouseWheelBegin();
             k.mouseWheel({24, 24}, 0, 1, 0, 0);
             k.mouseWheel({24, 24}, 0, 1, 0, 0);
         },
         52},
        {"a double click, back to the default", 20, [](QV_View_Knob& k) { k.doubleClick({24, 24}, 0); }, 40},
        {"a click with Option, back to the default", 20,
         [](QV_View_Knob& k) { k.mouseDown({24, 24}, QV_Keys::kOption); }, 40},
        {"a right click, whose menu no editor shows", 30,
         [](QV_View_Knob& k) {
             k.mouseDown({24, 24}, QV_Keys::kControl);
             k.mouseUp({24, 24}, QV_Keys::kControl);
         },
         30},
    };
    for (const auto& c : cases) {
        DetachedKnob bench;
        bench.knob.setParameterValue(QV_View_Knob::kValuePort, &c.start);
        c.gesture(bench.knob);
        SoftwareContext context;
        context.setScale(1, 48, 48);
        context.setSize(48, 48);
        bench.knob.draw(&context);
        EXPECT_NEAR(bench.knob.getValue(QV_View_Knob::kValuePort), c.shown, 1e-4f) << c.what;
    }
}

// What a control hands to an editor it does not have: a colour stays with the caller, an undo record goes.
TEST(DetachedControlHost, WhatIsHandedToNoEditorStaysWithTheCallerOrIsDeleted) {
    TableControl control(nullptr, {0, 0, 10, 10});
    QV_ControlHost& host = control.controlHost();

    auto* colour = new QV_Colour(nullptr, "kept");
    EXPECT_FALSE(host.drawingResources().adoptColour(colour));
    delete colour;

    int deleted = 0;
    host.undoSteps().addUndoObject(new CountedUndo(deleted));
    EXPECT_EQ(deleted, 1);

    QV_Menu::Menu model;
    EXPECT_FALSE(host.runMenuModel(&model));

    Editor editor;
    TableControl* held = editor.add({0, 0, 10, 10});
    EXPECT_TRUE(held->controlHost().drawingResources().adoptColour(new QV_Colour(&editor.host, "taken")));
    EXPECT_FALSE(held->controlHost().drawingResources().adoptColour(nullptr));
}

}  // namespace DetachedControlHostTests
