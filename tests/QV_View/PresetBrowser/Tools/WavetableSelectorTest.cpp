/*
 * Checks how a selector of wavetable or modal profile files walks its folders, fills its menu and
 * words its two display lines. A fake engine keeps each request for the wave file without
 * answering it, so tests play the engine's echo themselves with setParameterValue. The rig places
 * the product's folders under a temporary root; files have to be created before a selector first
 * needs them. The file trees are shared between selectors and tests, which is why each rig forgets
 * them at both ends.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "QV_View/PresetBrowser/Tools/QV_View_WavetableSelector.h"
#include "QV_View/PresetBrowser/Tools/QV_WavetableFileTrees.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace WavetableSelectorTests {

namespace {

namespace fs = boost::filesystem;
constexpr int32_t kWaveFileId = 10, kWaveStatusId = 11;

// The oscillator's wave-file parameter: keeps the requests it is sent and answers with its current record.
class WaveEngine : public MenuPicking::StateEngine {
public:
    void* getParameterValue(int32_t index) override {
        // Hands out the engine's own record, so a test changes `current` and the selector sees it
        // the next time it asks.
        if (index == kWaveFileId) return &current;
        return StateEngine::getParameterValue(index);
    }
    void view_setParameter(int index, const void* value) override {
        // Requests are only collected and `current` is left as it is; what the selector knows
        // after a request comes from its own doing.
        if (index != kWaveFileId) return StateEngine::view_setParameter(index, value);
        QV_WaveReferenceRecord request;
        // The value arrives as untyped bytes and is copied, so a stored request does not depend on
        // the sender's buffer.
        std::memcpy(&request, value, sizeof request);
        requests.push_back(request);
    }
    QV_WaveReferenceRecord current;
    std::vector<QV_WaveReferenceRecord> requests;
};

// Builds the record an engine would report. An overlong text is cut one byte short of the array to
// keep the terminator.
QV_WaveReferenceRecord reported(const std::string& text, int32_t source, int32_t status) {
    QV_WaveReferenceRecord record;
    std::strncpy(record.text, text.c_str(), sizeof record.text - 1);
    record.source = source;
    record.status = status;
    return record;
}

// A product whose standard folders lie under a temporary VOXARUM_ROOT; each rig starts with no file trees.
struct SelectorRig : TextControlFixtures::BasicTextEditor<WaveEngine, MenuPicking::PickingViewMan> {
    TempFolder root;
    fs::path wavetables, profiles;

    SelectorRig() : BasicTextEditor({0, 0, 400, 300}) {
        // Set before the product is described, so that the standard folders are worked out from
        // the temporary root and not from the user's own.
        setenv("VOXARUM_ROOT", root.path().c_str(), 1);
        QV_ProcessDescription product;
        std::strcpy(product.manufacturer, "Maker");
        std::strcpy(product.main, "Synth");
        std::strcpy(product.sub, "Pindra3");
        host.setProcessDescription(&product);
        // The folder is made of the manufacturer and main name; the sub name "Pindra3" does not
        // appear in it.
        wavetables = fs::path(root.path()) / "local/Maker/Synth/Wavetables";
        profiles = fs::path(root.path()) / "local/Maker/Synth/Modal Profiles";
        using ControlFixtures::parameter;
        engine.add("Osc", parameter(kWaveFileId, "WaveF", "Wave File", QV_ParamStyle::k_binary, 0, 624));
        engine.add("Osc", parameter(kWaveStatusId, "WaveS", "Wave Status", QV_ParamStyle::k_meter, 0, 1));
        WavetableFileTrees::forgetAll();
    }
    ~SelectorRig() {
        // The trees describe files in this rig's temporary folder and must not be seen by the next
        // test.
        WavetableFileTrees::forgetAll();
        unsetenv("VOXARUM_ROOT");
    }
    void files(const fs::path& folder, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // The names carry their folder, as in "A/a1.wav", so the parents are created first.
            // The content is no audio, so nothing tested here may depend on reading the file.
            fs::create_directories((folder / name).parent_path());
            std::ofstream((folder / name).string()) << "x";
        }
    }
    QV_View_WavetableSelector* selector(const char* type = "WavetableSelector On-Off") {
        auto* made = make<QV_View_WavetableSelector>(type, {10, 10, 120, 24});
        // Only the file port is bound here; the progress test connects the status port itself.
        made->connectParameterPort(QV_View_WavetableSelector::kFilePort, engine.getParameterInfo(kWaveFileId, false));
        return made;
    }
    void press(QV_View_WavetableSelector* control, int listener, float value = 1.0f) {
        control->listenerValueChanged(listener, &value, nullptr);
    }
    std::string lastRequest() const { return engine.requests.empty() ? "" : engine.requests.back().textString(); }
};

}  // namespace

// The walk goes over a1.wav, a2.wav, b1.wav, b2.WAV and c1.krm: the .aif file is left out and the
// case of an extension does not matter. Stepping past either end wraps around. The next folder
// starts at its first file, while the previous folder is entered at its last, so B leads back to
// a2.wav.
TEST(WavetableSelector, StepsWrapAroundTheTreeAndSendOnlyKnownFiles) {
    SelectorRig rig;
    rig.files(rig.wavetables, {"A/a1.wav", "A/a2.wav", "A/skip.aif", "B/b1.wav", "B/b2.WAV", "C/c1.krm"});
    QV_View_WavetableSelector* selector = rig.selector();
    using S = QV_View_WavetableSelector;
    const struct {
        const char* from;
        int listener;
        const char* expected;
    } steps[] = {{"C/c1.krm", S::kNextTable, "A/a1.wav"},     {"A/a1.wav", S::kPreviousTable, "C/c1.krm"},
                 {"A/a2.wav", S::kNextTable, "B/b1.wav"},     {"C/c1.krm", S::kNextFolder, "A/a1.wav"},
                 {"A/a2.wav", S::kNextFolder, "B/b1.wav"},    {"B/b2.WAV", S::kPreviousFolder, "A/a2.wav"},
                 {"A/a1.wav", S::kPreviousFolder, "C/c1.krm"}};
    for (const auto& step : steps) {
        // The echo sets the place to step from, which makes each row independent of the request
        // before it.
        const QV_WaveReferenceRecord echo = reported(step.from, 1, 0);
        selector->setParameterValue(S::kFilePort, &echo);
        rig.press(selector, step.listener);
        EXPECT_EQ(rig.lastRequest(), step.expected) << step.from << " listener " << step.listener;
    }
    // A button's release (value 0) does nothing.
    const size_t sent = rig.engine.requests.size();
    LogCapture log;
    rig.press(selector, S::kNextTable, 0.0f);
    EXPECT_EQ(rig.engine.requests.size(), sent);
    // A release is still logged, as listener 3 with value 0, but goes no further.
    EXPECT_TRUE(log.contains("QV_View_WavetableSelector::listenerValueChanged 3 0"));
    EXPECT_FALSE(log.contains("NEXT FILE"));
    // A file of another kind is never sent, nor a path too long for the record.
    selector->loadFile("A/skip.aif");
    selector->loadFile("A/" + std::string(600, 'x') + ".wav");
    selector->loadFile("");
    EXPECT_EQ(rig.engine.requests.size(), sent);
}

TEST(WavetableSelector, AChosenFileSendsItsRecordAndUnloadSendsStatusFour) {
    SelectorRig rig;
    rig.files(rig.wavetables, {"A/a1.wav", "A/skip.aif", "B/b1.wav"});
    QV_View_WavetableSelector* selector = rig.selector();
    // The pick is a file inside a sub-menu and is named without its folder; the request below has
    // to contain both.
    rig.host.pick = "b1.wav";
    selector->mouseDown({20, 12}, 0);
    EXPECT_EQ(rig.host.find("skip.aif"), nullptr);
    EXPECT_NE(rig.host.find("A"), nullptr) << "folders are sub-menus";
    ASSERT_EQ(rig.engine.requests.size(), 1u);
    const QV_WaveReferenceRecord& request = rig.engine.requests.back();
    EXPECT_EQ(request.textString(), "B/b1.wav");
    // Compared with an explicit length, since four characters of a tag need not be terminated.
    EXPECT_EQ(std::string(request.tag, 4), "rDFS");
    EXPECT_EQ(request.source, QV_WaveReferenceRecord::kLoadWavetable);
    EXPECT_EQ(request.status, 0);
    // "B/b1.wav" takes bytes 0 to 7 and its terminator byte 8, so the check starts at 9: no
    // leftovers may be sent behind the path.
    EXPECT_EQ(std::string(request.text + 9, request.text + 20), std::string(11, '\0')) << "zero behind the path";
    // No echo has come, so the path was taken over when the file was chosen.
    EXPECT_EQ(selector->getCurrentPath(), (rig.wavetables / "B/b1.wav").string());

    rig.host.pick = "Unload Current";
    selector->mouseDown({20, 12}, 0);
    ASSERT_EQ(rig.engine.requests.size(), 2u);
    EXPECT_EQ(rig.engine.requests.back().textString(), "");
    EXPECT_EQ(rig.engine.requests.back().source, 0);
    EXPECT_EQ(rig.engine.requests.back().status, QV_WaveReferenceRecord::kNothingLoaded);
    // Nothing is drawn in this test, so the lines are brought up to date by hand.
    selector->updateDisplayTexts();
    EXPECT_EQ(selector->getBottomLine(), "Browse Wavetables");
    // The pick still says "Unload Current", but the item is not in the menu and so nothing more is
    // sent.
    selector->mouseDown({20, 12}, 0);
    EXPECT_EQ(rig.host.find("Unload Current"), nullptr) << "nothing loaded";
    EXPECT_NE(rig.host.find("Refresh Wavetables"), nullptr);
    EXPECT_NE(rig.host.find("Show in Finder"), nullptr);
}

TEST(WavetableSelector, ProfilesAskForSevenAndNeverOfferUnloading) {
    SelectorRig rig;
    rig.files(rig.profiles, {"Bells/bell.krmodal", "Bells/plate.csv", "Bells/x.wav"});
    // Gives the wavetable folder a file as well, so stepping has to keep to the profiles folder.
    rig.files(rig.wavetables, {"A/a1.wav"});
    QV_View_WavetableSelector* selector = rig.selector("Modal Profile Selector");
    EXPECT_TRUE(selector->isProfileMode());
    // With no current file the first step lands on the first profile. The second goes on from
    // there without an echo, so the selector's position moves with its own request.
    rig.press(selector, QV_View_WavetableSelector::kNextTable);
    ASSERT_EQ(rig.engine.requests.size(), 1u);
    EXPECT_EQ(rig.engine.requests.back().textString(), "Bells/bell.krmodal");
    EXPECT_EQ(rig.engine.requests.back().source, QV_WaveReferenceRecord::kLoadProfile);
    rig.press(selector, QV_View_WavetableSelector::kNextTable);
    EXPECT_EQ(rig.lastRequest(), "Bells/plate.csv") << "x.wav is no profile";
    selector->mouseDown({20, 12}, 0);
    EXPECT_NE(rig.host.find("Refresh Modal Profiles"), nullptr);
    EXPECT_EQ(rig.host.find("Unload Current"), nullptr);

    // A wavetable selector that hears of a loaded profile is a profile selector from then on.
    QV_View_WavetableSelector* other = rig.selector();
    const QV_WaveReferenceRecord profile = reported("Bells/bell.krmodal", 1, QV_WaveReferenceRecord::kProfileLoaded);
    other->setParameterValue(QV_View_WavetableSelector::kFilePort, &profile);
    EXPECT_STREQ(other->getTypeName(), "Modal Profile Selector");
    // Status 0 says nothing of profiles, yet the mode stays, and the path is resolved under the
    // profiles folder instead of the wavetables folder.
    const QV_WaveReferenceRecord plain = reported("Bells/plate.csv", 1, 0);
    other->setParameterValue(QV_View_WavetableSelector::kFilePort, &plain);
    EXPECT_TRUE(other->isProfileMode());
    EXPECT_EQ(other->getCurrentPath(), (rig.profiles / "Bells/plate.csv").string());
}

TEST(WavetableSelector, DisplayLinesFollowTheRecord) {
    SelectorRig rig;
    rig.files(rig.wavetables, {"Basics/Saw.wav"});
    QV_View_WavetableSelector* selector = rig.selector();
    using R = QV_WaveReferenceRecord;
    // The formula has 24 characters and is cut to its first 20 plus dots; "sin" gets the dots too,
    // though nothing is cut. For a plain source the top line is the folder, or "<empty>" if the
    // file is missing. A source that names the origin or a failure replaces it, and the file name
    // stays below without a look at the disk.
    const struct {
        QV_WaveReferenceRecord record;
        const char* top;
        const char* bottom;
    } cases[] = {
        {reported("", 1, 0), "Click here to", "Browse Wavetables"},
        {reported("sin(x)*0.5+cos(2*x)*0.25", 1, R::kFormula), "<formula>", "sin(x)*0.5+cos(2*x)*..."},
        {reported("sin", 1, R::kFormula), "<formula>", "sin..."},
        {reported("", 0, R::kNothingLoaded), "Click here to", "Browse Wavetables"},
        {reported("Basics/Saw.wav", 1, 0), "Basics", "Saw.wav"},
        {reported("Basics/Gone.wav", 1, 0), "<empty>", "Gone.wav"},
        {reported("Basics/Gone.wav", R::kNotFound, 0), "File Not Found", "Gone.wav"},
        {reported("Mine/Saw.wav", R::kPresetDirectory, 0), "Preset Directory", "Saw.wav"},
        {reported("Mine/Saw.wav", R::kEmbedded, 0), "Embedded in Preset", "Saw.wav"},
    };
    for (const auto& c : cases) {
        selector->setParameterValue(QV_View_WavetableSelector::kFilePort, &c.record);
        selector->updateDisplayTexts();
        EXPECT_EQ(selector->getTopLine(), c.top) << c.record.textString();
        EXPECT_EQ(selector->getBottomLine(), c.bottom) << c.record.textString();
    }
    // Without the standard folder no file means the factory table.
    fs::remove_all(rig.wavetables);
    const QV_WaveReferenceRecord none = reported("", 1, 0);
    selector->setParameterValue(QV_View_WavetableSelector::kFilePort, &none);
    selector->updateDisplayTexts();
    EXPECT_EQ(selector->getBottomLine(), "Factory");
}

TEST(WavetableSelector, ALargeLibrarySplitsTheMenuForEverySelector) {
    SelectorRig rig;
    for (int i = 0; i < 121; ++i) {
        // Padding to three digits makes the order of names equal to the order of numbers, so F000
        // comes first and F005 lies before F010.
        const std::string folder = "F" + std::string(i < 100 ? "0" : "") + std::string(i < 10 ? "0" : "") +
                                   std::to_string(i);
        rig.files(rig.wavetables, {(folder + "/t.wav").c_str()});
    }
    rig.files(rig.wavetables, {"F005/u.wav"});
    QV_View_WavetableSelector* first = rig.selector();
    QV_View_WavetableSelector* second = rig.selector();
    const QV_WaveReferenceRecord current = reported("F005/u.wav", 1, 0);
    first->setParameterValue(QV_View_WavetableSelector::kFilePort, &current);
    // Being large is a property of the shared trees, which is why the second selector below splits
    // its menu without ever having received a record.
    EXPECT_TRUE(WavetableFileTrees::isLargeLibrary());

    // The upper half lists the folders, the current one checked.
    second->mouseDown({20, 12}, 0);
    std::vector<std::string> texts = rig.host.texts();
    EXPECT_EQ(texts.size(), 121u + 3u) << "the folders, refresh, show and unload";
    EXPECT_EQ(texts.front(), "F000");
    first->mouseDown({20, 12}, 0);
    ASSERT_NE(rig.host.find("F005"), nullptr);
    EXPECT_TRUE(rig.host.find("F005")->checked());
    EXPECT_EQ(rig.host.find("t.wav"), nullptr);
    // The lower half lists the files of the current folder; a folder chosen above is listed below next.
    first->mouseDown({20, 30}, 0);
    EXPECT_EQ(rig.host.texts(), (std::vector<std::string>{"t.wav", "u.wav", "Refresh Wavetables", "Show in Finder",
                                                             "Unload Current"}));
    // Choosing a folder only marks it as browsed. Every folder has a t.wav, so the request for
    // F100/t.wav proves that the browsed folder was used and not F005, where the current file
    // lies. Sending a file ends the browsing.
    rig.host.pick = "F100";
    first->mouseDown({20, 12}, 0);
    EXPECT_TRUE(first->isFolderBrowsed());
    rig.host.pick = "t.wav";
    first->mouseDown({20, 30}, 0);
    EXPECT_EQ(rig.lastRequest(), "F100/t.wav");
    EXPECT_FALSE(first->isFolderBrowsed());
}

TEST(WavetableSelector, ProgressReappliesTheRecordOnceLoaded) {
    SelectorRig rig;
    rig.files(rig.wavetables, {"Basics/Saw.wav"});
    QV_View_WavetableSelector* selector = rig.selector();
    selector->connectParameterPort(QV_View_WavetableSelector::kStatusPort,
                                   rig.engine.getParameterInfo(kWaveStatusId, false));
    rig.engine.current = reported("Basics/Saw.wav", 1, 0);
    LogCapture log;
    // Progress is polled by the timer, called by hand here. At 0.5 the value is logged but the
    // record is not read; at 1 the selector fetches the engine's record and takes over its path.
    // The third call finds 1 unchanged and stays silent.
    rig.engine.values[kWaveStatusId] = 0.5f;
    selector->timer();
    EXPECT_TRUE(log.contains("QV_View_WavetableSelector progress 0.5"));
    EXPECT_NE(selector->getCurrentPath(), (rig.wavetables / "Basics/Saw.wav").string());
    rig.engine.values[kWaveStatusId] = 1.0f;
    selector->timer();
    EXPECT_EQ(selector->getCurrentPath(), (rig.wavetables / "Basics/Saw.wav").string());
    log.clear();
    selector->timer();
    EXPECT_FALSE(log.contains("progress")) << "an unchanged value is not logged again";
}

}  // namespace WavetableSelectorTests
