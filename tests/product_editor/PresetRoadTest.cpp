// Presets end to end through the product's editor over a test library: a preset clicked in the browser loads,
// and the patch saver's dialog answered "Save" writes a preset into the library's folder.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/PresetBrowser/QV_View_PresetBrowser.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "product_editor/ProductEditorRig.h"
#include "product_editor/TestPresetLibrary.h"

namespace {

using namespace ProductEditor;

// Builds harness script text: press and release at one point make the click, and the three ticks
// after it let the editor act on it before the next script line or check.
std::string roadClickAt(double x, double y) {
    std::ostringstream script;
    script << "press " << x << " " << y << "\nrelease " << x << " " << y << "\ntick 3\n";
    return script.str();
}

// Aims at the control's centre, rounded down to whole coordinates: x 10 with width 25 gives 22.5,
// so the click goes to 22.
std::string roadClickOn(const QV_ViewControl& control) {
    const QV_Rect& r = control.getBounds();
    return roadClickAt(std::floor(r.x + r.w / 2), std::floor(r.y + r.h / 2));
}

// Counts the framework messages of one type that reach the editor's controls.
class RoadMessageCounter : public QV_ViewControl {
public:
    RoadMessageCounter(QV_ViewMan* host, uint32_t type)
        : QV_ViewControl(host, QV_Rect{0, 0, 1, 1}), type_(type) {}
    // Counts first, then hands every message on, so the base class still handles it as for any
    // other control.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == type_) ++count;
        QV_ViewControl::receiveMessage(sender, type, argument, data);
    }
    int count = 0;

private:
    uint32_t type_;
};

// The order matters: the library is attached before the browser opens, and the row's point is
// asked for only once the list is on show.
TEST(ProductEditorPresets, APresetClickedInTheBrowserLoads) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    TestPresetLibrary library({"Bass Drive", "Glass Pad", "Pluck Lead"});
    ASSERT_TRUE(library.attach(harness));
    // Made after the library is attached, so messages sent by attaching are not in the count.
    auto* counter = new RoadMessageCounter(harness.host(), QV_Message_PresetChanged);
    controlNamed(harness, "MainPane")->addControl(counter, QV_ViewControl::kAllLayers, false);

    EXPECT_EQ(harness.run(roadClickOn(*controlNamed(harness, "BrowseButton"))), "");
    auto* selector = dynamic_cast<QV_View_PresetSelector*>(controlNamed(harness, "_PresetSelectorView"));
    // The cast gives null for a missing control or one of another type; visibility is asked
    // separately, since a control can be in the tree without being shown.
    ASSERT_TRUE(selector && selector->isVisible(true));
    const std::optional<vecT<float>> point = pointOfPreset(*selector, "Glass Pad");
    ASSERT_TRUE(point) << "the browser lists the library's presets";
    EXPECT_EQ(harness.run(roadClickAt(point->x, point->y)), "");
    EXPECT_EQ(library.list->getCurrentPresetName(), "Glass Pad");
    // At least one, not exactly one: the test needs the message to arrive and leaves open how
    // often it is sent.
    EXPECT_GE(counter->count, 1) << "the editor hears of the new preset";
}

TEST(ProductEditorPresets, TheSaversDialogAnsweredSaveWritesIntoTheLibrary) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    TestPresetLibrary library({"Bass Drive"});
    ASSERT_TRUE(library.attach(harness));
    // The click on the saver comes first, as the dialog lines that follow name the preset and
    // press Save in the dialog it brings up.
    EXPECT_EQ(harness.run(roadClickOn(*controlNamed(harness, "PatchSaver")) +
                          "dialog Name \"Night Choir\"\n"
                          "dialog press Save\n"
                          "tick 3\n"),
              "");
    bool written = false;
    // Searches subfolders too and compares names without their extension, so neither the folder
    // nor the file type chosen by the saver matters. Once found, the flag stays true.
    for (const auto& entry : boost::filesystem::recursive_directory_iterator(library.local))
        written = written || entry.path().stem() == "Night Choir";
    const std::string& log = harness.log();
    // Shows at most the last 2000 characters of the log: one of 5000 starts at 3000. A shorter log
    // is shown whole, since the unsigned subtraction would wrap round and make substr throw.
    EXPECT_TRUE(written) << "no \"Night Choir\" below " << library.local << "\n"
                         << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
}

// The converter asks before it writes over presets; an alert that nobody answers (no window shows it, nobody
// clicks) is no "Replace": every preset stays as it was and the conversion reports that it stopped.
TEST(ProductEditorPresets, AConversionNobodyAnswersWritesOverNothing) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    TestPresetLibrary library({"Bass Drive", "Glass Pad"});
    ASSERT_TRUE(library.attach(harness));
    if (library.list->getItems().empty()) library.list->getCurrentFolderState(false);
    std::vector<PresetListItem*> chosen;
    // These point at the list's own items, so the list must not be refilled before the conversion
    // uses them.
    for (const PresetListItem& item : library.list->getItems()) chosen.push_back(const_cast<PresetListItem*>(&item));
    // With nothing chosen, the files would stay equal without the converter having been tested.
    ASSERT_EQ(chosen.size(), 2u);
    // File names mapped to whole contents, so the final comparison notices a changed, added or
    // removed file alike.
    std::map<std::string, std::string> before;
    for (const auto& entry : boost::filesystem::directory_iterator(library.local))
        before[entry.path().filename().string()] = FileFixtures::readFile(entry.path());

    // Emptied here so that the alert line looked for below can only come from the conversion.
    harness.clearLog();
    EXPECT_EQ(library.list->convertPresets(chosen), 0);
    EXPECT_NE(harness.log().find("alert not answered"), std::string::npos) << "the converter did not ask";
    std::map<std::string, std::string> after;
    for (const auto& entry : boost::filesystem::directory_iterator(library.local))
        after[entry.path().filename().string()] = FileFixtures::readFile(entry.path());
    EXPECT_EQ(after, before);
}

}  // namespace
