// The AAX editor window over an offscreen container: opening builds view, interface and view manager and sizes
// the container; the host's parameter updates and clicks; closing (twice) and opening again.
#include <cstring>

#include "AAXFixture.h"
#include "QV_AAX/QV_AAX_EffectGUI_Cocoa.h"
#include "QV_AAX/QV_AAX_ParameterIds.h"
#include "QV_AAX/QV_AAX_ViewInterface.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "Platform/AppKit/NativeWindow.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "support/LogCapture.h"
#include "support/XvfbDisplay.h"

namespace {

// Plays the host's side of the editor: it answers with fixed values and keeps each size and click
// it receives, in order, for the tests to compare.
class RecordingContainer : public AAX_IViewContainer {
public:
    uintptr_t GetNativeParent() const override { return parent; }
    AAX_Result SetViewSize(const AAX_Point& size) override {
        sizes.push_back(size);
        return AAX_SUCCESS;
    }
    // The comma expression stores the modifiers first and then yields the success code.
    AAX_Result GetModifiers(uint32_t* current) const override { return (*current = modifiers, AAX_SUCCESS); }
    AAX_Result HandleParameterMouseDown(const char* id, uint32_t held) override {
        clicks.emplace_back(id, held);
        return AAX_SUCCESS;
    }
    uint32_t modifiers = AAX_eModifiers_Control | AAX_eModifiers_Shift;
    // Zero means the host offers no native window; the X test fills in a real handle before it
    // opens the editor.
    uintptr_t parent = 0;
    std::vector<AAX_Point> sizes;
    std::vector<std::pair<std::string, uint32_t>> clicks;
};

// Notes the index of each parameter shown and then passes the call on, so the view still updates
// as it normally would.
class ShowingAAXView : public QV_AAX_ViewInterface {
public:
    using QV_AAX_ViewInterface::QV_AAX_ViewInterface;
    void extern_setParameter(int index, const float* value, bool automatable) override {
        shown.push_back(index);
        QV_AAX_ViewInterface::extern_setParameter(index, value, automatable);
    }
    std::vector<int> shown;
};

class RecordingGUI : public QV_AAX_EffectGUI_Cocoa {
public:
    // The cast is right because makeViewInterface below creates no other type. It gives null while
    // no container is set.
    ShowingAAXView* showing() const { return static_cast<ShowingAAXView*>(viewInterface()); }

protected:
    // Puts the recording view in place of the usual one when the editor opens, with the same links
    // to the effect, this GUI and the native view.
    QV_AAX_ViewInterface* makeViewInterface(QV_LinuxView* view) override {
        return new ShowingAAXView(GetEffectParameters(), this, view);
    }
};

class AAXEffectGUI : public AAXFixture {
protected:
    // The GUI is initialized with the effect, so the effect has to exist first.
    void SetUp() override {
        AAXFixture::SetUp();
        effect = makeEffect(&controller);
        engine = effect->audioMan();
        ASSERT_EQ(gui.Initialize(effect.get()), AAX_SUCCESS);
    }
    // The editor closes before the effect goes away, since the open view and the effect point at
    // each other.
    void TearDown() override {
        gui.SetViewContainer(nullptr);
        effect.reset();
        AAXFixture::TearDown();
    }
    // Returns height first, then width, which is the reverse of how a rectangle is usually read.
    static std::pair<float, float> sizeOf(const AAX_CEffectGUI& g) {
        AAX_Point size;
        EXPECT_EQ(g.GetViewSize(&size), AAX_SUCCESS);
        return {size.vert, size.horz};
    }
    // A published record with the given style, or one carrying the internal flag.
    const QV_ParameterInfo* publishedWhere(bool (*pick)(const QV_ParameterInfo&)) {
        // Goes through the published records in index order, skips null ones and returns the first
        // match, or null if there is none. The filter is a plain function pointer, so lambdas
        // passed in can't capture anything.
        for (int32_t i = 0; i < engine->getParameterCount(true); ++i)
            if (const QV_ParameterInfo* r = engine->getParameterInfo(i, true); r && pick(*r)) return r;
        return nullptr;
    }

    AAX_CControllerRecorder controller;
    std::unique_ptr<QV_AAX_Parameters> effect;
    // Borrowed from the effect, so it is no longer valid once TearDown resets the effect.
    QV_AudioMan* engine = nullptr;
    // Declared before the GUI, so it is destroyed after it and outlives the GUI's pointer to it.
    RecordingContainer container;
    RecordingGUI gui;
};

TEST_F(AAXEffectGUI, TheFactoryMakesTheEditorGUI) {
    std::unique_ptr<AAX_CEffectGUI> made(static_cast<AAX_CEffectGUI*>(CreateEffectGUI()));
    EXPECT_NE(dynamic_cast<QV_AAX_EffectGUI_Cocoa*>(made.get()), nullptr);
}

TEST_F(AAXEffectGUI, ViewSizeFollowsTheRootControlAndClosingTwiceIsHarmless) {
    LogCapture log;
    // Without an open view the GUI reports a fixed 300 x 300.
    EXPECT_EQ(sizeOf(gui), std::make_pair(300.0f, 300.0f));

    gui.SetViewContainer(&container);
    ASSERT_NE(gui.viewMan(), nullptr);
    ASSERT_NE(gui.viewInterface(), nullptr);
    EXPECT_EQ(gui.viewMan()->getOwner(), &gui);
    // Opening also registers the interface with the effect. The cast brings both sides to the same
    // base type, as the effect stores only the hooks part.
    EXPECT_EQ(effect->viewInterface(), static_cast<QV_AAX_ViewHooks*>(gui.viewInterface()));
    QV_ViewControl* root = gui.viewMan()->getRootViewControl();
    ASSERT_NE(root, nullptr);
    // The container was sized twice to the editor's bounds (the view's first size when the GUI has none).
    const bool sized = root->getRect().w > 0 && root->getRect().h > 0;
    ASSERT_EQ(container.sizes.size(), 2u);
    for (const AAX_Point& size : container.sizes) {
        EXPECT_EQ(size.vert, sized ? root->getRect().h : 480.0f);
        EXPECT_EQ(size.horz, sized ? root->getRect().w : 480.0f);
    }
    // The size is read from the root control at each call, so new bounds show up at once: 1024
    // wide and 800 high comes back as {800, 1024}.
    root->setBounds(QV_Rect{0.0f, 0.0f, 1024.0f, 800.0f});
    EXPECT_EQ(sizeOf(gui), std::make_pair(800.0f, 1024.0f));

    // A null container already closes the editor, so the explicit delete below finds nothing left
    // to take down and must cope with that. Both passes show up in the log count.
    gui.SetViewContainer(nullptr);
    gui.DeleteViewContainer();
    EXPECT_EQ(gui.viewInterface(), nullptr);
    EXPECT_EQ(gui.viewMan(), nullptr);
    EXPECT_EQ(effect->viewInterface(), nullptr);
    EXPECT_EQ(sizeOf(gui), std::make_pair(300.0f, 300.0f));
    EXPECT_EQ(log.count("/QV_AAX_EffectGUI_Cocoa::DeleteViewContainer"), 2u);

    // Opening again must rebuild the view and register it with the effect as the first time.
    gui.SetViewContainer(&container);
    EXPECT_NE(gui.viewMan(), nullptr);
    EXPECT_EQ(effect->viewInterface(), static_cast<QV_AAX_ViewHooks*>(gui.viewInterface()));
}

TEST_F(AAXEffectGUI, HostUpdatesSkipMetersAndInternalParameters) {
    EXPECT_EQ(gui.ParameterUpdated("0"), AAX_SUCCESS);  // no container yet: nothing to reach
    gui.SetViewContainer(&container);
    // Finds a continuous parameter without the internal flag, the plain case that must get through
    // to the view.
    const QV_ParameterInfo* plain = publishedWhere([](const QV_ParameterInfo& r) {
        return QV_ParamStyle::isContinuous(r.style) && !(r.flags & 0x10000000u);
    });
    ASSERT_NE(plain, nullptr);
    // Opening the editor may already have shown parameters; clearing leaves only what the next
    // update causes.
    gui.showing()->shown.clear();
    gui.ParameterUpdated(QV_AAX_ParameterIds::idText(*plain).c_str());
    EXPECT_EQ(gui.showing()->shown, std::vector<int>{plain->ParamID});

    const struct {
        const char* what;
        bool (*pick)(const QV_ParameterInfo&);
    } skipped[] = {
        {"meter", [](const QV_ParameterInfo& r) { return r.style == QV_ParamStyle::k_meter; }},
        {"internal", [](const QV_ParameterInfo& r) { return (r.flags & 0x10000000u) != 0; }},
    };
    // The same update is sent for records that must be ignored, and success means that the view
    // hears nothing.
    for (const auto& s : skipped) {
        const QV_ParameterInfo* record = publishedWhere(s.pick);
        if (!record) continue;  // the product publishes none of this kind
        gui.showing()->shown.clear();
        gui.ParameterUpdated(QV_AAX_ParameterIds::idText(*record).c_str());
        EXPECT_TRUE(gui.showing()->shown.empty()) << s.what;
    }
}

TEST_F(AAXEffectGUI, HostClicksOnlyWithControlOptionCommand) {
    gui.SetViewContainer(&container);
    const QV_ParameterInfo* record = engine->getParameterInfo(0, true);
    ASSERT_NE(record, nullptr);
    // Bits 2 and 4 without 8 aren't enough, so the click isn't passed to the host.
    EXPECT_FALSE(gui.viewInterface()->handleHostMouseDown(record->ParamID, 2 | 4));
    // The match is exact: all three needed bits are set here, but the extra bit 1 makes it fail.
    EXPECT_FALSE(gui.viewInterface()->handleHostMouseDown(record->ParamID, 1 | 2 | 4 | 8));
    EXPECT_TRUE(container.clicks.empty());
    EXPECT_TRUE(gui.viewInterface()->handleHostMouseDown(record->ParamID, 2 | 4 | 8));
    // The host gets the modifiers its own container reports, Control and Shift here, not the 2 | 4
    // | 8 passed to the call.
    EXPECT_EQ(container.clicks, (std::vector<std::pair<std::string, uint32_t>>{
                                    {QV_AAX_ParameterIds::idText(*record), container.modifiers}}));
}

TEST_F(AAXEffectGUI, UnderXTheEditorIsAChildOfTheHostsWindow) {
    VOXARUM_START_XVFB(xvfb);
    std::string error;
    std::unique_ptr<Platform::AppKit::NativeWindow> host =
        Platform::AppKit::makeX11Window(0, {800.0, 600.0}, 1.0, "host", error);
    ASSERT_NE(host, nullptr) << error;
    // The parent has to be set before the container is handed over, because opening the editor is
    // when it is needed.
    container.parent = uintptr_t(host->handle());
    // The second round shows that closing leaves the host's window usable as a parent for a new
    // editor.
    for (int cycle = 0; cycle < 2; ++cycle) {
        gui.SetViewContainer(&container);
        ASSERT_NE(gui.nativeView(), nullptr);
        const Platform::AppKit::NativeWindow* editor = gui.nativeView()->getWindow();
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->isOffscreen());
        // The editor must have a window of its own and not draw straight into the host's.
        EXPECT_NE(editor->handle(), host->handle());
        gui.SetViewContainer(nullptr);
    }
}

}  // namespace
