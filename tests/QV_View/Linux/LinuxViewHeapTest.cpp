// The native view's event path allocates nothing: presses, drags, releases, hover, wheel steps and keys.
#include <gtest/gtest.h>

#include "tests/QV_View/Linux/LinuxEditorRig.h"
#include "support/HeapCounter.h"

namespace AK = Platform::AppKit;

TEST(LinuxViewHeap, TheEventPathAllocatesNothing) {
    LinuxEditorRig::Rig rig;
    // Each recording vector gets its capacity before the count starts, since a push_back that had
    // to grow would be counted as an allocation of the event path. Eight is ample: no vector
    // receives more than two entries.
    rig.host->presses.reserve(8);
    rig.host->drags.reserve(8);
    rig.host->wheels.reserve(8);
    rig.host->keys.reserve(8);
    const auto event = [](AK::EventKind kind, double x, int button) {
        AK::InputEvent e;
        e.kind = kind;
        e.x = x;
        e.y = 20;
        e.button = button;
        e.wheelDy = 1.0f;
        e.key = AK::Key::Character;
        e.text[0] = 'a';
        e.modifiers = AK::PhysicalModifier::kCtrl;
        return e;
    };
    const AK::InputEvent events[] = {
        event(AK::EventKind::ButtonPress, 10, 1), event(AK::EventKind::Motion, 14, 0),
        event(AK::EventKind::Motion, 30, 0),      event(AK::EventKind::ButtonRelease, 30, 1),
        event(AK::EventKind::Wheel, 30, 0),       event(AK::EventKind::KeyPress, 30, 0),
        event(AK::EventKind::ButtonPress, 30, 3), event(AK::EventKind::ButtonRelease, 30, 3),
    };
    rig.view.handleEvent(events[4]);  // the first wheel step creates the preference entry it reads
    // Clearing drops the warm-up record but keeps the reserved capacity, so the size checked below
    // is that of the measured run alone.
    rig.host->wheels.clear();
    const long before = gHeapAllocations.load();
    for (const AK::InputEvent& e : events) rig.view.handleEvent(e);
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
    // Buttons 1 and 3 give the two presses. Both motions, to x = 14 and x = 30, fall between the
    // press and release of button 1 and so count as drags.
    EXPECT_EQ(rig.host->presses.size(), 2u);
    EXPECT_EQ(rig.host->drags.size(), 2u);
    EXPECT_EQ(rig.host->wheels.size(), 1u);
    EXPECT_EQ(rig.host->keys.size(), 1u);
}
