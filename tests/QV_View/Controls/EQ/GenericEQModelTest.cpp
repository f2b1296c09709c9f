// The generic EQ's model: port names, value conversions, the description, EQ modes and their configurations.
#include <gtest/gtest.h>

#include "tests/QV_View/Controls/EQ/GenericEQFixtures.h"
#include "tests/support/LogCapture.h"

namespace GenericEQModelTests {

namespace {

using GenericEQFixtures::GenericRig;
using GenericEQFixtures::View;

TEST(GenericEQModel, PortsAndConversions) {
    GenericRig rig;
    rig.start();
    EXPECT_STREQ(rig.view->getName(), "EQ_Generic_View");
    EXPECT_STREQ(rig.view->getPortDescriptor(0)->name, "Freq band1");
    EXPECT_STREQ(rig.view->getPortDescriptor(40)->name, "Gain band8 M");
    EXPECT_STREQ(rig.view->getPortDescriptor(73)->name, "StereoFreqShift band3");
    EXPECT_STREQ(rig.view->getPortDescriptor(52)->name, "EQ Description");
    EXPECT_STREQ(rig.view->getColourName(31), "GainHanlde");
    // A value counts semitones above 55 Hz: 36 is three octaves, 55 * 8 = 440.
    EXPECT_FLOAT_EQ(View::valueToHz(36.0f), 440.0f);
    EXPECT_NEAR(View::valueToHz(0.0f), 55.0f, 1e-3f);
    // The exact logarithm, 12 * log2(400 / 55), would be about 34.35. The conversion is an
    // approximation that gives 34.30 here and meets the exact value at 440 Hz, a whole number of
    // octaves above 55.
    EXPECT_NEAR(View::freqToValue(400.0f), 34.30f, 0.01f);
    EXPECT_NEAR(View::freqToValue(440.0f), 36.0f, 1e-4f);
    // Indices 3, 4, 7 and 9 give type 0, the same as the peak at index 5 does not: that one gives
    // 2. Index 9 lies past the range 0 to 8 of the type parameters and falls back to 0.
    const int mapped[10] = {5, 3, 1, 0, 0, 2, 4, 0, 6, 0};
    for (unsigned i = 0; i < 10; ++i) EXPECT_EQ(View::mapFilterType(i), mapped[i]) << i;
}

TEST(GenericEQModel, DescriptionConnectsAtMostEightBands) {
    struct Case {
        int bands;
        int connectedBands;
    };
    // Ten bands exceed the eight the view has ports for, and zero bands must leave all of those
    // ports unconnected while the three extra parameters are still connected.
    for (const Case& c : {Case{10, 8}, Case{0, 0}, Case{3, 3}}) {
        GenericRig rig;
        // Ten sets of parameters are added whatever the case, since describe() looks each one up
        // by name and throws for a name that was not added.
        rig.addDescribedParameters(10);
        rig.start();
        rig.describe(c.bands, true);
        LogCapture log;
        rig.sendDescription();
        EXPECT_TRUE(log.contains("EqDescription received with band count " + std::to_string(c.bands)));
        for (int b = 0; b < 8; ++b) {
            for (int port : {View::kFreqPort + b, View::kGainPort + b, View::kQPort + b, View::kFilterTypePort + b})
                EXPECT_EQ(rig.bound(port), b < c.connectedBands) << c.bands << " port " << port;
        }
        for (int port : {View::kSelectedBandPort, View::kModePort, View::kDescriptionChangedPort})
            EXPECT_TRUE(rig.bound(port)) << port;
        EXPECT_EQ(rig.view->getSetupState(), 2);
    }
}

TEST(GenericEQModel, OnlyLiveDescriptionsAreTaken) {
    GenericRig rig;
    rig.start();
    // This description is never added to QV_EqDescriptionRegistry, which describe() does for the
    // others. The port carries a bare address, so the registry is how the view tells a live
    // description from a stale one.
    EqDescription stray;
    const EqDescription* address = &stray;
    LogCapture log;
    rig.view->setParameterValue(View::kDescriptionPort, &address);
    EXPECT_EQ(rig.view->getDescription(), nullptr);
    EXPECT_TRUE(log.contains("is not a live description"));
}

TEST(GenericEQModel, DescriptionChangedReconnectsOnlyAfterTheFirstValue) {
    GenericRig rig;
    rig.addDescribedParameters(2);
    rig.start();
    // Without the extra parameters the changed port stays unconnected, so the values it receives
    // are just those set below.
    rig.describe(2, false);
    rig.sendDescription();
    LogCapture log;
    const char* kReconnect = "EqDescription changed, reinitializing!";
    rig.set(View::kDescriptionChangedPort, 1.0f);
    EXPECT_EQ(rig.view->getDescriptionChanged(), 1);
    EXPECT_EQ(log.count(kReconnect), 0u) << "the first value is only stored";
    // Values are compared after truncation to whole numbers. The stored 1 becomes 0, which
    // reconnects; 0.2 is 0 again and does nothing; 5 differs and reconnects a second time.
    rig.set(View::kDescriptionChangedPort, 0.7f);
    EXPECT_EQ(rig.view->getDescriptionChanged(), 0) << "0.7 truncates to 0";
    EXPECT_EQ(log.count(kReconnect), 1u);
    rig.set(View::kDescriptionChangedPort, 0.2f);
    EXPECT_EQ(log.count(kReconnect), 1u) << "no change, no reconnection";
    rig.set(View::kDescriptionChangedPort, 5.0f);
    EXPECT_EQ(log.count(kReconnect), 2u);
}

TEST(GenericEQModel, FilterTypesMapThroughTheDescription) {
    GenericRig rig;
    rig.addDescribedParameters(2);
    rig.start();
    rig.set(View::kFilterTypePort, 8.0f);
    EXPECT_EQ(rig.view->getFilterType(0), 0) << "no mapping known before a description";
    rig.describe(2, false);
    rig.sendDescription();
    // The mapper from describe() passes values through unchanged, so these are the results of
    // mapFilterType itself for 0 to 8.
    const int expected[] = {5, 3, 1, 0, 0, 2, 4, 0, 6};
    for (int v = 0; v <= 8; ++v) {
        rig.set(View::kFilterTypePort + 1, float(v));
        EXPECT_EQ(rig.view->getFilterType(1), expected[v]) << v;
    }
}

TEST(GenericEQModel, ModeTextsChooseConfigurations) {
    GenericRig rig;
    const int mode = rig.add("Mode", 0, 0, 3);
    // The text of a mode, not its number, selects the configuration. Connecting the parameter
    // reads all four texts, which is when the unknown one is reported.
    rig.engine.names[mode] = {"4 Peaks", "LS-Peak-Peak-HS", "LP-BP-BP-HP", "Something Else"};
    rig.start();
    LogCapture log;
    rig.bind(View::kModePort, mode);
    EXPECT_TRUE(log.contains("Error: no configuration found for mode: Something Else."));
    // Called on the class without a view, so the mode names are shared between views and a test
    // should rely only on names it has just loaded.
    EXPECT_STREQ(View::getModeName(2), "LP-BP-BP-HP");
    struct Case {
        int mode;
        std::vector<int> types;
        bool parallel;
    };
    // The texts show the type numbers: 0 is a peak, 1 a band pass, 2 and 4 the low and high shelf,
    // 3 and 5 the low and high pass. The band-pass layout is the parallel one. Mode 3 has no
    // configuration and gets shelves around four peaks.
    const Case cases[] = {{0, {0, 0, 0, 0}, false}, {1, {2, 0, 0, 4}, false}, {2, {3, 1, 1, 5}, true},
                          {3, {2, 0, 0, 0, 0, 4}, false}};
    for (const Case& c : cases) {
        rig.set(View::kModePort, float(c.mode));
        EXPECT_EQ(rig.view->getCurrentMode(), c.mode);
        ASSERT_EQ(rig.view->getBandCount(), int(c.types.size())) << c.mode;
        for (size_t b = 0; b < c.types.size(); ++b) EXPECT_EQ(rig.view->getFilterType(int(b)), c.types[b]) << c.mode;
        EXPECT_EQ(rig.view->isParallel(), c.parallel) << c.mode;
    }
    EXPECT_EQ(log.count("no matching filter configuration found for mode: 3. will use 6 band as fallback"), 1u);
    rig.set(View::kModePort, 3.0f);
    EXPECT_EQ(log.count("no matching filter configuration found for mode: 3"), 1u) << "the same mode changes nothing";

    rig.set(View::kModePort, 1.0f);
    rig.set(View::kFilterTypePort + 2, 0.0f);
    // The loop covers all eight bands although mode 1 has four here, so the bands outside the
    // configuration count too.
    for (int b = 0; b < 8; ++b) EXPECT_TRUE(rig.view->isGainEnabled(b)) << "mode 1 enables every band's gain";
}

TEST(GenericEQModel, WithoutAModeParameterSetUpStillCompletes) {
    GenericRig rig;
    rig.start();
    LogCapture log;
    // Drawing is what completes the set-up when no mode parameter was connected; the view then
    // uses six bands.
    rig.draw();
    EXPECT_TRUE(log.contains("no ports yet?"));
    EXPECT_EQ(rig.view->getSetupState(), 2);
    EXPECT_EQ(rig.view->getBandCount(), 6);
}

// Actions are run from the context menu, so setParameterValue does not handle their port and only
// logs it.
TEST(GenericEQModel, UnhandledPortsAreLogged) {
    GenericRig rig;
    const int actions = rig.add("Actions", 0, 0, 3);
    rig.start();
    LogCapture log;
    rig.bind(View::kActionsPort, actions);
    rig.set(View::kActionsPort, 2.0f);
    EXPECT_EQ(log.count("QV_View_GenericEQ_View::setParameterValue(): Unhandled inNumPort 51"), 2u)
        << "the value read at connection too";
}

TEST(GenericEQModel, AModeParameterOfMoreThanTenValuesGivesTenNames) {
    GenericRig rig;
    const int mode = rig.add("Mode", 0, 0, 11);
    // Index 9 is the last name that is read. Index 11 holds a text that would give four bands if
    // it were read, so the six bands at the end show that the fallback was used.
    rig.engine.names[mode] = {"4 Peaks", "a", "b", "c", "d", "e", "f", "g", "h", "LP-BP-BP-HP", "k", "LS-Peak-Peak-HS"};
    rig.start();
    LogCapture log;
    rig.bind(View::kModePort, mode);
    EXPECT_TRUE(log.contains("EQ Mode has 12 values: reading the first 10 names"));
    EXPECT_EQ(log.count("addFilterConfigurationForName is called"), 10u);
    EXPECT_STREQ(View::getModeName(9), "LP-BP-BP-HP");
    rig.set(View::kModePort, 11.0f);
    EXPECT_EQ(rig.view->getBandCount(), 6) << "a value past the table has no configuration";
}

}  // namespace

}  // namespace GenericEQModelTests
