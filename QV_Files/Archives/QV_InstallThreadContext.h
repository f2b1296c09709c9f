#pragma once
// What one sound-set install run carries between the job and its owner: the product it installs for, the user's
// overwrite choice, and the report that carrying out the plans fills. Lists and counters only grow during a run;
// the owner reads them after it.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "QV_Files/Archives/QV_ThreadContext.h"

namespace QV_FileArchive {

struct InstallThreadContext : ThreadContext {
    // What to do with changed files: an OverwriteMode value, 0 to stop, or 4 to ask the user first.
    int32_t mode = 3;

    // Targets of preset entries whose old file was deleted or moved away before the new one was written.
    std::vector<boost::filesystem::path> replacedPresets;
    // Targets of preset entries where no file existed.
    std::vector<boost::filesystem::path> newPresets;
    int32_t errorCount = 0;
    // Set only while empty: the first failure of the run.
    std::string firstError;

    // Module folders the sound sets bring ("Modules/<name>/...").
    std::set<std::string> moduleSet;
    std::vector<std::string> installedTitles;
    std::string manufacturer;
    std::string mainProduct;
    std::string subProduct;
    bool hadConflicts = false;
    // The owner's completion work, run on the editor's thread once the job is over; an owner without any sets none.
    std::function<void()> finish;

    void finalize() override {
        if (finish) finish();
    }

    void addError(const std::string& text) {
        ++errorCount;
        if (firstError.empty()) firstError = text;
    }
};

}  // namespace QV_FileArchive
