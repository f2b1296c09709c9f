#pragma once
// A fresh maker's folder per test and the product description that finds it.
#include <boost/filesystem.hpp>

#include <cstring>
#include <optional>
#include <string>

#include "tests/VoxarumFrame/Preferences/FakeParameterProvider.h"
#include "Platform/Foundation/StandardFolders.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "support/TempFolder.h"

namespace PreferenceFixtures {

using namespace FileFixtures;
using namespace ParameterFixtures;

namespace fs = boost::filesystem;

// Points the user domain into a temporary folder for the fixture's lifetime.
class MakersFolder {
public:
    MakersFolder() {
        Platform::Foundation::setBaseFolderRoots(Platform::Foundation::BaseFolderRoots{
            temp_.file("user"), temp_.file("local"), temp_.file("Desktop"), temp_.file("Downloads")});
        fs::create_directories(temp_.file("user"));
        std::strcpy(description.manufacturer, "Maker");
        std::strcpy(description.main, "Main");
        std::strcpy(description.sub, "Sub");
    }
    ~MakersFolder() { Platform::Foundation::setBaseFolderRoots(std::nullopt); }

    fs::path folder() {
        std::optional<fs::path> found;
        QV_getProductDirectory(found, 8, 0, &description, 0);
        return found ? *found : fs::path();
    }
    fs::path file(const std::string& name) { return folder() / name; }
    // Makes the maker's folder impossible to have: a plain file stands where it would be.
    void block() {
        fs::path where = folder();
        fs::remove_all(where);
        writeFile(where, "not a folder");
    }

    QV_ProcessDescription description;

private:
    TempFolder temp_;
};

}  // namespace PreferenceFixtures
