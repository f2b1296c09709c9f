// The plug-in's own editor (the product skin, installed where the plug-in finds its resources) in a host's X11
// window under the test's own Xvfb: the size the host is given, the picture the window shows against the offscreen
// harness's picture of the same editor, a key to the focused control, host automation on the next tick, no redraw
// at all once it has settled, a hovered or turned control's name and value in the header, and repeated opening and
// two instances at once (the sanitizers' leak check covers what they leave behind); on screens of several sizes, the
// scale it opens at and the sizes its menu offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "EditorHarness/Harness.h"
#include "EditorHarness/SkinRoot.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Keyboards/QV_KeyboardControl.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/Interface/QV_View_AudioManInterface.h"
#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu.h"
#include "VoxarumFrame/Preferences/QV_PreferenceEntry.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "Vst2TestSupport.h"
#include "product_editor/ProductEditorRig.h"
#include "support/GoldenImage.h"
#include "support/XvfbDisplay.h"

// Brings Xlib, whose macros would rename the project's own names: it comes last.
#include "Vst2X11Host.h"
#include "X11PopupEscaper.h"
#include "product_editor/X11Pointer.h"

#include <X11/keysym.h>

namespace {

// The window's picture in the harness's form, to compare the two.
EditorHarness::Picture shownIn(Vst2X11Host& host, Window window) {
    Vst2WindowPicture shown = host.picture(window, 1200, 600);
    return {shown.width, shown.height, std::move(shown.rgba)};
}

// Pixels whose colour differs by more than the golden images' tolerance, with the box around them.
struct PictureDifference {
    int pixels = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

PictureDifference compareProductPictures(const EditorHarness::Picture& a, const EditorHarness::Picture& b,
                                         int tolerance = 2) {
    PictureDifference difference;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x) {
            const size_t at = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
            const size_t bt = (size_t(y) * size_t(b.width) + size_t(x)) * 4;
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs |= std::abs(int(a.rgba[at + c]) - int(b.rgba[bt + c])) > tolerance;
            if (!differs) continue;
            ++difference.pixels;
            difference.left = std::min(difference.left, x);
            difference.top = std::min(difference.top, y);
            difference.right = std::max(difference.right, x);
            difference.bottom = std::max(difference.bottom, y);
        }
    return difference;
}

std::string describeDifference(const PictureDifference& d) {
    if (d.pixels == 0) return "none";
    return std::to_string(d.pixels) + " pixels in " + std::to_string(d.left) + "," + std::to_string(d.top) + " .. " +
           std::to_string(d.right) + "," + std::to_string(d.bottom);
}

// A control counts only while it and every pane above it are shown (a hidden overlay keeps its children's flags).
bool shownWithItsParents(const QV_ViewControl& control) {
    for (const QV_ViewControl* c = &control; c; c = c->getParentControl())
        if (!c->isVisible(true)) return false;
    return true;
}

// The deepest visible control under each pixel that differs, by name.
std::set<std::string> controlsWhereTheyDiffer(QV_VST_Editor& editor, const EditorHarness::Picture& a,
                                              const EditorHarness::Picture& b) {
    std::set<std::string> names;
    QV_ViewMan* viewMan = editor.getViewMan();
    QV_ViewControl* root = viewMan ? viewMan->getRootViewControl() : nullptr;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x) {
            const size_t at = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs |= std::abs(int(a.rgba[at + c]) - int(b.rgba[at + c])) > 2;
            if (!differs) continue;
            QV_ViewControl* deepest = nullptr;
            ProductEditor::visitControls(root, [&](QV_ViewControl& control) {
                const QV_Rect r = control.getBounds();
                if (shownWithItsParents(control) && float(x) >= r.x && float(x) < r.x + r.w && float(y) >= r.y &&
                    float(y) < r.y + r.h)
                    deepest = &control;
            });
            names.insert(deepest ? deepest->getName() : "?");
        }
    return names;
}

// What differs between two pictures of one editor, and in which of its controls; empty when they are equal.
std::string whereTheyDiffer(QV_VST_Editor& editor, const EditorHarness::Picture& a, const EditorHarness::Picture& b) {
    const PictureDifference difference = compareProductPictures(a, b);
    if (difference.pixels == 0) return {};
    std::string text = describeDifference(difference) + ", in";
    for (const std::string& name : controlsWhereTheyDiffer(editor, a, b)) text += " " + name;
    return text;
}

QV_ViewControl* productControlNamed(QV_VST_Editor& editor, const char* name) {
    QV_ViewMan* viewMan = editor.getViewMan();
    QV_ViewControl* root = viewMan ? viewMan->getRootViewControl() : nullptr;
    return root ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, name)) : nullptr;
}

// The first knob-like control of the tree bound on port 0 to a continuous, user-changeable "OSC1" parameter.
QV_ViewControl* firstOscillatorValueControl(QV_VST_Editor& editor, QV_AudioMan& engine) {
    QV_ViewMan* viewMan = editor.getViewMan();
    QV_ViewControl* found = nullptr;
    ProductEditor::visitControls(viewMan ? viewMan->getRootViewControl() : nullptr, [&](QV_ViewControl& control) {
        if (found || control.getNumPorts() < 1 || !control.isVisible(true)) return;
        const QV_ParameterPort* port = control.getPort(0);
        if (!port || !port->parameter || port->parameter->style != QV_ParamStyle::k_float) return;
        if (!ProductEditor::isUserValue(*port->parameter)) return;
        const QV_ModuleInfo* module = engine.getModuleInfo(port->parameter->moduleID);
        if (module && std::string(module->shortName) == "OSC1") found = &control;
    });
    return found;
}

// The host's index of a parameter, by its engine record; -1 when the host does not see it.
int32_t hostIndexOf(QV_AudioMan& engine, const QV_ParameterInfo* record) {
    for (int32_t index = 0; index < engine.getParameterCount(true); ++index)
        if (const QV_ParameterInfo* candidate = engine.getParameterInfo(index, true);
            candidate && candidate->ParamID == record->ParamID && candidate->moduleID == record->moduleID)
            return index;
    return -1;
}

// The editor-size items of a pane's context menu, opened with the given modifiers and shown on the screen: their
// texts, and which are disabled and checked.
struct SizeItems {
    std::vector<std::string> enabled, disabled;
    std::string checked;
};

SizeItems sizeItemsOfContextMenu(QV_View_Pane& pane, QV_ViewMan& viewMan, const std::string& displayName,
                                 uint32_t modifiers) {
    SizeItems items;
    PopupEscaper escaper(displayName);
    EXPECT_FALSE(pane.mouseDown({20, 200}, QV_Keys::kControl | modifiers)) << "a right-click is not taken";
    EXPECT_TRUE(escaper.join()) << "no menu was shown";
    QV_MenuTable& table = viewMan.getMenuTable();
    for (int32_t i = 1; i <= table.getCount(); ++i) {
        const QV_MenuItemRecord* record = table.getRecord(i);
        if (!record || !record->text || std::string(record->text).find(" x ") == std::string::npos) continue;
        ((record->flags & QV_MenuTable::kDisabled) != 0 ? items.disabled : items.enabled).emplace_back(record->text);
        if ((record->flags & QV_MenuTable::kCheckedEntry) != 0) items.checked = record->text;
    }
    return items;
}

float engineValue(QV_AudioMan& engine, const char* name) {
    QV_View_AudioManInterface view(&engine);
    QV_ParameterInfo* info = view.findParameter("PCore", name);
    const auto* value = info ? static_cast<const float*>(view.getParameterValue(info->ParamID)) : nullptr;
    return value ? *value : -100.0f;
}

// The window pixel nearest a rectangle's centre.
std::array<int, 2> centreOf(const QV_Rect& b) {
    return {int(std::lround(b.x + b.w / 2)), int(std::lround(b.y + b.h / 2))};
}

struct ProductEditorInAHostWindow : ::testing::Test {
    using RunLoop = Platform::CoreFoundation::RunLoop;
    ProductEditorInAHostWindow() : loop([this] { return now; }), current(loop) {}

    // The product's skin where an installed plug-in finds its resources, with its locale built. A harness that
    // closed took the product's definition with it: the plug-in's bundle registers it again, as it does at load.
    void installProductSkin() {
        QV_PluginDefinitions::clear();
        QV_PluginDefinitions::add(Pindra3_Statics::definition());
        Vst2Instance describing;
        std::string error;
        skin = EditorHarness::SkinRoot::make(PINDRA3_PRODUCT_SKIN_DIR, *describing.engine().getPluginInfo(), error);
        ASSERT_TRUE(skin) << error;
    }
    static QV_VST_Editor& editorOf(Vst2Instance& instance) {
        return *static_cast<QV_VST_Editor*>(instance.plugin().getEditor());
    }
    // The host idles each editor at 60 Hz on the test's clock.
    static constexpr std::chrono::microseconds kFrame{16667};
    // The pictures compared are taken at one moment after the editor opens: the view timer's first tick and this
    // many after it. What still moves then (a palette's cells slide and fade into place as the editor opens)
    // stands alike in the harness and in the host's window.
    static constexpr int kTicksAfterFirst = 20;
    // The host's idle calls from the editor's opening to that moment.
    static int framesToTheComparedMoment() {
        const double firstTick = std::ceil(QV_Linux_ViewMan::kFirstTickDelay * 1e6 / double(kFrame.count()));
        return int(firstTick) + kTicksAfterFirst;
    }
    void idleFrames(std::initializer_list<Vst2Instance*> instances, int frames) {
        for (int i = 0; i < frames; ++i) {
            now += kFrame;
            for (Vst2Instance* instance : instances) instance->host.idleEditor(instance->effect);
        }
        syncVst2PluginConnection();
    }
    // The instance's editor opened in parent and, once it has come to the compared moment, on its oscillator page;
    // null where either fails.
    QV_VST_Editor* openOnPage(Vst2Instance& instance, Window parent, const char* page) {
        if (!instance.host.openEditor(instance.effect, parent)) return nullptr;
        QV_VST_Editor& editor = editorOf(instance);
        idleFrames({&instance}, framesToTheComparedMoment());
        auto* tabs = dynamic_cast<QV_View_LayerSelector*>(productControlNamed(editor, "PageTabs"));
        return tabs && tabs->selectLayerByName(page) ? &editor : nullptr;
    }
    QV_VST_Editor* openOnTheOscPage(Vst2Instance& instance, Window parent) {
        return openOnPage(instance, parent, "OSC");
    }
    // The mouse brought to (x, y), pressed, moved down by each step in turn (up where negative) and let go, the host
    // idling the editor after each.
    void drag(X11Pointer& pointer, Vst2Instance& instance, int x, int y, std::initializer_list<int> steps) {
        pointer.moveTo(x, y);
        idleFrames({&instance}, 1);
        pointer.press(x, y);
        idleFrames({&instance}, 1);
        for (int dy : steps) {
            pointer.moveBy(0, dy);
            idleFrames({&instance}, 1);
        }
        pointer.release(x, y);
        idleFrames({&instance}, 1);
    }

    RunLoop::TimePoint now{};
    RunLoop loop;
    Platform::CoreFoundation::ScopedCurrentRunLoop current;
    std::unique_ptr<EditorHarness::SkinRoot> skin;
};

TEST_F(ProductEditorInAHostWindow, ShowsWhatTheHarnessPaintsTakesKeysAndAutomationAndReopens) {
    // The harness's picture of the editor as it opens, on its own engine and default patch.
    EditorHarness::Picture expected;
    {
        ProductEditor::OpenedEditor opened = ProductEditor::openProductEditor(ProductEditor::productOptions());
        ASSERT_TRUE(opened.harness) << opened.error;
        opened.harness->tick(kTicksAfterFirst);
        expected = opened.harness->picture();
    }
    ASSERT_EQ(expected.width, 1200);
    ASSERT_EQ(expected.height, 600);

    installProductSkin();
    VOXARUM_START_XVFB(xvfb);
    Vst2X11Host host(xvfb.name());
    ASSERT_NE(host.display, nullptr);
    Vst2Instance instance;
    ERect rect{};
    ASSERT_TRUE(instance.host.editorRect(instance.effect, &rect));
    const Window parent = host.makeParent(1200, 600);

    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_TRUE(instance.host.openEditor(instance.effect, parent));
        QV_VST_Editor& editor = editorOf(instance);
        // The product's editor, 1200 x 600 points at GUI scale 1.
        ASSERT_NE(productControlNamed(editor, "MainPane"), nullptr) << "the product skin did not load";
        ASSERT_TRUE(instance.host.editorRect(instance.effect, &rect));
        EXPECT_EQ(rect.right - rect.left, 1200);
        EXPECT_EQ(rect.bottom - rect.top, 600);
        idleFrames({&instance}, framesToTheComparedMoment());
        const std::vector<Window> children = host.children(parent);
        ASSERT_EQ(children.size(), 1u) << "the editor's window is a child of the host's";
        const EditorHarness::Picture shown = shownIn(host, children[0]);
        ASSERT_EQ(shown.width, 1200);
        const std::string differences = whereTheyDiffer(editor, expected, shown);
        EXPECT_EQ(differences, "") << "the host's window and the harness differ";
        if (!differences.empty() && std::getenv("PRODUCT_EDITOR_PICTURES")) {
            GoldenImage::writePng("/tmp/vst-expected.png", expected.rgba, expected.width, expected.height);
            GoldenImage::writePng("/tmp/vst-shown.png", shown.rgba, shown.width, shown.height);
        }

        // The host automates a parameter of the oscillator: its knob shows it on the editor's next tick.
        QV_ViewControl* knob = firstOscillatorValueControl(editor, instance.engine());
        ASSERT_NE(knob, nullptr);
        const QV_ParameterInfo* record = knob->getPort(0)->parameter;
        const int32_t index = hostIndexOf(instance.engine(), record);
        ASSERT_GE(index, 0);
        instance.effect->setParameter(instance.effect, index, 1.0f);
        idleFrames({&instance}, 1);
        EXPECT_FLOAT_EQ(knob->getValue(0), record->maxValue) << record->shortName;

        // A key goes to the control that has the keyboard's focus: Delete puts the knob back to its default.
        editor.getViewMan()->setKeyControl(true);
        editor.getViewMan()->setMouseControl(knob, false);
        EXPECT_TRUE(instance.host.editorKeyDown(instance.effect, 0, Vst2::VKEY_DELETE, 0));
        idleFrames({&instance}, 1);
        EXPECT_FLOAT_EQ(knob->getValue(0), record->defaultValue) << record->shortName;
        editor.getViewMan()->setKeyControl(false);

        instance.host.closeEditor(instance.effect);
        EXPECT_TRUE(host.children(parent).empty());
    }
    XDestroyWindow(host.display, parent);
}

TEST_F(ProductEditorInAHostWindow, HostCharactersTypeIntoTextFieldsAndReachTheEditorsKeys) {
    installProductSkin();
    VOXARUM_START_XVFB(xvfb);
    Vst2X11Host host(xvfb.name());
    ASSERT_NE(host.display, nullptr);
    Vst2Instance instance;
    const Window parent = host.makeParent(1200, 600);
    ASSERT_TRUE(instance.host.openEditor(instance.effect, parent));
    QV_VST_Editor& editor = editorOf(instance);
    idleFrames({&instance}, framesToTheComparedMoment());
    QV_ViewMan* viewMan = editor.getViewMan();
    ASSERT_NE(viewMan, nullptr);

    // A host hands plain characters over with virtual key 0 and the character in index; the named keys come as
    // virtual keys. In a text field they edit the text as the window's own key presses would.
    struct HostKey {
        int32_t character;
        uint8_t virt;
        uint8_t modifiers;
    };
    const struct {
        const char* name;
        std::vector<HostKey> keys;
        const char* text;  // what the field holds after Return
    } cases[] = {
        {"letters, digits and a space", {{'N', 0, Vst2::MODIFIER_SHIFT}, {'e', 0, 0}, {'w', 0, 0}, {' ', 0, 0},
                                         {'7', 0, 0}}, "New 7"},
        {"a character past ASCII", {{'d', 0, 0}, {0xE9, 0, 0}}, "d\xC3\xA9"},
        {"the arrows move the caret", {{'b', 0, 0}, {0, Vst2::VKEY_LEFT, 0}, {'a', 0, 0}}, "ab"},
    };
    QV_ViewControl* field = productControlNamed(editor, "MainPane");
    ASSERT_NE(field, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[32] = "";
        viewMan->startTextInputInplace(field, int32_t(sizeof buffer), buffer, 5);
        for (const HostKey& key : c.keys)
            EXPECT_TRUE(instance.host.editorKeyDown(instance.effect, key.character, key.virt, key.modifiers));
        EXPECT_TRUE(instance.host.editorKeyDown(instance.effect, 0, Vst2::VKEY_RETURN, 0));
        idleFrames({&instance}, 1);
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_FALSE(viewMan->isModal()) << "Return ends the text input";
    }

    // Outside a text field a character is the editor's key. With the keyboard's focus on a knob, 'p' looks for a
    // shown preset list through the whole tree (none is shown at open: the knob keeps the focus).
    QV_ViewControl* knob = firstOscillatorValueControl(editor, instance.engine());
    ASSERT_NE(knob, nullptr);
    viewMan->setKeyControl(true);
    viewMan->setMouseControl(knob, false);
    EXPECT_FALSE(instance.host.editorKeyDown(instance.effect, 'p', 0, 0));
    EXPECT_EQ(viewMan->getMouseControl(), knob);
    viewMan->setKeyControl(false);
    // In an instance made for editing the characters are the editing keys: 'f' switches first-click selection.
    QV_ProcessDescription editing = *viewMan->getProcessDescription();
    editing.editorEnabled = true;
    viewMan->setProcessDescription(&editing);
    const bool firstClick = viewMan->isFirstClickEnabled();
    EXPECT_TRUE(instance.host.editorKeyDown(instance.effect, 'f', 0, 0));
    EXPECT_NE(viewMan->isFirstClickEnabled(), firstClick);
    instance.host.closeEditor(instance.effect);
    XDestroyWindow(host.display, parent);
}

// The instance's own scale is 200 % (2400 x 1200): on a screen that cannot show it the editor opens at the largest
// scale that fits, the menu disables the sizes that would not fit (all are offered with Shift), and the instance
// keeps its 200 %, at which it opens on a screen large enough.
TEST_F(ProductEditorInAHostWindow, OpensAtTheLargestScaleItsScreenShowsAndOffersOnlyTheSizesThatFit) {
    struct Screen {
        const char* size;
        int width, height;            // the editor as it opens
        const char* largestOffered;   // the last enabled size item
        size_t offered;               // enabled size items of 16
    };
    const Screen screens[] = {
        {"1920x1080x24", 1800, 900, "150% - 1800 x 900", 11},
        {"1280x800x24", 1200, 600, "100% - 1200 x 600", 6},
        {"2560x1440x24", 2400, 1200, "200% - 2400 x 1200", 16},
    };
    installProductSkin();
    Vst2Instance instance;
    {
        QV_View_AudioManInterface view(&instance.engine());
        const std::pair<const char*, float> settings[] = {{"GScSet", 1.0f}, {"GScale", 10.0f}};
        for (const auto& [name, value] : settings)
            if (QV_ParameterInfo* info = view.findParameter("PCore", name)) view.view_setParameter(info->ParamID, &value);
    }
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.size);
        VOXARUM_START_XVFB(xvfb, {"-screen", "0", screen.size});
        Vst2X11Host host(xvfb.name());
        ASSERT_NE(host.display, nullptr);
        const Window parent = host.makeParent(1200, 600);
        ASSERT_TRUE(instance.host.openEditor(instance.effect, parent));
        ERect rect{};
        ASSERT_TRUE(instance.host.editorRect(instance.effect, &rect));
        EXPECT_EQ(rect.right - rect.left, screen.width);
        EXPECT_EQ(rect.bottom - rect.top, screen.height);
        idleFrames({&instance}, framesToTheComparedMoment());

        QV_VST_Editor& editor = editorOf(instance);
        auto* pane = dynamic_cast<QV_View_Pane*>(productControlNamed(editor, "MainPane"));
        ASSERT_NE(pane, nullptr);
        const SizeItems plain = sizeItemsOfContextMenu(*pane, *editor.getViewMan(), xvfb.name(), 0);
        ASSERT_EQ(plain.enabled.size() + plain.disabled.size(), 16u);
        ASSERT_EQ(plain.enabled.size(), screen.offered);
        EXPECT_EQ(plain.enabled.front(), "50% - 600 x 300") << "the smaller sizes come first";
        EXPECT_EQ(plain.enabled.back(), screen.largestOffered);
        EXPECT_EQ(plain.checked, screen.largestOffered) << "the scale it opened at";
        const SizeItems shifted = sizeItemsOfContextMenu(*pane, *editor.getViewMan(), xvfb.name(), QV_Keys::kShift);
        EXPECT_EQ(shifted.enabled.size(), 16u);

        EXPECT_EQ(engineValue(instance.engine(), "GScale"), 10.0f) << "the instance keeps the scale it was given";
        instance.host.closeEditor(instance.effect);
        XDestroyWindow(host.display, parent);
    }
}

// The preferences' editor size keeps the screen rule of the pane's size menu: on a 1920 x 1080 screen a size too
// large for it, chosen in the preferences, opens the editor at the largest size that fits (150 %, 1800 x 900), and
// that is the size the preference keeps.
TEST_F(ProductEditorInAHostWindow, ThePreferencesOfferAndShowOnlyEditorSizesThatFitTheScreen) {
    installProductSkin();
    Vst2Instance instance;
    {
        QV_View_AudioManInterface view(&instance.engine());
        // The instance's own scale 200 %, and the preferences overlay open.
        const std::pair<const char*, const char*> settings[] = {{"PCore", "GScSet"}, {"PCore", "GScale"},
                                                                {"LayMem", "LayMem5"}};
        const float values[] = {1.0f, 10.0f, 1.0f};
        for (size_t i = 0; i < 3; ++i)
            if (QV_ParameterInfo* info = view.findParameter(settings[i].first, settings[i].second))
                view.view_setParameter(info->ParamID, &values[i]);
    }
    VOXARUM_START_XVFB(xvfb, {"-screen", "0", "1920x1080x24"});
    Vst2X11Host host(xvfb.name());
    ASSERT_NE(host.display, nullptr);
    const Window parent = host.makeParent(1200, 600);
    ASSERT_TRUE(instance.host.openEditor(instance.effect, parent));
    idleFrames({&instance}, framesToTheComparedMoment());
    QV_VST_Editor& editor = editorOf(instance);
    QV_ViewMan& viewMan = *editor.getViewMan();
    auto* table = dynamic_cast<QV_View_PreferencesMenu*>(productControlNamed(editor, "PreferencesMenu"));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible(true));
    const QV_View_PreferencesMenu::ValueCell* sizeCell = nullptr;
    for (const auto& cell : table->getValueCells())
        if (cell.entry && std::strcmp(cell.entry->key, "DefaultUISize") == 0) sizeCell = &cell;
    ASSERT_NE(sizeCell, nullptr) << "the editor size is one of the table's rows";
    QV_PreferenceEntry* sizeEntry = sizeCell->entry;
    const QV_Rect& at = table->getBounds();
    const vecT<float> cellCentre{at.x + sizeCell->rect.x + sizeCell->rect.w / 2, at.y + sizeCell->rect.y + 2};

    auto windowSize = [&] {
        ERect rect{};
        EXPECT_TRUE(instance.host.editorRect(instance.effect, &rect));
        return std::pair(rect.right - rect.left, rect.bottom - rect.top);
    };

    EXPECT_EQ(windowSize(), std::pair(1800, 900));
    {
        PopupEscaper escaper(xvfb.name());
        EXPECT_TRUE(table->mouseDown(cellCentre, 0));
        EXPECT_TRUE(escaper.join()) << "the row's menu was not shown";
    }

    // 200 % chosen (the menu offers it no more): the editor takes the largest size that fits.
    int item200 = -1;
    for (int i = 0; i < sizeEntry->uiCount; ++i)
        if (std::strcmp(sizeEntry->uiTexts[i], "200%") == 0) item200 = i;
    ASSERT_GE(item200, 0);
    QV_MenuItemRecord chosen{};
    chosen.id = QV_View_PreferencesMenu::kValueItem;
    chosen.data = sizeEntry->uiTexts[item200];
    EXPECT_TRUE(table->performMenuCommand(cellCentre, 0, true, &chosen));
    idleFrames({&instance}, 3);
    EXPECT_FLOAT_EQ(viewMan.getGUIScale(), 1.5f);
    EXPECT_EQ(windowSize(), std::pair(1800, 900));
    EXPECT_EQ(viewMan.getPreferenceText("AllViews", "DefaultUISize", 0, "", 1), "150%");

    instance.host.closeEditor(instance.effect);
    XDestroyWindow(host.display, parent);
}

TEST_F(ProductEditorInAHostWindow, AKnobTurnsWithTheMouseAndBackAgain) {
    installProductSkin();
    VOXARUM_START_XVFB(xvfb);
    Vst2X11Host host(xvfb.name());
    ASSERT_NE(host.display, nullptr);
    Vst2Instance instance;
    const Window parent = host.makeParent(1200, 600);
    QV_VST_Editor* opened = openOnTheOscPage(instance, parent);
    ASSERT_NE(opened, nullptr);
    QV_VST_Editor& editor = *opened;
    idleFrames({&instance}, 2);
    QV_ViewControl* knob = productControlNamed(editor, "OscPitch");
    ASSERT_NE(knob, nullptr);
    const std::vector<Window> children = host.children(parent);
    ASSERT_EQ(children.size(), 1u);
    QV_View_Interface* engine = editor.getViewMan()->getViewInterface();
    ASSERT_NE(engine, nullptr);
    const auto engineValue = [engine] { return engine->getNumberParameter("OSC1", "Pitch").value_or(-1.0f); };

    // The host idles the editor between the mouse's steps, as it does at 60 Hz. The knob hides the pointer while it
    // turns and puts it back after every move: each move of the mouse counts from there.
    X11Pointer pointer{host.display, children[0]};
    const auto [x, y] = centreOf(knob->getBounds());
    const float before = knob->getValue(0);
    ASSERT_EQ(engineValue(), before);
    drag(pointer, instance, x, y, {-10, -10, -10, -10});
    EXPECT_GT(knob->getValue(0), before) << "the knob did not turn up";
    EXPECT_EQ(engineValue(), knob->getValue(0)) << "the engine has another value";
    drag(pointer, instance, x, y, {40});
    EXPECT_EQ(knob->getValue(0), before) << "40 pixels down did not undo 40 pixels up";
    EXPECT_EQ(engineValue(), before);
    instance.host.closeEditor(instance.effect);
    XDestroyWindow(host.display, parent);
}

// The loudest sample of the instance's next blocks, the host's audio thread's work done from the test's.
float loudestOfNextBlocks(Vst2Instance& instance, int blocks) {
    constexpr int32_t kFrames = 512;
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[2] = {left.data(), right.data()};
    float loudest = 0.0f;
    for (int block = 0; block < blocks; ++block) {
        instance.host.process(instance.effect, nullptr, outputs, kFrames);
        for (int32_t i = 0; i < kFrames; ++i) loudest = std::max({loudest, std::fabs(left[i]), std::fabs(right[i])});
    }
    return loudest;
}

// The colour of one pixel of a picture.
std::array<uint8_t, 4> colourAt(const EditorHarness::Picture& picture, int x, int y) {
    const size_t at = (size_t(y) * size_t(picture.width) + size_t(x)) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2], picture.rgba[at + 3]};
}

// The VOICE page's keyboard is the musician's own: a key held down with the mouse button plays that note through
// the engine and shows held; the button coming up lets the note go and the key shows free again. A note from the
// host shows held on the keyboard too.
TEST_F(ProductEditorInAHostWindow, TheVoicePagesKeyboardPlaysTheKeyPressedAndShowsTheKeysHeld) {
    installProductSkin();
    VOXARUM_START_XVFB(xvfb);
    Vst2X11Host host(xvfb.name());
    ASSERT_NE(host.display, nullptr);
    Vst2Instance instance;
    const Window parent = host.makeParent(1200, 600);
    QV_VST_Editor* opened = openOnPage(instance, parent, "VOICE");
    ASSERT_NE(opened, nullptr);
    QV_VST_Editor& editor = *opened;
    idleFrames({&instance}, 2);
    auto* keyboard = dynamic_cast<QV_KeyboardControl*>(productControlNamed(editor, "VoiceKeyboard"));
    ASSERT_NE(keyboard, nullptr);
    ASSERT_TRUE(shownWithItsParents(*keyboard));
    const std::vector<Window> children = host.children(parent);
    ASSERT_EQ(children.size(), 1u);
    ASSERT_EQ(loudestOfNextBlocks(instance, 8), 0.0f) << "the instance sounds before any key is played";

    // Middle C (note 60) is the first white key of the keyboard's third octave; pressed below the black keys.
    const QV_Rect b = keyboard->getBounds();
    const int x = int(std::lround(b.x + 2.0f * keyboard->getOctaveWidth() + keyboard->getWhiteWidth() * 0.5f));
    const int y = int(std::lround(b.y + b.h * 0.85f));
    const std::array<uint8_t, 4> free = colourAt(shownIn(host, children[0]), x, y);
    // A key held or let go is drawn over the keys' kept picture, which is not made again.
    const int renders = keyboard->getPicture().getRenderCount();
    EXPECT_GT(renders, 0) << "the keys' picture was never kept";
    X11Pointer pointer{host.display, children[0]};
    pointer.moveTo(x, y);
    idleFrames({&instance}, 1);
    pointer.press(x, y);
    idleFrames({&instance}, 1);
    EXPECT_GT(loudestOfNextBlocks(instance, 8), 0.001f) << "the key pressed plays no note";
    idleFrames({&instance}, 2);
    EXPECT_TRUE(QV_KeyboardKeys::isHeld(keyboard->getPressedKeys(), 60)) << "the key played does not show held";
    EXPECT_NE(colourAt(shownIn(host, children[0]), x, y), free) << "the key held is not drawn held";
    EXPECT_GT(loudestOfNextBlocks(instance, 400), 0.001f) << "the note stops while the button still holds the key";

    pointer.release(x, y);
    idleFrames({&instance}, 1);
    loudestOfNextBlocks(instance, 400);  // the release fades
    EXPECT_LT(loudestOfNextBlocks(instance, 8), 0.001f) << "the button coming up does not let the note go";
    idleFrames({&instance}, 2);
    EXPECT_FALSE(QV_KeyboardKeys::isHeld(keyboard->getPressedKeys(), 60)) << "the key let go still shows held";
    EXPECT_EQ(colourAt(shownIn(host, children[0]), x, y), free) << "the key let go is still drawn held";
    EXPECT_EQ(keyboard->getPicture().getRenderCount(), renders) << "the keys' picture was made again";

    // The host plays the E above: the keyboard marks it while it is held.
    instance.host.queueMidi(0x90, 64, 100);
    instance.host.sendMidi(instance.effect);
    loudestOfNextBlocks(instance, 2);
    idleFrames({&instance}, 2);
    EXPECT_TRUE(QV_KeyboardKeys::isHeld(keyboard->getPressedKeys(), 64)) << "a note coming in does not show held";
    instance.host.queueMidi(0x80, 64, 0);
    instance.host.sendMidi(instance.effect);
    loudestOfNextBlocks(instance, 2);
    idleFrames({&instance}, 2);
    EXPECT_FALSE(QV_KeyboardKeys::isHeld(keyboard->getPressedKeys(), 64));

    instance.host.closeEditor(instance.effect);
    XDestroyWindow(host.display, parent);
}

// Every redraw the controls of the editor have asked for so far.
int32_t redrawsAskedFor(QV_VST_Editor& editor) {
    int32_t redraws = 0;
    ProductEditor::visitControls(editor.getViewMan()->getRootViewControl(),
                                 [&](QV_ViewControl& control) { redraws += control.getRedrawCount(); });
    return redraws;
}

// The texts the header paints in its name field (each in a line that starts in it), in the order it paints them,
// from one paint of the whole editor.
std::vector<std::string> headerTexts(QV_VST_Editor& editor) {
    QV_ViewMan* viewMan = editor.getViewMan();
    QV_ViewControl* root = viewMan ? viewMan->getRootViewControl() : nullptr;
    QV_ViewControl* header = productControlNamed(editor, "PresetInfo");
    if (!root || !header) return {};
    const QV_Rect whole = root->getBounds();
    ProductEditor::PlacedTextRecorder recorder(int(whole.w), int(whole.h));
    recorder.setUpdateRect(whole);
    recorder.setClipRect(whole);
    root->paintInRect(&recorder, whole, true, true, true);
    return recorder.textsStartingIn(header->getBounds());
}

// The value text a control shows for its parameter: the skin's converter's, else the engine's.
std::string valueTextOf(QV_VST_Editor& editor, QV_ViewControl& control) {
    const QV_ParameterPort* port = control.getPort(0);
    QV_View_Interface* view = editor.getViewMan()->getViewInterface();
    if (!port || !port->parameter || !view) return {};
    if (port->converter)
        return port->converter->convertByStyle(nullptr, port->parameter, control.getParameterValue(0), 0).format();
    return view->getParameterText(view, port->parameter->ParamID, 0).format();
}

// A musician's pointer on the FX page, the host idling the editor at 60 Hz on the test's clock. The header names
// the control under the pointer (its group, its caption's words) and shows its value for as long as the pointer
// rests on it, 3 s here, also when the pointer came straight from the page's tab; a wheel step and a drag show the
// value they set, again for as long as the pointer rests there. The preset's name comes back a while after the
// pointer left the control for the page's background, or left the editor's window.
TEST_F(ProductEditorInAHostWindow, AControlsNameAndValueStayInTheHeaderWhileThePointerRestsOnIt) {
    installProductSkin();
    VOXARUM_START_XVFB(xvfb);
    Vst2X11Host host(xvfb.name());
    ASSERT_NE(host.display, nullptr);
    Vst2Instance instance;
    const Window parent = host.makeParent(1200, 600);
    QV_VST_Editor* opened = openOnTheOscPage(instance, parent);
    ASSERT_NE(opened, nullptr);
    QV_VST_Editor& editor = *opened;
    idleFrames({&instance}, 2);
    const std::vector<Window> children = host.children(parent);
    ASSERT_EQ(children.size(), 1u);
    X11Pointer pointer{host.display, children[0]};
    const std::vector<std::string> presetName = headerTexts(editor);
    ASSERT_FALSE(presetName.empty());

    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(productControlNamed(editor, "PageTabs"));
    ASSERT_TRUE(tabs && tabs->buttonRects.size() == 4);
    const auto [tabX, tabY] = centreOf(tabs->buttonRects[3]);
    pointer.moveTo(tabX, tabY);
    idleFrames({&instance}, 1);
    pointer.press(tabX, tabY);
    pointer.release(tabX, tabY);
    idleFrames({&instance}, 1);
    ASSERT_NE(productControlNamed(editor, "FxPage"), nullptr);
    ASSERT_TRUE(productControlNamed(editor, "FxPage")->isVisible(true)) << "the tab did not show the FX page";

    constexpr int kThreeSeconds = 180;
    // The header shows the group, the words and the value on every idle call of 3 s with the pointer at rest.
    const auto restsFor3s = [&](const char* what, const std::vector<std::string>& shown) {
        int lost = -1;
        for (int frame = 0; frame < kThreeSeconds && lost < 0; ++frame) {
            idleFrames({&instance}, 1);
            if (frame % 30 == 29 || frame == kThreeSeconds - 1)
                if (headerTexts(editor) != shown) lost = frame + 1;
        }
        EXPECT_EQ(lost, -1) << what << ": the header showed " << ::testing::PrintToString(headerTexts(editor))
                            << " after " << lost << " idle calls with the pointer at rest, not "
                            << ::testing::PrintToString(shown);
    };
    const std::vector<std::string> panAtCentre = {"Delay", "Pan", "Center"};
    QV_ViewControl* pan = productControlNamed(editor, "DelayPan");
    ASSERT_NE(pan, nullptr);
    const auto [panX, panY] = centreOf(pan->getBounds());
    pointer.moveTo(panX, panY);
    idleFrames({&instance}, 1);
    EXPECT_EQ(headerTexts(editor), panAtCentre) << "hovered straight from the tab";
    restsFor3s("hovered", panAtCentre);

    // A wheel step turns the knob under the pointer; a drag turns it back.
    pointer.wheel(panX, panY, true);
    idleFrames({&instance}, 1);
    const std::string stepped = valueTextOf(editor, *pan);
    ASSERT_NE(stepped, "Center") << "the wheel did not turn the knob";
    EXPECT_EQ(headerTexts(editor), (std::vector<std::string>{"Delay", "Pan", stepped})) << "after a wheel step";
    restsFor3s("after a wheel step", {"Delay", "Pan", stepped});
    drag(pointer, instance, panX, panY, {10, 10, 10});
    const std::string dragged = valueTextOf(editor, *pan);
    ASSERT_NE(dragged, stepped) << "the drag did not turn the knob";
    EXPECT_EQ(headerTexts(editor), (std::vector<std::string>{"Delay", "Pan", dragged})) << "after a drag";
    restsFor3s("after a drag", {"Delay", "Pan", dragged});

    // Off the control, onto the page's background: the preset's name after a while. The same after the pointer
    // left the editor's window from the delay's switch.
    QV_ViewControl* delayPane = productControlNamed(editor, "DelayPane");
    ASSERT_NE(delayPane, nullptr);
    pointer.moveTo(int(delayPane->getBounds().x + delayPane->getBounds().w / 2), int(delayPane->getBounds().y) + 8);
    idleFrames({&instance}, kThreeSeconds);
    EXPECT_EQ(headerTexts(editor), presetName) << "the pointer left the knob";
    QV_ViewControl* delaySwitch = productControlNamed(editor, "DelayActive");
    ASSERT_NE(delaySwitch, nullptr);
    const auto [switchX, switchY] = centreOf(delaySwitch->getBounds());
    pointer.moveTo(switchX, switchY);
    idleFrames({&instance}, 1);
    EXPECT_EQ(headerTexts(editor), (std::vector<std::string>{"Delay", "Delay", "Off"})) << "the delay's switch";
    // Below the window, which stands in the screen's top left corner.
    pointer.moveTo(switchX, int(editor.getViewMan()->getRootViewControl()->getBounds().h) + 100);
    idleFrames({&instance}, kThreeSeconds);
    EXPECT_EQ(headerTexts(editor), presetName) << "the pointer left the window";

    instance.host.closeEditor(instance.effect);
    XDestroyWindow(host.display, parent);
}

TEST_F(ProductEditorInAHostWindow, ASettledEditorRedrawsNothingAtItsIdleCalls) {
    installProductSkin();
    VOXARUM_START_XVFB(xvfb);
    Vst2X11Host host(xvfb.name());
    ASSERT_NE(host.display, nullptr);
    Vst2Instance instance;
    const Window parent = host.makeParent(1200, 600);
    QV_VST_Editor* opened = openOnTheOscPage(instance, parent);
    ASSERT_NE(opened, nullptr);
    QV_VST_Editor& editor = *opened;
    QV_ViewControl* plot = productControlNamed(editor, "OscPlot");
    ASSERT_NE(plot, nullptr);
    // The opening work done: the curve selector has fetched the previews of all its curves.
    idleFrames({&instance}, 600);
    ASSERT_TRUE(shownWithItsParents(*plot));

    // Longer than two of the plot's standby refreshes: nothing the editor shows has changed, so nothing repaints.
    const int32_t settled = redrawsAskedFor(editor);
    const int32_t plotSettled = plot->getRedrawCount();
    idleFrames({&instance}, 300);
    EXPECT_EQ(plot->getRedrawCount(), plotSettled);
    EXPECT_EQ(redrawsAskedFor(editor), settled);

    instance.host.closeEditor(instance.effect);
    XDestroyWindow(host.display, parent);
}

TEST_F(ProductEditorInAHostWindow, TwoInstancesShowTheProductEditorAtOnce) {
    installProductSkin();
    VOXARUM_START_XVFB(xvfb);
    Vst2X11Host host(xvfb.name());
    ASSERT_NE(host.display, nullptr);
    Vst2Instance first, second;
    const Window firstParent = host.makeParent(1200, 600), secondParent = host.makeParent(1200, 600);
    ASSERT_TRUE(first.host.openEditor(first.effect, firstParent));
    ASSERT_TRUE(second.host.openEditor(second.effect, secondParent));
    idleFrames({&first, &second}, framesToTheComparedMoment());
    ASSERT_EQ(host.children(firstParent).size(), 1u);
    ASSERT_EQ(host.children(secondParent).size(), 1u);
    // The screen holds one such window at a time: each is raised, repaints what was hidden and is read.
    XRaiseWindow(host.display, firstParent);
    XSync(host.display, False);
    idleFrames({&first, &second}, 10);
    const EditorHarness::Picture a = shownIn(host, host.children(firstParent)[0]);
    XRaiseWindow(host.display, secondParent);
    XSync(host.display, False);
    idleFrames({&first, &second}, 10);
    const EditorHarness::Picture b = shownIn(host, host.children(secondParent)[0]);
    EXPECT_EQ(whereTheyDiffer(editorOf(first), a, b), "") << "two instances of one patch differ";
    ASSERT_NE(productControlNamed(editorOf(first), "MainPane"), nullptr);
    ASSERT_NE(productControlNamed(editorOf(second), "MainPane"), nullptr);

    first.host.closeEditor(first.effect);
    idleFrames({&second}, 10);
    EXPECT_TRUE(host.children(firstParent).empty());
    EXPECT_EQ(host.children(secondParent).size(), 1u);
    second.host.closeEditor(second.effect);
    EXPECT_TRUE(host.children(secondParent).empty());
    XDestroyWindow(host.display, firstParent);
    XDestroyWindow(host.display, secondParent);
}

}  // namespace
