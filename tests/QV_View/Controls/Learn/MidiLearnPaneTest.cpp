// The MIDI-learn overlay over a headless editor: what clicks and double clicks send to the engine's learn
// command, the layer selectors that work through it, the assignment messages, and the dimming it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Controls/Learn/QV_View_MidiLearnPane.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "tests/QV_View/Controls/Panes/PaneFixture.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/support/LogCapture.h"

namespace MidiLearnPaneTests {

namespace {

// The command is a parameter index like all the others, so LearnEngine filters on this number and
// the editor registers a parameter with the same one.
constexpr int32_t kLearnCommandId = 900;
using LearnCommand = std::pair<int32_t, int32_t>;

// Records the {value, command} pairs written to the learn-command parameter.
class LearnEngine : public ControlFixtures::FakeControlInterface {
public:
    // The value must point to at least two int32_t, the value first and the command second. They
    // are copied during the call, and other indices go on to the fake engine so that knobs and
    // selectors work as usual.
    void view_setParameter(int index, const void* value) override {
        if (index != kLearnCommandId) return FakeControlInterface::view_setParameter(index, value);
        const auto* pair = static_cast<const int32_t*>(value);
        commands.emplace_back(pair[0], pair[1]);
    }
    // Grows until a test clears it. The tests compare the whole vector, so each step clears it
    // first, or the commands of the step before would count too.
    std::vector<LearnCommand> commands;
};

// Counts what reaches it after the press.
class CountingSelector : public QV_View_LayerSelector {
public:
    using QV_View_LayerSelector::QV_View_LayerSelector;
    // Counts before handing the call on, so the number shows what arrived, whatever the selector
    // makes of it.
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override {
        ++drags;
        return QV_View_LayerSelector::mouseDrag(point, modifiers);
    }
    void mouseUp(vecT<float> point, uint32_t modifiers) override {
        ++ups;
        QV_View_LayerSelector::mouseUp(point, modifiers);
    }
    int drags = 0;
    int ups = 0;
};

// The member order matters: the host is built with the engine's address, so the engine must be
// declared first and is then also destroyed last.
struct LearnEditor {
    LearnEngine engine;
    PaneFixture::PixelViewMan host{&engine};
    QV_ViewControl* root = nullptr;
    QV_View_MidiLearnPane* learnPane = nullptr;
    QV_View_Knob* knob = nullptr;
    QV_ParameterInfo* knobParameter = nullptr;
    QV_View_Pane* pages = nullptr;  // the selector's client

    // The knob covers 10 to 50 both ways, so a press at (30, 30) lands on it, while (250, 150)
    // lies on no control. Tests that move controls must keep both points that way.
    LearnEditor() {
        root = new ControlFixtures::TableControl(&host, {0, 0, 400, 300});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host.registerControl(root, nullptr);
        host.setRootControl(root);
        engine.moduleNames = {"PCore", "OSC1"};
        engine.add("PCore", ControlFixtures::parameter(kLearnCommandId, "MidiC", "MidiC", 0));
        knobParameter = engine.add("OSC1", ControlFixtures::parameter(5, "Cut", "Cutoff", 1));
        knob = new QV_View_Knob(&host, {10, 10, 40, 40});
        addChild(knob);
        knob->connectParameterPort(0, knobParameter);
    }
    void addChild(QV_ViewControl* control) {
        control->setEditMode(false);
        root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setVisible(true, QV_ViewControl::kAllLayers, false);
    }
    // A selector over a pane of three pages at (100, 200), 203 x 16.
    CountingSelector* addSelector(bool throughMidiLearn, const QV_Rect& bounds = {100, 200, 203, 16}) {
        // Kept away from the selector, the knob and the points that the tests click or sample.
        pages = new QV_View_Pane(&host, {300, 100, 50, 50});
        pages->setName("Pages");
        addChild(pages);
        // Starts at 1, so only layers 1 and 2 are set, each under the name the pane already has
        // for it.
        for (int layer = 1; layer < 3; ++layer) pages->setProperty("layer", layer, pages->layerNames[layer]);
        auto* selector = new CountingSelector(&host, bounds);
        selector->setName("Sel");
        addChild(selector);
        selector->attachPane(pages, -1);
        selector->throughMidiLearn = throughMidiLearn;
        return selector;
    }
    // The overlay on top of everything, shown; what showing it sent is forgotten.
    QV_View_MidiLearnPane* showLearnPane(const QV_Rect& bounds = {0, 0, 400, 300}) {
        // Added to the root last, so call this after addSelector; a control added later would come
        // after the overlay in the root.
        learnPane = new QV_View_MidiLearnPane(&host, bounds);
        learnPane->setName("MidiLearnPane");
        learnPane->setEditMode(false);
        root->addControl(learnPane, QV_ViewControl::kAllLayers, false);
        learnPane->setVisible(true, QV_ViewControl::kAllLayers, false);
        engine.commands.clear();
        return learnPane;
    }
};

// Uses the same command 1 that arms a control, but with -1 in place of a parameter id.
const LearnCommand kCancel{-1, 1};

}  // namespace

TEST(MidiLearnPane, ClicksArmLearnOrCancelItAndDoubleClicksUnlearn) {
    LearnEditor editor;
    QV_View_MidiLearnPane* pane = editor.showLearnPane();
    const int32_t id = editor.knobParameter->ParamID;

    // Inside the knob, so the id of its connected parameter goes out with command 1.
    pane->mouseDown({30, 30}, 0);
    EXPECT_EQ(editor.engine.commands, (std::vector<LearnCommand>{{id, 1}}));
    editor.engine.commands.clear();
    pane->mouseDown({250, 150}, 0);
    EXPECT_EQ(editor.engine.commands, (std::vector<LearnCommand>{kCancel}));
    editor.engine.commands.clear();
    // One double click sends two commands in a fixed order: 0 for the knob's parameter, then the
    // cancel that ends a learn still waiting.
    pane->doubleClick({30, 30}, 0);
    EXPECT_EQ(editor.engine.commands, (std::vector<LearnCommand>{{id, 0}, kCancel}));
    // The overlay serves the knob, never itself.
    const auto& learn = pane->getLearnControls();
    EXPECT_NE(std::find(learn.begin(), learn.end(), editor.knob), learn.end());
    EXPECT_EQ(std::find(learn.begin(), learn.end(), pane), learn.end());
}

TEST(MidiLearnPane, OnlySelectorsThatWorkThroughLearnTakeTheGesture) {
    LearnEditor editor;
    CountingSelector* through = editor.addSelector(true);
    QV_View_MidiLearnPane* pane = editor.showLearnPane();
    QV_View_Pane* pages = editor.pages;
    // The button rectangles are read before anything is drawn, so the layout has to be asked for
    // here.
    through->layoutButtons();
    // Index 2 is the button of the third page. The fixture starts on another page, so a change to
    // layer 2 proves that the press arrived.
    const QV_Rect button = through->buttonRects.at(2);
    const vecT<float> point{button.x + button.w / 2, button.y + button.h / 2};

    pane->mouseDown(point, 0);
    EXPECT_EQ(pages->getCurrentLayer(), 2);
    // A press handed to the selector sends no cancel, unlike a press on an empty spot.
    EXPECT_TRUE(editor.engine.commands.empty());
    // The press made the selector the target, so this drag reaches it. The mouse-up clears the
    // target but is not passed on, hence one drag and no ups.
    pane->mouseDrag({point.x + 5, point.y}, 0);
    pane->mouseUp({point.x + 5, point.y}, 0);
    EXPECT_EQ(through->drags, 1);
    EXPECT_EQ(through->ups, 0);
    pane->mouseDrag({point.x + 9, point.y}, 0);
    EXPECT_EQ(through->drags, 1) << "the mouse-up ends the forwarding";

    // The flag is read at each press, so clearing it while the overlay is up takes effect at once.
    // The same point now counts as an empty spot and sends the cancel.
    through->throughMidiLearn = false;
    // Goes back to page 0, as the earlier press left page 2 showing and a wrongly forwarded press
    // would otherwise change nothing.
    pages->selectLayer(0);
    pane->mouseDown(point, 0);
    EXPECT_EQ(pages->getCurrentLayer(), 0);
    EXPECT_EQ(editor.engine.commands, (std::vector<LearnCommand>{kCancel}));
}

TEST(MidiLearnPane, AssignmentMessagesNeedANewCount) {
    LearnEditor editor;
    QV_View_MidiLearnPane* pane = editor.showLearnPane();
    {
        LogCapture log;
        // Text that is no number is logged and dropped: the count stays at -1 and no command goes
        // out.
        pane->receiveCom("MIDI_ASSIGN_MAP_CHANGED", "abc");
        EXPECT_TRUE(log.contains("format error.. will not do anything"));
    }
    EXPECT_EQ(pane->lastAssignCount, -1);
    EXPECT_TRUE(editor.engine.commands.empty());
    // 7 differs from the stored -1, so it is kept and the waiting learn is cancelled.
    pane->receiveCom("MIDI_ASSIGN_MAP_CHANGED", "7");
    EXPECT_EQ(pane->lastAssignCount, 7);
    EXPECT_EQ(editor.engine.commands, (std::vector<LearnCommand>{kCancel}));
    editor.engine.commands.clear();
    // Neither message may act: the first repeats the stored 7, and the second has a new number
    // under another subject.
    pane->receiveCom("MIDI_ASSIGN_MAP_CHANGED", "7");
    pane->receiveCom("OTHER_SUBJECT", "8");
    EXPECT_EQ(pane->lastAssignCount, 7);
    EXPECT_TRUE(editor.engine.commands.empty());

    // The message route works apart from the counted text: it sets the refresh countdown, whatever
    // the last count was.
    pane->receiveMessage(nullptr, QV_Message_MidiAssignChanged, 0, nullptr);
    EXPECT_EQ(pane->refreshTicks, QV_View_MidiLearnPane::kAssignMessageTicks);
}

TEST(MidiLearnPane, DimmingShowsThroughSelectorsUnlessAlphaIsOne) {
    // Pixels inside the through-learn selector against pixels far from it, per clickThroughAlpha.
    const struct {
        float alpha;
        bool selectorShowsThrough;
    } cases[] = {{0.5f, true}, {1.0f, false}};
    for (const auto& c : cases) {
        LearnEditor editor;
        editor.addSelector(true);
        QV_View_MidiLearnPane* pane = editor.showLearnPane();
        // Black at alpha 0xC0, about three quarters opaque. The alpha alone makes a dimmed pixel
        // differ from 0 on the empty context.
        QV_Colour dim(&editor.host, "dim", 0x000000C0u);
        pane->setColour(&dim, 0);
        pane->clickThroughAlpha = c.alpha;
        QV_CG_Context screen(400, 300);
        pane->draw(&screen);
        const uint8_t* pixels = screen.getPixels();
        ASSERT_NE(pixels, nullptr);
        const int row = screen.getPixelRowLength();
        auto pixel = [&](int x, int y) {
            uint32_t v = 0;
            // The row length is in pixels, so the factor 4 turns the whole offset into bytes.
            std::memcpy(&v, pixels + (size_t(y) * size_t(row) + size_t(x)) * 4, 4);
            return v;
        };
        EXPECT_NE(pixel(380, 20), 0u) << c.alpha;
        // (200, 208) is near the middle of the selector, which spans 100 to 303 by 200 to 216. At
        // alpha 0.5 it differs from the far pixel, at 1 the two are equal.
        EXPECT_EQ(pixel(200, 208) != pixel(380, 20), c.selectorShowsThrough) << c.alpha;
        EXPECT_EQ(pixel(20, 280), pixel(380, 20)) << c.alpha;

        // A second draw reuses the images; a new alpha rebuilds them.
        const int builds = pane->imageBuilds;
        pane->draw(&screen);
        EXPECT_EQ(pane->imageBuilds, builds);
        // 0.3 differs from the alpha of both cases, so a rebuild is due in each.
        pane->clickThroughAlpha = 0.3f;
        pane->draw(&screen);
        EXPECT_EQ(pane->imageBuilds, builds + 1);
    }
}

TEST(MidiLearnPaneGolden, DimmingWithAThroughLearnSelectorAndEvenDimmingAtBothScales) {
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    const QV_Rect picture{0, 0, 160, 80};
    const struct {
        const char* name;
        float alpha;
    } cases[] = {{"learn-pane-selector", 0.5f}, {"learn-pane-even", 1.0f}};
    for (const auto& c : cases)
        for (int scale : {1, 2}) {
            LearnEditor editor;
            editor.host.setGUIScale(float(scale));
            // The default place at y 200 would fall outside the picture, which is only 80 high.
            CountingSelector* selector = editor.addSelector(true, {60, 24, 90, 16});
            // Never added to the root, only painted by hand, so the overlay treats its area as
            // plain background and dims it fully.
            PaneFixture::Probe block(&editor.host, {60, 48, 90, 24}, 0x3070D0FFu);
            QV_View_MidiLearnPane* pane = editor.showLearnPane(picture);
            QV_Colour dim(&editor.host, "dim", 0x101820B0u);
            pane->setColour(&dim, 0);
            pane->clickThroughAlpha = c.alpha;
            const int w = int(picture.w) * scale, h = int(picture.h) * scale;
            QV_CG_Context screen(w, h);
            // Drawing stays in units of 160 x 80 while the bitmap holds 320 x 160 pixels at scale
            // 2.
            screen.setScale(float(scale), float(w), float(h));
            screen.setFont(&font);
            screen.setTextAntialiasing(true);
            screen.setColour(0xE0D8C8FFu);
            screen.fillRect(picture);
            // Back to front by hand; the overlay must come last, as it dims what is already in the
            // bitmap.
            block.draw(&screen);
            editor.knob->draw(&screen);
            selector->draw(&screen);
            pane->draw(&screen);
            EXPECT_TRUE(GoldenImage::matchesReference(screen, "controls", c.name, scale)) << c.name << " @" << scale;
        }
}

}  // namespace MidiLearnPaneTests
