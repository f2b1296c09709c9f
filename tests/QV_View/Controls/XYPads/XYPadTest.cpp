/*
 * Exercises the XY pad in two roles: as a mouse control that turns a point into two parameter
 * values, and as the home of the wizards that fill a pad's meta links. The drag test runs on the
 * knob bench; the wizard tests use WizardBench, which registers modules and parameters, opens the
 * editor and only then creates the pad. Connecting an axis parameter to the X port gives the pad
 * its number, which a wizard needs before it can write links. Outcomes are read from the values
 * sent to the engine, its text parameters and the captured log.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/XYPads/QV_View_XY.h"
#include "tests/QV_View/Controls/XYPads/MetaFixture.h"
#include "tests/support/LogCapture.h"

namespace XYPadTests {

namespace {

// The core module, four filter modules, the pad-names module and a product.
struct WizardBench : MetaFixture::CoreBench {
    explicit WizardBench(const char* product = "Talvin2", bool filtersActive = true) {
        names = engine.addModule({"YMas"}, "Master");
        for (int f = 1; f <= 4; ++f) {
            const std::string module = "VCF" + std::to_string(f);
            const int id = engine.addModule({module.c_str()}, ("Filter " + std::to_string(f)).c_str());
            // Group 0 makes a filter count as inactive; the failure test uses it to have all the
            // filter wizard's targets refused.
            if (!filtersActive) engine.modules[size_t(id)].moduleGroup = 0;
            res[f - 1] = engine.add(id, {"Res"}, 1, 0, 100, (module + " Resonance").c_str()).ParamID;
            cut[f - 1] = engine.add(id, {"Cut"}, 1, 0, 100, (module + " Cutoff").c_str()).ParamID;
        }
        // Both texts belong to pad 2. A capacity of 16 holds 15 characters and the terminator.
        label = engine.add(names, {"XY2L"}, QV_ParamStyle::k_text, 0, 16).ParamID;
        title = engine.add(names, {"XY2T"}, QV_ParamStyle::k_text, 0, 16).ParamID;
        openAs(product);
        pad = std::make_unique<QV_View_XY>(host.get(), QV_Rect{10, 20, 167, 167});
        pad->setVisible(true, QV_ViewControl::kAllLayers, false);
    }
    std::string text(int id) { return engine.texts[size_t(id)].data(); }

    int names = 0;
    int res[4] = {}, cut[4] = {};
    int label = 0, title = 0;
    // As a member of the derived struct, the pad is destroyed before the base's host, whose
    // pointer it was given.
    std::unique_ptr<QV_View_XY> pad;
};

TEST(XYPad, DragsMapTheTrackAndSendOnlyChanges) {
    KnobFixture::HostBench bench;
    const int x = bench.addParameter("PX", 1, 0, 10, 5);
    const int y = bench.addParameter("PY", 1, -1, 1, 0);
    bench.open();
    // The track starts 3 units inside the pad, at 13, 23, and spans 100 by 50. Y grows upwards, so
    // the middle point gives x = 50/100 * 10 = 5 and y = 1 - 25/50 * 2 = 0.
    QV_View_XY pad(bench.host.get(), QV_Rect{10, 20, 107, 57});
    pad.connectParameterPort(QV_View_XY::kXPort, bench.parameter(x));
    pad.connectParameterPort(QV_View_XY::kYPort, bench.parameter(y));
    const struct {
        const char* what;
        vecT<float> point;
        float x, y;
    } cases[] = {
        {"top-left corner", {13, 23}, 0, 1},
        {"middle of the track", {13 + 50, 23 + 25}, 5, 0},
        {"beyond the pad clamps", {500, 500}, 10, -1},
        {"before the pad clamps", {-50, -50}, 0, 1},
    };
    for (const auto& c : cases) {
        pad.mouseDown(c.point, 0);
        EXPECT_FLOAT_EQ(bench.sentValue(x), c.x) << c.what;
        EXPECT_FLOAT_EQ(bench.sentValue(y), c.y) << c.what;
    }
    // The last case left the values at 0 and 1, the top-left corner. The drag to -60, -60 clamps
    // to that same corner, so an entry after this clear would be a repeated value.
    bench.engine.sent.clear();
    pad.mouseDrag({-60, -60}, 0);
    pad.mouseUp({-60, -60}, 0);
    EXPECT_TRUE(bench.engine.sent.empty()) << "unchanged values are not sent again";
    // A double click sends the defaults given to addParameter, 5 and 0, not the values under the
    // point.
    pad.doubleClick({0, 0}, 0);
    EXPECT_FLOAT_EQ(bench.sentValue(x), 5);
    EXPECT_FLOAT_EQ(bench.sentValue(y), 0);
}

TEST(XYPad, PadNumberComesFromTheXAxisAndTheWizardOnlyFromItsProduct) {
    for (const char* product : {"Talvin2", "Talvin3", ""}) {
        WizardBench bench(product);
        bench.pad->connectParameterPort(QV_View_XY::kXPort, bench.parameter(bench.axes[2]));
        EXPECT_EQ(bench.pad->padNumber, 2);
        QV_Menu::Menu menu;
        bench.pad->addXYWizardMenu(&menu);
        const bool offered = std::strcmp(product, "Talvin2") == 0;
        ASSERT_EQ(menu.getNumItems(), offered ? 5 : 0) << product;
        if (offered) {
            std::string entries;
            for (const auto& item : menu.getItems()) entries += item->getName() + ";";
            // The first item has an empty name, so the five items offer four wizards, numbered
            // from 0.
            EXPECT_EQ(entries, ";Filters;FilterMod;EnvSpeed;EnvDyn;");
        }
        LogCapture log;
        // Number 4 is one past the last wizard; for the other products even 0 selects none.
        bench.pad->runXYWizard(offered ? 4 : 0);
        EXPECT_TRUE(log.contains("NO WIZARD SELECTED")) << product;
    }
}

TEST(XYPad, FilterWizardLinksBothAxesAndClearsTheRest) {
    WizardBench bench;
    bench.pad->connectParameterPort(QV_View_XY::kXPort, bench.parameter(bench.axes[2]));
    for (int f = 0; f < 4; ++f) {
        bench.engineValue(bench.res[f], 80);
        bench.engineValue(bench.cut[f], 30);
    }
    // Old links go into all eight slots of both axes, so a -1 in slots 5 to 8 later proves that
    // the wizard cleared them. This table counts axes from 0 and linkValue from 1: index 2 is axis
    // 3, the X axis of pad 2.
    for (int k = 1; k <= 8; ++k) {
        bench.engineValue(bench.link[2][2][k - 1], 7);
        bench.engineValue(bench.link[2][3][k - 1], 7);
    }
    LogCapture log;
    bench.pad->runXYWizard(0);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_FLOAT_EQ(bench.linkValue(WizardBench::MT, 3, k), float(bench.res[k - 1])) << k;
        EXPECT_FLOAT_EQ(bench.linkValue(0, 3, k), 20) << "80 + 50 % clamps at 100";
        EXPECT_FLOAT_EQ(bench.linkValue(1, 3, k), -80) << "80 - 100 % clamps at 0";
        EXPECT_FLOAT_EQ(bench.linkValue(2, 4, k), float(bench.cut[k - 1])) << k;
        // Cutoff starts at 30: 30 + 50 = 80 stays in range and keeps the full 50, while 30 - 100
        // clamps at 0 and leaves -30.
        EXPECT_FLOAT_EQ(bench.linkValue(0, 4, k), 50);
        EXPECT_FLOAT_EQ(bench.linkValue(1, 4, k), -30);
    }
    for (int k = 5; k <= 8; ++k) {
        EXPECT_FLOAT_EQ(bench.linkValue(2, 3, k), -1) << k;
        EXPECT_FLOAT_EQ(bench.linkValue(2, 4, k), -1) << k;
    }
    EXPECT_EQ(bench.text(bench.label), "Filters");
    EXPECT_EQ(bench.text(bench.title), "Cutoff & Resona") << "cut to the parameter's capacity";
    char line[160];
    std::snprintf(line, sizeof line, "XY Setup: Meta MT31 - Meta ML31 - Meta MR31 -> VCF1 Resonance\n");
    EXPECT_TRUE(log.contains(line)) << log.text();
    // The digits in MT44 are axis 4 and slot 4; the logged value is the target's parameter ID.
    std::snprintf(line, sizeof line, "setting MT44 to %d.00 -> VCF4 Cutoff\n", bench.cut[3]);
    EXPECT_TRUE(log.contains(line)) << log.text();
}

TEST(XYPad, WizardFailuresWriteTheirLinesAndKeepTheLinks) {
    {
        WizardBench bench("Talvin2", false);
        bench.pad->connectParameterPort(QV_View_XY::kXPort, bench.parameter(bench.axes[0]));
        LogCapture log;
        bench.pad->runXYWizard(0);
        // Four filters with two targets each, resonance and cutoff, give eight lines.
        EXPECT_EQ(log.count("XY Wizard: Module inactive: VCF"), 8u) << log.text();
        EXPECT_TRUE(bench.engine.sent.empty()) << "nothing written, nothing cleared";
        EXPECT_EQ(bench.text(bench.label), "");
    }
    {
        WizardBench bench;
        LogCapture log;
        bench.pad->runXYWizard(0);
        EXPECT_TRUE(log.contains("XY Wizard: Meta out of range...")) << "no pad number";
        EXPECT_TRUE(bench.engine.sent.empty());
    }
    {
        WizardBench bench;
        bench.pad->connectParameterPort(QV_View_XY::kXPort, bench.parameter(bench.axes[0]));
        LogCapture log;
        // This wizard needs ENV1, which WizardBench does not add, so it stops before sending
        // anything although the filters are active.
        bench.pad->runXYWizard(2);
        EXPECT_TRUE(log.contains("XY Wizard: Module inactive: ENV1\n")) << log.text();
        EXPECT_TRUE(bench.engine.sent.empty());
    }
}

}  // namespace

}  // namespace XYPadTests
