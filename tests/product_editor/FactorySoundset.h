#pragma once
// The factory sound set as the build makes it and a musician installs it: its folder packed into an archive with
// the product's own pack job (after its verify), the archive installed with the product's install job, and the
// wait until the editor's preset list shows what the library scanned.
#include <boost/filesystem.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "EditorHarness/Harness.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/Archives/QV_InstallThreadContext.h"
#include "QV_Files/Archives/QV_VerifyThreadContext.h"
#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "support/TempFolder.h"

namespace FactorySoundset {

namespace bfs = boost::filesystem;

// The jobs report to nobody here: what they did is read from their contexts and from the library.
class QuietProgress : public QV_DisplayInfo::Progress {
public:
    void setMessage(const std::string&) override {}
    void setFraction(float) override {}
    void setFinished() override { finished_ = true; }
    void setCurrent(int32_t) override {}
    void setTotal(int32_t) override {}
    std::string getMessage() const override { return {}; }
    float getFraction() const override { return 0.0f; }
    bool isFinished() const override { return finished_; }
    int32_t getCurrent() const override { return 0; }
    int32_t getTotal() const override { return 0; }

private:
    std::atomic<bool> finished_{false};
};

inline const bfs::path& factoryFolder() {
    static const bfs::path folder = bfs::path(PINDRA3_SOUNDSETS_DIR) / "Pindra3 Factory";
    return folder;
}
inline const char* const kFactory = "Pindra3 Factory";

inline std::set<std::string> factoryPresetNames() {
    std::set<std::string> names;
    for (const bfs::directory_entry& entry : bfs::recursive_directory_iterator(factoryFolder() / "Presets"))
        if (entry.path().extension() == ".kfp") names.insert(entry.path().stem().string());
    return names;
}

// The sound set packed from its folder, as the build does; empty with the verify's problems when it fails.
struct PackedSoundset {
    TempFolder folder;
    bfs::path archive;
    std::vector<std::string> problems;

    PackedSoundset() {
        auto progress = std::make_shared<QuietProgress>();
        auto verify = std::make_shared<QV_FileArchive::VerifyThreadContext>();
        verify->manufacturer = Pindra3_Statics::definition().makerName;
        verify->mainProduct = verify->subProduct = Pindra3_Statics::definition().productName;
        QV_FileArchive::__verifyArchive({factoryFolder()}, QV_FileArchive::Verbose::Silent, progress, verify);
        for (const QV_FileArchive::VerifyResult& result : verify->results)
            problems.insert(problems.end(), result.problems.begin(), result.problems.end());
        auto pack = std::make_shared<QV_FileArchive::PackThreadContext>();
        pack->mode = 3;
        if (QV_FileArchive::packFolders(QV_FileArchive::Type::Soundset, {factoryFolder()}, bfs::path(folder.path()),
                                        QV_FileArchive::Verbose::Silent, progress, pack))
            archive = bfs::path(folder.path()) / "Pindra3 Factory.krl-soundset";
    }
};

// The install the user runs before the first start: the product's install job for its own maker and name.
struct FactoryInstall {
    int errors = -1;
    size_t newPresets = 0;

    void operator()(const bfs::path& archive) {
        auto progress = std::make_shared<QuietProgress>();
        auto context = std::make_shared<QV_FileArchive::InstallThreadContext>();
        context->manufacturer = Pindra3_Statics::definition().makerName;
        context->mainProduct = context->subProduct = Pindra3_Statics::definition().productName;
        QV_FileArchive::install({archive}, QV_FileArchive::Verbose::Silent, progress, context, {})->join();
        errors = context->errorCount;
        newPresets = context->newPresets.size();
    }
};

inline QV_Presets::Database* libraryOf(ModulePresetList& list) {
    QV_Presets::PresetListDatabase* database = list.getDatabase(1);
    return database ? database->asDatabase() : nullptr;
}

// Plays the editor's timer until the library has scanned the installed presets and the browser's list shows
// them. The scan runs on a thread of its own, so the loop also lets the wall clock pass, bounded far beyond what
// a scan of a few dozen files takes.
inline bool waitForListed(EditorHarness::Harness& harness, ModulePresetList& list, size_t count) {
    for (int i = 0; i < 3000; ++i) {
        harness.tick();
        QV_Presets::Database* library = libraryOf(list);
        if (library && library->isScanIdle() && list.getItems().size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace FactorySoundset
