/*
 * Checks the rotary switch, a knob that moves over whole values of a list parameter. SwitchBench
 * builds one switch on a fresh parameter, and the tests then drag it, turn the wheel, perform
 * entries of its value menu or hand it values directly. Results are read from what the engine was
 * sent, from the switch's frame value, from the host's info record and from the written script
 * lines. The range passed to the bench matters in most cases, as drag distance, menu length and
 * frame all depend on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QV_View/Controls/Knobs/QV_View_KnobInt.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"
#include "tests/support/LogCapture.h"

namespace RotarySwitchTests {

namespace {

// One bench serves one switch: rotary() adds a parameter, opens the host and replaces made, so a
// reference from an earlier call would dangle. The value names are stored before open() and before
// the switch is connected.
struct SwitchBench : KnobFixture::HostBench {
    // A switch on a new list parameter of that range whose values the engine names (numbers without names).
    QV_View_KnobInt& rotary(float minimum, float maximum, float value, std::vector<std::string> names = {}) {
        id = addParameter("Wave", 0, minimum, maximum, minimum);
        if (!names.empty()) engine.valueNames[id] = std::move(names);
        open();
        made = std::make_unique<QV_View_KnobInt>(host.get(), QV_Rect{0, 0, 28, 28});
        made->connectParameterPort(0, parameter(id));
        engineValue(id, value);
        return *made;
    }
    // The names of the actions of the model's top level, separators left out.
    static std::vector<std::string> actions(const QV_Menu::Menu& model) {
        std::vector<std::string> names;
        // The cast gives null for items that are not actions, which is how separators drop out.
        for (const auto& item : model.getItems())
            if (auto* action = dynamic_cast<QV_Menu::Action*>(item.get())) names.push_back(action->getName());
        return names;
    }
    int id = 0;
    std::unique_ptr<QV_View_KnobInt> made;
};

// With constSteps 1, stepSize is the pixels per value: 80 / 40 = 2 turns 3 into 5. With 0 it is
// the pixels for the whole range: 100 / 4 = 25 per value turns 1 into 2. In the last case 200 / 40
// = 5 would turn 9 into 14, which is held at the maximum, 10.
TEST(RotarySwitch, DragsByPixelsPerValue) {
    struct Case {
        int constSteps, stepSize;
        float maximum, start, up, expected;
    } cases[] = {{1, 40, 10, 3, 80, 5}, {0, 100, 4, 1, 25, 2}, {1, 40, 10, 9, 200, 10}};
    for (const Case& c : cases) {
        SwitchBench bench;
        QV_View_KnobInt& rotary = bench.rotary(0, c.maximum, c.start);
        KnobFixture::setStyle(rotary, "constSteps", float(c.constSteps));
        KnobFixture::setStyle(rotary, "stepSize", float(c.stepSize));
        ASSERT_TRUE(rotary.mouseDown({14, 100}, 0));
        rotary.mouseDrag({14, 100 - c.up}, 0);
        EXPECT_FLOAT_EQ(bench.sentValue(bench.id), c.expected) << c.stepSize << " " << c.up;
    }
}

TEST(RotarySwitch, WheelStepsByOneAndDownWithoutDelta) {
    SwitchBench bench;
    QV_View_KnobInt& rotary = bench.rotary(0, 10, 5);
    rotary.mouseWheel({14, 14}, 0, 1, 0, 0);
    EXPECT_EQ(bench.sentValue(bench.id), 6);
    // A zero delta counts as a step down, so two of them take 6 to 4. The three wheel events
    // together leave one entry in the host's steps.
    rotary.mouseWheel({14, 14}, 0, 0, 0, 0);
    rotary.mouseWheel({14, 14}, 0, 0, 0, 0);
    EXPECT_EQ(bench.sentValue(bench.id), 4);
    EXPECT_EQ(bench.host->steps.size(), 1u);
}

TEST(RotarySwitch, ValueMenuListsUpToFortyValuesWithoutHiddenOnes) {
    // A maximum of 39 makes 40 values, counting 0, and lists them all; 40 makes 41 values and
    // lists none.
    for (float maximum : {39.0f, 40.0f}) {
        SwitchBench bench;
        QV_View_KnobInt& rotary = bench.rotary(0, maximum, 0, std::vector<std::string>(size_t(maximum) + 1, "v"));
        QV_Menu::Menu model;
        rotary.buildValueMenu(&model);
        const std::vector<std::string> names = SwitchBench::actions(model);
        EXPECT_EQ(std::count(names.begin(), names.end(), "v"), maximum == 39.0f ? 40 : 0) << maximum;
    }
    SwitchBench bench;
    // A name that begins with # is left out of the menu but keeps its value, so positions and
    // values part: square is entry 1 with value 2, and sine is entry 2 with value 3.
    QV_View_KnobInt& rotary = bench.rotary(0, 3, 2, {"saw", "#hidden", "square", "sine"});
    QV_Menu::Menu model;
    ASSERT_TRUE(rotary.addValueMenu(&model));
    EXPECT_EQ(SwitchBench::actions(model), (std::vector<std::string>{"saw", "square", "sine"}));
    auto* square = dynamic_cast<QV_Menu::Action*>(model.getItems()[1].get());
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(square->isChecked());
    bench.engine.sent.clear();
    square->perform();
    EXPECT_TRUE(bench.engine.sent.empty()) << "the current choice sends nothing";
    LogCapture log;
    dynamic_cast<QV_Menu::Action*>(model.getItems()[2].get())->perform();
    EXPECT_EQ(bench.sentValue(bench.id), 3) << "entries keep their values";
    EXPECT_TRUE(log.contains("QV_View_KnobInt::ParameterValueSet ( 0, &inValue ); 3.0"));
}

TEST(RotarySwitch, FramesFollowTheAngleSettings) {
    SwitchBench bench;
    QV_View_KnobInt& rotary = bench.rotary(0, 4, 0);
    rotary.setProperty("angleValue1", 0, "10");
    rotary.setProperty("angleValueN", 0, "90");
    // The angle settings are percentages of the graphic: 10 gives 0.1 at the minimum, 90 gives 0.9
    // at the maximum.
    EXPECT_FLOAT_EQ(rotary.frameValue(), 0.1f);
    bench.engineValue(bench.id, 4);
    EXPECT_FLOAT_EQ(rotary.frameValue(), 0.9f);
}

TEST(RotarySwitch, InfoRecordNamesModuleParameterAndValue) {
    SwitchBench bench;
    QV_View_KnobInt& rotary = bench.rotary(0, 2, 0);
    rotary.names = {"saw", "square", "abcdefghijklmnopqrstuvwxyz1234\u00e9 and more"};
    float value = 1;
    rotary.ParameterValueSet(0, &value);
    // The record is fetched once and read again after later values, so the host has to update it
    // in place.
    const QV_InfoDisplayRecord* record = bench.host->getInfoDisplayRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->source, bench.engine.getModuleInfo(bench.module));
    EXPECT_EQ(record->getLabel(), "Wave");
    EXPECT_EQ(record->getValueText(), "square");
    value = 2;
    rotary.ParameterValueSet(0, &value);
    EXPECT_EQ(record->getValueText(), "abcdefghijklmnopqrstuvwxyz1234") << "cut before the split letter";
    // Without names the info text falls back to the number.
    rotary.names.clear();
    rotary.ParameterValueSet(0, &value);
    EXPECT_EQ(record->getValueText(), "2");
}

TEST(RotarySwitch, ScriptLinesAreAlwaysWritten) {
    SwitchBench bench;
    QV_View_KnobInt& rotary = bench.rotary(0, 4, 0);
    std::FILE* file = std::tmpfile();
    rotary.outputProperties(file);
    std::rewind(file);
    std::string text;
    for (int ch; (ch = std::fgetc(file)) != EOF;) text += char(ch);
    std::fclose(file);
    const std::string prefix = "\nPROPERTY control='" + std::string(rotary.getName()) + "' name='";
    // Nothing has been set yet, so these lines carry the defaults: 1, 40, 0.00 and 100.00.
    for (const char* line : {"constSteps' id='0' value='1'", "stepSize' id='0' value='40'",
                             "angleValue1' id='0' value='0.00'", "angleValueN' id='0' value='100.00'"})
        EXPECT_NE(text.find(prefix + line), std::string::npos) << line;
    rotary.setProperty("stepSize", 0, "12");
    // Text that is no number is read as 0 and replaces the default of 100; it is not ignored.
    rotary.setProperty("angleValueN", 0, "x");
    EXPECT_EQ(rotary.stepSize, 12);
    EXPECT_EQ(rotary.angleValueN, 0.0f);
}

}  // namespace

}  // namespace RotarySwitchTests
