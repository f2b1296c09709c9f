/*
 * Checks a multi-XY pad: which handle a point hits, how handles lie over one another, and what
 * drags, wheel and double-clicks do to the X, Y and focus parameters. PadBench::pad() adds the
 * parameters, opens the editor, builds the pad and connects it; at() then turns a handle's place
 * into the editor point that mouse events take. The last two tests turn 32-byte command records
 * into menus and send a command word to a port.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/XYPads/QV_NamedCommands.h"
#include "QV_View/Controls/XYPads/QV_View_MultiXY.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"
#include "tests/support/LogCapture.h"

namespace MultiXYTests {

namespace {

// A 128 x 128 pad at (100, 50) whose handles get X and Y parameters of 0..127 (default 64) when asked.
struct PadBench : KnobFixture::HostBench {
    struct Handle {
        float x, y;
    };
    // Call it once per bench, since the id lists are appended to but read from index 0. Handles
    // beyond the end of states keep an unbound state port and still count as present.
    QV_View_MultiXY& pad(std::vector<Handle> handles, bool withFocus = true, std::vector<float> states = {}) {
        for (size_t i = 0; i < handles.size(); ++i) {
            xs.push_back(addParameter(("X" + std::to_string(i)).c_str(), 1, 0, 127, 64));
            ys.push_back(addParameter(("Y" + std::to_string(i)).c_str(), 1, 0, 127, 64));
        }
        for (size_t i = 0; i < states.size(); ++i)
            stateIds.push_back(addParameter(("S" + std::to_string(i)).c_str(), 0, 0, 1, 1));
        if (withFocus) focusId = addParameter("Focus", 0, 0, 7, 0);
        open();
        made = std::make_unique<QV_View_MultiXY>(host.get(), QV_Rect{100, 50, 128, 128});
        made->setVisible(true, QV_ViewControl::kAllLayers, false);
        for (size_t i = 0; i < handles.size(); ++i) {
            made->connectParameterPort(made->xPort(int(i)), parameter(xs[i]));
            made->connectParameterPort(made->yPort(int(i)), parameter(ys[i]));
            engineValue(xs[i], handles[i].x);
            engineValue(ys[i], handles[i].y);
        }
        for (size_t i = 0; i < states.size(); ++i) {
            made->connectParameterPort(made->statePort(int(i)), parameter(stateIds[i]));
            engineValue(stateIds[i], states[i]);
        }
        if (withFocus) made->connectParameterPort(QV_View_MultiXY::kFocusPort, parameter(focusId));
        return *made;
    }
    // The editor point of a handle's centre moved by (dx, dy).
    vecT<float> at(int handle, float dx = 0, float dy = 0) {
        // getHandlePosition() answers relative to the pad while mouse events take editor points,
        // so the pad's corner is added; it has to match the rectangle in pad().
        const vecT<float> p = made->getHandlePosition(handle);
        return {100 + p.x + dx, 50 + p.y + dy};
    }
    std::vector<int> xs, ys, stateIds;
    int focusId = -1;
    std::unique_ptr<QV_View_MultiXY> made;
};

TEST(MultiXY, HitTestReachesOnePointFourRadiiAndPrefersTheTopHandle) {
    PadBench bench;
    QV_View_MultiXY& pad = bench.pad({{30, 30}, {100, 100}});
    // A handle's radius is 10 here, so the reach is 14 pixels: 13 hits and 14.5 misses.
    // hitTestHandle() takes points relative to the pad, unlike mouseDown().
    const vecT<float> centre = pad.getHandlePosition(0);
    EXPECT_EQ(pad.hitTestHandle({centre.x + 13, centre.y}, true), 0) << "1.3 radii";
    EXPECT_EQ(pad.hitTestHandle({centre.x + 14.5f, centre.y}, true), -1) << "beyond 1.4 radii";
    // Property names count handles from 1, so this one concerns handle 0.
    pad.setProperty("Allow Handle Drag 1", 0, "NO");
    EXPECT_EQ(pad.hitTestHandle(centre, true), -1) << "undraggable handles cannot be clicked";
    EXPECT_EQ(pad.hitTestHandle(centre, false), 0);

    PadBench same;
    // Three handles on one spot leave only the drawing order to decide the hit. The focused one
    // wins; with the focus at 7, where no handle is, all share one state.
    QV_View_MultiXY& stacked = same.pad({{64, 64}, {64, 64}, {64, 64}});
    const vecT<float> spot = stacked.getHandlePosition(0);
    same.engineValue(same.focusId, 2);
    EXPECT_EQ(stacked.getDrawOrder(), (std::vector<int>{1, 0, 2})) << "the focused handle is drawn last";
    EXPECT_EQ(stacked.hitTestHandle(spot, true), 2);
    same.engineValue(same.focusId, 7);
    EXPECT_EQ(stacked.hitTestHandle(spot, true), 0) << "of one state the lower number lies on top";
}

TEST(MultiXY, HandleStatesFollowDisableAndFocus) {
    PadBench bench;
    // Handle 1 has its state parameter at 0, which counts as highlighted until Allow Disable turns
    // it into off. Handle 3 has no parameters at all.
    QV_View_MultiXY& pad = bench.pad({{10, 10}, {20, 20}, {30, 30}}, true, {1, 0, 1});
    bench.engineValue(bench.focusId, 2);
    EXPECT_EQ(pad.getHandleState(0), QV_View_MultiXY::kNormal);
    EXPECT_EQ(pad.getHandleState(1), QV_View_MultiXY::kHighlighted) << "state 0 without Allow Disable";
    EXPECT_EQ(pad.getHandleState(2), QV_View_MultiXY::kHighlighted);
    EXPECT_EQ(pad.getHandleState(3), QV_View_MultiXY::kAbsent);
    pad.setProperty("Allow Disable", 0, "YES");
    EXPECT_EQ(pad.getHandleState(1), QV_View_MultiXY::kOff);
    const vecT<float> off = bench.at(1);
    pad.mouseDown(off, 0);
    EXPECT_FALSE(pad.mouseDrag({off.x + 10, off.y - 10}, 0)) << "a handle that is off does not move";
    EXPECT_FLOAT_EQ(bench.sentValue(bench.xs[1]), 20);
}

TEST(MultiXY, DragsRoundToWholeNumbersOrHundredthsAndHintTheValues) {
    PadBench bench;
    QV_View_MultiXY& pad = bench.pad({{64, 64}});
    const vecT<float> start = bench.at(0);
    pad.mouseDown(start, 0);
    for (float dx : {3.3f, 7.1f, 11.9f}) {
        pad.mouseDrag({start.x + dx, start.y - dx}, 0);
        const float x = bench.sentValue(bench.xs[0]);
        EXPECT_FLOAT_EQ(x, std::round(x)) << dx;
        EXPECT_GT(bench.sentValue(bench.ys[0]), 64);
    }
    // The release moves the handle too: 500 pixels right and down lie far outside, which gives the
    // maximum for X and, as Y grows upwards, the minimum for Y.
    pad.mouseUp({start.x + 500, start.y + 500}, 0);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.xs[0]), 127) << "clamped";
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ys[0]), 0);
    EXPECT_FALSE(pad.mouseDrag({start.x, start.y}, 0)) << "released";
    EXPECT_FLOAT_EQ(bench.sentValue(bench.xs[0]), 127);

    // Both values go back from the corner to 64 before the second drag. With modifier 1 a pixel
    // counts 0.01 and nothing is rounded to whole numbers: 50 right give 64.5 and 20 down give
    // 63.8.
    bench.engineValue(bench.xs[0], 64);
    bench.engineValue(bench.ys[0], 64);
    const vecT<float> middle = bench.at(0);
    pad.mouseDown(middle, 1);
    pad.mouseUp({middle.x + 50, middle.y + 20}, 1);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.xs[0]), 64.5f);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ys[0]), 63.8f);

    // Each half has a sign, two digits before the point and one after, so zero becomes +00.0. The
    // hint's label counts from 1: handle 0 is X/Y1.
    EXPECT_EQ(QV_View_MultiXY::formatValuePair(-3, 12), "-03.0/+12.0");
    EXPECT_EQ(QV_View_MultiXY::formatValuePair(64.5f, 0), "+64.5/+00.0");
    const QV_InfoDisplayRecord* hint = bench.host->getInfoDisplayRecord(0);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getLabel(), "X/Y1");
    EXPECT_EQ(hint->getValueText(), "+64.5/+63.8");
}

TEST(MultiXY, WheelVisitsOnlyNormalHandles) {
    // Allow Disable is on for each row, so a state of 0 takes a handle out of the round: from
    // focus 0 a step of 1 passes handle 1 and lands on 2. The wheel point (0, 0) lies outside the
    // pad, so the choice does not depend on a handle beneath it.
    struct Case {
        const char* what;
        std::vector<PadBench::Handle> handles;
        std::vector<float> states;
        float focus, step;
        float expected;
    } cases[] = {
        {"forward skips the switched-off handle", {{1, 1}, {2, 2}, {3, 3}}, {1, 0, 1}, 0, 1, 2},
        {"backward wraps round", {{1, 1}, {2, 2}, {3, 3}}, {1, 1, 1}, 0, -1, 2},
        {"one present handle changes nothing", {{1, 1}}, {}, 0, 1, 0},
        {"a focus outside the handles ends", {{1, 1}, {2, 2}}, {}, 40, 1, 0},
    };
    for (const Case& c : cases) {
        PadBench bench;
        QV_View_MultiXY& pad = bench.pad(c.handles, true, c.states);
        pad.setProperty("Allow Disable", 0, "YES");
        bench.engineValue(bench.focusId, c.focus);
        pad.mouseWheel({0, 0}, 0, c.step, 0, 0);
        EXPECT_FLOAT_EQ(bench.sentValue(bench.focusId), c.expected) << c.what;
    }
}

TEST(MultiXY, DoubleClickRestoresDefaultsWithTwoUndoEntries) {
    PadBench bench;
    QV_View_MultiXY& pad = bench.pad({{10, 120}});
    pad.doubleClick(bench.at(0), 0);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.xs[0]), 64);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ys[0]), 64);
    ASSERT_EQ(bench.host->steps.size(), 2u);
    // Each step covers one parameter, so undoing them in recorded order instead of backwards gives
    // the same result.
    for (auto& step : bench.host->steps) step->undo();
    EXPECT_FLOAT_EQ(bench.sentValue(bench.xs[0]), 10);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ys[0]), 120);
}

TEST(MultiXY, EmptyRangesAndTinyPadsGiveTheCentre) {
    PadBench bench;
    QV_View_MultiXY& pad = bench.pad({{5, 5}});
    // With equal limits a plain position formula would divide by zero; the handle must land in the
    // middle of the 128 pixels instead.
    bench.parameter(bench.xs[0])->minValue = bench.parameter(bench.xs[0])->maxValue = 5;
    EXPECT_FLOAT_EQ(pad.getHandlePosition(0).x, 64);
    // Twelve pixels are less than a handle's diameter of 20, so it has no room to travel. The drag
    // gives 63.5, which rounds to 64. Only Y is checked, as X still has its empty range.
    pad.setBounds({100, 50, 12, 12});
    pad.mouseDown({106, 56}, 0);
    pad.mouseUp({110, 60}, 0);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ys[0]), 64) << "the middle of 0..127, rounded";
}

// Records of named commands as an engine publishes them.
std::vector<uint8_t> commandRecords(std::initializer_list<std::pair<uint32_t, const char*>> records) {
    std::vector<uint8_t> data;
    for (const auto& record : records) {
        uint8_t bytes[32] = {};
        for (int b = 0; b < 4; ++b) bytes[b] = uint8_t(record.first >> (8 * b));
        std::memcpy(bytes + 4, record.second, std::min<size_t>(28, std::strlen(record.second)));
        data.insert(data.end(), bytes, bytes + 32);
    }
    return data;
}

// Writes a menu as text for comparison, with a submenu's entries in brackets and a semicolon after
// each entry. The submenu is tried first, because the last branch would print its name without its
// entries.
std::string describeMenu(const QV_Menu::Menu& menu) {
    std::string text;
    for (const auto& item : menu.getItems()) {
        if (const auto* sub = dynamic_cast<const QV_Menu::Menu*>(item.get()))
            text += sub->getName() + "[" + describeMenu(*sub) + "]";
        else if (dynamic_cast<const QV_Menu::Separator*>(item.get()))
            text += "-";
        else
            text += item->getName();
        text += ";";
    }
    return text;
}

TEST(MultiXY, NamedCommandsBuildSubmenusAndStopAtTheEnd) {
    using namespace QV_NamedCommands;
    // The second byte of a command word counts the submenus to close after its entry: 3 | 1 << 8
    // puts C into Sub and then returns to the outer menu, so D stands beside Sub. Closing 7 levels
    // at the top stays at the top. An end record drops itself and what follows.
    const struct {
        const char* what;
        std::vector<uint8_t> records;
        const char* menu;
    } cases[] = {
        {"an end first adds nothing", commandRecords({{kEndBit, "Gone"}, {1, "Later"}}), ""},
        {"a submenu collects until closed",
         commandRecords({{1, "A"}, {kSubMenuBit, "Sub"}, {2, "B"}, {3 | 1u << 8, "C"}, {kSeparatorBit, "x"}, {4, "D"}}),
         "A;Sub[B;C;];-;D;"},
        {"closing never leaves the list's menu", commandRecords({{1 | 7u << 8, "A"}, {2, "B"}}), "A;B;"},
        {"a name of 28 bytes without terminator",
         commandRecords({{5, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"}}), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01;"},
    };
    for (const auto& c : cases) {
        QV_Menu::Menu menu;
        addMenus(&menu, c.records.data(), int(c.records.size() / 32), nullptr);
        EXPECT_EQ(describeMenu(menu), c.menu) << c.what;
    }

    std::vector<uint32_t> chosen;
    // The callback must get the whole word, upper half included, not just its lower bytes.
    const std::vector<uint8_t> records = commandRecords({{0x00070005, "Pick"}});
    QV_Menu::Menu menu;
    addMenus(&menu, records.data(), 1,
             [&](uint32_t command, const std::string& name) {
                 chosen.push_back(command);
                 EXPECT_EQ(name, "Pick");
             });
    static_cast<QV_Menu::Action*>(menu.getItems()[0].get())->perform();
    EXPECT_EQ(chosen, std::vector<uint32_t>{0x00070005});
}

TEST(MultiXY, CommandWordsReachOnlyAFourByteBinaryParameter) {
    // The log text doubles as the expected outcome: null means that the command goes out. For the
    // binary style 4 the size is passed as the parameter's maximum and gives its length in bytes.
    const struct {
        const char* what;
        int32_t style;
        float size;
        const char* log;
    } cases[] = {
        {"unbound", -1, 0, "but port not set."},
        {"not binary", 1, 4, "but connected parameter is not complex."},
        {"eight bytes", 4, 8, "size of complex parameter is 8, expected 4."},
        {"four bytes", 4, 4, nullptr},
    };
    for (const auto& c : cases) {
        PadBench bench;
        const int id = c.style < 0 ? -1 : bench.addParameter("Cmd", c.style, 0, c.size, 0);
        QV_View_MultiXY& pad = bench.pad({});
        // Only the float ports take a parameter that is not binary.
        const int port = c.style == 1 ? pad.xPort(0) : pad.commandPort();
        if (id >= 0) pad.connectParameterPort(port, bench.parameter(id));
        bench.engine.sentTexts.clear();
        LogCapture log;
        // In 0x00030102 the lowest byte is 2 and the third is 3, which the message shows as 2:3,
        // without the 1 between them. On success the bytes go out lowest first: 02 01 03.
        const bool sent = pad.callCommand(port, 0x00030102, "Go");
        EXPECT_EQ(sent, c.log == nullptr) << c.what;
        if (c.log) {
            EXPECT_TRUE(log.contains(std::string("ERROR:[callCommand] Control '") + pad.getName() +
                                     "' called for Command 2:3:'Go', "))
                << log.text();
            EXPECT_TRUE(log.contains(c.log)) << log.text();
            EXPECT_TRUE(bench.engine.sentTexts.empty()) << c.what;
        } else {
            ASSERT_EQ(bench.engine.sentTexts.size(), 1u);
            EXPECT_EQ(bench.engine.texts[size_t(id)][0], 0x02);
            EXPECT_EQ(bench.engine.texts[size_t(id)][1], 0x01);
            EXPECT_EQ(bench.engine.texts[size_t(id)][2], 0x03);
        }
    }
}

}  // namespace

}  // namespace MultiXYTests
