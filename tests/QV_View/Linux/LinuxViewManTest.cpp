// The Linux view manager: the view timer on a fake clock, invalidation snapped to whole pixels and kept out of the
// exclusion rectangle, teardown while the timer runs, the pointer hidden during a drag, the pasteboard's kinds, the
// images folder.
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/AppKit/Pasteboard.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "tests/QV_View/Linux/LinuxEditorRig.h"
#include "QV_View/Graphics/QV_CG_Graphic.h"
#include "VoxarumFrame/Text/QV_CompareLikeFinder.h"
#include "QV_View/Input/QV_Cursor.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace LinuxViewManTests {

using LinuxEditorRig::Rig;
using EditorTickFixtures::sameRect;

namespace {

// Copies the pending rectangles out in index order, so a test can still look at them after
// painting has emptied the view's list.
std::vector<QV_Rect> collectedUpdates(const QV_LinuxView& view) {
    std::vector<QV_Rect> rects;
    for (int32_t i = 0; i < view.getUpdateRectCount(); ++i) rects.push_back(view.getUpdateRect(i));
    return rects;
}

}  // namespace

TEST(LinuxViewMan, TheViewTimerRunsAtTheClampedRefreshRateAfterAFirstDelay) {
    struct Case {
        double refresh;
        int fps;
    };
    // The three rates cover the clamp: 60 passes unchanged, 144 is cut to 120, and 0 is raised to
    // 12.
    for (const Case c : {Case{60.0, 60}, Case{144.0, 120}, Case{0.0, 12}}) {
        LogCapture log;
        Rig rig(400, 300, c.refresh);
        QV_Rect bounds{};
        rig.host->setUpGUI(rig.host->getProcessDescription(), &bounds);
        EXPECT_TRUE(log.contains("ViewTimer started (" + std::to_string(c.fps) + " FPS).")) << c.refresh;
        EXPECT_TRUE(log.contains("guiBounds: ")) << c.refresh;
        for (int32_t folder : {3, 4, 5}) EXPECT_TRUE(rig.host->getPath(folder)) << folder;
        EXPECT_EQ(rig.loop.timerCount(), 1u);
        rig.advance(0.29);
        EXPECT_EQ(rig.host->ticks, 0) << "no tick before 0.3 s";
        // 0.29 + 0.0101 carries the clock just past 0.3 s, so the first tick is due. The next two
        // steps add 0.9 and then 0.2 of a period. At 60 FPS that is 15 ms, still short of the 16.7
        // ms period, and then about 18.3 ms, which is past it.
        rig.advance(0.0101);
        EXPECT_EQ(rig.host->ticks, 1) << c.refresh;
        rig.advance(1.0 / c.fps * 0.9);
        EXPECT_EQ(rig.host->ticks, 1) << c.refresh;
        rig.advance(1.0 / c.fps * 0.2);
        EXPECT_EQ(rig.host->ticks, 2) << c.refresh;
    }
}

TEST(LinuxViewMan, DestroyingTheEditorRemovesItsTimerAndALateCallbackOnlyLogs) {
    LogCapture log;
    Platform::CoreFoundation::RunLoop* loop = nullptr;
    {
        auto rig = std::make_unique<Rig>();
        QV_Rect bounds{};
        rig->host->setUpGUI(rig->host->getProcessDescription(), &bounds);
        ASSERT_TRUE(rig->host->hasViewTimer());
        // This pointer leads into the rig and is valid only inside this block. It is taken because
        // rig->host can't be used once the view has deleted the manager.
        loop = &rig->loop;
        EXPECT_EQ(loop->timerCount(), 1u);
        rig->view.setViewMan(nullptr, false);  // the view deletes the manager it owned
        EXPECT_EQ(loop->timerCount(), 0u);
        EXPECT_TRUE(log.contains("ViewTimer removed!"));
    }
    EXPECT_EQ(QV_Linux_ViewMan::getLiveInstanceCount(), 0);
    int stale = 0;
    // The info pointer is the address of a plain int. With no live instance the callback has to
    // log without treating it as a manager.
    QV_Linux_ViewMan::timerCallback(&stale);
    EXPECT_TRUE(log.contains("BAD TIMER AFTER ALL VIEWS CLOSED"));
    QV_Linux_ViewMan::timerCallback(nullptr);  // no info: nothing at all
}

TEST(LinuxViewMan, InvalidationIsSnappedToWholePixelsInsideTheRoot) {
    struct Case {
        float scale;
        QV_Rect request, expected;
    };
    // The expected values follow one pattern: scale the request, round its origin down, add one
    // pixel on every side, then clip to the root. At scale 2, 10.4 becomes 20.8, then 20, then 19,
    // and the width 5 becomes 10 + 2 = 12. At the origin the left border pixel is clipped away, so
    // the width is 6 instead of 7.
    const Case cases[] = {
        {1.0f, {10.4f, 20.6f, 5, 5}, {9, 19, 7, 7}},
        {1.0f, {0, 0, 5, 5}, {0, 0, 6, 6}},
        {1.0f, {390, 290, 30, 30}, {389, 289, 11, 11}},  // cut at the root's right and bottom edges
        {2.0f, {10.4f, 20.6f, 5, 5}, {19, 40, 12, 12}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.makeRoot();
        rig.useStrategy("SMOOTH");
        if (c.scale != 1.0f) rig.host->setGUIScale(c.scale);
        rig.host->invalidateRegion(c.request);
        const std::vector<QV_Rect> got = collectedUpdates(rig.view);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(sameRect(got[0], c.expected))
            << c.request.x << "," << c.request.y << " -> " << got[0].x << "," << got[0].y << "," << got[0].w << ","
            << got[0].h;
    }
}

TEST(LinuxViewMan, NothingInsideTheExclusionRectangleIsInvalidatedUntilItEnds) {
    Rig rig(100, 100);
    rig.makeRoot();
    rig.useStrategy("SMOOTH");
    const QV_Rect dialog{20, 20, 40, 40};
    rig.host->setExclusionRect(dialog);
    const QV_Rect everything{0, 0, 100, 100};
    // The request covers the whole 100 x 100 view, so what gets collected has to be the area left
    // around the 20 to 60 square.
    rig.host->redrawRegion(&everything);
    const std::vector<QV_Rect> got = collectedUpdates(rig.view);
    ASSERT_FALSE(got.empty());
    // Snapping may reach one pixel into the border; nothing reaches further in.
    const QV_Rect inner{dialog.x + 1, dialog.y + 1, dialog.w - 2, dialog.h - 2};
    // Plain overlap test in which touching edges don't count. The inner square runs from 21 to 59,
    // so a band ending at x = 21 passes and one ending at 22 fails.
    for (const QV_Rect& r : got)
        EXPECT_FALSE(r.x < inner.x + inner.w && inner.x < r.x + r.w && r.y < inner.y + inner.h && inner.y < r.y + r.h)
            << r.x << "," << r.y << "," << r.w << "," << r.h;

    // An empty rectangle ends the exclusion.
    rig.host->setExclusionRect(QV_Rect{});
    rig.view.drawRect(everything, &everything, 1);  // the pending bands are painted and the list empties
    // Both calls ask for the whole view, and the list must still hold a single rectangle, so the
    // repeated request is not stored twice.
    rig.host->redrawAll();
    rig.host->redrawRegion(nullptr);
    const std::vector<QV_Rect> after = collectedUpdates(rig.view);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(sameRect(after[0], everything));
}

TEST(LinuxViewMan, AHiddenPointerAccumulatesTheDragAndReturnsToThePressPoint) {
    Rig rig;
    using Platform::AppKit::EventKind;
    using Platform::AppKit::InputEvent;
    // Posts one event and pumps it at once, so the host's records are up to date when the call
    // returns. Motions carry button 0, presses and releases button 1.
    const auto post = [&](EventKind kind, double x, double y) {
        InputEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        event.button = kind == EventKind::Motion ? 0 : 1;
        rig.window->postEvent(event);
        rig.window->pumpEvents();
    };
    post(EventKind::ButtonPress, 50, 50);
    rig.host->setMouseHideMode(2);  // the control's drag hides the pointer
    EXPECT_EQ(QV_Cursor::hideCount(), 1);
    EXPECT_TRUE(QV_Linux_ViewMan::isPointerHidden());
    post(EventKind::Motion, 53, 50);
    post(EventKind::Motion, 50, 50);  // the warp back arrives as a motion of its own
    post(EventKind::Motion, 52, 49);
    // Each motion adds its distance from the press point (50, 50) to a running position. The first
    // adds 3 in x and gives 53, the warp's own motion adds nothing, and the last adds (2, -1),
    // giving (55, 49). Without the warps the pointer could run into a screen edge and the drag
    // would stop there.
    ASSERT_EQ(rig.host->drags.size(), 3u);
    EXPECT_EQ(rig.host->drags[0], (vecT<float>{53, 50}));
    EXPECT_EQ(rig.host->drags[1], (vecT<float>{53, 50}));
    EXPECT_EQ(rig.host->drags[2], (vecT<float>{55, 49}));
    // Two motions left the press point and one landed on it. That last kind must not cause another
    // warp, or warp and motion would trigger each other endlessly.
    EXPECT_EQ(rig.window->getWarpCount(), 2);

    // Leaving the hide mode warps once more, to the press point, and must bring the hide count
    // back to zero, since that count is kept for the process and not per editor.
    rig.host->setMouseHideMode(0);
    EXPECT_EQ(rig.window->getWarpCount(), 3);
    EXPECT_EQ(QV_Cursor::hideCount(), 0);
    EXPECT_FALSE(rig.view.isAccumulatingMouseDrag());
    Platform::CoreGraphics::Point at{};
    ASSERT_TRUE(rig.window->pointerLocation(at));
    EXPECT_EQ(at.x, 50.0);
    EXPECT_EQ(at.y, 50.0);
}

TEST(LinuxViewMan, FocusEventsMakeTheEditorKeyAndTheFirstClickDoesToo) {
    Rig rig;
    using Platform::AppKit::EventKind;
    Platform::AppKit::InputEvent event;
    event.kind = EventKind::FocusIn;
    EXPECT_TRUE(rig.view.handleEvent(event));
    EXPECT_TRUE(rig.host->isWindowKey());
    event.kind = EventKind::FocusOut;
    rig.view.handleEvent(event);
    EXPECT_FALSE(rig.host->isWindowKey());
    rig.host->passPresses = true;
    // The editor lost its key state just above, so only this click can have restored it.
    rig.view.mouseDown({5, 5}, 0, 1.0, 1);
    EXPECT_TRUE(rig.host->isWindowKey());
}

TEST(LinuxViewMan, PasteboardKindsComeFromThePasteboardAndOnlyChangedCopiesCountAsChanges) {
    Rig rig;
    {
        // The inner block matters: the copy is checked only after the session has been destroyed
        // at its end.
        auto session = rig.host->createCopySession();
        QV_Clipboard::Item item;
        item.addString("hello", QV_Clipboard::kText);
        item.addString("<x/>", QV_Clipboard::kXML);
        item.addString("again", QV_Clipboard::kText);
        session->getClipboard()->addItem(item);
    }
    // An empty filter returns every kind present, and text is listed once although two strings
    // were added. With a filter, only kinds both requested and present come back, so JSON is
    // dropped.
    EXPECT_EQ(rig.host->getPasteboardKinds({}),
              (std::vector<QV_Clipboard::Type>{QV_Clipboard::kText, QV_Clipboard::kXML}));
    EXPECT_EQ(rig.host->getPasteboardKinds({QV_Clipboard::kXML, QV_Clipboard::kJSON}),
              (std::vector<QV_Clipboard::Type>{QV_Clipboard::kXML}));

    const uint64_t before = rig.host->getPasteboardChangeCount();
    EXPECT_EQ(before, Platform::AppKit::Pasteboard::general().changeCount());
    { auto session = rig.host->createCopySession(); }
    // A session opened and closed untouched must leave the change count alone. Clearing its
    // clipboard is a change even though nothing was added.
    EXPECT_EQ(Platform::AppKit::Pasteboard::general().changeCount(), before);
    { rig.host->createCopySession()->getClipboard()->clear(); }
    EXPECT_GT(Platform::AppKit::Pasteboard::general().changeCount(), before);
    EXPECT_EQ(rig.host->getPasteboardChangeCount(), Platform::AppKit::Pasteboard::general().changeCount());
}

TEST(LinuxViewMan, NamesCompareNaturallyAndWithoutCase) {
    // Digit runs compare as numbers: 2 comes before 10, although the character '1' sorts before
    // '2'. Case is ignored too, otherwise 'L' would sort before 'b'.
    EXPECT_LT(QV_compareLikeFinder("Preset 2", "Preset 10"), 0);
    EXPECT_GT(QV_compareLikeFinder("preset 10", "Preset 2"), 0);
    EXPECT_LT(QV_compareLikeFinder("bass", "Lead"), 0);
}

TEST(LinuxViewMan, TheUpdateStrategyIsReadEvery600CallsAndAnUnknownWordKeepsIt) {
    LogCapture log;
    Rig rig;
    EXPECT_EQ(rig.host->chooseUpdateStrategy(), 0) << "no preference: ECO";
    rig.host->setPreferenceValue("AllViews", "Cocoa View Updates", "SMOOTH", 0, 1, false);
    // Starts at 1 because the call above already returned 0. The loop counts further calls that
    // still see the old strategy, so the call after the 600th picks up SMOOTH. The limit of 700
    // ends the loop if the change is never noticed.
    int calls = 1;
    while (rig.host->chooseUpdateStrategy() == 0 && calls < 700) ++calls;
    EXPECT_EQ(calls, QV_Linux_ViewMan::kUpdateStrategyPeriod);
    EXPECT_TRUE(log.contains("Cocoa draws optimized (artifacts? issues?)"));

    rig.host->setPreferenceValue("AllViews", "Cocoa View Updates", "eco", 0, 1, false);
    // The call that switched to SMOOTH also did the last read, so the 600th call here reads again.
    // It finds the lower-case word, logs it and keeps returning 1.
    for (int i = 0; i < QV_Linux_ViewMan::kUpdateStrategyPeriod; ++i) EXPECT_EQ(rig.host->chooseUpdateStrategy(), 1);
    EXPECT_TRUE(log.contains("Unknown COCOA_VIEW_UPDATE_STRATEGY: eco"));
    rig.host->setPreferenceValue("AllViews", "Cocoa View Updates", "AUTO", 0, 1, false);
    // The reset makes the next call read the preference at once instead of waiting out the period.
    QV_Linux_ViewMan::resetUpdateStrategy();
    EXPECT_EQ(rig.host->chooseUpdateStrategy(), 0);
}

TEST(LinuxViewMan, LosingFocusEndsAnInPlaceEditButNotADialog) {
    struct Case {
        int32_t mode;
        int32_t after;
    };
    // Mode 1 is the in-place edit, which falls back to 0, and mode 2 the dialog, which stays at 2.
    for (const Case c : {Case{1, 0}, Case{2, 2}}) {
        Rig rig;
        rig.host->setTextInputMode(c.mode);
        rig.host->windowDidResignKey();
        EXPECT_EQ(rig.host->getTextInputMode(), c.after) << c.mode;
        // The mode is set again because the first check may have ended it. The click outside the
        // view then starts from the same state.
        rig.host->setTextInputMode(c.mode);
        rig.host->mouseDownInWindowOutsideView();
        EXPECT_EQ(rig.host->getTextInputMode(), c.after) << c.mode;
    }
}

TEST(LinuxViewMan, APresetNameChangeGoesToTheFirstDisplayControlAsMessage64) {
    class NameDisplay : public EditorTickFixtures::RecordingControl {
    public:
        using RecordingControl::RecordingControl;
        // Stores the text as a std::string, so the record does not depend on how long the sender's
        // buffer lives, then passes the message on to the base recorder.
        void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
            if (type == QV_Message_PresetName) names.push_back(static_cast<const char*>(data));
            RecordingControl::receiveMessage(sender, type, argument, data);
        }
        std::vector<std::string> names;
    };
    LogCapture log;
    Rig rig;
    // With no display control in the tree yet, the call has no receiver and must only log.
    rig.host->handlePresetNameChanged();
    EXPECT_TRUE(log.contains("handlePresetNameChanged displayChain == NULL"));

    auto* display = new NameDisplay(rig.host, {0, 0, 100, 20});
    // The flag is set before the control joins the tree, and the tree then reports it as the
    // display chain.
    display->flags |= QV_ViewControl::kFlagDisplayChain;
    rig.host->addControlToTree(display, nullptr);
    ASSERT_EQ(rig.host->getDisplayChain(), display);
    rig.host->handlePresetNameChanged();
    EXPECT_EQ(display->names, (std::vector<std::string>{""})) << "no preset list: an empty name";
}

TEST(LinuxViewMan, PointerSafeSizeModalFlagAndDragSessionsComeFromTheViewAndItsWindow) {
    Rig rig;
    rig.makeRoot();
    rig.host->setGUIScale(2.0f);
    rig.window->setPointerLocation({50, 40});
    // The window reports pixels and the host view units, so at scale 2 the point (50, 40) becomes
    // (25, 20).
    EXPECT_EQ(rig.host->getMouseLocation(), (vecT<float>{25, 20}));

    // Starting at -1 shows that the failing call really writes 0 and doesn't leave the caller's
    // value standing.
    float width = -1, height = -1;
    EXPECT_FALSE(rig.host->getViewSafeSize(&width, &height));
    EXPECT_EQ(width, 0.0f);
    rig.window->setUsableScreenSize({1200, 800});
    EXPECT_TRUE(rig.host->getViewSafeSize(&width, &height));
    EXPECT_EQ(width, 1200.0f);
    EXPECT_EQ(height, 800.0f);

    rig.host->setModalDialog(std::make_shared<int>(1));
    EXPECT_TRUE(rig.host->isModal());
    rig.host->clearModalDialog();
    EXPECT_FALSE(rig.host->isModal());
    EXPECT_FALSE(rig.host->hasModalDialog());

    QV_ViewControl* initiator = rig.host->getRootViewControl();
    // Starting a drag only arms the session, with the control as its initiator. The hover position
    // is expected at (-1, -1), outside the view.
    QV_DragDrop::Session* session = rig.host->startDragFromControl(initiator, {3, 4});
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(rig.host->getDragSession(), session);
    EXPECT_EQ(rig.view.getSessionCore().getState(), QV_LinuxViewDragCore::kArmed);
    EXPECT_EQ(rig.view.getSessionCore().getInitiator(), initiator);
    EXPECT_EQ(rig.host->getContext()->hoverPosition, (vecT<float>{-1, -1}));
    EXPECT_NE(rig.host->dragEntered(&rig.view.getSessionCore()), nullptr);
}

TEST(LinuxViewMan, TheImagesFolderBecomesGraphicsOfTheEditor) {
    Rig rig;
    TempFolder temp;
    // The file has no content. The graphic is still expected, named after the file without its
    // extension.
    std::ofstream(temp.file("knob.png")) << "";
    rig.host->scanImages(temp.path(), 0);
    ASSERT_NE(rig.host->getGraphicsRoot(), nullptr);
    EXPECT_STREQ(rig.host->getGraphicsRoot()->getName(), "knob");
    // The caller owns the graphic returned here, hence the unique_ptr.
    std::unique_ptr<QV_CG_Graphic> single(rig.host->createGraphicFromURL(temp.file("knob.png"), 0));
    EXPECT_NE(single, nullptr);
}

}  // namespace LinuxViewManTests
