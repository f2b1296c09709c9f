/*
 * Exercises the view manager through a ProductViewMan attached to a FakeEngineInterface. A test
 * makes one call at a time and then reads its traces: the host's own getters, the fake's recorded
 * fields such as values, sent and resized, or the text gathered by LogCapture. Instance records,
 * preference files and the count of view managers are shared between hosts, so tests that look at
 * them remove the files first or use scopes and owning pointers to fix the moment a host goes
 * away. Recorded sends and logs pile up, which is why they are cleared just before the step being
 * measured.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "tests/QV_View/Interface/ViewManFixtures.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace ViewManTests {

using namespace ViewManFixtures;

TEST(ViewManCore, ConstructionJoinsItsOwnHostRaisesTheGuiOpenCountAndNamesTheEngineAccess) {
    LogCapture log;
    FakeEngineInterface engine;
    // Must be set before the host exists, since the constructor reads it. The host keeps the 3 it
    // found, while the engine's value is raised to 4.
    engine.values[engine.idOf("UI_op")] = 3.0f;
    ProductViewMan host(&engine);

    EXPECT_STREQ(host.getName(), "ViewMan");
    EXPECT_EQ(host.flags, 512u);
    ASSERT_NE(host.getObjectRegistry(), nullptr);
    EXPECT_STREQ(host.getObjectRegistry()->getName(), "ViewHost");
    EXPECT_EQ(host.getObjectRegistry()->getCapacity(), 20000);
    EXPECT_EQ(host.getObjectRegistry()->entryAt(0).object, &host);
    EXPECT_EQ(engine.getHost(), &host);
    ASSERT_NE(host.getPrivateAudioMan(), nullptr);
    EXPECT_EQ(host.getPrivateAudioMan()->getEngageState(), 2);

    EXPECT_EQ(host.getGuiOpenCount(), 3);
    EXPECT_EQ(engine.values[engine.idOf("UI_op")], 4.0f);
    EXPECT_EQ(host.getComplexUpdateParameterId(), engine.idOf("updCplx"));
    EXPECT_EQ(host.getThemeRequest(), -1);
    EXPECT_TRUE(host.isModulatorActivityRequested());
    EXPECT_EQ(host.getModulatorActivityArgument(), -1);
    EXPECT_EQ(host.getClipboard().getAllowedOperations(), 4);
    EXPECT_EQ(host.getMouseWheelTimeout(), 0.4);
    EXPECT_EQ(host.getTouchPadWheelTimeout(), 0.4);
    EXPECT_EQ(host.getMidiLearnTargetCount(), 0);
    EXPECT_TRUE(log.contains("create host 0x"));
    EXPECT_TRUE(log.contains("Running View w/o AudioMan."));
    EXPECT_FALSE(log.contains("ALERT"));

    QV_Rect size;
    // No root control has been set, so the answer is false, yet the rectangle is still filled with
    // the fallback 1200 by 600. Callers that ignore the result still get a usable size.
    EXPECT_FALSE(host.getScaledWindowSize(&size));
    EXPECT_EQ(size.w, 1200.0f);
    EXPECT_EQ(size.h, 600.0f);
}

TEST(ViewManCore, MidiLearnCommandsSendTheirPairAndKeepTheLocalList) {
    // value and command are the two numbers expected in the single message to the engine; list is
    // what the host's own target list must hold afterwards.
    struct Case {
        const char* name;
        void (*run)(QV_ViewMan&);
        int32_t value, command;
        std::vector<int32_t> list;
    };
    // Each case starts from the list {7, 9}. Selecting 42 replaces it, adding 42 appends to it,
    // and unlearning 42 empties it although 42 was not on it. Reset and select share command 1 and
    // differ in the value, -1 against an id.
    const Case cases[] = {
        {"reset", [](QV_ViewMan& v) { v.resetMidiLearn(); }, -1, 1, {}},
        {"select", [](QV_ViewMan& v) { v.selectMidiLearnTarget(42); }, 42, 1, {42}},
        {"add", [](QV_ViewMan& v) { v.addMidiLearnTarget(42); }, 42, 3, {7, 9, 42}},
        {"unlearn", [](QV_ViewMan& v) { v.unlearnMidiTarget(42); }, 42, 0, {}},
        {"clear all", [](QV_ViewMan& v) { v.clearAllMidiLearn(); }, 0, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEngineInterface engine;
        ProductViewMan host(&engine);
        host.selectMidiLearnTarget(7);
        host.addMidiLearnTarget(9);
        // The two setup calls send messages too; without this the count of one below would not
        // hold.
        engine.sent.clear();
        c.run(host);
        ASSERT_EQ(engine.sent.size(), 1u);
        EXPECT_EQ(engine.sent[0].index, engine.idOf("MidiC"));
        EXPECT_EQ(engine.sent[0].first, c.value);
        EXPECT_EQ(engine.sent[0].second, c.command);
        ASSERT_EQ(host.getMidiLearnTargetCount(), int32_t(c.list.size()));
        for (size_t i = 0; i < c.list.size(); ++i) EXPECT_EQ(host.getMidiLearnTargets()[i], c.list[i]);
        // The list ends with -1 after its last entry, also when it is empty, so it can be walked
        // without the count.
        EXPECT_EQ(host.getMidiLearnTargets()[c.list.size()], -1);
        for (int32_t id : c.list) EXPECT_TRUE(host.isMidiLearnTarget(id));
    }
}

TEST(ViewManCore, AFullMidiLearnListStillSendsTheAddAndAnEngineWithoutTheCommandGetsNothing) {
    FakeEngineInterface engine;
    ProductViewMan host(&engine);
    // Ids 100 to 107 take all eight places of the local list.
    for (int32_t id = 100; id < 108; ++id) host.addMidiLearnTarget(id);
    engine.sent.clear();
    // The ninth add still reaches the engine with command 3, but the local list stays at eight and
    // does not know 555. The two sides can therefore differ once the list is full.
    host.addMidiLearnTarget(555);
    ASSERT_EQ(engine.sent.size(), 1u);
    EXPECT_EQ(engine.sent[0].second, 3);
    EXPECT_EQ(host.getMidiLearnTargetCount(), 8);
    EXPECT_FALSE(host.isMidiLearnTarget(555));

    // This engine offers "UI_op" but not "MidiC". setMidiLearnTarget works on the local list alone
    // and puts 5 there; the five calls after it need the command, so they neither send nor touch
    // the list, and 5 remains its single entry.
    FakeEngineInterface withoutCommand({"UI_op"});
    ProductViewMan bare(&withoutCommand);
    bare.setMidiLearnTarget(5);
    bare.addMidiLearnTarget(6);
    bare.selectMidiLearnTarget(6);
    bare.resetMidiLearn();
    bare.unlearnMidiTarget(5);
    bare.clearAllMidiLearn();
    EXPECT_TRUE(withoutCommand.sent.empty());
    EXPECT_EQ(bare.getMidiLearnTargetCount(), 1);
    EXPECT_TRUE(bare.isMidiLearnTarget(5));
}

TEST(ViewManCore, EditorsOfOneProductShareARecordAndTheLastCloseWritesThePreferencesOnce) {
    LogCapture log;
    // Files left from earlier runs would make the emptiness check after the first close fail.
    removePreferenceFiles();
    FakeEngineInterface engine;
    auto first = std::make_unique<ProductViewMan>(&engine);
    auto second = std::make_unique<ProductViewMan>(&engine);
    ProductViewMan other(&engine, "Other");
    EXPECT_EQ(first->getInstanceRecord(), second->getInstanceRecord());
    EXPECT_NE(first->getInstanceRecord(), other.getInstanceRecord());
    EXPECT_EQ(first->getPreferenceStore(), second->getPreferenceStore());
    first->countOpenEditor();
    second->countOpenEditor();
    second->countOpenEditor();  // counted once per editor
    EXPECT_EQ(first->getNumInstances(), 2u);

    // The open count falls from 2 to 1, so the log reports one remaining and nothing is written
    // yet. The engine is told of the closing all the same.
    first->beforeDelete();
    EXPECT_TRUE(log.contains("Records Still existing: 1"));
    EXPECT_TRUE(preferenceFiles().empty());
    EXPECT_EQ(engine.closings, 1);
    first.reset();

    log.clear();
    second->closeInstanceRecord();  // the editor's view left its window
    EXPECT_EQ(preferenceFiles().size(), 1u);
    // Removing the file written by the last close makes a second write visible: if beforeDelete
    // wrote again, a file would reappear.
    removePreferenceFiles();
    second->beforeDelete();  // closing after the detach counts nothing again
    EXPECT_TRUE(preferenceFiles().empty());
    EXPECT_FALSE(log.contains("Records Still existing"));
    EXPECT_FALSE(log.contains("NO RECORD"));
}

TEST(ViewManCore, TheLastViewManagerDeletesEveryRecordAndReleasesTheRegistrar) {
    LogCapture log;
    FakeEngineInterface engine;
    {
        // The inner scope destroys other before first, yet the log must show the Pindra3 record
        // going before Other. Records are thus not deleted along with their own host but together,
        // once the last view manager is gone.
        ProductViewMan first(&engine);
        ProductViewMan other(&engine, "Other");
        first.countOpenEditor();
        other.getInstanceRecord();
        EXPECT_EQ(QV_ViewMan::getNumViews(), 2);
    }
    EXPECT_EQ(QV_ViewMan::getNumViews(), 0);
    EXPECT_EQ(log.count("~QV_ViewInstanceRecord for Pindra3"), 1u);
    EXPECT_EQ(log.count("~QV_ViewInstanceRecord for Other"), 1u);
    EXPECT_LT(log.text().find("for Pindra3"), log.text().find("for Other"));

    log.clear();
    // A host created after the count reached zero sets up the registrar again and starts with no
    // open editors, although the earlier first had counted one.
    ProductViewMan fresh(&engine);
    EXPECT_TRUE(log.contains("QV_View_ControlsRegistrar instanceCounter"));
    EXPECT_EQ(fresh.getNumInstances(), 0u);
}

TEST(ViewManCore, PointsBecomeControlCoordinatesRoundedHalfAwayFromZero) {
    FakeEngineInterface engine;
    ProductViewMan host(&engine);
    host.setRootControl(new QV_ViewControl(&host, {0, 0, 400, 300}));
    // Origin 0 and scale 1 leave just the rounding: 10.5 becomes 11 and -0.5 becomes -1. Adding a
    // half and rounding down would give 0 for the second.
    EXPECT_EQ(host.globalToLocal({10.5f, -0.5f}), (vecT<float>{11.0f, -1.0f}));

    host.setViewOrigin(10.0f, 20.0f);
    host.setGUIScale(2.0f);
    // The origin is subtracted before the scale is divided out: (30.4 - 10) / 2 = 10.2 and (40.6 -
    // 20) / 2 = 10.3, both rounded to 10.
    EXPECT_EQ(host.globalToLocal({30.4f, 40.6f}), (vecT<float>{10.0f, 10.0f}));
    // This direction adds the origin but does not apply the scale: 1 + 10 = 11 and 2 + 20 = 22
    // even at scale 2. The two conversions undo each other only at scale 1, apart from rounding.
    EXPECT_EQ(host.localToGlobal({1.0f, 2.0f}), (vecT<float>{11.0f, 22.0f}));
    EXPECT_EQ(host.getInverseGUIScale(), 0.5f);
    // One resize in total, caused by the scale change: 400 by 300 times 2. Setting the root
    // control and moving the origin ask for none.
    ASSERT_EQ(engine.resized.size(), 1u);
    EXPECT_EQ(engine.resized[0], (std::pair<float, float>{800.0f, 600.0f}));

    QV_Rect size;
    EXPECT_TRUE(host.getScaledWindowSize(&size));
    EXPECT_EQ(size.w, 800.0f);
    EXPECT_EQ(size.h, 600.0f);
}

namespace {

// Adds 1 for a reload with alsoFollowing and 100 for one without, so a single total tells both how
// often and in which way it was called. A total of 1 means exactly one reload, with the flag set.
// The total is static, so tests can read it without keeping a pointer to the graphic.
class ReloadCountingGraphic : public QV_Graphic {
public:
    ReloadCountingGraphic() { setName("g"); }
    void paint(QV_Context*, const QV_Rect*, int32_t, int32_t, float, float, float) override {}
    bool reload(bool alsoFollowing) override {
        reloads += alsoFollowing ? 1 : 100;
        return true;
    }
    static inline int reloads = 0;
};

}  // namespace

TEST(ViewManCore, AnUnknownGammaIsNeutralAndTheStoredChoiceReloadsNothing) {
    LogCapture log;
    FakeEngineInterface engine;
    ProductViewMan host(&engine);
    host.addGraphic(new ReloadCountingGraphic());
    ReloadCountingGraphic::reloads = 0;

    EXPECT_EQ(host.getGraphicsGamma(), 2);
    EXPECT_TRUE(log.contains("QV_ViewMan::getGraphicsGamma() value undefined"));
    // The getter already answered 2, but only as a fallback with nothing stored. Setting the
    // unknown 7 therefore still stores "neutral" and reloads once.
    host.setGraphicsGamma(7);
    EXPECT_TRUE(log.contains("inGamma 7"));
    EXPECT_STREQ(host.getPreferenceValue("AllViews", "Graphics Gamma", 0), "neutral");
    EXPECT_TRUE(log.contains("graphics Gamma neutral"));
    EXPECT_EQ(ReloadCountingGraphic::reloads, 1);

    log.clear();
    host.setGraphicsGamma(2);
    EXPECT_TRUE(log.contains("inGamma == graphicsGamma - 2"));
    EXPECT_FALSE(log.contains("RELOAD INITIATED"));
    EXPECT_EQ(ReloadCountingGraphic::reloads, 1);

    host.setGraphicsGamma(4);
    EXPECT_EQ(host.getGraphicsGamma(), 4);
    // Writes the preference past the setter. The getter then falls back to 2 rather than the 4 set
    // before, which shows that it goes by the stored text.
    host.setPreferenceValue("AllViews", "Graphics Gamma", "sepia", 0, 1, false);
    EXPECT_EQ(host.getGraphicsGamma(), 2);
    EXPECT_TRUE(log.contains("QV_ViewMan::getGraphicsGamma() undefined value"));
}

TEST(ViewManCore, PathTableOpensOnlyDefinedEntries) {
    LogCapture log;
    TempFolder folder;
    FakeEngineInterface engine;
    ProductViewMan host(&engine);
    EXPECT_EQ(host.openFile(3, false), nullptr);
    EXPECT_TRUE(log.contains("ERROR(QV_ViewMan::openFile): path(3) not defined."));
    EXPECT_EQ(host.openFile(12, false), nullptr);
    EXPECT_FALSE(host.getPath(3).has_value());

    host.setPath(3, folder.file("prefs.txt"));
    FILE* written = host.openFile(3, true);
    ASSERT_NE(written, nullptr);
    std::fputs("x", written);
    // The caller closes the file it was given. Closing also flushes the "x" to disk, which the
    // read below depends on.
    std::fclose(written);
    FILE* read = host.openFile(3, false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::fgetc(read), 'x');
    std::fclose(read);
    EXPECT_TRUE(log.contains("(QV_ViewMan::openFile) path is '" + folder.file("prefs.txt") + "'."));
    host.clearPath(3);
    EXPECT_FALSE(host.getPath(3).has_value());
}

TEST(ViewManCore, ThemeRecordsRefuseASecondScriptPathAndMatchTheLoadedSetup) {
    FakeEngineInterface engine;
    ProductViewMan host(&engine);
    host.addTheme("/themes/dark/setup.txt", "Dark", 1, 1);
    // The doubled slash does not make this a different path, so the record is refused and "Light"
    // gets index 1 instead of 2.
    host.addTheme("/themes//dark/setup.txt", "Again", 2, 0);
    host.addTheme("/skins/Light.txt", "Light", 0, 0);
    EXPECT_EQ(host.getTheme(1)->name, "Light");
    EXPECT_EQ(host.getTheme(2), nullptr);
    EXPECT_EQ(host.getTheme(-1), nullptr);
    EXPECT_EQ(host.findThemeByName("Dark"), host.getTheme(0));
    EXPECT_EQ(host.findThemeByName("Again"), nullptr);

    EXPECT_EQ(host.findCurrentTheme(), nullptr);
    host.getSetupName() = "/elsewhere/Light.txt";  // matched by file name
    EXPECT_EQ(host.findCurrentTheme(), host.getTheme(1));
    host.getSetupName() = "/other/setup.txt";  // a numbered theme needs its full path
    EXPECT_EQ(host.findCurrentTheme(), nullptr);
    host.getSetupName() = "/themes/dark/setup.txt";
    EXPECT_EQ(host.findCurrentTheme(), host.getTheme(0));
    // A numbered theme that was loaded (its index is the current one) stays current after its script included
    // others, which the last loaded path then names.
    host.setCurrentThemeIndex(1);
    host.getSetupName() = "/themes/dark/Layout.txt";
    // The 1 set above is matched against a number given to addTheme, not against the position in
    // the list: position 1 holds "Light", yet "Dark" at position 0 is found.
    EXPECT_EQ(host.findCurrentTheme(), host.getTheme(0));
}

TEST(ViewManCore, WheelModePreferencesDecideOverTheDetectedDevice) {
    LogCapture log;
    FakeEngineInterface engine;
    ProductViewMan host(&engine);
    host.setTwoDimensionalWheeling(true);
    host.setTwoDimensionalWheeling(true);
    // Two calls with the same value log once, since only a change is reported.
    EXPECT_EQ(log.count("[Input Device]: Switching to two dimensional wheeling"), 1u);

    // Device detection was set to true above. "vertical only" overrules it, and "auto detect" is
    // the mode that falls back to it.
    const struct {
        const char* mode;
        int32_t expected;
        bool twoDimensional;
    } cases[] = {{"vertical only", 1, false}, {"vertical & horizontal", 2, true}, {"auto detect", 0, true}};
    for (const auto& c : cases) {
        host.setPreferenceValue("All", "Mouse Wheel Mode", c.mode, 0, 1, false);
        EXPECT_EQ(host.getMouseWheelMode(), c.expected) << c.mode;
        EXPECT_EQ(host.useTwoDimensionalWheeling(), c.twoDimensional) << c.mode;
    }
    EXPECT_EQ(host.getNaturalScrollingMode(), 2);
    host.setPreferenceValue("All", "Natural Scrolling", "only on scrollbar", 0, 1, false);
    EXPECT_EQ(host.getNaturalScrollingMode(), 0);
    host.setPreferenceValue("All", "Scroll Horizontal", "inverted", 0, 1, false);
    EXPECT_TRUE(host.isScrollHorizontalInverted());
}

}  // namespace ViewManTests
