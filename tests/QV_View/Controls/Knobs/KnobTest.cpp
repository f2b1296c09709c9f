/*
 * Drives a 48 x 48 knob with presses, drags, wheel notches, double clicks and script properties,
 * and reads the result back from a fake engine or from the knob's own state. Input travels from
 * the knob through the control host to the engine's value table, where the host also counts undo
 * steps; engine values travel back through the bound ports. Further parameters have to be added
 * before the bench makes its knob, because that call also publishes the modules. The ring test
 * instead strokes into a context that keeps the polylines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"
#include "tests/support/LogCapture.h"

namespace KnobTests {

namespace {

// Owns the knob beside the host and engine of its base. As a member of the derived struct, the
// knob is destroyed before the host it points to.
struct KnobBench : KnobFixture::HostBench {
    // A 48 x 48 knob at the origin on a new parameter of that range, at that value.
    QV_View_Knob& knob(float minimum, float maximum, float value, float defaultValue = 0.0f) {
        // The record count keeps the name unique when a test has already added other parameters.
        id = addParameter(("P" + std::to_string(engine.records.size())).c_str(), 1, minimum, maximum, defaultValue);
        open();
        made = std::make_unique<QV_View_Knob>(host.get(), QV_Rect{0, 0, 48, 48});
        made->setVisible(true, QV_ViewControl::kAllLayers, false);
        made->connectParameterPort(0, parameter(id));
        // The value is sent after the port is connected, since the engine tells only controls
        // bound by then.
        engineValue(id, value);
        return *made;
    }
    // A press at (24, y0) and drags to each y, as a user's drag delivers them.
    float drag(float y0, std::initializer_list<float> ys, uint32_t modifiers = 0) {
        made->mouseDown({24, y0}, modifiers);
        for (float y : ys) made->mouseDrag({24, y}, modifiers);
        // The release happens at the last drag position, or at the press when there were no drags,
        // so it adds no travel of its own.
        made->mouseUp({24, ys.size() ? *(ys.end() - 1) : y0}, modifiers);
        return sentValue(id);
    }
    int id = 0;
    std::unique_ptr<QV_View_Knob> made;
};

// The step goes by bands of range and not in proportion: 191 and 1000 share 4. A range of 0 still
// gets 0.04, so the step does not become zero.
TEST(Knob, StepFollowsTheRange) {
    const struct {
        float range, step;
    } cases[] = {{5000, 40}, {2000, 10}, {1000, 4}, {191, 4}, {150, 2}, {100, 1}, {75, 1},
                 {50, 0.4f}, {10, 0.2f}, {5, 0.04f}, {0, 0.04f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(QV_View_Knob::stepForRange(c.range), c.step) << c.range;
}

// An unmodified drag moves half a step per pixel: with range 100 the step is 1, so 10 pixels up
// add 5. Clamping shows with 30 pixels from 95, which would reach 110. Quantized drags count from
// the start value, so 5 goes to 7 and not to a multiple of 2; with step 12, 95 + 12 passes 100 and
// the value stays at 95.
TEST(Knob, DragsMoveByTravelScaleOrQuantizeStep) {
    struct Case {
        const char* what;
        float minimum, maximum, start;
        float customScale, quantize;
        uint32_t modifiers;
        float up;
        float expected;
    } cases[] = {
        {"plain", 0, 100, 50, 0, 0, 0, 10, 55},
        {"shift is fine", 0, 100, 50, 0, 0, QV_Keys::kShift, 10, 50.1f},
        {"fine on a wide range moves one per pixel", 0, 5000, 100, 0, 0, QV_Keys::kShift, 10, 110},
        {"custom scale cuts to its grid", 0, 20, 10, 0.15f, 0, 0, 7, 11},
        {"custom scale 0.01 is always fine", 0, 100, 50, 0.01f, 0, 0, 10, 50.1f},
        {"quantize moves in whole steps from the value", 0, 100, 5, 0, 2, 0, 6.8f, 7},
        {"clamped at the maximum", 0, 100, 95, 0, 0, 0, 30, 100},
        {"a quantize step of 12 comes back instead of clamping", 0, 100, 95, 0, 12, 0, 30, 95},
    };
    for (const Case& c : cases) {
        KnobBench bench;
        QV_View_Knob& knob = bench.knob(c.minimum, c.maximum, c.start);
        // A zero leaves the style off, so each case exercises just the settings it names.
        KnobFixture::setStyle(knob, "customScale", c.customScale);
        KnobFixture::setStyle(knob, "quantize step", c.quantize);
        EXPECT_NEAR(bench.drag(100, {100 - c.up}, c.modifiers), c.expected, 1e-4f) << c.what;
    }
}

TEST(Knob, LimitAnchorFollowsThePointerPastTheMinimum) {
    KnobBench bench;
    QV_View_Knob& knob = bench.knob(0, 150, 10);
    // The figures below rely on this step: half of 2 is one unit per pixel.
    ASSERT_FLOAT_EQ(knob.step, 2);
    knob.mouseDown({24, 100}, 0);
    const struct {
        float y, expected;
    } steps[] = {{130, 0}, {140, 0}, {150, 0}, {160, 0}, {155, 0}, {140, 0}, {130, 0}, {125, 5}};
    // From 10 at y 100, y 130 would be -20 and is held at 0. Going on down to 160 and back to 130
    // leaves 0, and 125 then gives 5, as if the drag had started at y 130 with 0. Measured from
    // the original press, 125 would still be -15 and the knob would seem stuck.
    for (const auto& s : steps) {
        knob.mouseDrag({24, s.y}, 0);
        EXPECT_FLOAT_EQ(bench.sentValue(bench.id), s.expected) << "y " << s.y;
    }
}

// Half a unit per pixel takes 26 to 30 after 8 pixels, a multiple of the snap. The next three
// events, which would give 31, 32 and 33, are held.
TEST(Knob, CustomSnapHoldsThreeEventsAtAMultiple) {
    KnobBench bench;
    QV_View_Knob& knob = bench.knob(0, 100, 26);
    KnobFixture::setStyle(knob, "customSnap", 10);
    knob.mouseDown({24, 100}, 0);
    knob.mouseDrag({24, 92}, 0);
    ASSERT_FLOAT_EQ(bench.sentValue(bench.id), 30);
    for (float y : {90.0f, 88.0f, 86.0f}) {
        knob.mouseDrag({24, y}, 0);
        EXPECT_FLOAT_EQ(bench.sentValue(bench.id), 30) << "held at " << y;
    }
    knob.mouseDrag({24, 84}, 0);
    // Travel made during the hold is not lost: 16 pixels from the press add 8 to 26.
    EXPECT_FLOAT_EQ(bench.sentValue(bench.id), 34);
}

TEST(Knob, ModuloDrawsOnePeriodAndDoubleClickKeepsTheNearestDefault) {
    KnobBench bench;
    QV_View_Knob& knob = bench.knob(0, 720, 450, 0);
    // The quantize step doubles as the period of the modulo display: 450 and 90 are the same
    // point, 90 / 360 = 0.25 of the way round.
    KnobFixture::setStyle(knob, "quantize step", 360);
    knob.setProperty("use modulo", 0, "YES");
    const float at450 = knob.displayPosition();
    bench.engineValue(bench.id, 90);
    EXPECT_FLOAT_EQ(knob.displayPosition(), at450);
    EXPECT_FLOAT_EQ(at450, 0.25f);
    bench.engineValue(bench.id, 700);
    knob.doubleClick({24, 24}, 0);
    // Whole periods from the default 0 are 0, 360 and 720. From 700 the nearest is 720, so the
    // double click turns the knob by 20 and not back through nearly two turns.
    EXPECT_FLOAT_EQ(bench.sentValue(bench.id), 720);
    EXPECT_EQ(bench.host->steps.size(), 1u);
}

// Angles run clockwise from the minimum, which lies 30 degrees past straight down, over a travel
// of 300. Straight left is 90 - 30 = 60 degrees, so 60 / 300 gives 20 of 100. The remaining 60
// degrees form the gap at the bottom: near its end the value goes to the limit, and in its middle,
// at 330, it is left alone.
TEST(Knob, AnglesAndRadialExtent) {
    KnobBench bench;
    QV_View_Knob& knob = bench.knob(0, 100, 50);
    EXPECT_FLOAT_EQ(knob.angleToValue({24 + 8, 24 + 17}), 100) << "305 degrees is the maximum";
    EXPECT_FLOAT_EQ(knob.angleToValue({24, 44}), 50) << "330 degrees leaves the value";
    EXPECT_FLOAT_EQ(knob.angleToValue({4, 24}), 20) << "straight left is 60 degrees";

    KnobFixture::setStyle(knob, "radialExtent", 0.5f);
    EXPECT_EQ(knob.getControlInPoint({54, 24}, false, nullptr), &knob) << "30 pixels from the centre";
    EXPECT_NE(knob.getControlInPoint({24 + 40, 24}, false, nullptr), &knob);
    // This point is 26 from the centre, just beyond the knob's radius of 24 but inside the
    // extended hit area.
    EXPECT_TRUE(knob.mouseDown({-2, 24}, 0));
    EXPECT_FLOAT_EQ(bench.sentValue(bench.id), 20) << "outside the circle the click jumps to the angle";
    // Straight up is 180 - 30 = 150 degrees, half the travel.
    knob.mouseDrag({24, -30}, 0);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.id), 50) << "the drag follows the angle";
    knob.mouseUp({24, -30}, 0);
    bench.engineValue(bench.id, 50);
    EXPECT_TRUE(knob.mouseDown({24, 50}, 0));
    knob.mouseDrag({24, 40}, 0);
    // Ten pixels up at a hundredth of a unit each; an ordinary drag would have added 5.
    EXPECT_NEAR(bench.sentValue(bench.id), 50.1f, 1e-4f) << "the gap at the bottom starts a fine drag";
}

// A notch moves a whole step, twice what one pixel of dragging does, and Shift cuts it to a
// hundredth. A quantized notch that would pass the limit is dropped, so 98 + 5 stays at 98 and is
// not pulled to 100.
TEST(Knob, WheelStepsAndOneUndoStepPerGesture) {
    struct Case {
        const char* what;
        float start, quantize;
        uint32_t modifiers;
        float dy;
        float expected;
    } cases[] = {
        {"plain notch is one step", 50, 0, 0, 1, 51},
        {"down", 50, 0, 0, -1, 49},
        {"quantize step", 50, 5, 0, 1, 55},
        {"quantize stops at the limit", 98, 5, 0, 1, 98},
        {"shift is fine", 50, 0, QV_Keys::kShift, 1, 50.01f},
    };
    for (const Case& c : cases) {
        KnobBench bench;
        QV_View_Knob& knob = bench.knob(0, 100, c.start);
        KnobFixture::setStyle(knob, "quantize step", c.quantize);
        knob.mouseWheelBegin();
        knob.mouseWheel({24, 24}, 0, c.dy, c.modifiers, 0);
        EXPECT_NEAR(bench.sentValue(bench.id), c.expected, 1e-4f) << c.what;
        knob.mouseWheel({24, 24}, 0, c.dy, c.modifiers, 0);
        // Both notches follow one mouseWheelBegin and share its undo step. The count is one even
        // where the limit kept the value from moving.
        EXPECT_EQ(bench.host->steps.size(), 1u) << c.what;
    }
}

TEST(Knob, NoneEntryAndInactiveKnobIgnoreInput) {
    KnobBench bench;
    const int list = bench.addParameter("Mod", 0, 0, 2, 0);
    bench.engine.valueNames[list] = {"none", "LFO1", "Env1"};
    QV_View_Knob& knob = bench.knob(0, 100, 50);
    ASSERT_TRUE(knob.connectParameterPort(QV_View_Knob::kMenuPort, bench.parameter(list)));
    // Entry 0 is "none": with no target chosen, the knob takes no wheel input, records no undo
    // step and asks for no hint.
    bench.engineValue(list, 0);
    knob.mouseWheel({24, 24}, 0, 1, 0, 0);
    EXPECT_EQ(bench.sentValue(bench.id), 50);
    EXPECT_TRUE(bench.host->steps.empty());
    EXPECT_FALSE(knob.wantsValueHint());
    bench.engineValue(list, 1);

    // The list names a real entry again by now, so what follows is refused for inactivity alone.
    // The value goes straight to the port, which has no parameter bound.
    const float off = 0;
    knob.setParameterValue(QV_View_Knob::kActivePort, &off);
    EXPECT_FALSE(knob.active);
    EXPECT_FALSE(knob.mouseDown({24, 100}, 0));
    knob.mouseDrag({24, 80}, 0);
    knob.mouseWheel({24, 24}, 0, 1, 0, 0);
    EXPECT_EQ(bench.sentValue(bench.id), 50);
}

TEST(Knob, SourceDropsConsiderOnlyTheValuePort) {
    KnobBench bench;
    const int selector = bench.addParameter("Src", 0, 0, 8, 0);
    QV_View_Knob& knob = bench.knob(0, 100, 50);
    // The selector is marked as a modulation source list, so its absence from the results comes
    // from the port it sits on and not from a missing flag.
    bench.parameter(selector)->flags |= QV_ParamFlag::k_modSource;
    ASSERT_TRUE(knob.connectParameterPort(QV_View_Knob::kMenuPort, bench.parameter(selector)));
    QV_ModSourceRecord source{2};
    EXPECT_FALSE(knob.findModTargetForSource(0, "LFO", &source)) << "the Menu port's selector is not offered";
    knob.assignModSource(0, "LFO", &source);
    EXPECT_EQ(bench.sentValue(selector), 0.0f);
    EXPECT_EQ(knob.getNumPorts(), 3);

    // Once the value parameter is assignable it becomes the drop target, yet assigning a source to
    // it only leads to the log message checked here.
    bench.parameter(bench.id)->flags |= QV_ParamFlag::k_assignable;
    EXPECT_EQ(knob.getModTargetForDrop(1, "LFO", &source), bench.parameter(bench.id));
    LogCapture log;
    knob.assignModSource(0, "LFO", &source);
    EXPECT_TRUE(log.contains(std::string(knob.getName()) + " doesn't know how to actually handle LFO"));
}

// A press on a knob that names a module by its list entry makes that module the editor's current one.
TEST(Knob, TouchSelectMakesTheEntrysModuleCurrent) {
    const struct {
        const char* what;
        bool touchSelect;
        float entry;
        uint32_t modifiers;
        const char* current;
    } cases[] = {
        {"press", true, 1, 0, "LFO1"},
        {"touchSelect off", false, 1, 0, ""},
        {"entry beyond the names", true, 5, 0, ""},
        {"context click", true, 1, 2, ""},
    };
    for (const auto& c : cases) {
        KnobBench bench;
        const int list = bench.addParameter("Mod", 0, 0, 2, 0);
        bench.engine.valueNames[list] = {"OSC1", "LFO1", "Env1"};
        QV_View_Knob& knob = bench.knob(0, 100, 50);
        ASSERT_TRUE(knob.connectParameterPort(QV_View_Knob::kMenuPort, bench.parameter(list)));
        // The entry is handed to the port directly, because 5 lies outside the list parameter's
        // range of 0 to 2. It has no name to look up, so no module may be selected.
        knob.setParameterValue(QV_View_Knob::kMenuPort, &c.entry);
        if (!c.touchSelect) knob.setProperty("touchSelect", 0, "NO");
        knob.mouseDown({24, 24}, c.modifiers);
        // The host's hint text shows which module became current; an empty text means the press
        // selected none.
        EXPECT_STREQ(bench.host->getHintText(), c.current) << c.what;
    }
}

// MIDI learn offers the Knob Value parameter alone, never the Menu or Active list.
TEST(Knob, LearnsOnlyItsValueParameter) {
    KnobBench bench;
    const int list = bench.addParameter("Mod", 0, 0, 7, 0);
    const int on = bench.addParameter("On", 0, 0, 1, 1);
    QV_View_Knob& knob = bench.knob(0, 100, 50);
    ASSERT_TRUE(knob.connectParameterPort(QV_View_Knob::kMenuPort, bench.parameter(list)));
    ASSERT_TRUE(knob.connectParameterPort(QV_View_Knob::kActivePort, bench.parameter(on)));
    std::vector<QV_ParameterInfo*> learnable;
    knob.getEditableParameters(learnable);
    EXPECT_EQ(learnable, std::vector<QV_ParameterInfo*>{bench.parameter(bench.id)});
    EXPECT_EQ(knob.getNumPorts(), 3);

    learnable.clear();
    // With its value parameter excluded, the knob offers nothing, and does not fall back on the
    // other two bound parameters.
    bench.parameter(bench.id)->flags |= QV_ParamFlag::k_noMidiLearn;
    knob.getEditableParameters(learnable);
    EXPECT_TRUE(learnable.empty());
}

TEST(Knob, HugeListParametersGetNoNames) {
    KnobBench bench;
    const int huge = bench.addParameter("Huge", 0, 0, 1e6f, 0);
    const int small = bench.addParameter("Small", 0, 0, 3, 0);
    QV_View_Knob& knob = bench.knob(0, 100, 50);
    LogCapture log;
    // Naming this list would take a million texts on connecting, so the knob leaves the names
    // empty and logs it. The small list then takes over the same port and gets one name for each
    // value from 0 to 3.
    ASSERT_TRUE(knob.connectParameterPort(QV_View_Knob::kMenuPort, bench.parameter(huge)));
    EXPECT_TRUE(knob.menu.names.empty());
    EXPECT_TRUE(log.contains("too many to name"));
    ASSERT_TRUE(knob.connectParameterPort(QV_View_Knob::kMenuPort, bench.parameter(small)));
    EXPECT_EQ(knob.menu.names.size(), 4u);
}

TEST(Knob, RingCoversHalfTheTravelOnABipolarParameterAndKeepsItsShapeWhenLarge) {
    KnobBench bench;
    bench.knob(-50, 50, 0);
    QV_View_Knob::ModRing ring;
    ring.depth = 100;
    KnobFixture::StrokeContext context;
    const QV_Rect bounds{0, 0, 48, 48};
    // Depth 100 from the middle of -50 to 50 reaches the maximum after half the travel, 150
    // degrees from straight up. The radius is 22.8, so 0.5 * 3 * 22.8 = 34 points, stroked once at
    // width 1.92 and again at half that.
    QV_View_Knob::paintModRing(&context, bounds, bench.parameter(bench.id), ring, 0);
    ASSERT_EQ(context.strokes.size(), 2u);
    const auto& points = context.strokes[0].points;
    const float radius = 95 * 48 * 0.005f;
    ASSERT_EQ(points.size(), size_t(0.5f * 3 * radius));
    EXPECT_NEAR(points.front().x, 24, 1e-4f) << "starts straight up at the value";
    EXPECT_NEAR(points.back().x, 24 + std::sin(150 * 3.14159265f / 180) * radius, 1e-3f);
    EXPECT_FLOAT_EQ(context.strokes[0].width, 4 * 48 * 0.01f);
    EXPECT_FLOAT_EQ(context.strokes[1].width, context.strokes[0].width / 2);

    KnobFixture::StrokeContext large;
    // At this size the same rule asks for 712 points and the count stops at the limit. The points
    // must then spread out, not end early: starting from -50, the last one still lies straight up.
    QV_View_Knob::paintModRing(&large, {0, 0, 1000, 1000}, bench.parameter(bench.id), ring, -50);
    ASSERT_EQ(large.strokes.size(), 2u);
    EXPECT_EQ(large.strokes[0].points.size(), size_t(QV_View_Knob::kMaxRingPoints));
    EXPECT_NEAR(large.strokes[0].points.back().x, 500 + std::sin(0.0f) * 475, 1e-2f);

    // A value that is not a number and a depth of 0 each leave the context without a stroke.
    KnobFixture::StrokeContext none;
    QV_View_Knob::paintModRing(&none, bounds, bench.parameter(bench.id), ring, std::nanf(""));
    ring.depth = 0;
    QV_View_Knob::paintModRing(&none, bounds, bench.parameter(bench.id), ring, 0);
    EXPECT_TRUE(none.strokes.empty());
}

TEST(Knob, ScriptPropertiesRoundTripWithTheirLogs) {
    KnobBench bench;
    QV_View_Knob& knob = bench.knob(0, 100, 50);
    LogCapture log;
    // "quantize" and "modulo" both write the one quantize step, and "modulo" also switches the
    // modulo display on. The log gives the value with one decimal.
    knob.setProperty("quantize", 0, "2.5");
    EXPECT_FLOAT_EQ(knob.quantizeStep, 2.5f);
    EXPECT_FALSE(knob.useModulo);
    knob.setProperty("modulo", 0, "90");
    EXPECT_TRUE(knob.useModulo);
    EXPECT_TRUE(log.contains(std::string(knob.getName()) + " quantise->quantise_mod 2.5")) << log.text();
    EXPECT_TRUE(log.contains(std::string(knob.getName()) + " modulo->quantise_mod 90.0"));
    knob.setProperty("touchSelect", 0, "NO");
    knob.setProperty("pointerSize", 0, "25");
    // Text that is no number reads as 0, which the output below shows as 0.00.
    knob.setProperty("pointerRadius", 0, "junk");
    knob.setProperty("mouseTravelInPercentageOfUISize", 0, "30");
    knob.setProperty("customSnap", 0, "2.5");

    std::FILE* file = std::tmpfile();
    knob.outputProperties(file);
    std::rewind(file);
    std::string text;
    for (int ch; (ch = std::fgetc(file)) != EOF;) text += char(ch);
    std::fclose(file);
    const std::string prefix = "\nPROPERTY control='" + std::string(knob.getName()) + "' name='";
    // The snap's line is matched without its closing quote, so further decimals after 2.5 are
    // accepted.
    for (const char* line : {"touchSelect' id='0' value='NO'", "pointerSize' id='0' value='25.00'",
                             "pointerRadius' id='0' value='0.00'", "mouseTravelInPercentageOfUISize' id='0' value='30'",
                             "customSnap' id='0' value='2.5"})
        EXPECT_NE(text.find(prefix + line), std::string::npos) << line << " in " << text;

    // A fresh knob on the same host reads the long decimal form, which shows that a written script
    // can be loaded again.
    QV_View_Knob reread(bench.host.get(), {0, 0, 48, 48});
    reread.setProperty("customSnap", 0, "2.500000");
    reread.setProperty("Enable MatrixSpot", 0, "NO");
    EXPECT_FLOAT_EQ(reread.customSnap, 2.5f);
    EXPECT_FALSE(reread.spotEnabled);
}

}  // namespace

}  // namespace KnobTests
