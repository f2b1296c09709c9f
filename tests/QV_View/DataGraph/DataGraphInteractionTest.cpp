// Hover read-outs, reference points, the shared graph mode, scope sources, sample drops and the peak export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "tests/QV_View/DataGraph/DataGraphEditorFixture.h"
#include "tests/support/LogCapture.h"

namespace DataGraphInteractionTests {

using namespace DataGraphEditorFixture;

// Drives the graph as a user would, through the mouse, the context menu, preferences and drops,
// and checks what reaches the hover bubble, the clipboard, the log and the test engine. The
// spectrum tests share a fixture that writes paths straight into the graph, so peaks sit at known
// frequencies and heights; the others build a rig of their own or use the drop fixture. Pointer
// positions are in pixels, while stored reference points hold a frequency and a value. The graph
// mode and its stored preference outlive a single graph, so tests that touch them set them first.
constexpr float kLow = 20.0f;
constexpr float kHigh = 20000.0f;

std::vector<std::string> menuNames(const QV_Menu::Menu& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.getItems()) out.push_back(item->getName());
    return out;
}

// An 800 x 500 spectrum graph from 20 Hz to 20 kHz, zero line at the bottom, one unit per pixel.
struct SpectrumHoverFixture : ::testing::Test {
    // 800 x 500 is the smallest size at which hovering works. A zero line of 0 with a scale of
    // 1/500 makes a point's value equal its distance in pixels from the bottom edge, so y = 300
    // reads as 200. The name of graph 0 appears in the exported text.
    SpectrumHoverFixture() {
        rig.useMode(DG::kModeFast);
        graph = rig.graph({0, 0, 800, 500});
        EXPECT_TRUE(graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
        graph->logX = 1;
        graph->axisParameters[0] = kHigh;
        graph->axisParameters[1] = kLow;
        for (int g = 0; g < 4; ++g) {
            graph->zeroLine[g] = 0.0f;
            graph->yScale[g] = 1.0f / 500.0f;
        }
        std::strcpy(graph->graphName[0], "Osc");
    }
    // Maps a frequency to its x on the logarithmic axis: 20 Hz gives 0, 1000 Hz about 453 and 20
    // kHz 800. An octave is about 80 pixels anywhere on the axis.
    static float xOf(float hz) { return 800.0f * std::log(hz / kLow) / std::log(kHigh / kLow); }
    // A peak (a point above both neighbours) at the frequency, `height` pixels above the bottom, with points below
    // the bottom edge around it so that every peak is its own group.
    void addPeak(int g, float hz, float height) {
        auto& path = graph->pathVectors[g];
        const float x = xOf(hz);
        // Heights on screen grow downwards, so 600 is below the bottom edge at 500. The neighbours
        // at 450 stand 50 above the bottom; a height must therefore exceed 50 to make a peak.
        // Points are appended, so the path keeps the order of the calls and not of the
        // frequencies.
        path.insert(path.end(), {{x - 2, 600}, {x - 1, 450}, {x, 500 - height}, {x + 1, 450}, {x + 2, 600}});
    }
    std::string clipboard() { return graph->controlHost().pasteText(QV_Clipboard::kText, 4096).value_or(""); }
    // The lines of the hover bubble as the overlay draws them; none without a bubble.
    std::vector<std::string> bubble() {
        // Draws only the overlay, with the graph's own size, so curve and grid texts stay out of
        // the result.
        TextRecordingContext context(800, 500);
        graph->drawGraphOverlay(&context);
        return context.textsOnly();
    }
    // Chooses an entry of the graph's context menu.
    void choose(const char* entry) {
        // The menu is built anew for each choice, because its entries depend on the graph's
        // current size and ports.
        QV_Menu::Menu menu(rig.host.get(), 0);
        graph->buildContextMenu(menu);
        for (const auto& item : menu.getItems())
            if (auto* action = dynamic_cast<QV_Menu::Action*>(item.get()); action && action->getName() == entry) {
                action->perform();
                return;
            }
        // A missing entry is recorded as a failure but does not stop the calling test.
        ADD_FAILURE() << "no menu entry " << entry;
    }
    EditorRig rig;
    std::unique_ptr<DG> graph;
};

TEST_F(SpectrumHoverFixture, HoverSnapsToTheNearestPeakAndDescribesIt) {
    struct Case {
        float hovered;
        float top;
        const char* line2;
    };
    // The second line compares the hovered peak with the highest one: 440 over 220 is x 2.00.
    // Below the highest peak the ratio is turned over, so 220 against 660 reads x 1/3.00.
    for (const Case& c : {Case{440, 220, "(x 2.00)"}, Case{220, 660, "(x 1/3.00)"}}) {
        graph->pathVectors[0].clear();
        addPeak(0, c.hovered, 100);
        addPeak(0, c.top, 300);
        // The pointer is 3 pixels to the right of the peak and 5 above it; the read-out must still
        // give the peak's own frequency.
        graph->mouseHover({xOf(c.hovered) + 3, 395}, 0);
        const std::vector<std::string> lines = bubble();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_NE(lines[1].find(c.line2), std::string::npos) << lines[1];
        if (c.hovered == 440) {
            // Octaves are numbered so that 440 Hz is A5.
            EXPECT_EQ(lines[0], "440.00 Hz (A5 0 Cents)");
        }
    }
}

TEST_F(SpectrumHoverFixture, HoverFindsNothingFarAwayOnMonotonicGraphsOrOnSmallControls) {
    // Far away.
    addPeak(0, 1000, 100);
    // Starts at a value that is no result, so the -1 afterwards shows that updateHover writes the
    // index even when nothing is found.
    int g = 7;
    // The peak is at height 400 and the pointer at 250, in the same column but 150 pixels above
    // it.
    const vecT<float> far = graph->updateHover(&g, {xOf(1000), 400 - 150});
    EXPECT_EQ(g, -1);
    EXPECT_EQ(far.x, -1.0f);
    // A rising line has no peak to snap to.
    graph->pathVectors[0].clear();
    for (int x = 0; x < 800; x += 10) graph->pathVectors[0].push_back({float(x), 500.0f - float(x) / 2});
    // At x = 400 the line runs through y = 300, so the pointer is exactly on the path and still
    // finds nothing: in this mode distance alone is not enough.
    graph->updateHover(&g, {400, 300});
    EXPECT_EQ(g, -1);
    // Equal distances: the lower graph wins.
    choose("Hover Closest");
    // Single points have no neighbours to rise above, so they can be found only after the switch
    // to the closest point. Both are 10 pixels from the pointer.
    graph->pathVectors[0] = {{100, 100}};
    graph->pathVectors[1] = {{120, 100}};
    graph->updateHover(&g, {110, 100});
    EXPECT_EQ(g, 0);
    // Below 800 x 500 neither hover nor its menu entries.
    QV_Menu::Menu wide(rig.host.get(), 0);
    graph->buildContextMenu(wide);
    const auto wideNames = menuNames(wide);
    EXPECT_EQ(std::count(wideNames.begin(), wideNames.end(), "Hover Peaks"), 1);
    graph->mouseHover({110, 100}, 0);
    EXPECT_FALSE(bubble().empty());
    graph->mouseLeave();
    EXPECT_TRUE(bubble().empty());
    // One pixel less in width is enough to turn hovering off.
    graph->setBounds({0, 0, 799, 500});
    graph->mouseHover({110, 100}, 0);
    EXPECT_TRUE(bubble().empty());
    QV_Menu::Menu narrow(rig.host.get(), 0);
    graph->buildContextMenu(narrow);
    const auto names = menuNames(narrow);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Hover Peaks"), 0);
}

TEST_F(SpectrumHoverFixture, ReferencePointsAreDeletedByAClickAndUpdatedWhenAddedTwice) {
    addPeak(0, 1000, 100);
    // Adding: the same frequency twice gives one point.
    const vecT<float> peak{xOf(1000), 400};
    EXPECT_TRUE(graph->mouseDown(peak, 0));
    // Two pixels to the right would be about 1017 Hz. The stored point stays within 1 Hz of 1000,
    // so it comes from the peak and not from the pointer.
    graph->mouseDrag({peak.x + 2, peak.y}, 0);
    ASSERT_EQ(graph->referencePoints[0].size(), 1u);
    EXPECT_NEAR(graph->referencePoints[0][0].x, 1000.0f, 1.0f);
    // A click on it deletes it, and the drag that follows deletes instead of adding.
    EXPECT_TRUE(graph->mouseDown(peak, 0));
    graph->mouseDrag({peak.x + 2, peak.y}, 0);
    ASSERT_EQ(graph->referencePoints[0].size(), 1u);
    // A deleted point stays in the list with x = -1 until snapReferencePoints removes it. Code
    // that reads the list in between has to expect such entries.
    EXPECT_EQ(graph->referencePoints[0][0].x, -1.0f);
    graph->snapReferencePoints();
    EXPECT_TRUE(graph->referencePoints[0].empty());
}

TEST_F(SpectrumHoverFixture, SnappingMovesPointsOntoThePathButNeverOnesBelowTheAxis) {
    for (int x = 0; x <= 800; x += 100) graph->pathVectors[0].push_back({float(x), 300});
    // 10 Hz is below the axis start of 20 Hz, so that point has no place on the path: it keeps its
    // value and is not removed either. The one at 1000 Hz moves to 500 - 300 = 200.
    graph->referencePoints[0] = {{10.0f, 50.0f}, {1000.0f, 50.0f}};
    graph->snapReferencePoints();
    EXPECT_EQ(graph->referencePoints[0][0].y, 50.0f);
    EXPECT_NEAR(graph->referencePoints[0][1].y, 200.0f, 0.01f);
}

TEST_F(SpectrumHoverFixture, ExportTextsAndTheirFundamental) {
    // With reference points set and no path, the export uses the points. After the heading come a
    // frequency as a multiple of the fundamental and a value: 220 / 110 with value 2 gives "2,2".
    graph->referencePoints[0] = {{110, 1}, {220, 2}, {330, 3}};
    graph->exportSpectralPeaks();
    EXPECT_EQ(clipboard(), "Spectral Peaks Fundamental 1.0 = 110Hz\nGraph Osc (3 peaks)\n1,1\n2,2\n3,3\n");

    graph->referencePoints[0].clear();
    // The reference points are gone, so peaks are now read from the path. 430 Hz is no multiple of
    // 100, yet one stray peak must not pull the fundamental away.
    for (float hz : {100.0f, 200.0f, 300.0f, 430.0f}) addPeak(0, hz, 100);
    graph->exportSpectralPeaks();
    float fundamental = 0;
    ASSERT_EQ(std::sscanf(clipboard().c_str(), "Spectral Peaks Fundamental 1.0 = %fHz", &fundamental), 1);
    EXPECT_NEAR(fundamental, 100.0f, 0.05f);
    EXPECT_NE(clipboard().find("Graph Osc (4 peaks)\n"), std::string::npos);

    graph->pathVectors[0].clear();
    addPeak(0, 100, 100);
    addPeak(0, 150, 100);
    graph->exportSpectralPeaks();
    // 100 and 150 Hz give no accepted fundamental and the heading falls back to 1 Hz. Searching
    // backwards from position 0 tests for a prefix, so the peak lines that follow are left open.
    EXPECT_EQ(clipboard().rfind("Spectral Peaks Fundamental 1.0 = 1Hz\nGraph Osc (2 peaks)\n", 0), 0u) << clipboard();

    // Points that never rise above the bottom give no peaks: the clipboard stays as it was.
    graph->controlHost().copyText("before");
    // The middle point is above both neighbours but at 550, still under the bottom edge at 500.
    graph->pathVectors[0] = {{10, 600}, {20, 550}, {30, 600}};
    graph->exportSpectralPeaks();
    EXPECT_EQ(clipboard(), "before");
}

TEST(DataGraphMode, ChoosingAModeStoresItAndEveryGraphFollows) {
    EditorRig rig;
    // Sets a known mode first, because another test in the process may have left a different one.
    rig.useMode(DG::kModeFast);
    auto scope = rig.graph();
    auto other = rig.graph();
    ASSERT_TRUE(scope->connectParameterPort(DG::kPortOscilloscope, rig.param(kScope)));
    QV_Menu::Menu menu(rig.host.get(), 0);
    scope->buildContextMenu(menu);
    EXPECT_EQ(menuNames(menu), (std::vector<std::string>{"eco", "fast", "glow", "fire", "wind"}));
    auto* fire = dynamic_cast<QV_Menu::Action*>(menu.getItems()[3].get());
    ASSERT_NE(fire, nullptr);
    fire->perform();
    EXPECT_EQ(DG::graphMode(), DG::kModeFire);
    EXPECT_STREQ(rig.host->getPreferenceValue("DataGraph", "Graph Mode", 0), "fire");
    // Another graph re-reads the stored mode when told of the change.
    DG::graphMode() = DG::kModeFast;
    LogCapture log;
    other->notifyPreferenceChanged("Graph Mode", "fire");
    EXPECT_EQ(DG::graphMode(), DG::kModeFire);
    EXPECT_TRUE(log.contains(std::string("notifyPreferenceChanged ") + other->getName() + " Graph Mode, fire"));
    // An unknown text keeps the mode.
    rig.host->setPreferenceValue("DataGraph", "Graph Mode", "sparkle", 0, 1, false);
    other->readGraphMode();
    EXPECT_EQ(DG::graphMode(), DG::kModeFire);
    // Puts the fast mode back for whatever test runs next.
    rig.useMode(DG::kModeFast);
}

TEST(DataGraphScopeSources, FreePortsFirstThenRoundRobin) {
    EditorRig rig;
    auto graph = rig.graph();
    for (int k = 0; k < 4; ++k) {
        // A port whose source value is 0 counts as free. With 5 in all four none is free, which
        // leaves the choice to the rotation.
        rig.setValue(kSource1 + k, 5);
        ASSERT_TRUE(graph->connectParameterPort(DG::kPortScopeSource1 + k, rig.param(kSource1 + k)));
    }
    // Drops whatever setting up the ports may have sent, so only the assignments are counted.
    rig.engine.sent.clear();
    for (int k = 0; k < 5; ++k) graph->assignScopeSource(7);
    std::vector<int> ports;
    for (const auto& sent : rig.engine.sent) ports.push_back(sent.index - kSource1);
    EXPECT_EQ(ports, (std::vector<int>{0, 1, 2, 3, 0}));

    // The rotation last served port 0, but the freed port 2 is taken ahead of port 1, whose turn
    // it would be.
    rig.setValue(kSource1 + 2, 0);
    rig.engine.sent.clear();
    LogCapture log;
    graph->assignScopeSource(4);
    ASSERT_EQ(rig.engine.sent.size(), 1u);
    EXPECT_EQ(rig.engine.sent[0].index, kSource1 + 2);
    EXPECT_TRUE(log.contains("v 4.00"));
    // A negative source is ignored: the count of sent values stays at one.
    graph->assignScopeSource(-1);
    EXPECT_EQ(rig.engine.sent.size(), 1u);
}

TEST(DataGraphScopeSources, AModuleOutputIsFoundByModuleAndSourceName) {
    EditorRig rig;
    const int module = rig.engine.addModule({"Osc1"}, "Osc 1");
    rig.engine.publishModules();
    auto graph = rig.graph();
    // The table is replaced by one from the same allocator, so that it can be released the same
    // way as the graph's own.
    if (graph->scopeSourceNames) QV_MemoryRecord::free(graph->scopeSourceNames, __FILE__, __LINE__);
    // Names lie 32 bytes apart. Zeroing all three slots leaves the last one empty, and that empty
    // name ends the list.
    graph->scopeSourceNames = static_cast<char*>(QV_MemoryRecord::allocate(3 * 32, 8, __FILE__, __LINE__));
    std::memset(graph->scopeSourceNames, 0, 3 * 32);
    std::strcpy(graph->scopeSourceNames, "Osc1:Saw");
    std::strcpy(graph->scopeSourceNames + 32, "Osc1:Wave");
    QV_ModuleOutputSource source;
    source.flags = 1;
    source.moduleId = module;
    // The search text is the module's name, a colon and the source name, here "Osc1:Wave", found
    // at index 1. With the flags at 0 the same source is not found.
    EXPECT_TRUE(graph->findModTargetForSource(QV_ModuleOutputSource::kKind, "Wave", &source));
    LogCapture log;
    graph->assignModSource(QV_ModuleOutputSource::kKind, "Wave", &source);
    EXPECT_TRUE(log.contains("Entry 1 - Osc1:Wave"));
    source.flags = 0;
    EXPECT_FALSE(graph->findModTargetForSource(QV_ModuleOutputSource::kKind, "Wave", &source));
}

struct SampleDropFixture : ::testing::Test {
    void offer(const std::string& path) {
        QV_Clipboard::Item item;
        // The kind is given here and not read from the file name, so a path without an ending
        // still counts as a wav file.
        item.addPath(boost::filesystem::path(path), QV_Clipboard::kWav_Audio);
        session.getClipboard()->addItem(std::move(item));
    }
    EditorRig rig;
    // Declared after the rig it is made from, so it is destroyed before the rig.
    std::unique_ptr<DG> graph = rig.graph();
    QV_DragDrop::Session session;
};

TEST_F(SampleDropFixture, WavFilesGoToSamplePathInTurn) {
    offer("/samples/a.wav");
    // Without a bound sample path port both the hover message and the drop itself refuse.
    EXPECT_EQ(graph->dragUpdated(&session).mMessage, "Not Allowed");
    EXPECT_FALSE(graph->performDrop(&session));
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortSamplePath, rig.param(kSamplePath)));
    EXPECT_EQ(graph->dragUpdated(&session).mMessage, "Load Sample");
    offer("/samples/b.wav");
    // 600 characters, of which the first 510 are sent. The first file is still in the session from
    // the refused drop, so three paths arrive in the order they were offered.
    const std::string longPath = "/" + std::string(599, 'x');
    offer(longPath);
    LogCapture log;
    EXPECT_TRUE(graph->performDrop(&session));
    EXPECT_EQ(rig.engine.sentTexts,
              (std::vector<std::string>{"/samples/a.wav", "/samples/b.wav", longPath.substr(0, 510)}));
    EXPECT_TRUE(log.contains("Drop: /samples/b.wav"));
    EXPECT_TRUE(log.contains("cut to 510"));
}

TEST_F(SampleDropFixture, BlockedOrWavlessDropsAreRefused) {
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortSamplePath, rig.param(kSamplePath)));
    LogCapture log;
    // The port is bound, so the empty clipboard is the reason for this refusal.
    EXPECT_FALSE(graph->performDrop(&session));
    EXPECT_TRUE(log.contains("No Wav files in clipboard..."));
    offer("/samples/a.wav");
    // Now a wav file is there as well, and the drop is refused because the database is not ready.
    // Nothing may have been sent by either attempt.
    rig.pixels().databaseReady = false;
    EXPECT_FALSE(graph->performDrop(&session));
    EXPECT_TRUE(rig.engine.sentTexts.empty());
}

}  // namespace DataGraphInteractionTests
