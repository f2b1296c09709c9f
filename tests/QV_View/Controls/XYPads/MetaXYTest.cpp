/*
 * Drives a meta XY pad with mouse, wheel, timer and menu events and checks what reaches its
 * parameters and the editor. A test builds a fresh bench, whose pad() adds the parameters, opens
 * the editor, creates the pad and binds it; then it sends events and reads the outcome through
 * sentValue(), the host's recorded menus, undo steps and info records, or the pad's ports. Ports 0
 * to 3 lie on the X axis, while 4 and 5 serve as Y. Screen Y grows downwards, so a drag up raises
 * the Y parameter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/XYPads/QV_View_MetaXY.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Knobs/KnobViewManBench.h"

namespace MetaXYTests {

namespace {

// A 28 x 28 pad at (0, 0) whose ports get new parameters of the given ranges.
struct MetaXYBench : KnobFixture::Bench {
    struct Binding {
        int port;
        float minimum, maximum, value, defaultValue;
    };
    // Call it once per bench: ids is appended to but read from index 0, so a second call would
    // connect the first call's parameters. ids follows the order of the bindings, not the port
    // numbers; with ports 0 and 4 the Y parameter is ids[1].
    QV_View_MetaXY& pad(std::vector<Binding> bindings) {
        for (const Binding& b : bindings)
            ids.push_back(addParameter(("P" + std::to_string(b.port)).c_str(), 1, b.minimum, b.maximum, b.defaultValue));
        open();
        made = std::make_unique<QV_View_MetaXY>(host.get(), QV_Rect{0, 0, 28, 28});
        made->setVisible(true, QV_ViewControl::kAllLayers, false);
        for (size_t i = 0; i < bindings.size(); ++i) {
            made->connectParameterPort(bindings[i].port, parameter(ids[i]));
            engineValue(ids[i], bindings[i].value);
        }
        return *made;
    }
    // The entry of the last menu the pad built, as the editor hands it back when chosen.
    QV_MenuItemRecord chosen(const std::string& text, int inMenu = -1) {
        // One text can stand in several submenus, as "None" does for both axes, so inMenu narrows
        // the search and a negative number accepts any menu. A missing text fails the test but
        // still returns an empty record, so the caller carries on.
        for (const auto& item : host->menus.items)
            if (item.text == text && (inMenu < 0 || item.menu == inMenu))
                return {nullptr, uint32_t(item.flags) | (uint32_t(item.menu) & 0xFFu), item.value, item.data};
        ADD_FAILURE() << "no entry " << text;
        return {};
    }
    // Submenus are numbered from 101 in the order of their titles, so the third gives 103. An
    // unknown title gives -1, which chosen() takes as any menu.
    int subMenu(const std::string& title) {
        const auto& titles = host->menus.subMenus;
        for (size_t i = 0; i < titles.size(); ++i)
            if (titles[i] == title) return 101 + int(i);
        return -1;
    }
    std::vector<int> ids;
    // Sits in the derived struct so that the pad is destroyed before the host it was built with,
    // which belongs to the base.
    std::unique_ptr<QV_View_MetaXY> made;
};

TEST(MetaXY, StepsFollowTheRangePerAxis) {
    // The steps do not grow in proportion to the range: 127 gives 1 but 150 gives 2, and 5 gives
    // 0.04 but 10 gives 0.2. The axes differ only in the rows for 2000 and 6000, so neither
    // function can stand in for the other.
    const struct {
        float range, x, y;
    } cases[] = {{127, 1, 1}, {20000, 200, 200}, {2000, 10, 20}, {6000, 100, 20}, {1000, 10, 10},
                 {5, 0.04f, 0.04f}, {10, 0.2f, 0.2f}, {50, 0.4f, 0.4f}, {150, 2, 2}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(QV_View_MetaXY::xStepForRange(c.range), c.x) << c.range;
        EXPECT_FLOAT_EQ(QV_View_MetaXY::yStepForRange(c.range), c.y) << c.range;
    }
}

TEST(MetaXY, DragsAndWheelMoveByTheirSteps) {
    // A range of 127 has a step of 1, and a plain drag moves half a step per pixel: 10 pixels
    // right and 10 up take 50 to 55 on both axes. With modifier 1 the same way adds only 0.1. A
    // wheel notch is a whole step, or 0.01 with the modifier, and leaves X alone.
    const struct {
        const char* what;
        uint32_t modifiers;
        bool wheel;
        float x, y;
    } cases[] = {
        {"drag", 0, false, 55, 55},
        {"fine drag", 1, false, 50.1f, 50.1f},
        {"wheel moves Y only", 0, true, 50, 51},
        {"fine wheel", 1, true, 50, 50.01f},
    };
    for (const auto& c : cases) {
        MetaXYBench bench;
        QV_View_MetaXY& pad = bench.pad({{0, 0, 127, 50, 0}, {4, 0, 127, 50, 0}});
        if (c.wheel) {
            pad.mouseWheel({14, 14}, 0, 1, c.modifiers, 0);
        } else {
            pad.mouseDown({14, 14}, c.modifiers);
            pad.mouseUp({24, 4}, c.modifiers);
        }
        EXPECT_NEAR(bench.sentValue(bench.ids[0]), c.x, 1e-4f) << c.what;
        EXPECT_NEAR(bench.sentValue(bench.ids[1]), c.y, 1e-4f) << c.what;
    }

    MetaXYBench mirrored;
    QV_View_MetaXY& pad = mirrored.pad({{0, 0, 127, 50, 0}, {1, 0, 127, 50, 0}, {2, 0, 127, 50, 0}, {3, 0, 127, 50, 0}});
    // Modifier 8 sends the odd ports the opposite way: 10 pixels right add 5 on ports 0 and 2 and
    // take 5 from ports 1 and 3.
    pad.mouseDown({14, 14}, 8);
    pad.mouseUp({24, 14}, 8);
    const float expected[4] = {55, 45, 55, 45};
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(mirrored.sentValue(mirrored.ids[size_t(j)]), expected[j]) << j;
}

TEST(MetaXY, PanWidthAndItsDoubleClickToggle) {
    MetaXYBench bench;
    // Pan 0 in -100..100 is the middle and a width of 100 in 0..100 is full, so the span reaches
    // from 0 to 1. The width starts at its maximum, so the first double-click takes it to 0 and
    // the second back to 100, while the pan goes to its default.
    QV_View_MetaXY& pad = bench.pad({{0, -100, 100, 0, 10}, {4, 0, 100, 100, 0}});
    pad.setProperty("displayMode", 0, "1");  // pan and width
    float low = -1, high = -1;
    ASSERT_TRUE(pad.getPanWidth(&low, &high));
    EXPECT_FLOAT_EQ(low, 0);
    EXPECT_FLOAT_EQ(high, 1);
    pad.doubleClick({14, 14}, 0);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ids[0]), 10);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ids[1]), 0) << "from the maximum to the minimum";
    pad.doubleClick({14, 14}, 0);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ids[1]), 100);
    // Two bound ports and two double-clicks make four undo steps, so the second double-click
    // counts for the pan too, though 10 is already its value.
    EXPECT_EQ(bench.host->steps.size(), 4u);
}

TEST(MetaXY, GrabFeedbackTakesOnlyCentralPressesAndFadesBackIn) {
    MetaXYBench bench;
    QV_View_MetaXY& pad = bench.pad({{0, 0, 127, 50, 0}});
    pad.setProperty("displayMode", 0, "2");  // grab feedback
    pad.setBounds({0, 0, 100, 100});
    // The centre is (50, 50), so this press is about 64 pixels away and the drag after it must
    // change nothing. sentValue() then still gives the 50 that engineValue() set.
    pad.mouseDown({95, 95}, 0);
    pad.mouseDrag({99, 95}, 0);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ids[0]), 50) << "outside the radius of 30";
    pad.mouseDown({50, 50}, 0);
    pad.mouseDrag({54, 50}, 0);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ids[0]), 52) << "a central press grabs";
    pad.mouseUp({54, 50}, 0);
    // After the release the feedback fades in over seven ticks, each repainting the pad; then the ticks rest.
    int repaintingTicks = 0;
    for (int tick = 0; tick < 20; ++tick) {
        const size_t before = bench.host->invalidated.size();
        pad.timer();
        repaintingTicks += bench.host->invalidated.size() > before ? 1 : 0;
    }
    EXPECT_EQ(repaintingTicks, 7);
}

TEST(MetaXY, EditMenuSwitchesDisplayModeAndTheConverterOfEachAxis) {
    MetaXYBench bench;
    QV_View_MetaXY& pad = bench.pad({{0, 0, 127, 50, 0}, {4, 0, 127, 50, 0}});
    bench.host->registerValueToString(std::make_unique<QV_ValueToString::PercentConverter>());
    const QV_ValueToString::Converter* percent = bench.host->findValueToString("percent");
    ASSERT_NE(percent, nullptr);
    pad.setProperty("displayMode", 0, "1");  // pan and width
    ASSERT_TRUE(pad.performEditMenu({0, 0}, false));
    const auto& titles = bench.host->menus.subMenus;
    EXPECT_EQ(titles, (std::vector<std::string>{"Display Mode", "Value To String X", "Value To String Y"}));
    const QV_MenuItemRecord panWidth = bench.chosen("pan width");
    EXPECT_EQ(panWidth.id, (4 << 16) | 16);
    EXPECT_NE(panWidth.flags & 0x40000u, 0u) << "the current mode is checked";
    EXPECT_EQ(bench.chosen("Selection 2 X").id, (1 << 16) | 5);
    EXPECT_EQ(bench.chosen("Selection 2 Y").id, (2 << 16) | 5);
    // "None" stands in both converter submenus, so the ids must differ for the command to tell the
    // axes apart. They also have to keep out of blocks 3 to 5 of the upper 16 bits; the display
    // mode entry above lies in block 4.
    const QV_MenuItemRecord noneX = bench.chosen("None", bench.subMenu("Value To String X"));
    const QV_MenuItemRecord noneY = bench.chosen("None", bench.subMenu("Value To String Y"));
    EXPECT_NE(noneX.id, noneY.id);
    for (int32_t id : {noneX.id, noneY.id}) EXPECT_FALSE(id >= (3 << 16) && id <= ((5 << 16) | 0xFFFF)) << id;

    // The steps build on each other, and a row names the complete state after it: the Y converter
    // row also checks that X kept its converter, and the last row that a new display mode leaves
    // both converters alone.
    const struct {
        const char* what;
        QV_MenuItemRecord item;
        const QV_ValueToString::Converter *x, *y;
        int mode;
    } steps[] = {
        {"grab feedback", bench.chosen("grab feedback"), nullptr, nullptr, QV_View_MetaXY::kGrabFeedback},
        {"X converter", bench.chosen(percent->getName(), bench.subMenu("Value To String X")), percent, nullptr, 2},
        {"Y converter", bench.chosen(percent->getName(), bench.subMenu("Value To String Y")), percent, percent, 2},
        {"X None", noneX, nullptr, percent, 2},
        {"no display", bench.chosen("no display"), nullptr, percent, QV_View_MetaXY::kNoDisplay},
    };
    for (const auto& step : steps) {
        QV_MenuItemRecord item = step.item;
        EXPECT_TRUE(pad.performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &item)) << step.what;
        EXPECT_EQ(pad.getPort(0)->converter, step.x) << step.what;
        EXPECT_EQ(pad.getPort(4)->converter, step.y) << step.what;
        EXPECT_EQ(pad.displayMode, step.mode) << step.what;
    }
}

TEST(MetaXY, ContextCommandsLearnAndUnlearnPortZero) {
    // Without a parameter on port 0 the commands must still answer true, yet add no learn target
    // and send nothing.
    for (bool bound : {true, false}) {
        MetaXYBench bench;
        const int core = bench.engine.addModule({"PCore"}, "Core");
        bench.addParameter("MidiC", 0, 0, 1, 0, core);
        QV_View_MetaXY& pad = bound ? bench.pad({{0, 0, 127, 50, 0}}) : bench.pad({});
        const int32_t target = bound ? pad.getParamInfo(0)->ParamID : -1;
        QV_MenuItemRecord learn{"", 0, QV_View_MetaXY::kLearnCode, nullptr};
        QV_MenuItemRecord unlearn{"", 0, QV_View_MetaXY::kUnlearnCode, nullptr};
        QV_MenuItemRecord other{"", 0, (31 << 16) | 5, nullptr};
        EXPECT_TRUE(pad.performMenuCommand({0, 0}, 0, true, &learn));
        EXPECT_EQ(bench.host->getMidiLearnTargetCount(), bound ? 1 : 0);
        EXPECT_EQ(bench.host->isMidiLearnTarget(target), bound);
        const size_t sent = bench.engine.sent.size();
        EXPECT_TRUE(pad.performMenuCommand({0, 0}, 0, true, &other));
        EXPECT_EQ(bench.engine.sent.size(), sent) << "other context commands are ignored";
        EXPECT_TRUE(pad.performMenuCommand({0, 0}, 0, true, &unlearn));
        EXPECT_EQ(bench.host->getMidiLearnTargetCount(), 0);
        EXPECT_EQ(bench.engine.sent.size(), sent + (bound ? 1 : 0));
    }
}

TEST(MetaXY, SelectionFillsTheFreePortsOfTheAxisInSelectionOrder) {
    MetaXYBench bench;
    // A and B get no port at first and stay out of ids. Their range of 0..10 differs from the
    // pad's 0..127, which lets the test see the X step worked out anew: 0.2 instead of 1.
    const int a = bench.addParameter("A", 1, 0, 10, 0);
    const int b = bench.addParameter("B", 1, 0, 10, 0);
    QV_View_MetaXY& pad = bench.pad({{2, 0, 127, 50, 0}, {4, 0, 127, 50, 0}});
    // The editor hears of "second" before "first", but "first" leads the tree and so the selection.
    auto* root = new ViewInterfaceFixture::PortControl(bench.host.get(), "root", {0, 0, 400, 300});
    auto* second = new ViewInterfaceFixture::PortControl(bench.host.get(), "second");
    auto* first = new ViewInterfaceFixture::PortControl(bench.host.get(), "first");
    auto* unbound = new ViewInterfaceFixture::PortControl(bench.host.get(), "unbound");
    bench.host->root = root;
    bench.host->registerControl(&pad, nullptr);
    for (QV_ViewControl* control : {static_cast<QV_ViewControl*>(unbound), static_cast<QV_ViewControl*>(second),
                                    static_cast<QV_ViewControl*>(first)})
        root->addControl(control, QV_ViewControl::kAllLayers, false);
    QV_Tree::moveToFront(first);
    ASSERT_EQ(root->getFirstChildControl(), first);
    first->connectParameterPort(0, bench.parameter(a));
    second->connectParameterPort(0, bench.parameter(b));
    bench.host->setEditRoot(root);
    // Selected as second, first, unbound, while the binding below comes out as A of "first" on
    // port 0 and B of "second" on port 1. The control without a parameter uses up no port.
    for (QV_ViewControl* control : {static_cast<QV_ViewControl*>(second), static_cast<QV_ViewControl*>(first),
                                    static_cast<QV_ViewControl*>(unbound)})
        bench.host->selectControl(control, true);

    LogCapture log;
    QV_MenuItemRecord selectionToX{"", 0, QV_View_MetaXY::kSelectionToXCode, nullptr};
    EXPECT_TRUE(pad.performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &selectionToX));
    EXPECT_TRUE(log.contains("assign X from selection\n"));
    EXPECT_EQ(pad.getParamInfo(0), bench.parameter(a));
    EXPECT_EQ(pad.getParamInfo(1), bench.parameter(b));
    EXPECT_EQ(pad.getParamInfo(2), nullptr) << "the axis is emptied first";
    EXPECT_EQ(pad.getParamInfo(3), nullptr);
    EXPECT_NE(pad.getParamInfo(4), nullptr) << "the other axis stays";
    EXPECT_FLOAT_EQ(pad.xStep, QV_View_MetaXY::xStepForRange(10));

    // A control that answers without the pad asking binds nothing.
    pad.receiveMessage(first, QV_ControlMessage::kAssignFromSelection, 35, &pad);
    EXPECT_EQ(pad.getParamInfo(2), nullptr);
}

TEST(MetaXY, ValueHintGoesThroughTheAxisConverter) {
    // The converter is looked up on the first port of the axis, not on the port that moves. The
    // drag below goes 10 right and 10 up, so the bound port ends at 55 on either axis.
    const struct {
        const char* what;
        int port, converterPort;
        bool shown;
    } cases[] = {
        {"X with port 0's converter", 1, 0, true},
        {"Y with port 4's converter", 5, 4, true},
        {"X ignores port 4's converter", 1, 4, false},
        {"no converter", 1, -1, false},
    };
    for (const auto& c : cases) {
        MetaXYBench bench;
        QV_View_MetaXY& pad = bench.pad({{c.port, 0, 127, 50, 0}});
        bench.host->registerValueToString(std::make_unique<QV_ValueToString::PercentConverter>());
        QV_ValueToString::Converter* percent = bench.host->findValueToString("percent");
        ASSERT_NE(percent, nullptr);
        if (c.converterPort >= 0) pad.getPort(c.converterPort)->converter = percent;
        pad.mouseDown({14, 14}, 0);
        pad.mouseDrag({24, 4}, 0);
        QV_InfoDisplayRecord* info = bench.host->getInfoDisplayRecord(0);
        ASSERT_NE(info, nullptr);
        if (!c.shown) {
            EXPECT_EQ(info->getLabel(), "") << c.what;
            continue;
        }
        float dragged = 55;
        const std::string expected = percent->convertByStyle(nullptr, pad.getParamInfo(c.port), &dragged, 0).format();
        EXPECT_EQ(info->getLabel(), "P" + std::to_string(c.port)) << c.what;
        EXPECT_EQ(info->getValueText(), expected) << c.what;
    }
}

// Twenty two-byte characters: longer than an info record holds.
class AccentConverter : public QV_ValueToString::Converter {
public:
    AccentConverter() : Converter("accents") {}
    QV_ValueString convertFloat(int, float) const override {
        std::string text;
        for (int i = 0; i < 20; ++i) text += "\xC3\xA9";
        return QV_ValueString(text, "", "{value}{unit}");
    }
};

TEST(MetaXY, ValueHintIsCutBetweenCharacters) {
    MetaXYBench bench;
    QV_View_MetaXY& pad = bench.pad({{0, 0, 127, 50, 0}});
    AccentConverter accents;
    pad.getPort(0)->converter = &accents;
    pad.mouseDown({14, 14}, 0);
    pad.mouseDrag({24, 14}, 0);
    std::string expected;
    // Fifteen characters are 30 of the 40 bytes supplied. A cut by bytes could keep 0xC3 without
    // its 0xA9 and leave invalid UTF-8 at the end.
    for (int i = 0; i < 15; ++i) expected += "\xC3\xA9";
    EXPECT_EQ(bench.host->getInfoDisplayRecord(0)->getValueText(), expected);
    // The converter is a local made after the bench and dies before it, so the pad must not keep
    // the pointer.
    pad.getPort(0)->converter = nullptr;
}

TEST(MetaXY, AttributesAnswerThroughThePropertyInterface) {
    MetaXYBench bench;
    QV_View_MetaXY& pad = bench.pad({});
    QV_View_Property attributes[iView_PropertyInterface::kMaxProperties];
    QV_View_Property properties[iView_PropertyInterface::kMaxProperties];
    const int count = pad.getAttributeNames(attributes);
    // Calling through the interface type checks that an inspector gets the same names and values,
    // in the same order, as a direct call on the pad.
    iView_PropertyInterface& inspector = pad;
    ASSERT_EQ(inspector.getProperties(properties), count);
    EXPECT_EQ(count, 6);
    for (int i = 0; i < count; ++i) {
        EXPECT_STREQ(properties[i].name, attributes[i].name);
        EXPECT_EQ(properties[i].value, attributes[i].value);
    }
}

}  // namespace

}  // namespace MetaXYTests
