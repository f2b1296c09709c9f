// What the preset browser of the installed product lists for the user who runs it: the product's editor opened over
// the folders `make install-plugin` filled (the machine's resource folder, the user's factory presets), its preset
// library left to scan them, then every preset of the browser's first list with its tags, one a line:
//   preset NAME<TAB>TAG, TAG, ...
// and the library's own complaints from the editor's log. Waits for the scan up to SECONDS (default 120).
//   pindra3_browser_list [SECONDS]
// Exit status: 0 the browser lists presets, 1 it lists none, 4 the editor did not open.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "EditorHarness/Harness.h"
#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"

namespace {

QV_Presets::Database* libraryOf(ModulePresetList& list) {
    QV_Presets::PresetListDatabase* database = list.getDatabase(1);
    return database ? database->asDatabase() : nullptr;
}

// The editor's timer runs on the wall clock here, as in a host: the scan runs on a thread of its own.
bool waitForScan(EditorHarness::Harness& harness, ModulePresetList& list, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        harness.tick();
        QV_Presets::Database* library = libraryOf(list);
        if (library && library->isScanIdle() && !list.getItems().empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 120.0;
    if (!(seconds > 0)) {
        std::fputs("usage: pindra3_browser_list [SECONDS]\n", stderr);
        return 2;
    }
    EditorHarness::HarnessOptions options;
    options.installed = true;
    options.realClock = true;
    EditorHarness::Harness harness(options);
    std::string error;
    if (!harness.open(error)) {
        std::fprintf(stderr, "pindra3_browser_list: the editor did not open: %s\n", error.c_str());
        return 4;
    }
    ModulePresetList* list = harness.host()->interfacePresetList("Presets");
    if (!list) {
        std::fputs("pindra3_browser_list: the editor has no preset list\n", stderr);
        return 1;
    }
    const bool scanned = waitForScan(harness, *list, seconds);
    QV_Presets::Database* library = libraryOf(*list);
    QV_Tags::Description* vocabulary = list->getTagDescription();
    const PresetFolder* folder = list->getSelectedFolder();
    std::printf("folder %s\n", folder ? folder->getName().c_str() : "(none)");
    for (const PresetListItem& item : list->getItems()) {
        std::string tags;
        if (library && vocabulary)
            if (const std::unique_ptr<QV_Presets::MetaData> meta = library->getMetaData(int64_t(item.getPresetID())))
                for (const auto& [group, ids] : meta->tags)
                    for (int64_t id : ids)
                        if (const QV_Tags::Tag* tag = vocabulary->findTag(id))
                            tags += (tags.empty() ? "" : ", ") + tag->name;
        std::printf("preset %s\t%s\n", item.getName().c_str(), tags.c_str());
    }
    // What went wrong on the way shows in the editor's log.
    std::istringstream log(harness.log());
    for (std::string line; std::getline(log, line);)
        if (line.find("ERROR") != std::string::npos || line.find("rror") != std::string::npos ||
            line.find("ermission") != std::string::npos || line.find("ailed") != std::string::npos)
            std::printf("log %s\n", line.c_str());
    harness.close();
    if (!scanned) std::fprintf(stderr, "pindra3_browser_list: the browser listed nothing within %g s\n", seconds);
    return scanned ? 0 : 1;
}
