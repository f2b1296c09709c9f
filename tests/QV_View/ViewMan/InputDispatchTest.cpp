/*
 * Checks how the view manager turns window points, wheel steps and keys into calls on controls.
 * The fixture builds a 400 by 300 root over a fake engine, and probe controls added to it write
 * what they receive into one shared journal, so a test can compare the order of calls across
 * controls. Public switches on a probe decide how it answers, for instance whether it takes a
 * press. The handlers depend on state left by earlier events, such as the pressed control, the
 * open wheel edit and the navigation anchor, so tests feed short sequences and check between the
 * steps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/LogCapture.h"
#include "QV_View/Controls/Base/QV_Animation.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"

namespace InputDispatchTests {

using namespace ControlFixtures;

namespace {

// A control that keeps what the view manager delivers to it, in one shared journal.
class InputProbe : public TableControl {
public:
    InputProbe(QV_ControlHost* host, const QV_Rect& bounds, std::string tag, std::vector<std::string>& journal,
               Tables tables = {})
        : TableControl(host, bounds, std::move(tables)), tag_(std::move(tag)), journal_(journal) {}
    bool mouseDown(vecT<float> point, uint32_t) override {
        pressedAt = point;
        journal_.push_back(tag_ + ".down");
        return takesPress;
    }
    bool mouseDrag(vecT<float> point, uint32_t) override {
        draggedAt = point;
        return false;
    }
    void mouseUp(vecT<float> point, uint32_t) override {
        releasedAt = point;
        journal_.push_back(tag_ + ".up");
    }
    void doubleClick(vecT<float>, uint32_t) override { journal_.push_back(tag_ + ".double"); }
    bool handleKeyEvent(int character, uint32_t) override {
        journal_.push_back(tag_ + ".key" + std::to_string(character));
        return false;
    }
    void mouseWheelBegin() override { journal_.push_back(tag_ + ".wheelBegin"); }
    void mouseWheelEnd() override { journal_.push_back(tag_ + ".wheelEnd"); }
    bool mouseWheel(vecT<float>, float, float dy, uint32_t, int32_t phase) override {
        // The step is cut toward zero, so 2.7 is written as wheel2 and -1.2 as wheel-1. Any phase
        // other than 0 adds the word momentum.
        journal_.push_back(tag_ + ".wheel" + std::to_string(int(dy)) + (phase ? " momentum" : ""));
        return true;
    }
    bool wantsDoubleClick(vecT<float>, uint32_t) override { return takesDoubleClick; }
    QV_ViewControl* getWheelTarget() override { return this; }
    bool wantsValueHint() override { return hints; }
    const char* getTypeName() const override { return typeName.c_str(); }

    // The value -1, -1 stands for a call that has not arrived.
    vecT<float> pressedAt{-1, -1}, draggedAt{-1, -1}, releasedAt{-1, -1};
    bool takesPress = true;
    bool takesDoubleClick = true;
    bool hints = true;
    std::string typeName = "Knob";

private:
    std::string tag_;
    std::vector<std::string>& journal_;
};

class InputViewMan : public ControlViewMan {
public:
    using ControlViewMan::ControlViewMan;
    void undo() override { ++undos; }
    void redo() override { ++redos; }
    int undos = 0;
    int redos = 0;
};

class HostClickInterface : public FakeControlInterface {
public:
    // Notes which parameter the view manager asks about. Answering true claims the press for the
    // host, and the control then does not see it.
    bool handleHostMouseDown(int32_t parameterId, uint32_t) override {
        asked.push_back(parameterId);
        return takes;
    }
    std::vector<int32_t> asked;
    bool takes = true;
};

struct InputEditor {
    HostClickInterface engine;
    InputViewMan host{&engine};
    QV_ViewControl* root = nullptr;
    std::vector<std::string> journal;

    InputEditor() {
        root = new TableControl(&host, {0, 0, 400, 300});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        root->setEditMode(false);
        host.registerControl(root, nullptr);
        host.setRootControl(root);
    }
    // Leaves edit mode off, so that clicks reach the probe's own handlers; tests about editing
    // switch it on afterwards.
    InputProbe* add(const char* tag, const QV_Rect& bounds, TableControl::Tables tables = {}) {
        auto* control = new InputProbe(&host, bounds, tag, journal, std::move(tables));
        control->setEditMode(false);
        root->addControl(control, QV_ViewControl::kAllLayers, false);
        return control;
    }
};

}  // namespace

TEST(InputDispatch, PointsAreConvertedWrittenBackOrCopiedByHandler) {
    struct Case {
        float scale;
        vecT<float> origin;
        vecT<float> window;
        vecT<float> control;
    };
    // The origin is subtracted first, then the scale divided out, then the result rounded: (30.4 -
    // 10) / 2 = 10.2 gives 10 and (40.6 - 20) / 2 = 10.3 gives 10. Halves go away from zero, so
    // 10.5 becomes 11 and -0.5 becomes -1.
    const Case cases[] = {{2.0f, {10, 20}, {30.4f, 40.6f}, {10, 10}}, {1.0f, {0, 0}, {10.5f, -0.5f}, {11, -1}}};
    for (const Case& c : cases) {
        InputEditor editor;
        editor.host.setGUIScale(c.scale);
        editor.host.setViewOrigin(c.origin.x, c.origin.y);
        EXPECT_EQ(editor.host.convertPoint(c.window), c.control);
    }

    InputEditor editor;
    editor.host.setViewOrigin(10, 20);
    InputProbe* knob = editor.add("knob", {0, 0, 100, 100});
    // With the origin at 10, 20 and no scaling set, 30, 40 becomes 20, 20. The press, drag,
    // release, double-click and wheel handlers write that result into the caller's point, so the
    // test sets a fresh window point before each call.
    vecT<float> point{30, 40};
    ASSERT_TRUE(editor.host.handleMouseDown(&point, 0));
    EXPECT_EQ(point, (vecT<float>{20, 20}));
    EXPECT_EQ(knob->pressedAt, point);
    point = {31, 41};
    editor.host.handleMouseDrag(&point);
    EXPECT_EQ(point, (vecT<float>{21, 21}));
    point = {32, 42};
    editor.host.handleMouseUp(&point);
    EXPECT_EQ(point, (vecT<float>{22, 22}));
    EXPECT_EQ(editor.host.getMousePosition(), point);
    point = {33, 43};
    editor.host.handleDoubleClick(&point, 0);
    EXPECT_EQ(point, (vecT<float>{23, 23}));
    point = {34, 44};
    editor.host.handleMouseWheel(&point, 0, 0, 1, 0);
    EXPECT_EQ(point, (vecT<float>{24, 24}));
    point = {35, 45};
    // This call and the next work on a copy: the caller's point is still 35, 45 after both.
    editor.host.handleMouseMoved(&point);
    EXPECT_TRUE(editor.host.wantsDoubleClick(&point, 0));
    EXPECT_EQ(point, (vecT<float>{35, 45}));
}

TEST(InputDispatch, RefusedPressesLogAndChangeOnlyTheCount) {
    struct Case {
        const char* name;
        void (*arrange)(InputEditor&);
        const char* log;  // null: nothing logged
    };
    // Each case arranges one reason to refuse. The exclusion rectangle covers the press point at
    // 50, 50; the theme request alone leaves a trace in the log.
    const Case cases[] = {
        {"modal", [](InputEditor& e) { e.host.setModal(true); }, nullptr},
        {"theme switch", [](InputEditor& e) { e.host.requestTheme(1); }, "omg... handleMouseDown during timed setup"},
        {"exclusion", [](InputEditor& e) { e.host.setExclusionRect({0, 0, 200, 200}); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputEditor editor;
        InputProbe* knob = editor.add("knob", {0, 0, 100, 100});
        c.arrange(editor);
        LogCapture log;
        vecT<float> point{50, 50};
        EXPECT_FALSE(editor.host.handleMouseDown(&point, 0));
        // A refused press is still counted, but no control becomes the mouse control and the probe
        // hears nothing.
        EXPECT_EQ(editor.host.getMouseDownCount(), 1u);
        EXPECT_EQ(editor.host.getMouseControl(), nullptr);
        EXPECT_TRUE(editor.journal.empty());
        EXPECT_EQ(knob->pressedAt, (vecT<float>{-1, -1}));
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log));
        }
        point = {50, 50};
        editor.host.handleMouseMoved(&point);
        if (c.log) {
            // A move during the pending theme switch logs the same text as the press, which makes
            // 2.
            EXPECT_EQ(log.count(c.log), 2u);
        }
    }
}

// A control whose press re-enters the view manager, as a nested event loop would.
TEST(InputDispatch, ReentrantPressAndKeyAreRefused) {
    InputEditor editor;
    struct Reentrant : InputProbe {
        using InputProbe::InputProbe;
        bool mouseDown(vecT<float> point, uint32_t modifiers) override {
            vecT<float> again{1, 1};
            nestedPress = static_cast<QV_ViewMan*>(host_)->handleMouseDown(&again, 0);
            nestedKey = static_cast<QV_ViewMan*>(host_)->handleKeyEvent('a', 0);
            return InputProbe::mouseDown(point, modifiers);
        }
        // Both flags start as true, so a false afterwards proves that the nested call was made and
        // refused.
        bool nestedPress = true;
        bool nestedKey = true;
    };
    auto* control = new Reentrant(&editor.host, {0, 0, 100, 100}, "r", editor.journal);
    control->setEditMode(false);
    editor.root->addControl(control, QV_ViewControl::kAllLayers, false);
    LogCapture log;
    vecT<float> point{10, 10};
    EXPECT_TRUE(editor.host.handleMouseDown(&point, 0));
    EXPECT_FALSE(control->nestedPress);
    EXPECT_FALSE(control->nestedKey);
    EXPECT_TRUE(log.contains("not taking handleMouseDown Event"));
    EXPECT_TRUE(log.contains("not taking Key Event"));
    EXPECT_EQ(editor.host.getMouseDownCount(), 2u);
}

TEST(InputDispatch, PressCycleLogsLostAndUntrackedReleases) {
    InputEditor editor;
    InputProbe* knob = editor.add("knob", {0, 0, 100, 100});
    LogCapture log;
    vecT<float> point{10, 10};
    ASSERT_TRUE(editor.host.handleMouseDown(&point, 0));
    point = {20, 20};
    // No release came in between, so the view manager first sends the knob a mouseUp at the new
    // point, 20, 20, and logs it.
    editor.host.handleMouseDown(&point, 0);  // the release of the first press was lost
    EXPECT_TRUE(log.contains("dragging was interrupted. sending mouse up"));
    EXPECT_EQ(knob->releasedAt, (vecT<float>{20, 20}));
    point = {20, 20};
    editor.host.handleMouseUp(&point);
    // A control that declines the press is not tracked, so the release that follows has no control
    // to go to and is logged as untracked.
    knob->takesPress = false;
    point = {20, 20};
    EXPECT_FALSE(editor.host.handleMouseDown(&point, 0));
    editor.host.handleMouseUp(&point);
    EXPECT_TRUE(log.contains("MouseUp Without Tracking\n"));
}

TEST(InputDispatch, PressesFeedTheRecentParameterRingOrGoToTheHost) {
    InputEditor editor;
    QV_ParameterInfo* cutoff = editor.engine.add("Filter", parameter(7, "Cutoff", "Cutoff", 1));
    QV_ParameterInfo* published = editor.engine.add("Filter", parameter(8, "Reso", "Resonance", 1).withFlags(0x4));
    InputProbe* knob = editor.add("knob", {0, 0, 100, 100}, {{port(0, "value")}});
    InputProbe* hostKnob = editor.add("host", {200, 0, 100, 100}, {{port(0, "value")}});
    knob->connectParameterPort(0, cutoff);
    hostKnob->connectParameterPort(0, published);

    vecT<float> point{10, 10};
    editor.host.handleMouseDown(&point, 0);
    editor.host.handleMouseUp(&point);
    // Position 1 holds the parameter just pressed; positions with no entry, here 2 and 11, give
    // null.
    EXPECT_EQ(editor.host.getRecentParameter(1), cutoff);
    EXPECT_EQ(editor.host.getRecentParameter(2), nullptr);
    EXPECT_EQ(editor.host.getRecentParameter(11), nullptr);

    point = {210, 10};
    // The interface is asked about parameter 8 and claims it, so the press returns false, the
    // control is not pressed and the recent list keeps Cutoff in front.
    EXPECT_FALSE(editor.host.handleMouseDown(&point, 14));
    EXPECT_EQ(editor.engine.asked, std::vector<int32_t>{8});
    EXPECT_EQ(hostKnob->pressedAt, (vecT<float>{-1, -1}));
    EXPECT_EQ(editor.host.getRecentParameter(1), cutoff);
}

TEST(InputDispatch, CommandShortcutsUndoAndRedo) {
    struct Case {
        uint32_t key;
        uint32_t modifiers;
        int undos;
        int redos;
    };
    // Modifier 8 selects the shortcuts, and 9 is 8 plus the shift bit 1. Z works in either case,
    // with the shift bit turning undo into redo, while u and r are matched in lower case only.
    const Case cases[] = {{'Z', 9, 0, 1}, {'z', 9, 0, 1}, {'Z', 8, 1, 0}, {'z', 8, 1, 0},
                          {'u', 8, 1, 0}, {'r', 8, 0, 1}, {'U', 8, 0, 0}, {'R', 8, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.key)) + " with " + std::to_string(c.modifiers));
        InputEditor editor;
        const bool handled = editor.host.handleKeyEvent(c.key, c.modifiers);
        EXPECT_EQ(editor.host.undos, c.undos);
        EXPECT_EQ(editor.host.redos, c.redos);
        // A key counts as handled exactly when it caused an undo or redo; U and R with 8 do
        // neither.
        EXPECT_EQ(handled, c.undos + c.redos > 0);
    }
}

TEST(InputDispatch, ArrowsGoToTheKnobThenAlongTheAnchorsRowThenDownItsColumn) {
    InputEditor editor;
    InputProbe* knob = editor.add("knob", {20, 20, 30, 30});
    InputProbe* tall = editor.add("tall", {100, 20, 30, 60});
    editor.add("offRow", {180, 60, 30, 30});  // in the tall control's row, not in the knob's
    InputProbe* right = editor.add("right", {260, 20, 30, 30});
    InputProbe* below = editor.add("below", {260, 150, 30, 30});
    editor.add("belowKnob", {20, 150, 30, 30});
    // Lies nearest to the knob in its row, but a control that wants no value hint is passed over.
    InputProbe* hidden = editor.add("noHint", {60, 20, 20, 30});
    hidden->hints = false;

    editor.host.setMouseControl(knob, true);
    // Key 29 goes to the knob itself first. As the probe answers false, it becomes a step to the
    // right, and the mouse control is no longer marked as set by the pointer.
    EXPECT_TRUE(editor.host.handleKeyEvent(29, 0));
    ASSERT_FALSE(editor.journal.empty());
    EXPECT_EQ(editor.journal.front(), "knob.key29");
    EXPECT_EQ(editor.host.getMouseControl(), tall);
    EXPECT_FALSE(editor.host.isMouseControlFromPointer());

    // The row is still that of the anchor, the knob, spanning y 20 to 50. The control offRow at y
    // 60 overlaps only tall's row of 20 to 80, so the step goes on to right at x 260.
    EXPECT_TRUE(editor.host.handleKeyEvent(29, 0));
    EXPECT_EQ(editor.host.getMouseControl(), right);
    EXPECT_EQ(editor.host.getKeyNavigationAnchor(), knob);

    // Key 31 turns to the vertical: the current control, right, becomes the anchor and the search
    // runs down its column at x 260, which is why belowKnob at x 20 is not chosen.
    EXPECT_TRUE(editor.host.handleKeyEvent(31, 0));
    EXPECT_EQ(editor.host.getKeyNavigationAnchor(), right);
    EXPECT_EQ(editor.host.getMouseControl(), below);
}

TEST(InputDispatch, WheelEditsEndOutsideTheirControlAndAfterRest) {
    InputEditor editor;
    // The rest is measured on the editor's clock, which the test moves.
    auto clock = std::chrono::steady_clock::now();
    ASSERT_NE(editor.host.getAnimationManager(), nullptr);
    // The lambda captures clock by reference, so adding to it below moves the editor's time
    // without waiting.
    editor.host.getAnimationManager()->setNow([&clock] { return clock; });
    editor.add("a", {10, 10, 50, 50});
    InputProbe* b = editor.add("b", {100, 10, 50, 50});
    vecT<float> point{20, 20};
    editor.host.handleMouseWheel(&point, 0, 0, 2.7f, 0);
    point = {30, 30};
    editor.host.handleMouseWheel(&point, 0, 0, -1.2f, 0);
    // This point lies outside the first control, so its edit is closed before the second control's
    // is opened. The two earlier steps shared one begin.
    point = {110, 20};
    editor.host.handleMouseWheel(&point, 0, 0, 1, 0);
    const std::vector<std::string> expected = {"a.wheelBegin", "a.wheel2",    "a.wheel-1",
                                               "a.wheelEnd",   "b.wheelBegin", "b.wheel1"};
    EXPECT_EQ(editor.journal, expected);
    ASSERT_EQ(editor.host.getWheelControl(), b);

    // A move right away keeps the edit; after the time-out of 0.4 s it ends, unless a gesture holds it.
    point = {110, 20};
    editor.host.handleMouseMoved(&point);
    EXPECT_EQ(editor.host.getWheelControl(), b);
    editor.host.setWheelGesture(0, true);
    clock += std::chrono::milliseconds(450);
    editor.host.handleMouseMoved(&point);
    EXPECT_EQ(editor.host.getWheelControl(), b);
    editor.host.setWheelGesture(0, false);
    // The clock has not moved since the last check, so this move ends the edit because the gesture
    // was released; the moves in between did not restart the rest.
    editor.host.handleMouseMoved(&point);
    EXPECT_EQ(editor.host.getWheelControl(), nullptr);
    EXPECT_EQ(editor.journal.back(), "b.wheelEnd");
}

TEST(InputDispatch, TheWheelsPhaseReachesTheControlOnBothPaths) {
    InputEditor editor;
    editor.add("a", {10, 10, 50, 50});
    vecT<float> point{20, 20};
    // The last argument is the phase. A 1 must arrive both with the step that opens the edit and
    // with one that continues it.
    editor.host.handleMouseWheel(&point, 0, 0, 1, 1);  // begins the wheel edit
    editor.host.handleMouseWheel(&point, 0, 0, 2, 1);  // continues it
    editor.host.handleMouseWheel(&point, 0, 0, 3, 0);
    // The vertical call takes no phase, so its step is delivered as 0, and it continues the edit
    // already open instead of beginning another.
    editor.host.handleMouseWheelVertical(&point, 0, 4);
    const std::vector<std::string> expected = {"a.wheelBegin", "a.wheel1 momentum", "a.wheel2 momentum", "a.wheel3",
                                               "a.wheel4"};
    EXPECT_EQ(editor.journal, expected);
}

TEST(InputDispatch, TheControlUnderTheClickDecidesAboutDoubleClicksOutsideEditMode) {
    InputEditor editor;
    InputProbe* knob = editor.add("knob", {0, 0, 100, 100});
    struct Case {
        bool takes, editMode;
        vecT<float> point;
        bool wanted;
    };
    const Case cases[] = {
        {true, false, {10, 10}, true},
        {false, false, {10, 10}, false},
        {false, true, {10, 10}, true},     // edit mode renames whatever the control says
        {false, false, {200, 200}, true},  // the root view, which takes them
    };
    for (const Case& c : cases) {
        knob->takesDoubleClick = c.takes;
        knob->setEditMode(c.editMode);
        vecT<float> point = c.point;
        EXPECT_EQ(editor.host.wantsDoubleClick(&point, 0), c.wanted)
            << c.takes << c.editMode << " at " << c.point.x;
    }
}

TEST(InputDispatch, AControlEnteredFromAnotherAlsoGetsTheMove) {
    InputEditor editor;
    std::vector<std::string> events;
    struct Hover : InputProbe {
        Hover(QV_ControlHost* host, const QV_Rect& bounds, std::string label, std::vector<std::string>& journal,
              std::vector<std::string>& events)
            : InputProbe(host, bounds, label, journal), label(std::move(label)), events(events) {}
        bool mouseEnter(vecT<float>, uint32_t) override {
            events.push_back(label + ".enter");
            return true;
        }
        void mouseHover(vecT<float> point, uint32_t) override {
            events.push_back(label + ".hover " + std::to_string(int(point.x)));
        }
        void mouseLeave() override { events.push_back(label + ".exit"); }
        std::string label;
        std::vector<std::string>& events;
    };
    // The two controls touch at x 100, so the pointer passes from one to the other without a move
    // over the root.
    for (auto [label, x] : {std::pair<const char*, float>{"a", 0}, std::pair<const char*, float>{"b", 100}}) {
        auto* control = new Hover(&editor.host, {x, 0, 100, 100}, label, editor.journal, events);
        control->setEditMode(false);
        editor.root->addControl(control, QV_ViewControl::kAllLayers, false);
    }
    for (vecT<float> point : {vecT<float>{10, 10}, vecT<float>{150, 10}, vecT<float>{160, 10}})
        editor.host.handleMouseMoved(&point);
    // Entering the first control with nothing hovered before gives just an enter. Passing straight
    // on to the second gives exit, enter and a hover with the same point, all from one move.
    const std::vector<std::string> expected = {"a.enter", "a.exit", "b.enter", "b.hover 150", "b.hover 160"};
    EXPECT_EQ(events, expected);
}

TEST(InputDispatch, HoverEntersMovesAndExits) {
    InputEditor editor;
    struct Hover : InputProbe {
        using InputProbe::InputProbe;
        bool mouseEnter(vecT<float>, uint32_t) override {
            events.push_back("enter");
            return true;
        }
        void mouseHover(vecT<float>, uint32_t) override { events.push_back("hover"); }
        void mouseLeave() override { events.push_back("exit"); }
        std::vector<std::string> events;
    };
    auto* control = new Hover(&editor.host, {0, 0, 100, 100}, "h", editor.journal);
    control->setEditMode(false);
    editor.root->addControl(control, QV_ViewControl::kAllLayers, false);
    for (vecT<float> point : {vecT<float>{10, 10}, vecT<float>{20, 20}, vecT<float>{200, 200}})
        editor.host.handleMouseMoved(&point);
    // One move yields one event here: the first enters, the second inside the control hovers, and
    // the third at 200, 200 leaves it for the root.
    EXPECT_EQ(control->events, (std::vector<std::string>{"enter", "hover", "exit"}));
    EXPECT_EQ(editor.host.getHoverControl(), editor.root);
}

TEST(InputDispatch, EditModeDoubleClickRenamesAllButLabels) {
    InputEditor editor;
    InputProbe* knob = editor.add("knob", {0, 0, 100, 100});
    InputProbe* label = editor.add("label", {200, 0, 100, 100});
    // The type name decides: a control called Label gets the double click itself, while the knob
    // opens a rename input.
    label->typeName = "Label";
    knob->setEditMode(true);
    label->setEditMode(true);
    vecT<float> point{10, 10};
    editor.host.handleDoubleClick(&point, 0);
    EXPECT_EQ(editor.host.getTextInputControl(), knob);
    EXPECT_EQ(editor.host.getTextInputCount(), 1);
    EXPECT_EQ(editor.host.getRenameTarget(), knob);
    point = {210, 10};
    editor.host.handleDoubleClick(&point, 0);
    EXPECT_EQ(editor.journal, std::vector<std::string>{"label.double"});
    EXPECT_EQ(editor.host.getTextInputCount(), 1);
}

TEST(InputDispatch, ShiftClicksInEditModeToggleTheSelection) {
    InputEditor editor;
    editor.host.setEditRoot(editor.root);
    InputProbe* a = editor.add("a", {0, 0, 50, 50});
    InputProbe* b = editor.add("b", {100, 0, 50, 50});
    InputProbe* colourList = editor.add("colours", {200, 200, 50, 100});
    // The view manager finds this control by its name and resizes it to the colour slots of the
    // selection; with none to list, the height goes from 100 to 0.
    colourList->setName("*i*CtrlColours");
    a->setEditMode(true);
    b->setEditMode(true);
    vecT<float> point{10, 10};
    EXPECT_TRUE(editor.host.handleMouseDown(&point, 1));
    EXPECT_EQ(colourList->getBounds().h, 0.0f);  // the colour rider now lists a's colour slots: none
    point = {110, 10};
    EXPECT_TRUE(editor.host.handleMouseDown(&point, 1));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_TRUE(editor.host.isMultipleSelection());
    point = {10, 10};
    editor.host.handleMouseDown(&point, 1);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(editor.host.getSelection(), b);
    EXPECT_TRUE(editor.journal.empty());  // selection clicks reach no control
}

TEST(InputDispatch, EditingKeysTogglePanesAndNudgeTheSelection) {
    InputEditor editor;
    QV_ProcessDescription description;
    description.editorEnabled = true;
    editor.host.setProcessDescription(&description);
    editor.host.setEditRoot(editor.root);
    InputProbe* pane = editor.add("pane", {0, 200, 100, 100});
    pane->setName("*i*Colours");
    pane->setVisible(false, QV_ViewControl::kAllLayers, false);

    // Capital C toggles the pane named above: shown in draw layer 100 on the first press, hidden
    // again on the second. Lower case c is a different command.
    EXPECT_TRUE(editor.host.handleKeyEvent('C', 0));
    EXPECT_TRUE(pane->isVisibleInLayer(1));
    EXPECT_EQ(pane->getDrawLayer(), 100);
    EXPECT_TRUE(editor.host.handleKeyEvent('C', 0));
    EXPECT_FALSE(pane->isVisibleInLayer(1));
    LogCapture log;
    // The missing ColourLab is reported on standard output while the opening attempt goes to the
    // log, so both are captured.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(editor.host.handleKeyEvent('c', 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no colourlab detected!\n");
    EXPECT_TRUE(log.contains("opening ColourLab!"));
    EXPECT_FALSE(editor.host.handleKeyEvent('t', 0));
    EXPECT_TRUE(log.contains("no TreeViewPane detected!\n"));

    EXPECT_TRUE(editor.host.handleKeyEvent('f', 0));
    EXPECT_TRUE(editor.host.isFirstClickEnabled());

    // Arrows move the selection one point and keep one "move" step open for the whole nudge.
    struct Nudged : InputProbe {
        using InputProbe::InputProbe;
        void pushEditUndo(const char* name, int, bool, bool) override { pushed.emplace_back(name); }
        std::vector<std::string> pushed;
    };
    auto* control = new Nudged(&editor.host, {50, 50, 20, 20}, "n", editor.journal);
    editor.root->addControl(control, QV_ViewControl::kAllLayers, false);
    editor.host.selectControl(control, true);
    // Two steps of key 29 move x from 50 to 52 and one of key 31 moves y from 50 to 51. The change
    // of direction does not open a second undo step.
    for (uint32_t key : {29u, 29u, 31u}) EXPECT_TRUE(editor.host.handleKeyEvent(key, 0));
    EXPECT_EQ(control->getRect().x, 52.0f);
    EXPECT_EQ(control->getRect().y, 51.0f);
    EXPECT_EQ(control->pushed, std::vector<std::string>{"move"});
    EXPECT_FALSE(editor.host.handleKeyEvent('q', 0));  // unlisted keys go to the mouse control, which has none
}

}  // namespace InputDispatchTests
