#pragma once
// A preset world with a root folder on disk ("/User" in the database) that tests fill with preset files, and the
// shortcuts to scan it and read back what the scan stored.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/QV_Files/Database/PresetDatabaseSupport.h"

namespace preset_scan_test {

using namespace preset_database_test;
namespace fs = std::filesystem;

inline const std::string kAuthorMeta = "/*@Meta\nAuthor:\n'Ann'\nBank:\n'Factory'\nCategories:\n'Bass:B1, B2'\n*/\n";

class ScanWorld {
public:
    ScanWorld() : root(world.base + "/Presets") {
        fs::create_directories(root);
        database = world.openReady();
        database->addRootFolder("/User", root);
    }
    ~ScanWorld() {
        // A folder the test locked must open again for the clean-up.
        for (const auto& entry : fs::recursive_directory_iterator(world.base, fs::directory_options::skip_permission_denied))
            if (entry.is_directory() && !entry.is_symlink()) chmod(entry.path().c_str(), 0755);
        database.reset();
    }

    std::string write(const std::string& relative, const std::string& text) {
        const fs::path path = fs::path(root) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    Database::Impl& impl() { return database->getImpl(); }
    // The whole scan on the calling thread.
    bool scan(int keep = 0, int mode = 2) { return impl().scanAllPresets(mode, false, false, keep); }
    Rows rows(const std::string& columns = "name, format, path") {
        return world.query("SELECT " + columns + " FROM main.presets ORDER BY path, name;");
    }
    std::string global(const std::string& column) { return world.query("SELECT " + column + " FROM main.globals;")[0]; }

    PresetWorld world;
    std::string root;
    std::unique_ptr<Database> database;
};

}  // namespace preset_scan_test
