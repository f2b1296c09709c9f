// Every parameter a user changes is on screen: each is bound to some control of the product's editor, or stands in
// the reviewed exclusion list with its reason, or in the list of pages not laid out yet. Either list fails the test
// when one of its entries is bound after all or names no parameter of the engine. And every PARAMETER line of the
// skin binds what it names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "product_editor/ProductEditorRig.h"
#include "support/TempFolder.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"

namespace {

using namespace ProductEditor;
namespace fs = std::filesystem;

const fs::path kData = PRODUCT_EDITOR_DATA_DIR;
const fs::path kScripts = fs::path(PINDRA3_PRODUCT_SKIN_DIR) / "Scripts";
const fs::path kOscPage = kScripts / "Pindra3PageOsc.txt";

std::string coverageFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The layout and the page files it includes: every script of the product's own that is not the edit mode's.
std::string layoutText() {
    std::string text;
    for (const auto& entry : fs::directory_iterator(kScripts)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Pindra3", 0) == 0 && entry.path().extension() == ".txt") text += coverageFileText(entry.path());
    }
    return text;
}

// "Module:Param" and the rest of the line (the reason), comment and empty lines left out.
std::map<std::string, std::string> listEntries(const fs::path& path) {
    std::map<std::string, std::string> entries;
    std::istringstream lines(coverageFileText(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t end = line.find_first_of(" \t");
        const std::string key = line.substr(0, end);
        const size_t reason = end == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", end);
        entries[key] = reason == std::string::npos ? std::string() : line.substr(reason);
    }
    return entries;
}

struct Coverage {
    std::string misses;  // "Module:Param" a line each
    std::string listFaults;
};

Coverage coverageOf(const EditorHarness::Harness& harness) {
    const std::map<std::string, std::string> excluded = listEntries(kData / "coverage-exclusions.txt");
    const std::map<std::string, std::string> notYet = listEntries(kData / "coverage-not-laid-out-yet.txt");
    const std::set<std::string> bound = boundParameters(harness);
    const std::map<std::string, const QV_ParameterInfo*> parameters = engineParameters(*harness.engine());
    Coverage coverage;
    for (const auto& [key, record] : parameters)
        if (isUserValue(*record) && !bound.count(key) && !excluded.count(key) && !notYet.count(key))
            coverage.misses += key + "\n";
    for (const auto* list : {&excluded, &notYet})
        for (const auto& [key, reason] : *list) {
            const auto found = parameters.find(key);
            if (found == parameters.end()) coverage.listFaults += key + ": no such parameter\n";
            else if (!isUserValue(*found->second)) coverage.listFaults += key + ": not a parameter a user changes\n";
            else if (bound.count(key)) coverage.listFaults += key + ": bound to a control, yet listed\n";
            if (list == &excluded && reason.empty()) coverage.listFaults += key + ": excluded without a reason\n";
        }
    return coverage;
}

TEST(ProductEditorCoverage, EveryParameterAUserChangesIsBoundOrListed) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    const Coverage coverage = coverageOf(*opened.harness);
    EXPECT_EQ(coverage.misses, "") << "parameters no control shows";
    EXPECT_EQ(coverage.listFaults, "");
}

TEST(ProductEditorCoverage, EveryParameterLineOfTheLayoutBindsWhatItNames) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    const std::regex line("PARAMETER control='([^']*)' port='([^']*)' module='([^']*)' parameter='([^']*)'");
    const std::string text = layoutText();
    int lines = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it, ++lines) {
        const std::string control = (*it)[1], port = (*it)[2], expected = (*it)[3].str() + ":" + (*it)[4].str();
        QV_ViewControl* found = controlNamed(*opened.harness, control.c_str());
        ASSERT_NE(found, nullptr) << control;
        const QV_ParameterPort* record = found->findPort(port.c_str());
        ASSERT_NE(record, nullptr) << control << " has no port " << port;
        ASSERT_NE(record->parameter, nullptr) << control << " " << port << " is bound to nothing, not " << expected;
        EXPECT_EQ(parameterKey(*opened.harness->engine(), *record->parameter), expected) << control << " " << port;
    }
    EXPECT_GT(lines, 100);
}

// The check catches a knob that loses its binding, and names the parameter.
TEST(ProductEditorCoverage, ALostParameterLineIsNamed) {
    TempFolder folder;
    const fs::path skin = fs::path(folder.path()) / "skin";
    std::string copyFailure;
    ASSERT_TRUE(QV_FilesystemSupport::copyInto(PINDRA3_PRODUCT_SKIN_DIR, skin.string(), copyFailure)) << copyFailure;
    const std::string lost = "PARAMETER control='OscPitch' port='Knob Value' module='OSC1' parameter='Pitch'\n";
    std::string layout = coverageFileText(kOscPage);
    const size_t at = layout.find(lost);
    ASSERT_NE(at, std::string::npos);
    layout.erase(at, lost.size());
    std::ofstream(skin / "Scripts" / "Pindra3PageOsc.txt", std::ios::binary | std::ios::trunc) << layout;

    OpenedEditor opened = openProductEditor(productOptions({}, false, skin.string()));
    ASSERT_TRUE(opened.harness) << opened.error;
    const Coverage coverage = coverageOf(*opened.harness);
    EXPECT_EQ(coverage.misses, "OSC1:Pitch\n");
    EXPECT_EQ(coverage.listFaults, "");
}

}  // namespace
