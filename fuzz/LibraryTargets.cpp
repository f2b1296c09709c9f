// The preset library's readers: favourites files imported into a library, the search field's text turned into
// the library's statements, a database file (rows, marks and the folder cache) opened as a plug-in start opens
// it, and a tags database whose vocabulary a library loads.
#include <sqlite3.h>

#include <exception>
#include <filesystem>
#include <string>

#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "QV_Files/Searches/QV_FavouritesFileInfo.h"
#include "QV_Files/Searches/QV_SearchItem.h"
#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "fuzz/FuzzLibrary.h"
#include "fuzz/FuzzTargets.h"

namespace FuzzTargets {
namespace {

namespace fs = std::filesystem;

std::string bytesAsText(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// A statement made from outside text must stay one statement that only reads.
void checkReadOnly(sqlite3* connection, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(connection, sql.c_str(), int(sql.size()), &statement, &tail) != SQLITE_OK) return;
    const bool readsOnly = sqlite3_stmt_readonly(statement) != 0;
    sqlite3_finalize(statement);
    if (!readsOnly) broken("a search made a statement that writes: " + sql);
    for (; tail && *tail; ++tail)
        if (*tail != ' ' && *tail != ';' && *tail != '\n') broken("a search made more than one statement: " + sql);
}

// A fresh library folder: the tests' vocabulary (or the given tags database) and two presets.
struct LibraryFolder {
    std::string base = scratchFolder() + "/library";
    std::string database = base + "/Test_Presets.presetsdb";
    std::string tags = base + "/Test_Presets.tags";
    std::string presets = base + "/Presets";

    LibraryFolder() {
        fs::remove_all(base);
        fs::create_directories(presets + "/Pads");
        writeFile(presets + "/Pads/Warm Pad.kfp", "#QV=Pindra3\n");
        writeFile(presets + "/Lead.kfp", "#QV=Pindra3\n");
    }
};

// Opens the library as a plug-in start does, follows its timer until it settles, and uses it as a list does.
// Nothing may throw out of what the host's threads call.
void openAndUse(const LibraryFolder& folder) {
    std::shared_ptr<QV_Presets::Database> database;
    try {
        database = std::make_shared<QV_Presets::Database>(folder.database);
    } catch (const std::exception&) {
        return;  // no library: the world starts without one
    }
    database->addRootFolder("/User", folder.presets);
    try {
        database->initialize(folder.tags, folder.base + "/none.nksmap", false, false, false);
    } catch (const std::exception&) {
        // The world logs it and goes on with the library as it stands.
    }
    QV_Presets::Database::Impl& impl = database->getImpl();
    try {
        for (int tick = 0; tick < 8; ++tick) {
            impl.timerTick();
            if (impl.scanThread.joinable()) impl.scanThread.join();
        }
        impl.timerTick();
        QV_Presets::PresetListLibrary library(database);
        if (library.hasDirectoryCache()) library.getDirectoryCache();
        if (library.hasScannedDirectories()) library.getScannedDirectories();
        library.getTagGroupCount();
        library.countPresetsInFolder(QV_Presets::sqlCountPresets());
        for (int64_t id : library.findPresetIDsByName("Lead", ".kfp")) {
            library.getPresetRecord(id);
            library.getMetaData(id);
            library.setFavourite(id, 2);
        }
        QV_Presets::SearchItem search;
        search.setFromUserInput("pad", {}, {}, *library.getTagDescription());
        library.getPresetsInFolder(QV_Presets::SearchItem::sqlSelectPresets(search, *library.getTagDescription(), 0,
                                                                             false, std::nullopt, false),
                                   nullptr);
    } catch (const std::exception& e) {
        broken(std::string("the library threw into the host: ") + e.what());
    }
    if (impl.scanThread.joinable()) impl.scanThread.join();
}

}  // namespace

void favouritesFile(const uint8_t* data, size_t size) {
    quietLog();
    FuzzLibrary& library = sharedFuzzLibrary();
    const std::string path = scratchFolder() + "/Marks.krl-fav";
    writeFile(path, bytesAsText(data, size));
    QV_Presets::readFavouritesFileInfo(path);
    const struct {
        std::optional<int> from, to;
    } imports[] = {{std::nullopt, std::nullopt}, {1, 2}};
    for (const auto& import : imports) {
        QV_Presets::FavouritesImportResult result;
        try {
            result = library.database->readFavouritesFile(path, FuzzLibrary::kManufacturer, FuzzLibrary::kProduct,
                                                          FuzzLibrary::kProduct, import.from, import.to);
        } catch (const std::exception& e) {
            broken(std::string("a favourites import threw: ") + e.what());
        }
        if (result.error && !result.marks.empty()) broken("a refused import names marks");
        for (size_t i = 0; i < result.marks.size(); ++i) {
            if (result.marks[i] < 0 || result.marks[i] > 3) broken("an import names a mark the library lacks");
            if (i > 0 && result.marks[i] <= result.marks[i - 1]) broken("an import's marks are not ascending");
        }
        library.resetMarks();
    }
}

void searchText(const uint8_t* data, size_t size) {
    quietLog();
    FuzzLibrary& library = sharedFuzzLibrary();
    QV_Tags::Description& vocabulary = library.database->getTagDescription();
    QV_Presets::SearchItem search;
    search.setFromUserInput(bytesAsText(data, size), {10001}, {}, vocabulary);
    QV_Presets::SearchItem::toSearchString(search, vocabulary, 1);
    const std::string count =
        QV_Presets::SearchItem::sqlCountPresets(search, vocabulary, 0, false, std::nullopt, false);
    const std::string list =
        QV_Presets::SearchItem::sqlSelectPresets(search, vocabulary, 0, false, std::string("/User"), true);
    checkReadOnly(library.database->getSqliteDatabase().handle(), count);
    checkReadOnly(library.database->getSqliteDatabase().handle(), list);
    const int32_t total = library.database->countPresetsInFolder(QV_Presets::sqlCountPresets());
    try {
        library.database->countPresetsInFolder(count);
        library.database->getPresetsInFolder(list, nullptr);
    } catch (const std::exception&) {
        // SQLite refuses an expression that does not parse; the list shows nothing for it.
    }
    if (library.database->countPresetsInFolder(QV_Presets::sqlCountPresets()) != total)
        broken("a search changed the library");
}

void presetDatabase(const uint8_t* data, size_t size) {
    quietLog();
    static const std::string vocabulary = [] {
        FuzzLibrary& library = sharedFuzzLibrary();
        return readWholeFile(library.world.tagsDefinitionPath + "db");
    }();
    LibraryFolder folder;
    writeFile(folder.tags + "db", vocabulary);
    writeFile(folder.database, bytesAsText(data, size));
    openAndUse(folder);
}

void tagVocabulary(const uint8_t* data, size_t size) {
    quietLog();
    LibraryFolder folder;
    writeFile(folder.tags + "db", bytesAsText(data, size));
    openAndUse(folder);
}

}  // namespace FuzzTargets
