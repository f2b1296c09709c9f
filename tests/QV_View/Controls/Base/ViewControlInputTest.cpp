/*
 * Feeds keys, mouse events, wheel gestures and timer runs into controls and checks what they send
 * on. InputEditor holds a recording engine and host: bind ties a knob to a parameter, and the
 * engine then lists sent values and gestures while the host lists undo steps, closed steps and
 * copied text. Those records add up within a test until it clears them, so later counts include
 * earlier events. The last test drives the modifier-key latches directly, without an editor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/QV_View/Controls/Base/InputFixtures.h"
#include "QV_View/Controls/Base/QV_ModifierKey.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "support/LogCapture.h"

namespace ViewControlInputTests {

using namespace InputFixtures;

namespace {

using QV_Keys::kShift, QV_Keys::kControl, QV_Keys::kOption, QV_Keys::kCommand;

// Types the keys one after another into the knob.
void typeKeys(QV_ViewControl* control, const std::string& keys, uint32_t modifiers = 0) {
    // A newline is turned into character code 13, the code the controls take for Enter. The result
    // of each dispatch is dropped, so a refused key goes unnoticed here.
    for (char key : keys) control->dispatchKeyEvent(key == '\n' ? 13 : key, modifiers);
}

int countSteps(const InputViewMan& host, const std::string& name) {
    return int(std::count(host.steps.begin(), host.steps.end(), name));
}

}  // namespace

// --- Keys.

TEST(ControlKeys, TypedNumbersAreReadOnEnterClampedWithOneUndoStep) {
    struct Case {
        int32_t style;
        float minimum, maximum;
        const char* keys;
        float expected;
    } cases[] = {
        {1, 0, 10, "12.5\n", 10.0f},          // 12.5 clamped
        {1, 0, 10, "1,5\n", 1.5f},            // a comma is a decimal point
        {1, 0, 1e11f, "00000000019\n", 1.0f},  // the eleventh digit is ignored
        {1, -10, 10, "5-\n", -5.0f},          // a sign after digits is put in front
        {1, -10, 10, "5--\n", 5.0f},          // and taken away again
        {1, -10, 10, "5-+\n", 5.0f},          // "+" takes it away too
        {0, 0, 100, "7\n", 7.0f},             // integers are read as whole numbers
    };
    // A new editor for each row keeps the counts separate: exactly one value sent and one step
    // show that the typed characters alone send nothing before Enter.
    for (const Case& c : cases) {
        InputEditor editor;
        InputKnob* knob = editor.knob({0, 0, 40, 40});
        editor.bind(knob, 5, c.style, c.minimum, c.maximum, 0.0f);
        typeKeys(knob, c.keys);
        EXPECT_FLOAT_EQ(editor.lastSent(), c.expected) << c.keys;
        EXPECT_EQ(editor.engine.sent.size(), 1u) << c.keys;
        EXPECT_EQ(countSteps(editor.host, "Change Parameter"), 1) << c.keys;
    }
}

TEST(ControlKeys, DigitsShowInTheInfoDisplayUntilEnter) {
    InputEditor editor;
    InputKnob* knob = editor.knob({0, 0, 40, 40});
    editor.bind(knob, 5, 1, 0, 10, 0.0f);
    typeKeys(knob, "4,2");
    QV_InfoDisplayRecord* info = editor.host.getInfoDisplayRecord(0);
    EXPECT_STREQ(info->label, "Number");
    EXPECT_STREQ(info->valueText, "4.2");
    EXPECT_TRUE(editor.engine.sent.empty());
    // A click ends the entry: the next digit starts a new one.
    knob->handleMouseDown({1, 1}, 0);
    knob->handleMouseUp({1, 1}, 0);
    // Had the click left the old entry open, the digit would extend 4.2 to 4.23 instead of giving
    // 3.
    typeKeys(knob, "3\n");
    EXPECT_FLOAT_EQ(editor.lastSent(), 3.0f);
}

TEST(ControlKeys, SteppingAndResetKeepTheRangeAndAddOneStepPerOpenStep) {
    // On continuous parameters Shift moves by a hundredth of the range (0.5 to 0.49 on 0 to 1) and
    // Option by a tenth (5 to 15 on 0 to 100), with 95 + 10 held at 100. Without a modifier, 0.5
    // goes to the end of the range. Whole-number parameters step by one from the truncated value:
    // 3.7 becomes 3, then 4 or 2.
    struct Case {
        int32_t style;
        float minimum, maximum, start;
        int key;
        uint32_t modifiers;
        float expected;
    } cases[] = {
        {1, 0, 1, 0.5f, '-', kShift, 0.49f}, {1, 0, 1, 0.5f, '-', 0, 0.0f},    {1, 0, 100, 5, '+', kOption, 15},
        {1, 0, 100, 95, '+', kOption, 100},  {1, 0, 1, 0.5f, '+', 0, 1.0f},    {0, 0, 10, 3.7f, '+', 0, 4},
        {0, 0, 10, 3.7f, '-', 0, 2},         {1, 0, 10, 7, 8 /* Delete */, 0, 0},
    };
    for (const Case& c : cases) {
        InputEditor editor;
        InputKnob* knob = editor.knob({0, 0, 40, 40});
        editor.bind(knob, 5, c.style, c.minimum, c.maximum, c.start);
        EXPECT_TRUE(knob->dispatchKeyEvent(c.key, c.modifiers)) << c.key;
        EXPECT_NEAR(editor.lastSent(), c.expected, 1e-5f) << c.key << " from " << c.start;
    }

    // Two changes while the step is open share one entry. Only after closeUndoStep does the next
    // change add a second.
    InputEditor editor;
    InputKnob* knob = editor.knob({0, 0, 40, 40});
    editor.bind(knob, 5, 1, 0, 10, 5);
    knob->dispatchKeyEvent('+', 0);
    knob->dispatchKeyEvent(8, 0);
    EXPECT_EQ(editor.host.steps, std::vector<std::string>{"Change Parameter"});
    editor.host.closeUndoStep();
    knob->dispatchKeyEvent(8, 0);
    EXPECT_EQ(countSteps(editor.host, "Change Parameter"), 2);
}

TEST(ControlKeys, KeysAControlCannotTakeAreLeftForOthers) {
    InputEditor editor;
    InputKnob* unbound = editor.knob({0, 0, 40, 40});
    EXPECT_FALSE(unbound->dispatchKeyEvent('1', 0));
    TableControl* portless = editor.knob({0, 0, 40, 40});
    InputKnob* knob = editor.knob({0, 0, 40, 40});
    editor.bind(knob, 5, 1, 0, 10, 5);
    EXPECT_FALSE(knob->dispatchKeyEvent(' ', 0));
    EXPECT_FALSE(knob->dispatchKeyEvent('x', 0));
    EXPECT_FALSE(knob->dispatchKeyEvent(13, 0));  // Enter without an entry
    knob->setEnabled(false);
    EXPECT_FALSE(knob->dispatchKeyEvent('+', 0));
    knob->setEnabled(true);

    InputKnob* meter = editor.knob({0, 0, 40, 40});
    editor.bind(meter, 6, 2, 0, 1, 0);
    EXPECT_FALSE(meter->dispatchKeyEvent('+', 0));

    // Without a stored value there is nothing for the knob to step from, so the key is refused and
    // logged with its code in decimal and hex: '+' is 43 or 2B.
    editor.engine.values.erase(5);
    LogCapture log;
    EXPECT_FALSE(knob->dispatchKeyEvent('+', 0));
    EXPECT_TRUE(log.contains("value is NULL"));
    EXPECT_TRUE(log.contains("inCharCode 43 (2B)"));
    EXPECT_TRUE(editor.engine.sent.empty());
    (void)portless;
}

TEST(ControlKeys, SelectorsCopyAndPasteModuleAndShortName) {
    InputEditor editor;
    editor.engine.moduleNames = {"OSC1"};
    QV_ParameterInfo* detune = editor.bind(editor.knob({0, 0, 1, 1}), 7, 1, 0, 1, 0, 0, "OSC1", "Detune");
    InputKnob* selector = editor.knob({0, 0, 40, 40});
    // The selector's value is itself a parameter ID. It starts at 0, an ID that no parameter bound
    // here has, which copies as "none".
    editor.bind(selector, 30, 5, -1, 100, 0);

    EXPECT_TRUE(selector->dispatchKeyEvent('c', kCommand));
    EXPECT_EQ(editor.host.pasteText(), std::optional<std::string>("none"));

    // Pasted text must be a known module, a colon and a short name. The last row starts like the
    // good one but goes on, so a match on the beginning is not enough.
    struct Case {
        const char* pasted;
        bool sets;
    } cases[] = {{"OSC1:Detune", true}, {":Detune", false}, {"OSC2:Detune", false}, {"OSC1Detune", false},
                 {"OSC1:Detune                                 x", false}};
    for (const Case& c : cases) {
        editor.engine.sent.clear();
        editor.host.copyText(c.pasted);
        // The paste key counts as taken even when the text names no parameter and nothing is sent.
        EXPECT_TRUE(selector->dispatchKeyEvent('v', kCommand)) << c.pasted;
        EXPECT_EQ(editor.engine.sent.size(), c.sets ? 1u : 0u) << c.pasted;
        if (c.sets) {
            EXPECT_EQ(editor.lastSent(), float(detune->ParamID));
        }
    }

    editor.engine.values[30] = 7;
    selector->dispatchKeyEvent('C', kCommand);
    EXPECT_EQ(editor.host.pasteText(), std::optional<std::string>("OSC1:Detune"));

    LogCapture log;
    // Both failures, an ID without a parameter and a parameter whose module number 4 has no module
    // behind it, are logged and leave the text copied earlier in place.
    editor.engine.values[30] = 55;
    selector->dispatchKeyEvent('c', kCommand);
    EXPECT_TRUE(log.contains("Ouch! Param == nullptr"));
    detune->moduleID = 4;
    editor.engine.values[30] = 7;
    selector->dispatchKeyEvent('c', kCommand);
    EXPECT_TRUE(log.contains("Ouch! ModuleInfo == nullptr"));
    EXPECT_EQ(editor.host.pasteText(), std::optional<std::string>("OSC1:Detune"));

    editor.engine.sent.clear();
    EXPECT_TRUE(selector->dispatchKeyEvent(8, 0));
    EXPECT_EQ(editor.lastSent(), -1.0f);
}

TEST(ControlKeys, NamedValuesByTypedPrefixCopyAndPaste) {
    InputEditor editor;
    InputKnob* knob = editor.knob({0, 0, 40, 40});
    // A value is an index into the names: Sine is 0, Saw 1 and Square 2. Typing looks for a name
    // that begins with the entry, and Enter sends its index.
    knob->names = {"Sine", "Saw", "Square"};
    editor.bind(knob, 5, 0, 0, 2, 1);
    QV_InfoDisplayRecord* info = editor.host.getInfoDisplayRecord(0);

    LogCapture log;
    typeKeys(knob, "Sq");
    EXPECT_STREQ(info->label, "Value");
    EXPECT_STREQ(info->valueText, "Square");
    EXPECT_TRUE(log.contains("oh the char! - 113 -> 'Sq'"));
    typeKeys(knob, "\n");
    EXPECT_EQ(editor.lastSent(), 2.0f);

    typeKeys(knob, "Sx");  // no name goes on like this: "x" starts again, and nothing starts with it
    EXPECT_STREQ(info->valueText, "?!?");
    typeKeys(knob, "Sa");
    EXPECT_STREQ(info->valueText, "Saw");

    knob->dispatchKeyEvent('c', kCommand);
    EXPECT_EQ(editor.host.pasteText(), std::optional<std::string>("Saw"));
    editor.host.copyText("Sine");
    knob->dispatchKeyEvent('v', kCommand);
    EXPECT_EQ(editor.lastSent(), 0.0f);
    editor.host.copyText("Triangle");
    knob->dispatchKeyEvent('v', kCommand);
    EXPECT_EQ(editor.lastSent(), 0.0f);
    // An empty entry steps with the signs.
    knob->dispatchKeyEvent('+', 0);
    // One above the start value 1 given to bind, not one above the 0 sent last.
    EXPECT_EQ(editor.lastSent(), 2.0f);
}

TEST(ControlKeys, SourceSelectorsStepOverTheAllowedSourcesWithoutUndo) {
    InputEditor editor;
    InputKnob* knob = editor.knob({0, 0, 40, 40});
    QV_ParameterInfo* source = editor.bind(knob, 5, 0, 0, 40, 2, QV_ParamFlag::k_modSource);
    source->hasAllowedValues = 1;
    std::fill(std::begin(source->allowedValues), std::end(source->allowedValues), 0u);
    // Each source is one bit of the mask, here 0, 2 and 5. From 2 the next step is therefore 5 and
    // not 3, although the range runs to 40.
    source->allowedValues[0] = (1u << 0) | (1u << 2) | (1u << 5);
    EXPECT_TRUE(knob->dispatchKeyEvent('+', 0));
    EXPECT_EQ(editor.lastSent(), 5.0f);
    // The engine's value is set by hand to stand at either end of the allowed sources, where the
    // key is refused instead of wrapping round.
    editor.engine.values[5] = 0;
    EXPECT_FALSE(knob->dispatchKeyEvent('-', 0));
    editor.engine.values[5] = 5;
    EXPECT_FALSE(knob->dispatchKeyEvent('+', 0));  // no allowed source above 5
    EXPECT_TRUE(editor.host.steps.empty());
}

// --- Mouse and wheel.

TEST(ControlMouse, AClickBracketsTheChangeWithGesturesAndUndoSteps) {
    InputEditor editor;
    InputKnob* knob = editor.knob({0, 0, 40, 40});
    editor.bind(knob, 5, 1, 0, 1, 0, QV_ParamFlag::k_automatable);

    EXPECT_TRUE(knob->handleMouseDown({5, 5}, 0));
    EXPECT_EQ(editor.host.steps, std::vector<std::string>{"Change Parameter"});
    knob->handleMouseUp({5, 5}, 0);
    EXPECT_EQ(editor.engine.gestures, (std::vector<std::pair<int, bool>>{{5, true}, {5, false}}));
    EXPECT_EQ(editor.host.closedSteps, 1);

    // A refused click closes at once.
    knob->takesClick = false;
    editor.engine.gestures.clear();
    // No mouse-up is sent after a refused click, so the press itself has to end the gesture and
    // the step.
    EXPECT_FALSE(knob->handleMouseDown({5, 5}, 0));
    EXPECT_EQ(editor.engine.gestures, (std::vector<std::pair<int, bool>>{{5, true}, {5, false}}));
    EXPECT_EQ(editor.host.closedSteps, 2);
}

TEST(ControlMouse, PresetParametersRecordTheStateAndNoUndoFlagsRecordNothing) {
    InputEditor editor;
    InputKnob* preset = editor.knob({0, 0, 40, 40});
    editor.bind(preset, 5, 0, 0, 100, 0, 0x40000000u);
    preset->handleMouseDown({1, 1}, 0);
    EXPECT_EQ(editor.host.steps, std::vector<std::string>{"preset"});

    editor.host.steps.clear();
    InputKnob* quiet = editor.knob({0, 0, 40, 40});
    // The no-undo flag drops the undo step but not the gesture. Only the begin is listed because
    // the mouse is not released.
    editor.bind(quiet, 6, 1, 0, 1, 0, QV_ParamFlag::k_noUndoOrHint | QV_ParamFlag::k_automatable);
    quiet->handleMouseDown({1, 1}, 0);
    EXPECT_TRUE(editor.host.steps.empty());
    EXPECT_EQ(editor.engine.gestures, (std::vector<std::pair<int, bool>>{{6, true}}));
}

TEST(ControlMouse, EditModeDragsMoveAndResizeSnappedWithTheBoundsShown) {
    InputEditor editor;
    editor.host.grid = 5;
    InputKnob* knob = editor.knob({100, 100, 40, 40}, nullptr, true);
    QV_InfoDisplayRecord* info = editor.host.getInfoDisplayRecord(1);

    // The bottom-right handle: right and bottom edges follow the snapped point.
    EXPECT_TRUE(knob->handleMouseDown({139, 139}, 0));
    // The low five bits of the edit word hold what is being dragged: 24 is 8 + 16 for the right
    // and bottom edges, 1 is a move and 0 is no drag.
    EXPECT_EQ(knob->getEditModeWord() & 0x1F, 24u);
    // 151 snaps to 150 and 146 to 145, so with the origin fixed at 100 the size becomes 50 x 45.
    knob->handleMouseDrag({151, 146}, 0);
    EXPECT_EQ(box(knob->getBounds()), box({100, 100, 50, 45}));
    EXPECT_STREQ(info->label, "Bounds");
    EXPECT_STREQ(info->valueText, "x/y 100/100 w/h 50x45");
    EXPECT_EQ(info->source, knob);
    // The point is left of the control's own left edge, so the width would turn negative; it stops
    // at 6.
    knob->handleMouseDrag({39, 139}, 0);
    EXPECT_EQ(knob->getBounds().w, 6.0f);
    knob->handleMouseUp({39, 139}, 0);
    EXPECT_EQ(knob->getEditModeWord() & 0x1F, 0u);

    // Inside: a move.
    knob->setBounds({100, 100, 40, 40});
    EXPECT_TRUE(knob->handleMouseDown({120, 120}, 0));
    EXPECT_EQ(knob->getEditModeWord() & 0x1F, 1u);
    // The pointer travels 13 across and 2 down. The origin would be 113, 102 and snaps to 115,
    // 100, with the size unchanged.
    knob->handleMouseDrag({133, 122}, 0);
    EXPECT_EQ(box(knob->getBounds()), box({115, 100, 40, 40}));
    knob->handleMouseUp({133, 122}, 0);
    EXPECT_EQ(editor.host.steps, (std::vector<std::string>{"resize", "move"}));

    // Control-click opens the edit menu; a locked control is not dragged; no resize handles with bit 19.
    EXPECT_FALSE(knob->handleMouseDown({120, 120}, kControl));
    EXPECT_TRUE(knob->editMenuOpened);
    knob->setEditModeWord(knob->getEditModeWord() | QV_ViewControl::kEditNoResize);
    // The control now ends at 155, 140, so this point is on the corner that started a resize
    // before. With the bit set it starts a move.
    EXPECT_TRUE(knob->handleMouseDown({154, 139}, 0));
    EXPECT_EQ(knob->getEditModeWord() & 0x1F, 1u);
    knob->setEditModeWord(knob->getEditModeWord() | QV_ViewControl::kEditLocked);
    EXPECT_FALSE(knob->handleMouseDown({120, 120}, 0));
    EXPECT_EQ(knob->downs, 0);
}

TEST(ControlMouse, WheelGesturesOnlyForControlsThatTakeTheWheel) {
    InputEditor editor;
    InputKnob* knob = editor.knob({0, 0, 40, 40});
    editor.bind(knob, 5, 1, 0, 1, 0);
    knob->mouseWheelBegin();
    knob->mouseWheelEnd();
    EXPECT_TRUE(editor.engine.gestures.empty());
    EXPECT_EQ(editor.host.closedSteps, 0);

    knob->setTakesWheel(true);
    knob->mouseWheelBegin();
    EXPECT_EQ(editor.host.steps, std::vector<std::string>{"Wheel Parameter"});
    knob->mouseWheelEnd();
    EXPECT_EQ(editor.engine.gestures, (std::vector<std::pair<int, bool>>{{5, true}, {5, false}}));
    EXPECT_EQ(editor.host.closedSteps, 1);
}

// --- Timer and display chains.

TEST(ControlChains, TheTimerChainSkipsEditModeAndStopsAtACircle) {
    InputEditor editor;
    InputKnob* a = editor.knob({0, 0, 10, 10});
    InputKnob* pane = editor.knob({0, 0, 10, 10});
    InputKnob* inner = editor.knob({0, 0, 10, 10}, pane);
    InputKnob* editing = editor.knob({0, 0, 10, 10}, nullptr, true);
    // All three have a timer. The collection must go down through the pane, which has none, to
    // reach inner, and pass over the control in edit mode.
    for (InputKnob* knob : {a, inner, editing}) knob->enableTimer(true);
    pane->flags |= QV_ViewControl::kFlagDisplayChain;

    QV_ViewControl* first = nullptr;
    // The chain is a linked list through the controls: the head goes into the pointer passed in,
    // and each control holds its successor.
    editor.root->collectTimerChain(&first);
    EXPECT_EQ(first, a);
    EXPECT_EQ(a->getNextInTimerChain(), inner);
    EXPECT_EQ(inner->getNextInTimerChain(), nullptr);
    QV_ViewControl* displays = nullptr;
    editor.root->collectDisplayChain(&displays);
    EXPECT_EQ(displays, pane);
    EXPECT_EQ(pane->getNextInDisplayChain(), nullptr);

    first->runTimerChain();
    EXPECT_EQ(a->ticks + inner->ticks + editing->ticks, 2);

    // Links the chain into a circle, a to inner to a. The run must tick each control once more,
    // log once and return instead of looping.
    inner->setNextInTimerChain(a);
    LogCapture log;
    first->runTimerChain();
    EXPECT_EQ(log.count("circular timer!"), 1);
    EXPECT_EQ(a->ticks, 2);
    // The marks are gone after the run: the next run gets as far.
    first->runTimerChain();
    // Marks left over from the run before would stop this one early and leave the count at 2.
    EXPECT_EQ(a->ticks, 3);
    EXPECT_EQ(inner->ticks, 3);
}

// --- Modifier-key latches.

TEST(ModifierKeys, EachChangeWithTheBitSetFlipsItsLatchOptionFirst) {
    // A latch flips whenever the word changes and its bit is set, not only when the bit is newly
    // set. With words 4 and 5, option flips on at 4 and off again at 5, since its bit is still
    // there, and shift flips on after it. Word 2 touches neither.
    struct Case {
        std::vector<int> words;
        int option, shift;
        std::string heard;
    } cases[] = {
        {{4, 0}, 1, 0, "o1"},
        {{4, 0, 4}, 0, 0, "o1o0"},
        {{5}, 1, 1, "o1s1"},
        {{4, 5}, 0, 1, "o1o0s1"},
        {{1, 0, 2}, 0, 1, "s1"},
    };
    for (const Case& c : cases) {
        QV_ModifierKey::StateRecord record;
        std::string heard;
        using Option = QV_ModifierKey::Type<4>::State;
        using Shift = QV_ModifierKey::Type<1>::State;
        record.option.addListener([&heard](Option state) { heard += "o" + std::to_string(int(state)); });
        record.shift.addListener([&heard](Shift state) { heard += "s" + std::to_string(int(state)); });
        record.option.addListener(nullptr);
        const auto before = std::chrono::steady_clock::now();
        for (int word : c.words) record.updateModifierStates(word);
        EXPECT_EQ(int(record.option.getState()), c.option);
        EXPECT_EQ(int(record.shift.getState()), c.shift);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(record.option.getLastState(), c.option);
        if (c.option) {
            EXPECT_GE(record.option.getChangedAt(), before);
        }
    }
    QV_ModifierKey::StateRecord record;
    int calls = 0;
    // The key returned by addListener is what removes the listener again; after that neither an
    // update nor a tick may call it.
    const int key = record.shift.addListener([&calls](QV_ModifierKey::Type<1>::State) { ++calls; });
    record.shift.removeListener(key);
    record.updateModifierStates(1);
    record.tick();
    EXPECT_EQ(calls, 0);
}

}  // namespace ViewControlInputTests
