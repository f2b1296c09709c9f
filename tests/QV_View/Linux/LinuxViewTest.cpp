// The Linux native view: the update list and its paint rules, the wheel rules, press exclusivity and the drag
// start, and the mapping of physical keys and modifiers to the editor's codes and bits.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/QV_View/Linux/LinuxEditorRig.h"
#include "tests/QV_View/Drawing/NullViewInterface.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "support/LogCapture.h"

namespace LinuxViewTests {

using LinuxEditorRig::Rig;
using EditorTickFixtures::sameRect;
namespace AK = Platform::AppKit;

namespace {

// Sets the five fields the tests vary. Callers that need a key, a text, a time or a wheel delta
// add it to the returned event.
AK::InputEvent linuxViewEvent(AK::EventKind kind, uint32_t modifiers, double x = 10, double y = 10, int button = 1) {
    AK::InputEvent event;
    event.kind = kind;
    event.modifiers = modifiers;
    event.x = x;
    event.y = y;
    event.button = button;
    return event;
}

AK::InputEvent linuxViewKey(AK::Key key, const char* text, uint32_t modifiers) {
    AK::InputEvent event = linuxViewEvent(AK::EventKind::KeyPress, modifiers);
    event.key = key;
    // The bound keeps the copy off the array's last byte, and strncpy fills what a shorter text
    // leaves with zeros up to that bound.
    std::strncpy(event.text, text, sizeof(event.text) - 1);
    return event;
}

}  // namespace

// The table feeds requests to a fresh view and compares the pending list before anything is
// painted. The second half overfills the list and then follows it through one paint.
TEST(LinuxView, NearbyUpdateRectanglesMergeAndTheThirtyThirdAsksForTheWholeFrame) {
    struct Case {
        const char* name;
        std::vector<QV_Rect> requests;
        std::vector<QV_Rect> collected;
    };
    // The touching pair shares the edge x = 10 and becomes one rectangle from 0 to 20. With a gap
    // of 10 the pair stays two entries. The 900 by 900 request is cut to the 400 by 300 frame.
    const Case cases[] = {
        {"touching", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
        {"apart", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {{0, 0, 10, 10}, {20, 0, 10, 10}}},
        {"cut to the frame", {{-0.0f, 0, 900, 900}}, {{0, 0, 400, 300}}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.useStrategy("SMOOTH");
        for (QV_Rect r : c.requests) rig.view.flippedUpdateRegion(r);
        // Must stop the test on a mismatch, because the loop below reads entries by the expected
        // count.
        ASSERT_EQ(rig.view.getUpdateRectCount(), int32_t(c.collected.size())) << c.name;
        for (size_t i = 0; i < c.collected.size(); ++i)
            EXPECT_TRUE(sameRect(rig.view.getUpdateRect(int32_t(i)), c.collected[i])) << c.name;
    }

    Rig rig;
    rig.makeRoot();
    rig.useStrategy("SMOOTH");
    for (int i = 0; i < 33; ++i) {
        // Eight rectangles to a row, 50 apart and 2 wide, leave gaps of 48, so none of them merge
        // and the list really receives 33 entries. The last one, i = 32, lies at (0, 200), still
        // inside the frame.
        QV_Rect r{float(i % 8) * 50.0f, float(i / 8) * 50.0f, 2, 2};
        rig.view.flippedUpdateRegion(r);
    }
    // Past its capacity the list reports this marker in place of a number of rectangles, so code
    // that loops over the count has to test for it first.
    EXPECT_EQ(rig.view.getUpdateRectCount(), QV_LinuxView::kUpdateOverflow);
    rig.view.displayIfNeeded();
    EXPECT_EQ(rig.view.getUpdateRectCount(), 0);
    // The requests together reach no further than 352 by 202, so a presented area of 400 by 300
    // can only come from the overflow rule. The flush has also emptied the list, as the count of 0
    // shows.
    const Platform::CoreGraphics::Rect shown = rig.window->getLastPresented();
    EXPECT_EQ(shown.size.width, 400.0);
    EXPECT_EQ(shown.size.height, 300.0);
}

// Runs under both paint strategies, since they reach the same whole-frame paint and the same
// single present, but differ in what they log.
TEST(LinuxView, ADirtyRectangleOfWidthZeroPaintsTheWholeFrame) {
    for (const char* strategy : {"ECO", "SMOOTH"}) {
        Rig rig;
        auto* root = rig.makeRoot();
        rig.useStrategy(strategy);
        LogCapture log;
        const QV_Rect none{};
        // The empty rectangle serves both as the overall area and as the one entry of the list, so
        // neither argument gives the view a usable size to fall back on.
        rig.view.drawRect(none, &none, 1);
        ASSERT_FALSE(root->painted.empty()) << strategy;
        EXPECT_TRUE(sameRect(root->painted.back(), QV_Rect{0, 0, 400, 300})) << strategy;
        EXPECT_EQ(rig.window->getPresentCount(), 1) << strategy;
        // Compares two truth values: the message has to appear under SMOOTH and has to be absent
        // under ECO.
        EXPECT_EQ(log.contains("taking the big one. count = 1"), std::string(strategy) == "SMOOTH") << strategy;
    }
}

// Sends one wheel step per case straight to scrollWheel and compares what the editor receives. The
// raster and horizontal preferences are set on a fresh rig first, so no case inherits another's
// settings.
TEST(LinuxView, WheelDeltasFollowTheRasterDeadZoneAndRemaps) {
    struct Case {
        const char* name;
        const char* raster;
        const char* horizontal;
        uint32_t modifiers;
        float dx, dy;
        bool sent;
        float sentX, sentY;
    };
    // With the raster on, a dy of 0.3 or even 0.05 arrives as a full step of 1, and a dx of 3
    // passes while a dx of 1 beside a dy of 1 is dropped. Shift moves a sideways delta to the
    // vertical axis, (2, 0) to (0, 2), but leaves an upright one as it is. Command moves dy to dx,
    // and the inverted preference turns its sign, so 2 becomes -2.
    const Case cases[] = {
        {"dead zone", "NO", "normal", 0, 0.1f, 0.15f, false, 0, 0},
        {"raster up", "YES", "normal", 0, 0.0f, 0.3f, true, 0, 1},
        {"raster keeps wide dx", "YES", "normal", 0, 3.0f, 0.05f, true, 3, 1},
        {"narrow dx dropped", "YES", "normal", 0, 1.0f, 1.0f, true, 0, 1},
        {"shift", "NO", "normal", QV_Keys::kShift, 2.0f, 0.0f, true, 0, 2},
        {"shift with the upright wheel", "NO", "normal", QV_Keys::kShift, 0.0f, -1.0f, true, 0, -1},
        {"command", "NO", "normal", QV_Keys::kCommand, 0.0f, 2.0f, true, 2, 0},
        {"command inverted", "NO", "inverted", QV_Keys::kCommand, 0.0f, 2.0f, true, -2, 0},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.host->setPreferenceValue("All", "MouseWheel Raster", c.raster, 0, 1, false);
        rig.host->setPreferenceValue("All", "Scroll Horizontal", c.horizontal, 0, 1, false);
        rig.view.scrollWheel({5, 5}, c.modifiers, c.dx, c.dy, false, false);
        ASSERT_EQ(rig.host->wheels.size(), c.sent ? 1u : 0u) << c.name;
        // A swallowed step leaves the list empty, so there is no entry to compare.
        if (!c.sent) continue;
        EXPECT_EQ(rig.host->wheels[0].dx, c.sentX) << c.name;
        EXPECT_EQ(rig.host->wheels[0].dy, c.sentY) << c.name;
    }
}

// The first block checks that the button which went down first owns the press until its own
// release. The second walks the limits a drag has to pass in distance and in time.
TEST(LinuxView, OnePressAtATimeAndADragStartsOnlyFarAndLongEnough) {
    {
        Rig rig;
        // Button 1 holds the press, so neither the press nor the release of button 3 gets through.
        // The editor's release count moves from 0 to 1 when button 1 itself comes up.
        rig.view.handleEvent(linuxViewEvent(AK::EventKind::ButtonPress, 0, 10, 10, 1));
        rig.view.handleEvent(linuxViewEvent(AK::EventKind::ButtonPress, 0, 10, 10, 3));
        rig.view.handleEvent(linuxViewEvent(AK::EventKind::ButtonRelease, 0, 10, 10, 3));
        EXPECT_EQ(rig.host->presses.size(), 1u);
        EXPECT_EQ(rig.host->releases, 0);
        rig.view.handleEvent(linuxViewEvent(AK::EventKind::ButtonRelease, 0, 10, 10, 1));
        EXPECT_EQ(rig.host->releases, 1);

        // The same rule with the buttons swapped: button 3 now comes first and counts as the
        // second press overall, while button 1 is ignored.
        rig.view.handleEvent(linuxViewEvent(AK::EventKind::ButtonPress, 0, 10, 10, 3));
        rig.view.handleEvent(linuxViewEvent(AK::EventKind::ButtonPress, 0, 10, 10, 1));
        ASSERT_EQ(rig.host->presses.size(), 2u);
        EXPECT_EQ(rig.host->presses[1].modifiers, QV_Keys::kControl) << "a right press is a Control press";
    }
    struct Case {
        float distance;
        double after;
        bool starts;
    };
    // Both limits have to be met: 9 is too short even after 0.3 seconds, 10 is too early after
    // 0.2, and 10 after 0.25 starts the drag.
    for (const Case c : {Case{9, 0.3, false}, Case{10, 0.2, false}, Case{10, 0.25, true}}) {
        Rig rig;
        rig.view.mouseDown({100, 100}, 0, 1.0, 1);
        // Declared after the rig, so it is destroyed before it. The mouseUp below returns the
        // session to idle while this control still exists.
        EditorTickFixtures::RecordingControl offered(rig.host, {0.0f, 0.0f, 10.0f, 10.0f});
        rig.view.setInitiator(&offered, {100, 100});
        // The distance is split over both axes in opposite directions: 10 means 5 in x and -5 in
        // y, about 7.1 in a straight line. The table's figure is therefore the sum of the two axis
        // moves. The time is counted from the press at 1.0.
        rig.view.mouseDragged({100 + c.distance / 2, 100 - c.distance / 2}, 1.0 + c.after);
        EXPECT_EQ(rig.view.getSessionCore().getState() == QV_LinuxViewDragCore::kDragging, c.starts)
            << c.distance << " after " << c.after;
        EXPECT_EQ(rig.host->drags.size(), 1u) << "the drag reaches the editor either way";
        rig.view.mouseUp({110, 100});
        EXPECT_EQ(rig.view.getSessionCore().getState(), QV_LinuxViewDragCore::kIdle);
    }
}

// Sends a press, its release and a second press through handleEvent, and varies the second press
// in time, place and button.
TEST(LinuxView, ASecondPressSoonAndNearIsADoubleClick) {
    struct Case {
        double after, dx;
        int button;
        bool doubleClick;
    };
    // The first case, 0.3 seconds later and 3 to the side, is a double click. Each of the others
    // breaks one condition: 0.5 seconds is too late, 5 to the side is too far, and button 3 does
    // not pair with button 1.
    for (const Case c : {Case{0.3, 3, 1, true}, Case{0.5, 0, 1, false}, Case{0.1, 5, 1, false}, Case{0.1, 0, 3, false}}) {
        Rig rig;
        AK::InputEvent press = linuxViewEvent(AK::EventKind::ButtonPress, 0, 50, 50, 1);
        press.time = 2.0;
        rig.view.handleEvent(press);
        // Without this release the second press would be dropped, since the view takes one press
        // at a time.
        rig.view.handleEvent(linuxViewEvent(AK::EventKind::ButtonRelease, 0, 50, 50, 1));
        // The first press event is reused, so the table's values are offsets from it: 0.3 gives a
        // time of 2.3 and 3 gives an x of 53.
        press.time += c.after;
        press.x += c.dx;
        press.button = c.button;
        rig.view.handleEvent(press);
        EXPECT_EQ(rig.host->doubleClicks, c.doubleClick ? 1 : 0) << c.after << " " << c.dx << " " << c.button;
    }
}

// Keys and pointer events have separate tables because the same physical modifier can map
// differently: Super adds no bit to a key, but becomes the Control bit on a press or a wheel step.
TEST(LinuxView, PhysicalKeysAndModifiersBecomeTheEditorsCodesAndBits) {
    using AK::PhysicalModifier::kAlt;
    using AK::PhysicalModifier::kCtrl;
    using AK::PhysicalModifier::kShift;
    using AK::PhysicalModifier::kSuper;
    struct KeyCase {
        const char* name;
        AK::Key key;
        const char* text;
        uint32_t physical;
        bool reaches;
        int32_t code;
        uint32_t bits;
    };
    // Physical Ctrl arrives as the editor's Command bit, and BackSpace and Delete share one code.
    // The two UTF-8 bytes C3 A9 decode to 0xE9, which is sign-extended to -23. A character above
    // that range, like a modifier pressed alone, still reaches the editor but with code 0.
    // Key::Other is not delivered, and handleEvent returns false for it.
    const KeyCase keys[] = {
        {"ctrl z", AK::Key::Character, "z", kCtrl, true, 'z', QV_Keys::kCommand},
        {"shift alt super", AK::Key::Character, "A", kShift | kAlt | kSuper, true, 'A', QV_Keys::kShift | QV_Keys::kOption},
        {"backspace", AK::Key::BackSpace, "", 0, true, QV_Keys::kDelete, 0},
        {"delete", AK::Key::Delete, "", 0, true, QV_Keys::kDelete, 0},
        {"tab", AK::Key::Tab, "", 0, true, QV_Keys::kTab, 0},
        {"return", AK::Key::Return, "", 0, true, QV_Keys::kReturn, 0},
        {"escape", AK::Key::Escape, "", 0, true, QV_Keys::kEscape, 0},
        {"left", AK::Key::Left, "", 0, true, QV_Keys::kLeft, 0},
        {"right", AK::Key::Right, "", 0, true, QV_Keys::kRight, 0},
        {"up", AK::Key::Up, "", 0, true, QV_Keys::kUp, 0},
        {"down", AK::Key::Down, "", 0, true, QV_Keys::kDown, 0},
        {"latin-1", AK::Key::Character, "\xC3\xA9", 0, true, int32_t(static_cast<signed char>(0xE9)), 0},
        {"beyond latin-1", AK::Key::Character, "\xE2\x82\xAC", 0, true, 0, 0},
        {"modifier alone", AK::Key::None, "", kShift, true, 0, QV_Keys::kShift},
        {"other key", AK::Key::Other, "", 0, false, 0, 0},
    };
    for (const KeyCase& c : keys) {
        Rig rig;
        EXPECT_EQ(rig.view.handleEvent(linuxViewKey(c.key, c.text, c.physical)), c.reaches) << c.name;
        ASSERT_EQ(rig.host->keys.size(), c.reaches ? 1u : 0u) << c.name;
        if (!c.reaches) continue;
        // The recorded code is unsigned, so the expected -23 is compared as 4294967273, which is
        // 0xFFFFFFE9.
        EXPECT_EQ(rig.host->keys[0].code, uint32_t(c.code)) << c.name;
        EXPECT_EQ(rig.host->keys[0].modifiers, c.bits) << c.name;
    }

    struct PointerCase {
        const char* name;
        AK::EventKind kind;
        uint32_t physical;
        uint32_t bits;
    };
    const PointerCase pointer[] = {
        {"ctrl press", AK::EventKind::ButtonPress, kCtrl, QV_Keys::kCommand},
        {"super press", AK::EventKind::ButtonPress, kSuper, QV_Keys::kControl},
        {"alt shift super press", AK::EventKind::ButtonPress, kAlt | kShift | kSuper,
         QV_Keys::kOption | QV_Keys::kShift | QV_Keys::kControl},
        {"super wheel", AK::EventKind::Wheel, kSuper, QV_Keys::kControl},
    };
    // Wheel steps and presses are recorded in different lists, hence the branch on the kind of
    // event.
    for (const PointerCase& c : pointer) {
        Rig rig;
        AK::InputEvent event = linuxViewEvent(c.kind, c.physical);
        // A wheel step needs a delta beyond the dead zone, or nothing would be recorded to read
        // the modifiers from.
        event.wheelDy = 1.0f;
        rig.view.handleEvent(event);
        if (c.kind == AK::EventKind::Wheel) {
            ASSERT_EQ(rig.host->wheels.size(), 1u) << c.name;
            EXPECT_EQ(rig.host->wheels[0].modifiers, c.bits) << c.name;
        } else {
            ASSERT_EQ(rig.host->presses.size(), 1u) << c.name;
            EXPECT_EQ(rig.host->presses[0].modifiers, c.bits) << c.name;
        }
    }
}

// Follows two lifetimes: the view manager, which can be set again or deleted from outside, and an
// interface owned by the view, whose connections are built on attach and removed on detach.
TEST(LinuxView, AnEqualViewManagerIsKeptAndAnOwnedInterfaceIsConnectedWhileAttached) {
    struct ConnectionCounts {
        // Lives outside the inner block, because the removal and deletion that happen in the rig's
        // teardown are checked after the rig is gone.
        int built = 0, removed = 0, deleted = 0;
    } counts;
    class CountingInterface : public NullViewInterface {
    public:
        explicit CountingInterface(ConnectionCounts& counts) : counts_(counts) {}
        ~CountingInterface() override { ++counts_.deleted; }
        void buildNativeConnections() override { ++counts_.built; }
        void removeNativeConnections() override { ++counts_.removed; }

    private:
        ConnectionCounts& counts_;
    };
    {
        Rig rig;
        QV_Linux_ViewMan* same = rig.host;
        rig.view.setViewMan(same, true);  // must not delete it
        EXPECT_EQ(rig.view.getViewMan(), same);
        EXPECT_EQ(same->getView(), &rig.view);
        // Passing true hands the object to the view, which is why the test never deletes it and
        // expects exactly one deletion at the end.
        rig.view.setViewInterface(new CountingInterface(counts), true);
        rig.view.attach();
        // A second attach in a row builds nothing, so the count stays at 1. Only a detach in
        // between makes the next attach build again.
        rig.view.attach();
        EXPECT_EQ(counts.built, 1);
        rig.view.detach();
        EXPECT_EQ(counts.removed, 1);
        rig.view.attach();
        EXPECT_EQ(counts.built, 2);
    }
    // One removal came from the explicit detach above and the second from destroying the view
    // while it was attached.
    EXPECT_EQ(counts.removed, 2) << "the teardown detaches first";
    EXPECT_EQ(counts.deleted, 1);

    Rig rig;  // an owner that deletes the view manager itself leaves the view without one
    delete rig.host;
    EXPECT_EQ(rig.view.getViewMan(), nullptr);
    // Has no expectation of its own: the test passes if a press without a view manager returns
    // without touching the deleted one.
    rig.view.handleEvent(linuxViewEvent(AK::EventKind::ButtonPress, 0));
}

// Paints a known picture through the whole path from the editor to an offscreen window, then reads
// single pixels back from the cairo surface at one and at two device pixels per unit.
TEST(LinuxView, TheEditorPaintsIntoTheWindowsSurfaceTopLeftAtEveryBackingScale) {
    class FillingControl : public EditorTickFixtures::RecordingControl {
    public:
        using RecordingControl::RecordingControl;
        void paintInRect(QV_Context* context, const QV_Rect& clip, bool a, bool b, bool c) override {
            RecordingControl::paintInRect(context, clip, a, b, c);
            // Colours are packed as red, green, blue, alpha from the top byte down: 0xFF0000FF
            // below is opaque red and is read back as 0xFF0000.
            context->setColour(0xFFFFFFFFu);
            context->fillRect({0, 0, 100, 80});
            context->setColour(0xFF0000FFu);
            context->fillRect({10, 10, 20, 20});
        }
    };
    for (double scale : {1.0, 2.0}) {
        ViewManFixtures::FakeEngineInterface engine;  // outlives the view, which deletes the editor
        Platform::CoreFoundation::RunLoop loop;
        auto window = std::make_unique<AK::OffscreenWindow>(Platform::CoreGraphics::Size{100, 80}, scale);
        // Taken before the window is moved into the view. The move hands over ownership but leaves
        // the object where it is, so the pointer stays usable as long as the view lives.
        AK::OffscreenWindow* surfaceWindow = window.get();
        QV_LinuxView view(std::move(window));
        auto* host = new LinuxEditorRig::RecordingLinuxViewMan(&engine, 0, &view, surfaceWindow, &loop);
        view.setViewMan(host, true);
        host->addControlToTree(new FillingControl(host, {0, 0, 100, 80}), nullptr);
        host->redrawAll();
        host->redrawRegion(nullptr);
        view.displayIfNeeded();

        cairo_surface_t* surface = surfaceWindow->surface();
        // Cairo may hold back drawing, so a surface has to be flushed before its bytes are read
        // directly.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const auto pixel = [&](int x, int y) {  // ARGB32 in native (little-endian) order: B, G, R, A
            // Rows are stepped by the stride, as cairo may pad a row beyond four bytes per pixel.
            const unsigned char* p = data + y * stride + x * 4;
            return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
        };
        // Takes view units and scales them to device pixels: 29.5 falls on pixel 29 at scale 1 and
        // 59 at scale 2, in both cases the last column of the square that runs from 10 to 30.
        const auto at = [&](double x, double y) { return pixel(int(x * scale), int(y * scale)); };
        EXPECT_EQ(at(15, 15), 0xFF0000u) << scale;
        EXPECT_EQ(at(29.5, 29.5), 0xFF0000u) << scale;
        EXPECT_EQ(at(5, 5), 0xFFFFFFu) << scale;
        // In a picture flipped over the height of 80, the square would span y from 50 to 70 and
        // this point would be red.
        EXPECT_EQ(at(15, 60), 0xFFFFFFu) << "not flipped to the bottom at " << scale;
    }
}

TEST(LinuxView, EachPaintedAreaHandsTheOverlaysItsOwnClipNotWhatEarlierAreasLeft) {
    // An overlay pane paints only the part of its tree inside the context's clip: a clip that narrowed over
    // earlier areas would hide it where it was never painted before.
    class ClipRecordingOverlay : public EditorTickFixtures::RecordingControl {
    public:
        using RecordingControl::RecordingControl;
        void drawAsOverlay(QV_Context* context) override {
            RecordingControl::drawAsOverlay(context);
            // Stores a copy of the rectangle, so later changes to the context's clip do not alter
            // what was recorded.
            clips.push_back(*context->getClipRect());
        }
        std::vector<QV_Rect> clips;
    };
    ViewManFixtures::FakeEngineInterface engine;  // outlives the view, which deletes the editor
    Platform::CoreFoundation::RunLoop loop;
    auto window = std::make_unique<AK::OffscreenWindow>(Platform::CoreGraphics::Size{100, 80}, 1.0);
    AK::OffscreenWindow* surfaceWindow = window.get();
    QV_LinuxView view(std::move(window));
    auto* host = new LinuxEditorRig::RecordingLinuxViewMan(&engine, 0, &view, surfaceWindow, &loop);
    view.setViewMan(host, true);
    host->addControlToTree(new EditorTickFixtures::RecordingControl(host, {0, 0, 100, 80}), nullptr);
    auto* overlay = new ClipRecordingOverlay(host, {0, 0, 100, 80});
    host->addControlToTree(overlay, nullptr);
    host->addOverlay(overlay, true, false);

    // The first two areas do not overlap, so a clip carried from one paint to the next would be
    // empty at the second area and would hide the overlay. The last one covers the whole view and
    // shows that the clip can also grow again.
    const QV_Rect areas[] = {{5, 5, 20, 20}, {60, 40, 30, 30}, {0, 0, 100, 80}};
    for (const QV_Rect& area : areas) {
        overlay->clips.clear();
        host->redrawRegion(&area);
        view.displayIfNeeded();
        ASSERT_EQ(overlay->clips.size(), 1u);
        const QV_Rect& clip = overlay->clips.front();
        // Asks that the clip contain the area, not that it equal it, so a somewhat larger clip
        // passes. For the second area it has to span at least x from 60 to 90 and y from 40 to 70.
        EXPECT_TRUE(clip.x <= area.x && clip.y <= area.y && clip.x + clip.w >= area.x + area.w &&
                    clip.y + clip.h >= area.y + area.h)
            << "area " << area.x << "," << area.y << " got the clip " << clip.x << "," << clip.y << " " << clip.w
            << "x" << clip.h;
    }
}

// Keeps three snapshots of one surface: after a whole paint, after repainting it tile by tile, and
// after repainting one area in another colour. The first two must agree, and the last two may
// differ only inside that area.
TEST(LinuxView, APartialRepaintLeavesThePixelsOfAWholePaintAndNothingOutsideItsArea) {
    // Slanted and curved edges that every tile cuts somewhere: a nearly flat wedge, a polyline stroke with joins,
    // an arc ring and a thin line; antialiased, so a rasteriser that shades a cut shape differently shows. The
    // fills under them span many tiles.
    class ShapesControl : public EditorTickFixtures::RecordingControl {
    public:
        using RecordingControl::RecordingControl;
        void paintInRect(QV_Context* context, const QV_Rect& clip, bool a, bool b, bool c) override {
            RecordingControl::paintInRect(context, clip, a, b, c);
            // The opaque background has to come first and cover everything. Without it the
            // see-through shapes would be laid over their own earlier result and grow denser with
            // each repaint.
            context->setColour(background);
            context->fillRect({0, 0, 240, 120});
            // Off whole pixels and see-through: its edges' shades show where a cut of it is not exact.
            context->setColour(0x8090A0A0u);
            context->fillRect({20.3f, 40.7f, 150.45f, 33.2f});
            context->setColour(0xE08A30FFu);
            const vecT<float> wedge[] = {{6, 100}, {232, 92.5f}, {232, 104}, {6, 100.6f}};
            context->fillPath(wedge, 4);
            const vecT<float> zigzag[] = {{10, 80}, {50, 12.3f}, {90, 70.7f}, {140, 8}, {200, 60.2f}};
            context->strokePath(zigzag, 5, false, 1.6f);
            context->setColour(0x60C8F0FFu);
            context->fillArc({170.3f, 70.2f}, 14.0f, 18.5f, 30.0f, 300.0f);
            context->drawLine({3, 3}, {237, 117}, 1.0f);
        }
        // A member, so the test can change the picture between two paints of the same control.
        uint32_t background = 0x20242AFFu;
    };
    // Returns a copy of the bytes, so a snapshot keeps its content when the surface is painted
    // again.
    const auto pixels = [](cairo_surface_t* surface) {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return std::vector<unsigned char>(data, data + size_t(cairo_image_surface_get_stride(surface)) *
                                                           size_t(cairo_image_surface_get_height(surface)));
    };
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE("backing scale " + std::to_string(scale));
        ViewManFixtures::FakeEngineInterface engine;  // outlives the view, which deletes the editor
        Platform::CoreFoundation::RunLoop loop;
        auto window = std::make_unique<AK::OffscreenWindow>(Platform::CoreGraphics::Size{240, 120}, scale);
        AK::OffscreenWindow* surfaceWindow = window.get();
        QV_LinuxView view(std::move(window));
        auto* host = new LinuxEditorRig::RecordingLinuxViewMan(&engine, 0, &view, surfaceWindow, &loop);
        view.setViewMan(host, true);
        auto* shapes = new ShapesControl(host, {0, 0, 240, 120});
        host->addControlToTree(shapes, nullptr);
        host->redrawAll();
        host->redrawRegion(nullptr);
        view.displayIfNeeded();
        cairo_surface_t* surface = surfaceWindow->surface();
        const std::vector<unsigned char> whole = pixels(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);

        // Tiles of odd sizes from an odd offset, each painted on its own.
        for (int y = -7; y < 120; y += 23)
            for (int x = -7; x < 240; x += 37) {
                // A negative start is moved to 0 but the size is kept, so the first tile covers x
                // from 0 to 37 and overlaps the next, which starts at 30. The last column, from
                // 215 to 252, reaches past the frame.
                QV_Rect tile{float(std::max(0, x)), float(std::max(0, y)), 37.0f, 23.0f};
                view.flippedUpdateRegion(tile);
                // Flushing after every tile keeps neighbours from merging in the update list,
                // which would turn the tiles back into larger paints.
                view.displayIfNeeded();
            }
        const std::vector<unsigned char> tiled = pixels(surface);
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int channel = 0; channel < 4; ++channel) {
                    const size_t at = size_t(y) * size_t(stride) + size_t(x) * 4 + size_t(channel);
                    // A difference of one step in a channel is let through as rounding.
                    if (std::abs(int(whole[at]) - int(tiled[at])) <= 1) continue;
                    if (differing++ == 0) firstX = x, firstY = y;
                    // Leaves the channel loop, so a pixel counts once however many of its channels
                    // differ.
                    break;
                }
        EXPECT_EQ(differing, 0) << "first at " << firstX << ", " << firstY;

        // A repaint of one area with another background changes that area's pixels and no other.
        shapes->background = 0x406080FFu;
        QV_Rect area{61, 29, 37, 23};
        view.flippedUpdateRegion(area);
        view.displayIfNeeded();
        const std::vector<unsigned char> after = pixels(surface);
        int changedOutside = 0, changedInside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The area ends at 61 + 37 = 98 and 29 + 23 = 52, both exclusive. At scale 2 it
                // covers device pixels 122 to 195 across and 58 to 103 down.
                const bool inside = x >= int(61 * scale) && x < int(98 * scale) && y >= int(29 * scale) &&
                                    y < int(52 * scale);
                const size_t at = size_t(y) * size_t(stride) + size_t(x) * 4;
                // Compared with the tiled state, which is what the surface held just before this
                // repaint, and without any tolerance.
                const bool changed = std::memcmp(&after[at], &tiled[at], 4) != 0;
                (inside ? changedInside : changedOutside) += changed ? 1 : 0;
            }
        EXPECT_EQ(changedOutside, 0);
        // Pixels fully covered by the opaque wedge or stroke keep their colour, so half the area
        // is enough: more than 425 of 851 pixels at scale 1, and more than 1702 of 3404 at scale
        // 2.
        EXPECT_GT(changedInside, int(37 * 23 * scale * scale) / 2);
    }
}

}  // namespace LinuxViewTests
