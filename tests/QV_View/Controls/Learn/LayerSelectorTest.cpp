// The layer selector over real panes in a headless editor: buttons and clicks with and without panes, the wheel's
// scrolling and custom-spacing edits, the default view, the menus and the script properties.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "tests/QV_View/Controls/Panes/PaneFixture.h"
#include "tests/QV_View/Input/PropertyLineFixtures.h"
#include "tests/support/LogCapture.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"

namespace LayerSelectorTests {

namespace {

// A headless editor with helpers that put panes and layer selectors under its root. Controls are
// made with new and handed to root. The usual order in the tests is pane, selector, an optional
// bind() to a parameter, then attachPane(); swapping the last two also works, since a pane
// attached to a bound selector takes over the current value.
struct SelectorEditor : ControlFixtures::BasicEditor<PaneFixture::PixelViewMan> {
    QV_View_Pane* addPane(const char* name, int layers) {
        auto* pane = new QV_View_Pane(&host, {0, 100, 100, 100});
        pane->setName(name);
        root->addControl(pane, QV_ViewControl::kAllLayers, false);
        // A new pane already has layer 0, so the loop starts at 1: three layers need two property
        // lines, and one layer needs none.
        for (int layer = 1; layer < layers; ++layer) pane->setProperty("layer", layer, pane->layerNames[layer]);
        pane->setEditMode(false);
        pane->setVisible(true, QV_ViewControl::kAllLayers, false);
        return pane;
    }
    // 200 points wide at the origin: the inner rectangle runs from 1.5 to 198.5.
    QV_View_LayerSelector* addSelector(const char* name, float width = 203.0f) {
        // The inner width is the control's width less 3, so the default of 203 leaves 200 for the
        // buttons and 143 leaves 140.
        auto* selector = new QV_View_LayerSelector(&host, {0, 0, width, 16});
        selector->setName(name);
        root->addControl(selector, QV_ViewControl::kAllLayers, false);
        selector->setEditMode(false);
        return selector;
    }
    // Two layers in a selector whose inner width is 140: custom spacing on, the buttons 40 and 100 wide.
    QV_View_LayerSelector* addSpacedSelector() {
        QV_View_LayerSelector* selector = addSelector("Sel", 143.0f);
        selector->attachPane(addPane("Pages", 2), -1);
        // CustomSpacing must be on before the LayerSpacing lines, which are ignored otherwise. The
        // widths 40 and 100 fill the inner width of 140 exactly.
        selector->setProperty("CustomSpacing", 0, "YES");
        selector->setProperty("LayerSpacing", 0, "40");
        selector->setProperty("LayerSpacing", 1, "100");
        return selector;
    }
    // Each call takes a fresh id, so several selectors in one editor get separate parameters. The
    // selector is connected to the engine's stored record, not to the local info, which is gone
    // after the return; tests compare sent ids with the returned record.
    QV_ParameterInfo* bind(QV_View_LayerSelector* selector, float minimum, float maximum, float defaultValue) {
        QV_ParameterInfo info = ControlFixtures::parameter(nextId++, "Page", "Page", 0, minimum, maximum);
        info.defaultValue = defaultValue;
        QV_ParameterInfo* stored = engine.add("PCore", info);
        selector->connectParameterPort(0, stored);
        return stored;
    }
    // The middle of the selector's button i after a layout.
    static vecT<float> buttonPoint(QV_View_LayerSelector* selector, int i) {
        // The rectangles are filled by the layout, so it has to run before they are read. The
        // index counts buttons, not layers: with skipSelected the two differ. An index past the
        // last button throws from at().
        selector->layoutButtons();
        const QV_Rect& r = selector->buttonRects.at(size_t(i));
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    int nextId = 1;
};

std::string selectorPropertyLines(QV_ViewControl& control) {
    return writtenScriptText([&control](FILE* file) { control.outputProperties(file); });
}

}  // namespace

// With layer 1 of three selected, the two buttons stand for layers 0 and 2, so button 1 selects
// layer 2 and button 0 selects layer 0.
TEST(LayerSelector, SkipSelectedLeavesOutTheSelectedLayersButton) {
    SelectorEditor editor;
    QV_View_Pane* pane = editor.addPane("Pages", 3);
    QV_View_LayerSelector* selector = editor.addSelector("Sel");
    selector->attachPane(pane, -1);
    selector->skipSelected = true;
    pane->selectLayer(1);
    EXPECT_EQ(selector->getButtonCount(), 2);
    selector->mouseDown(SelectorEditor::buttonPoint(selector, 1), 0);
    EXPECT_EQ(pane->getCurrentLayer(), 2);
    // The first click changed which layer is left out, so layer 1 is selected again before the
    // other button is tried.
    pane->selectLayer(1);
    selector->mouseDown(SelectorEditor::buttonPoint(selector, 0), 0);
    EXPECT_EQ(pane->getCurrentLayer(), 0);

    // One layer keeps its one cell, but a click on it selects nothing.
    QV_View_Pane* single = editor.addPane("Single", 1);
    QV_View_LayerSelector* lone = editor.addSelector("Lone");
    // The parameter is bound so that an unwanted selection would show up as a sent value, not just
    // as a layer change.
    QV_ParameterInfo* page = editor.bind(lone, 0, 3, 0);
    lone->attachPane(single, -1);
    lone->skipSelected = true;
    EXPECT_EQ(lone->getButtonCount(), 1);
    editor.engine.sent.clear();
    lone->mouseDown(SelectorEditor::buttonPoint(lone, 0), 0);
    EXPECT_EQ(single->getCurrentLayer(), 0);
    EXPECT_TRUE(editor.engine.sent.empty()) << page->ParamID;
}

// Each wheel event moves one layer in the direction of the delta's sign and wraps at both ends.
// The case with delta 3 proves that the size does not count: three steps from layer 1 of three
// would end at 1 again, but 2 is expected.
TEST(LayerSelector, ScrollingWrapsAndSendsEachStepToTheParameter) {
    SelectorEditor editor;
    QV_View_Pane* pane = editor.addPane("Pages", 3);
    QV_View_LayerSelector* selector = editor.addSelector("Sel");
    QV_ParameterInfo* page = editor.bind(selector, 0, 2, 0);
    selector->attachPane(pane, -1);
    selector->mouseWheel({}, 0, 1, 0, 0);
    EXPECT_EQ(pane->getCurrentLayer(), 0) << "scrolling is off";
    selector->scrolling = true;
    const struct {
        int from;
        float delta;
        int to;
    } cases[] = {{2, 1, 0}, {0, -1, 2}, {1, 3, 2}};
    for (const auto& c : cases) {
        // The starting layer is chosen before the sent list is cleared, so what remains is the
        // single value sent by the wheel.
        pane->selectLayer(c.from);
        editor.engine.sent.clear();
        selector->mouseWheel({}, 0, c.delta, 0, 0);
        EXPECT_EQ(pane->getCurrentLayer(), c.to) << c.from << " " << c.delta;
        ASSERT_EQ(editor.engine.sent.size(), 1u);
        EXPECT_EQ(editor.engine.sent[0], (std::pair<int32_t, float>{page->ParamID, float(c.to)}));
    }
}

// A minimum of -1 marks the parameter as one with a default view. The buttons then start at value
// 0, and -1 itself means applying the stored view. The view is kept as the layer's name in the
// preferences, under the selector's name and the key default.
TEST(LayerSelector, TheDefaultViewIsStoredByNameAndAppliedByMinusOne) {
    SelectorEditor editor;
    QV_View_Pane* pane = editor.addPane("Pages", 3);
    // The layer gets a known name because the log lines checked below quote it.
    pane->setLayerName(2, "Mixer");
    QV_View_LayerSelector* selector = editor.addSelector("DefaultSel");
    QV_ParameterInfo* page = editor.bind(selector, -1, 2, -1);
    EXPECT_TRUE(selector->defaultViewParameter);
    EXPECT_EQ(selector->firstValue, 0.0f);
    selector->attachPane(pane, -1);
    pane->selectLayer(2);
    selector->storeDefaultView();
    // Leaving the stored layer first makes the later return to layer 2 visible.
    pane->selectLayer(0);

    editor.engine.sent.clear();
    LogCapture log;
    float minusOne = -1.0f;
    selector->setParameterValue(0, &minusOne);
    EXPECT_EQ(pane->getCurrentLayer(), 2);
    EXPECT_TRUE(log.contains("QV_View_LayerSelector DefaultSel set to Mixer"));
    EXPECT_TRUE(log.contains("DefaultSel set by name to Mixer"));
    ASSERT_FALSE(editor.engine.sent.empty());
    // The last value sent has to be the real layer, 2, so that the parameter does not stay at -1.
    EXPECT_EQ(editor.engine.sent.back(), (std::pair<int32_t, float>{page->ParamID, 2.0f}));

    // With alwaysSyncToPrefs a right click is a click, and what it selects becomes the default view.
    selector->alwaysSyncToPrefs = true;
    // The control key turns the press into a right click. With alwaysSyncToPrefs on, it selects
    // layer 1 and stores that layer's name in place of Mixer.
    selector->mouseDown(SelectorEditor::buttonPoint(selector, 1), QV_Keys::kControl);
    EXPECT_EQ(pane->getCurrentLayer(), 1);
    EXPECT_STREQ(editor.host.getPreferenceValue("DefaultSel", "default", 0), pane->getLayerName(1));

    // The editor's first opening applies the stored view; later ones only with alwaysSyncToPrefs.
    pane->selectLayer(0);
    // The message carries the count of earlier openings by address. With 1 and alwaysSyncToPrefs
    // off, the pane stays on layer 0; with 0, it goes to layer 1, the view stored by the click
    // above.
    int32_t openings = 1;
    selector->alwaysSyncToPrefs = false;
    selector->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, &openings);
    EXPECT_EQ(pane->getCurrentLayer(), 0);
    openings = 0;
    selector->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, &openings);
    EXPECT_EQ(pane->getCurrentLayer(), 1);
}

// Without a pane the buttons come from the parameter's range: 2 to 5 makes four, and button i
// sends 2 + i, so button 2 sends 4 and button 3 sends 5.
TEST(LayerSelector, WithoutAPaneButtonsSetTheParameterFromItsFirstValue) {
    SelectorEditor editor;
    QV_View_LayerSelector* selector = editor.addSelector("Sel");
    QV_ParameterInfo* mode = editor.bind(selector, 2, 5, 2);
    EXPECT_EQ(selector->getButtonCount(), 4);
    EXPECT_EQ(selector->valueTexts.size(), 4u);
    const struct {
        vecT<float> point;
        float value;
    } cases[] = {{{1, 40}, 2.0f}, {SelectorEditor::buttonPoint(selector, 2), 4.0f}, {SelectorEditor::buttonPoint(selector, 3), 5.0f}};
    // The first point, {1, 40}, lies left of the inner rectangle and below the control, which is
    // 16 high. It hits no button, and the first value, 2, is sent.
    for (const auto& c : cases) {
        editor.engine.sent.clear();
        selector->mouseDown(c.point, 0);
        ASSERT_EQ(editor.engine.sent.size(), 1u);
        EXPECT_EQ(editor.engine.sent[0], (std::pair<int32_t, float>{mode->ParamID, c.value}));
    }
    // Neither pane nor parameter: nothing at all.
    QV_View_LayerSelector* bare = editor.addSelector("Bare");
    editor.engine.sent.clear();
    bare->mouseDown({10, 8}, 0);
    EXPECT_TRUE(editor.engine.sent.empty());
}

// Attaching is covered by both routes, the edit menu and the clientpane script line, along with
// what happens to the slots when a pane is detached, unknown or deleted.
TEST(LayerSelector, PanesAttachByMenuAndScriptAndToggleOff) {
    SelectorEditor editor;
    QV_View_Pane* pane = editor.addPane("Pages", 3);
    QV_View_LayerSelector* selector = editor.addSelector("Sel");
    // The menu record carries the pane as its data. Performing the same record twice attaches the
    // pane and then detaches it, as the command is a toggle.
    QV_MenuItemRecord item{nullptr, 0, QV_View_LayerSelector::kAttachCommand, pane};
    selector->performMenuCommand({}, QV_ViewControl::kEditMenuKind, true, &item);
    EXPECT_EQ(selector->getPane(0), pane);
    selector->performMenuCommand({}, QV_ViewControl::kEditMenuKind, true, &item);
    EXPECT_EQ(selector->getPane(0), nullptr);

    LogCapture log;
    // An unknown name is logged and attaches nothing. A valid name with id 8 leaves slot 0 empty
    // too; the same name with id 0 then fills it.
    selector->setProperty("clientpane", 0, "Nowhere");
    EXPECT_TRUE(log.contains("WOOOPS... Sel wants clientpane Nowhere, but it doesn't exist..."));
    selector->setProperty("clientpane", 8, "Pages");
    EXPECT_EQ(selector->getPane(0), nullptr);
    selector->setProperty("clientpane", 0, "Pages");
    EXPECT_EQ(selector->getPane(0), pane);

    // A pane attached while a parameter is bound follows the current value.
    QV_View_Pane* second = editor.addPane("Second", 3);
    editor.bind(selector, 0, 2, 0);
    float two = 2.0f;
    selector->setParameterValue(0, &two);
    EXPECT_EQ(pane->getCurrentLayer(), 2);
    // With -1 the selector picks the slot itself. Pages holds slot 0, so this pane lands in slot
    // 1, which the check after the delete relies on.
    selector->attachPane(second, -1);
    EXPECT_EQ(second->getCurrentLayer(), 2);
    // A pane deleted by the editor leaves its slot.
    second->setEditFlags(second->getEditFlags() | QV_ViewControl::kEditDisposed);
    delete second;
    EXPECT_EQ(selector->getPane(1), nullptr);
}

// Covers how script lines are read, which of them take effect and how they are written back. The
// order of the lines matters, because spacing is accepted only while custom spacing is on.
TEST(LayerSelector, ScriptPropertiesAndCustomSpacing) {
    SelectorEditor editor;
    QV_View_Pane* pane = editor.addPane("Pages", 2);
    QV_View_LayerSelector* selector = editor.addSelector("Sel", 143.0f);
    selector->attachPane(pane, -1);
    // Spacing lines before the CustomSpacing line are ignored.
    selector->setProperty("LayerSpacing", 0, "40");
    selector->setProperty("CustomSpacing", 0, "YES");
    selector->layoutButtons();
    // The earlier spacing line left no trace, so the two buttons share the inner width evenly: 140
    // / 2 = 70.
    EXPECT_FLOAT_EQ(selector->buttonRects[0].w, 70.0f);
    selector->setProperty("LayerSpacing", 0, "40");
    selector->setProperty("LayerSpacing", 1, "100");
    selector->setProperty("LayerSpacing", 1, "-3");  // not a width
    // The comma is accepted as a decimal sign; the offset is written back as 2.500000.
    selector->setProperty("TextOffset", 1, "2,5");
    selector->setProperty("CustomString", 1, "Effects");
    selector->layoutButtons();
    EXPECT_FLOAT_EQ(selector->buttonRects[0].w, 40.0f);
    EXPECT_FLOAT_EQ(selector->buttonRects[1].w, 100.0f);
    // The lines are searched as one unbroken text, so their order counts, and so does what is
    // absent: no TextOffset or CustomString line may appear for button 0, which was given neither.
    EXPECT_NE(selectorPropertyLines(*selector).find(
                  "\nPROPERTY control='Sel' name='clientpane' id='0' value='Pages'"
              "\nPROPERTY control='Sel' name='CustomSpacing' id='0' value='YES'"
              "\nPROPERTY control='Sel' name='LayerSpacing' id='0' value='40.000000'"
              "\nPROPERTY control='Sel' name='LayerSpacing' id='1' value='100.000000'"
              "\nPROPERTY control='Sel' name='TextOffset' id='1' value='2.500000'"
              "\nPROPERTY control='Sel' name='CustomString' id='1' value='Effects'"),
              std::string::npos);

    // Vertical layout turns custom spacing off.
    selector->setProperty("vertical", 1, "yes");
    selector->layoutButtons();
    EXPECT_FALSE(selector->customSpacing);
    EXPECT_EQ(selectorPropertyLines(*selector).find("CustomSpacing"), std::string::npos);
}

// The wheel moves the border between two buttons, so their sum stays 140, and neither may go below
// 32. A delta of -20 would make the left one 20, so it stops at 32 and the right one gets 108. A
// delta of 80 would make it 120 and leave 20 on the right, so it stops at 108 and 32.
TEST(LayerSelector, TheWheelInEditModeMovesTheBorderAndKeepsTheMinimumWidth) {
    const struct {
        float delta;
        float left, right;
    } cases[] = {{-20, 32, 108}, {80, 108, 32}};
    for (const auto& c : cases) {
        SelectorEditor editor;
        QV_View_LayerSelector* selector = editor.addSpacedSelector();
        selector->setEditMode(true);
        // The point is taken once, at x 1.5 + 20 = 21.5. It stays over button 0 even at the
        // minimum width, where the button runs from 1.5 to 33.5, so later events still reach the
        // same button.
        const vecT<float> over = SelectorEditor::buttonPoint(selector, 0);
        // Through the editor, which notes where the pointer is.
        auto wheel = [&](float delta, uint32_t modifiers) {
            // The editor takes the point by address, so each event gets its own copy and the
            // shared one stays as it was.
            vecT<float> at = over;
            editor.host.handleMouseWheel(&at, modifiers, 0, delta, 0);
        };
        wheel(c.delta, 0);
        EXPECT_FLOAT_EQ(selector->buttonRects[0].w, c.left) << c.delta;
        EXPECT_FLOAT_EQ(selector->buttonRects[1].w, c.right) << c.delta;
        // In the other case the left button is at 108, where a negative delta would still have
        // room to move the border.
        if (c.left == 32) {
            // A button at the minimum width ignores a negative delta.
            wheel(-20, 0);
            EXPECT_FLOAT_EQ(selector->buttonRects[0].w, 32.0f);
            EXPECT_FLOAT_EQ(selector->buttonRects[1].w, 108.0f);
        }
        // Shift moves the button's text instead.
        wheel(3, QV_Keys::kShift);
        EXPECT_FLOAT_EQ(selector->textOffsets[0], 3.0f);
    }
}

// The menu is opened over button 1, and the Customise entry must name the layer under the pointer,
// not the selected one.
TEST(LayerSelector, EditMenuTogglesAndCustomiseEntry) {
    SelectorEditor editor;
    QV_View_Pane* pane = editor.addPane("Pages", 2);
    QV_View_LayerSelector* selector = editor.addSelector("Sel");
    selector->attachPane(pane, -1);
    // The recorder is emptied first, so the texts found below come from this one menu.
    editor.host.menus.items.clear();
    selector->performEditMenu(SelectorEditor::buttonPoint(selector, 1), false);
    std::vector<std::string> texts;
    for (const auto& item : editor.host.menus.items) texts.push_back(item.text);
    for (const char* expected : {"scrolling", "vertical", "skip selected"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("Customise ") + pane->getLayerName(1)), texts.end());

    const struct {
        int item;
        bool QV_View_LayerSelector::*flag;
    } toggles[] = {{1, &QV_View_LayerSelector::skipSelected},
                   {2, &QV_View_LayerSelector::vertical},
                   {3, &QV_View_LayerSelector::scrolling}};
    for (const auto& t : toggles) {
        // The item number sits in the upper 16 bits of the command and the menu's 5 in the lower
        // ones: item 1 gives 65536 + 5 = 65541. The order is skip selected, vertical, scrolling,
        // and each flag goes from off to on.
        QV_MenuItemRecord item{nullptr, 0, (t.item << 16) | 5, nullptr};
        selector->performMenuCommand({}, QV_ViewControl::kEditMenuKind, true, &item);
        EXPECT_TRUE(selector->*t.flag) << t.item;
    }
}

// Each pair of case and scale gets an editor of its own, so no layout or setting carries over from
// one picture to the next. The font is shared and outlives them all.
TEST(LayerSelectorGolden, HorizontalVerticalAndCustomSpacedWithEditFramesAtBothScales) {
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    const QV_Rect picture{0, 0, 160, 40};
    const struct {
        const char* name;
        bool vertical;
        bool spaced;
    } cases[] = {{"layer-selector-horizontal", false, false},
                 {"layer-selector-vertical", true, false},
                 {"layer-selector-custom-spaced", false, true}};
    for (const auto& c : cases)
        for (int scale : {1, 2}) {
            SelectorEditor editor;
            // The editor's scale is set before the selector is created and matches the bitmap's
            // scale below.
            editor.host.setGUIScale(float(scale));
            QV_View_LayerSelector* selector = nullptr;
            if (c.spaced) {
                selector = editor.addSpacedSelector();
            } else {
                selector = editor.addSelector("Sel", 143.0f);
                selector->attachPane(editor.addPane("Pages", 3), -1);
                if (c.vertical) selector->setProperty("vertical", 0, "YES");
            }
            // The bounds replace those given at creation but keep the width of 143, and with it
            // the inner 140 that the custom spacing fills. The vertical selector is twice as high
            // to hold its three rows. At 8, 4 the largest one ends at 151, 36, inside the 160 by
            // 40 picture.
            selector->setBounds({8, 4, 143, c.vertical ? 32.0f : 16.0f});
            // The vector owns the colours and is declared outside the loop below, so the pointers
            // given to the five slots are still valid when the selector draws.
            std::vector<std::unique_ptr<QV_Colour>> colours;
            const uint32_t rgba[] = {0x283038FFu, 0x8890A0FFu, 0xD0D8E0FFu, 0xE08A2CFFu, 0x101010FFu};
            for (int slot = 0; slot < 5; ++slot) {
                colours.push_back(std::make_unique<QV_Colour>(&editor.host, "golden", rgba[slot]));
                selector->setColour(colours.back().get(), slot);
            }
            // Edit mode is switched on after the layout settings, so that the picture includes the
            // edit frames.
            selector->setEditMode(true);
            const int w = int(picture.w) * scale, h = int(picture.h) * scale;
            QV_CG_Context screen(w, h);
            screen.setScale(float(scale), float(w), float(h));
            screen.setFont(&font);
            screen.setTextAntialiasing(true);
            screen.setColour(0x101010FFu);
            screen.fillRect(picture);
            // The selector is drawn directly, not through the editor, so the picture holds nothing
            // but it and the filled background; the attached pane does not appear.
            selector->draw(&screen);
            EXPECT_TRUE(GoldenImage::matchesReference(screen, "controls", c.name, scale)) << c.name << " @" << scale;
        }
}

}  // namespace LayerSelectorTests
