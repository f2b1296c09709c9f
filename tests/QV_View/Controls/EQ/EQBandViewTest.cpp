// The six- and four-band views over a headless editor: drags, presses, the menu and where curves and handles go.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/EQ/QV_View_EQ6_View.h"
#include "QV_View/Controls/EQ/QV_View_EQView.h"
#include "tests/QV_View/Controls/EQ/EQFixtures.h"
#include "tests/QV_View/Controls/Shapes/RecordingContext.h"

namespace EQBandViewTests {

namespace {

// The two curve colours differ in their red byte, 0x00 against 0xFF, because lines() separates the
// curves by the red channel alone; another colour used with it needs a red value of its own.
constexpr uint32_t kValueColour = 0x00FF00FFu;
constexpr uint32_t kMeterColour = 0xFF0000FFu;

// A view of 221 x 117 at the origin with 10 x 10 handles; `bound` value ports get parameters of their ranges.
template <class View>
struct BandRig : EQFixtures::Rig {
    static constexpr int kBands = std::is_same_v<View, QV_View_EQ6_View> ? 6 : 4;
    // Value ports run frequencies, gains, Qs, then the output gain: 0..5, 6..11, 12..17 and 18 for
    // six bands. The modulated set repeats that order from kOutput + 1, which puts the mode at 2 *
    // 19 = 38; with four bands the output gain is 12 and the mode 26.
    static constexpr int kOutput = 3 * kBands;
    static constexpr int kMode = 2 * (kOutput + 1);

    // Parameters must be added before start(), which publishes them and creates the host, and the
    // view needs that host. With `bound` false the value ports stay free, so set() can hand the
    // view values that no parameter range limits.
    explicit BandRig(bool bound, float modeMaximum = -1.0f) {
        for (int port = 0; bound && port <= kOutput; ++port) {
            if (port < kBands) ids[size_t(port)] = add(("f" + std::to_string(port)).c_str(), 1, 0, 100);
            else if (port < 2 * kBands) ids[size_t(port)] = add(("g" + std::to_string(port)).c_str(), 1, -24, 24);
            else if (port < kOutput) ids[size_t(port)] = add(("q" + std::to_string(port)).c_str(), 1, 0, 100);
            else ids[size_t(port)] = add("out", 1, -36, 36);
        }
        // The negative default leaves modeId at -1, and the mode port is then not connected below.
        if (modeMaximum >= 0.0f) modeId = add("mode", 0, 0, modeMaximum);
        start();
        view = std::make_unique<View>(host.get(), QV_Rect{0, 0, 221, 117});
        for (int port = 0; bound && port <= kOutput; ++port) view->connectParameterPort(port, parameter(ids[size_t(port)]));
        if (modeId >= 0) view->connectParameterPort(kMode, parameter(modeId));
        // The bound is inclusive: graphics 1..kBands are the band handles and 1 + kBands is the
        // output gain's. That one is created last, so graphics.back() finds it.
        for (int k = 0; k <= kBands; ++k) view->setGraphic(graphic("handle", 10, 10), 1 + k);
        view->setColour(colour(kValueColour), 2);
        view->setColour(colour(kMeterColour), 3);
    }
    // Goes straight to the view and bypasses the engine, so it works on an unbound rig as well.
    void set(int port, float value) { view->setParameterValue(port, &value); }
    // Lines drawn in a colour, as point pairs.
    std::vector<vecT<float>> lines(uint32_t rgba) {
        // Draws the whole view, so some tests call lines() only to refresh the curves and handle
        // positions and ignore the result.
        RecordingContext context(240, 140);
        view->draw(&context);
        std::vector<vecT<float>> points;
        const float r = float(rgba >> 24) / 255.0f;
        // Only the start point of a line is kept: a curve of 101 points drawn as 100 lines yields
        // points 0..99, without the last.
        for (const RecordingContext::Call& call : context.calls)
            if (call.op == "drawLine" && std::fabs(call.colour[0] - r) < 0.01f) points.push_back(call.points[0]);
        return points;
    }
    QV_Menu::Action* entry(QV_Menu::Menu& menu, const std::string& name) {
        // Finds the first item of that name; the result is null when there is none or when it is
        // not an action.
        for (const auto& item : menu.getItems())
            if (item->getName() == name) return dynamic_cast<QV_Menu::Action*>(item.get());
        return nullptr;
    }
    std::vector<std::string> names(QV_Menu::Menu& menu) {
        std::vector<std::string> out;
        for (const auto& item : menu.getItems()) out.push_back(item->getName());
        return out;
    }

    // Sized for six bands, 3 * 6 + 1; four bands use the first 13. The entries mean something only
    // in a bound rig.
    std::array<int, 19> ids{};
    int modeId = -1;
    // Declared in the derived struct, so the view is destroyed before the host, colours and
    // graphics that the base owns.
    std::unique_ptr<View> view;
};

TEST(EQ6View, BandDragsStayInsideTheirRanges) {
    struct Case {
        vecT<float> to;
        float frequency, gain;
    };
    // Both axes move two pixels per unit from the press at (10, 58). To (60, 20) is 50 right and
    // 38 up, so 25 and 19; to (-50, -50) would be -30 and 54, and is held at 0 and 24.
    const Case cases[] = {{{-50, -50}, 0, 24}, {{400, 400}, 100, -24}, {{60, 20}, 25, 19}};
    for (const Case& c : cases) {
        // A fresh rig per case, so that a drag starts from frequency 0 and gain 0 and not from the
        // previous result.
        BandRig<QV_View_EQ6_View> rig(true);
        // Handle 1 (frequency 0, gain 0): left edge 10 - 5, top 10 + 48.5 - 5.
        ASSERT_TRUE(rig.view->mouseDown({10, 58}, 0));
        EXPECT_EQ(rig.view->getDragged(), 0);
        rig.view->mouseDrag(c.to, 0);
        EXPECT_FLOAT_EQ(rig.lastSent(rig.ids[0]), c.frequency);
        EXPECT_FLOAT_EQ(rig.lastSent(rig.ids[6]), c.gain);
        rig.view->mouseUp(c.to, 0);
        EXPECT_EQ(rig.view->getDragged(), -1);
    }
}

TEST(EQ6View, RightPressOnAHandleDragsQAndElsewhereOpensTheMenu) {
    BandRig<QV_View_EQ6_View> rig(true);
    ASSERT_TRUE(rig.view->mouseDown({10, 58}, 2));
    EXPECT_TRUE(rig.view->isQDrag());
    EXPECT_EQ(rig.view->getDragged(), 0);
    EXPECT_EQ(rig.host->menusShown, 0);
    // The same press point with button 2 changes Q instead of gain: ten pixels up from Q 0 give
    // 10, where a left drag would give a gain of 5.
    rig.view->mouseDrag({10, 48}, 2);
    EXPECT_FLOAT_EQ(rig.lastSent(rig.ids[12]), 10.0f) << "up raises Q one unit per pixel";
    rig.view->mouseUp({10, 48}, 2);

    EXPECT_TRUE(rig.view->mouseDown({150, 20}, 2));
    EXPECT_EQ(rig.view->getDragged(), -1);
    EXPECT_EQ(rig.host->menusShown, 1);
    EXPECT_TRUE(rig.view->mouseDown({150, 20}, 0)) << "a left press elsewhere is taken and does nothing";
    EXPECT_EQ(rig.host->menusShown, 1);
}

TEST(EQ6View, CommandClickAppliesTheModulatedValues) {
    BandRig<QV_View_EQ6_View> rig(true);
    // The click returns false although it sends values, so the result must not be read as "nothing
    // happened".
    EXPECT_FALSE(rig.view->mouseDown({150, 20}, 8));
    // The modulated ports are not bound here and still hold their initial values, in which bands 5
    // and 6 repeat 20 and 40. The zeros are real checks too: lastSent() gives NaN for a parameter
    // that was not sent, and NaN equals nothing.
    const float expected[19] = {20, 40, 60, 80, 20, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int port = 0; port < 19; ++port) EXPECT_FLOAT_EQ(rig.lastSent(rig.ids[size_t(port)]), expected[port]) << port;
}

TEST(EQ6View, CopyStoreStartsEmptyAndIsSharedByTheClass) {
    BandRig<QV_View_EQ6_View> rig(true);
    QV_Menu::Menu menu(rig.host.get(), 0);
    rig.view->buildContextMenu(menu);
    EXPECT_EQ(rig.names(menu), (std::vector<std::string>{"Copy", "Paste", "", "Clear"})) << "no mode entry unbound";
    // The store outlives a view, so this check of the empty store needs to run before any Copy on
    // this class in the same process.
    rig.entry(menu, "Paste")->perform();
    for (int port = 0; port < 19; ++port) EXPECT_EQ(rig.lastSent(rig.ids[size_t(port)]), 0.0f) << port;

    rig.set(3, 77.0f);
    rig.set(18, -12.0f);
    rig.entry(menu, "Copy")->perform();
    // A second rig has its own engine, host and view, so 77 and -12 can reach it only through the
    // shared store.
    BandRig<QV_View_EQ6_View> other(true);
    QV_Menu::Menu otherMenu(other.host.get(), 0);
    other.view->buildContextMenu(otherMenu);
    other.entry(otherMenu, "Paste")->perform();
    EXPECT_FLOAT_EQ(other.view->valueAt(3), 77.0f);
    EXPECT_FLOAT_EQ(other.view->valueAt(18), -12.0f);
}

TEST(EQ6View, OutputGainHandleStopsMovingBeyond24) {
    struct Case {
        float gain, above;
    };
    // At two pixels per unit a gain of 24 stands 48 above the centre; 30 would stand at 60 but is
    // held at 56, and -40 is held at 56 below.
    for (const Case& c : {Case{30, 56}, Case{24, 48}, Case{-40, -56}}) {
        BandRig<QV_View_EQ6_View> rig(false);
        rig.set(18, c.gain);
        rig.lines(kValueColour);
        const QV_Rect painted = rig.graphics.back()->painted.back();
        // painted.y is the handle's top edge, so half its height is taken off the centre line at
        // 58: gain 24 paints at y 5, and 58 - 5 - 5 = 48.
        EXPECT_FLOAT_EQ(58.0f - 5.0f - painted.y, c.above) << c.gain;
        EXPECT_FLOAT_EQ(painted.x, 211.0f);
    }
}

TEST(EQ6View, ModeChoosesLayoutAndBaselineWithASignedTest) {
    struct Case {
        float mode;
        float baseline;
        bool sixthBandDrawn;
    };
    // Mode 7 takes the low baseline of the filter modes. Mode -1 keeps 58, where an unsigned
    // comparison would count it among the large modes; its sixth band is still left out.
    const Case cases[] = {{0, 58, true}, {7, 107, false}, {-1, 58, false}};
    for (const Case& c : cases) {
        BandRig<QV_View_EQ6_View> rig(false);
        rig.set(38, c.mode);
        rig.set(11, 10.0f);  // the high shelf of band 6 at frequency 100
        rig.lines(kValueColour);
        EXPECT_FLOAT_EQ(rig.view->getValueCurve()[0].y, c.baseline) << c.mode;
        // Smaller y is higher, so a drawn sixth band lifts the right end, index 100, above the
        // baseline.
        EXPECT_EQ(rig.view->getValueCurve()[100].y < c.baseline, c.sixthBandDrawn) << c.mode;
    }
}

TEST(EQ6View, MeterCurveOfFilterModesIncludesTheOutputGain) {
    BandRig<QV_View_EQ6_View> rig(false);
    rig.set(38, 2);
    rig.set(37, 5.0f);  // modulated output gain
    rig.set(25, 3.0f);  // modulated gain of band 1
    const std::vector<vecT<float>> meter = rig.lines(kMeterColour);
    const std::vector<vecT<float>> value = rig.lines(kValueColour);
    ASSERT_EQ(meter.size(), 100u);
    float positions[6], gains[6], qs[6];
    for (int k = 0; k < 6; ++k) {
        positions[k] = rig.view->valueAt(19 + k);
        // Two pixels per unit with the output gain added to each band: band 1 gets 2 * (3 + 5) =
        // 16, the others 2 * (0 + 5) = 10.
        gains[k] = 2.0f * (rig.view->valueAt(25 + k) + 5.0f);
        qs[k] = 0.0f;
    }
    std::array<vecT<float>, 101> expected;
    // The expected curve comes from the view's own buildCurve(), so this test checks which inputs
    // the drawing picks, not the shapes themselves.
    rig.view->buildCurve(expected.data(), 107.0f, positions, gains, qs);
    for (int i = 0; i < 100; ++i) EXPECT_FLOAT_EQ(meter[size_t(i)].y, expected[size_t(i)].y) << i;
    for (int k = 0; k < 6; ++k) gains[k] = 0.0f;
    for (int k = 0; k < 6; ++k) positions[k] = rig.view->valueAt(k);
    rig.view->buildCurve(expected.data(), 107.0f, positions, gains, qs);
    for (int i = 0; i < 100; ++i) EXPECT_FLOAT_EQ(value[size_t(i)].y, expected[size_t(i)].y) << "value curve " << i;
}

TEST(EQ6View, TimerPollsTheBoundMeterPorts) {
    EQFixtures::Rig meterRig;
    const int id = meterRig.add("m", 3, 0, 100);
    meterRig.start();
    // BandRig binds no modulated ports, so the view is built by hand here. Port 20 is 19 + 1, the
    // modulated frequency of band 2.
    QV_View_EQ6_View view(meterRig.host.get(), {0, 0, 221, 117});
    ASSERT_TRUE(view.connectParameterPort(20, meterRig.parameter(id)));
    // Written into the engine without telling the view: the old value has to remain until timer()
    // fetches the new one.
    meterRig.engine.values[size_t(id)] = 33.0f;
    EXPECT_EQ(view.valueAt(20), 40.0f) << "the initial modulated frequency of band 2";
    view.timer();
    EXPECT_EQ(view.valueAt(20), 33.0f);
    EXPECT_EQ(view.valueAt(21), 60.0f) << "unbound meter ports keep their defaults";
}

TEST(EQView, ModeEntriesFollowTheModeParameter) {
    struct Case {
        float maximum;
        int mode;
        std::vector<std::string> entries;
    };
    const std::vector<std::string> base{"Copy", "Paste", "", "Clear", ""};
    // An entry's index is its mode number, so the order matters. A parameter maximum of 3 gives
    // four entries and 4 adds the fifth.
    const Case cases[] = {{3, 2, {"EQ", "Peaks", "Filter LP-BP-BP-HP", "Bandpasses"}},
                          {4, 4, {"EQ", "Peaks", "Filter LP-BP-BP-HP", "Bandpasses", "Panned BPs"}}};
    for (const Case& c : cases) {
        BandRig<QV_View_EQView> rig(false, c.maximum);
        rig.set(26, float(c.mode));
        QV_Menu::Menu menu(rig.host.get(), 0);
        rig.view->buildContextMenu(menu);
        std::vector<std::string> expected = base;
        expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        EXPECT_EQ(rig.names(menu), expected);
        for (size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(rig.entry(menu, c.entries[i])->isChecked(), int(i) == c.mode) << c.entries[i];
        rig.entry(menu, "Peaks")->perform();
        EXPECT_EQ(rig.view->getEqMode(), 1);
        EXPECT_FLOAT_EQ(rig.lastSent(rig.modeId), 1.0f);
    }
}

TEST(EQView, StartsWithItsFrequenciesAndDrawsMode4AsBandPasses) {
    BandRig<QV_View_EQView> rig(false);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(rig.view->valueAt(k), 20.0f * float(k + 1));
        EXPECT_EQ(rig.view->valueAt(13 + k), 20.0f * float(k + 1));
    }
    // Ports 5 and 9 are the gain and Q of band 2, which sits at frequency 40; hence index 40 in
    // the last check.
    rig.set(5, 6.0f);
    rig.set(9, 40.0f);
    std::array<float, 101> third{};
    rig.set(26, 3);
    rig.lines(kValueColour);
    for (int i = 0; i < 101; ++i) third[size_t(i)] = rig.view->getValueCurve()[i].y;
    rig.set(26, 4);
    rig.lines(kValueColour);
    for (int i = 0; i < 101; ++i) EXPECT_EQ(rig.view->getValueCurve()[i].y, third[size_t(i)]) << i;
    rig.set(26, 0);
    rig.lines(kValueColour);
    // Guards the comparison above: a view that ignored the mode port would also draw modes 3 and 4
    // alike.
    EXPECT_NE(rig.view->getValueCurve()[40].y, third[40]);
}

TEST(EQView, OutputGainDragOfTenPixelsUpAddsFive) {
    BandRig<QV_View_EQView> rig(true);
    // The gain handle sits right-aligned over the centre: x 211..221, y 53..63.
    ASSERT_TRUE(rig.view->mouseDown({215, 58}, 0));
    // The output gain's drag index follows those of the four bands, 0..3.
    EXPECT_EQ(rig.view->getDragged(), 4);
    rig.view->mouseDrag({215, 48}, 0);
    EXPECT_FLOAT_EQ(rig.lastSent(rig.ids[12]), 5.0f);
    rig.view->mouseUp({215, 48}, 0);
    EXPECT_FLOAT_EQ(rig.view->valueAt(12), 5.0f) << "the release at the same point moves nothing more";
}

}  // namespace

}  // namespace EQBandViewTests
