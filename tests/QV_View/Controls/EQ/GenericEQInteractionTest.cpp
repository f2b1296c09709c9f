// The generic EQ's handles, drags, double click with undo, and its context menu.
#include <gtest/gtest.h>

#include <cstdio>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "tests/QV_View/Controls/EQ/GenericEQFixtures.h"
#include "tests/support/LogCapture.h"

namespace GenericEQInteractionTests {

namespace {

using GenericEQFixtures::GenericRig;
using GenericEQFixtures::View;

// Returns the first item with this exact name, or null when there is none. The pointer belongs to
// the menu, so it must not outlive it. Callers cast the result to an action or a submenu to reach
// what they test.
QV_Menu::Item* find(const QV_Menu::Menu& menu, const std::string& name) {
    for (const auto& item : menu.getItems())
        if (item->getName() == name) return item.get();
    return nullptr;
}
// Lists the item names in menu order. Separators come out as empty strings, so a comparison with
// this list checks the grouping of the entries as well as their texts.
std::vector<std::string> names(const QV_Menu::Menu& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.getItems()) out.push_back(item->getName());
    return out;
}

// Band 3 (index 2) starts at frequency 50: its handle is centred at (110, 58.5).
TEST(GenericEQInteraction, BandDragsByModifier) {
    struct Case {
        uint32_t modifiers;
        vecT<float> to;
        float frequency, gain;
        const char* readout;
    };
    // Without a modifier two pixels make one unit: 40 pixels right and 20 up turn 50 and 0 into 70
    // and 10. Modifier 1 is fifty times finer, so 100 pixels each way add just 1. The last case
    // goes 558.5 pixels up and stops at 24 dB. The readout is 55 * 2^(value / 12): 51 gives 1046.5
    // Hz, shown as 1.05 kHz, while 50 gives 987.8 Hz, shown without its fraction.
    const Case cases[] = {{1, {210, -41.5f}, 51, 1, "1.00 dB @ 1.05 kHz"},
                          {0, {150, 38.5f}, 70, 10, "10.00 dB @ 3.14 kHz"},
                          {0, {110, -500}, 50, 24, "24.00 dB @ 987 Hz"}};
    for (const Case& c : cases) {
        GenericRig rig;
        rig.start();
        // The press has to hit the handle; it makes the band active, and the drag then works on
        // that band until the release sets the active band back to -1.
        ASSERT_TRUE(rig.view->mouseDown({110, 58.5f}, c.modifiers));
        EXPECT_EQ(rig.view->getActiveBand(), 2);
        rig.view->mouseDrag(c.to, c.modifiers);
        EXPECT_FLOAT_EQ(rig.view->getFrequency(2), c.frequency);
        EXPECT_FLOAT_EQ(rig.view->getGain(2), c.gain);
        const QV_InfoDisplayRecord* info = rig.host->getInfoDisplayRecord(0);
        EXPECT_EQ(info->getLabel(), "Band 3");
        EXPECT_EQ(info->getValueText(), c.readout);
        rig.view->mouseUp(c.to, 0);
        EXPECT_EQ(rig.view->getActiveBand(), -1);
    }
}

// Modifier 4 applies the offset of the dragged band to all six bands. The drag of 20 pixels right
// and 20 up is +10 in frequency and +10 dB, added to the start value of each band rather than
// setting them all to the same frequency.
TEST(GenericEQInteraction, OptionMovesEveryBandByTheSameOffsets) {
    GenericRig rig;
    rig.start();
    ASSERT_TRUE(rig.view->mouseDown({110, 58.5f}, 4));
    rig.view->mouseDrag({130, 38.5f}, 4);
    // The frequencies the bands have before any parameter is connected. Band 2 already stands at
    // 100, so the clamp keeps it there, while band 4 goes from 33.33 to 43.33.
    const float start[6] = {0, 100, 50, 33.33f, 25, 20};
    for (int b = 0; b < 6; ++b) {
        EXPECT_FLOAT_EQ(rig.view->getFrequency(b), std::min(start[b] + 10.0f, 100.0f)) << b;
        EXPECT_FLOAT_EQ(rig.view->getGain(b), 10.0f) << b;
    }
}

TEST(GenericEQInteraction, OutputGainGoesTo36WhileItsMarkerStopsAt24) {
    GenericRig rig;
    rig.start();
    ASSERT_TRUE(rig.view->mouseDown({219, 50}, 0));
    // The output gain handle counts as the band after the last one, so its index equals the band
    // count and is not valid for the getters of single bands.
    EXPECT_EQ(rig.view->getActiveBand(), rig.view->getBandCount());
    rig.view->mouseDrag({219, -50}, 0);
    EXPECT_EQ(rig.view->getOutputGain(), 36.0f);
    const auto context = rig.draw();
    bool marker = false;
    // The marker is recognised by its shape alone: a filled path of three points whose first
    // point, the tip, lies at x 211. Changing the order of its points in the view would make this
    // search find nothing.
    for (const RecordingContext::Call& call : context->calls)
        if (call.op == "fillPath" && call.points.size() == 3 && call.points[0].x == 211.0f) {
            EXPECT_FLOAT_EQ(call.points[0].y, 10.0f) << "the tip sits 48 pixels above the centre";
            marker = true;
        }
    EXPECT_TRUE(marker);
}

TEST(GenericEQInteraction, DoubleClickWithOptionSwitchesAnOffBandOnAndUndoes) {
    struct Case {
        int mode;
        float sent;
    };
    // In mode 0 the view sends 3 and in mode 1 it sends 2. These are raw parameter values:
    // mapFilterType turns 3 into type 0 and 2 into type 1, so the mode decides which type a band
    // gets when it comes back on.
    for (const Case& c : {Case{0, 3}, Case{1, 2}}) {
        GenericRig rig;
        rig.addDescribedParameters(1);
        rig.start();
        // The description must arrive before the filter type is set. It connects T1 to the port
        // and brings the mapper through which the raw 8 becomes kOff; without it the type would
        // read 0.
        rig.describe(1, false);
        rig.sendDescription();
        rig.view->setEqMode(c.mode);
        float off = 8.0f;
        rig.view->ParameterValueSet(View::kFilterTypePort, &off);
        ASSERT_EQ(rig.view->getFilterType(0), View::kOff);
        // Band 1 at frequency 0: its handle is centred at (10, 58.5).
        ASSERT_TRUE(rig.view->mouseDown({10, 58.5f}, 4));
        // The press and release of a click come before the double click, as they do in real use.
        // The last undo step must still lead back to the raw value 8.
        rig.view->mouseUp({10, 58.5f}, 4);
        rig.view->doubleClick({10, 58.5f}, 4);
        EXPECT_EQ(rig.lastSent(rig.idOf("T1")), c.sent) << c.mode;
        ASSERT_FALSE(rig.host->steps.empty());
        rig.host->steps.back()->undo();
        EXPECT_EQ(rig.lastSent(rig.idOf("T1")), 8.0f) << "the undo step restores the value";
    }
}

TEST(GenericEQInteraction, DoubleClickResetsGainToTheDefault) {
    GenericRig rig;
    const int gain = rig.add("G3", 1, -24, 24, 0.0f);
    rig.start();
    rig.bind(View::kGainPort + 2, gain);
    float value = 12.0f;
    rig.view->ParameterValueSet(View::kGainPort + 2, &value);
    // At two pixels per dB a gain of 12 lifts the handle 24 pixels above the centre line, so the
    // click has to land there and not at 58.5. The 0 expected below is the default given to add().
    rig.view->doubleClick({110, 58.5f - 24.0f}, 0);
    EXPECT_EQ(rig.lastSent(gain), 0.0f);
    EXPECT_EQ(rig.view->getActiveBand(), -1);
}

TEST(GenericEQInteraction, ContextMenuEntries) {
    GenericRig rig;
    const int mode = rig.add("Mode", 0, 0, 1);
    // The position of a text is the parameter value it stands for. Among the actions, value 0 gets
    // no menu entry and "-" becomes a separator, which is why "Flip" performs action 3.
    rig.engine.names[mode] = {"4 Bandpasses", "LS-P-P-P-P-HS"};
    const int actions = rig.add("Actions", 0, 0, 3);
    rig.engine.names[actions] = {"none", "Reset", "-", "Flip"};
    const int f1 = rig.add("F1", 1, 0, 100), g1 = rig.add("G1", 1, -24, 24), q1 = rig.add("Q1", 1, 0, 100);
    rig.start();
    rig.bind(View::kModePort, mode);
    rig.bind(View::kActionsPort, actions);
    rig.bind(View::kFreqPort, f1);
    rig.bind(View::kGainPort, g1);
    rig.bind(View::kQPort, q1);
    // Connecting the mode parameter already applied its value 0, "4 Bandpasses". The formant
    // submenu checked below depends on these four bands.
    ASSERT_EQ(rig.view->getBandCount(), 4);

    QV_Menu::Menu first(rig.host.get(), 0);
    rig.view->buildContextMenu(first);
    EXPECT_EQ(names(first), (std::vector<std::string>{"Copy", "Paste", "", "Clear", "Preset Formants", "", "", "4 Bandpasses",
                                                      "LS-P-P-P-P-HS", "", "Reset", "", "Flip"}));
    auto* paste = dynamic_cast<QV_Menu::Action*>(find(first, "Paste"));
    EXPECT_FALSE(paste->isEnabled()) << "greyed until a generic EQ view copied";
    EXPECT_TRUE(dynamic_cast<QV_Menu::Action*>(find(first, "4 Bandpasses"))->isChecked());
    auto* formants = dynamic_cast<QV_Menu::Menu*>(find(first, "Preset Formants"));
    ASSERT_NE(formants, nullptr);
    const std::vector<std::string> vowels = names(*formants);
    // Three voices with five vowels each, grouped by voice, so the female ones begin at index 5.
    ASSERT_EQ(vowels.size(), 15u);
    EXPECT_EQ(vowels.front(), "Child A");
    EXPECT_EQ(vowels[5], "Female A");
    EXPECT_EQ(vowels.back(), "Male U");
    dynamic_cast<QV_Menu::Action*>(find(*formants, "Male E"))->perform();
    // 34.30 is what freqToValue gives for 400 Hz. Only the first band is connected here, so the
    // test sees just the first formant, with its gain of 0 and its Q of 70.
    EXPECT_NEAR(rig.lastSent(f1), 34.30f, 0.01f);
    EXPECT_EQ(rig.lastSent(g1), 0.0f);
    EXPECT_EQ(rig.lastSent(q1), 70.0f);

    LogCapture log;
    dynamic_cast<QV_Menu::Action*>(find(first, "Copy"))->perform();
    dynamic_cast<QV_Menu::Action*>(find(first, "Flip"))->perform();
    EXPECT_TRUE(log.contains("handled eqAction is called. Action 3"));
    EXPECT_EQ(rig.lastSent(actions), 0.0f) << "the action value goes back to 0";
    dynamic_cast<QV_Menu::Action*>(find(first, "LS-P-P-P-P-HS"))->perform();
    EXPECT_TRUE(log.contains("handled perform menu is called. switching eq mode to 1"));
    EXPECT_EQ(rig.view->getBandCount(), 6);

    // The menu is built anew because its entries depend on the state at that moment: the copy
    // enables "Paste", and the change to six bands drops the formants.
    QV_Menu::Menu second(rig.host.get(), 0);
    rig.view->buildContextMenu(second);
    EXPECT_TRUE(dynamic_cast<QV_Menu::Action*>(find(second, "Paste"))->isEnabled());
    EXPECT_EQ(find(second, "Preset Formants"), nullptr) << "six bands offer no formants";
}

}  // namespace

}  // namespace GenericEQInteractionTests
