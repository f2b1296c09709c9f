#include "QV_Files/Tags/QV_TagsDatabaseFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace QV_Tags {

namespace {

// Every table the schema makes; the predefined searches are optional and not among them.
constexpr const char* kTables[] = {"tagGlobals",        "tags",          "tagGroups",
                                   "NKSTypes",          "NKSFeatureApplicationModes",
                                   "NKSCharacterModes", "NKSCategoryModes", "NKSPreDefinedModes",
                                   "NKSPreDefinedTypes"};

struct ReadOnlyConnection {
    sqlite3* handle = nullptr;
    ~ReadOnlyConnection() { sqlite3_close_v2(handle); }
};

// The first column of the first row into answer; false with SQLite's message in answer when the statement fails.
bool firstText(sqlite3* database, const std::string& sql, std::string& answer) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr);
    if (result == SQLITE_OK) result = sqlite3_step(statement);
    if (result == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        answer = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        answer = sqlite3_errmsg(database);
    }
    sqlite3_finalize(statement);
    return result == SQLITE_ROW;
}

std::string systemError(const std::string& what, int error) { return what + ": " + std::strerror(error); }

}  // namespace

std::optional<std::string> tagsDatabaseFault(const std::string& path) {
    ReadOnlyConnection connection;
    if (sqlite3_open_v2(path.c_str(), &connection.handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return "it does not open: " + std::string(sqlite3_errmsg(connection.handle));
    std::string answer;
    if (!firstText(connection.handle, "PRAGMA quick_check;", answer)) return "it cannot be read: " + answer;
    if (answer != "ok") return "it does not check: " + answer;
    for (const char* table : kTables) {
        if (!firstText(connection.handle,
                       std::string("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='") + table + "';",
                       answer))
            return "it cannot be read: " + answer;
        if (answer != "1") return std::string("the table ") + table + " is missing";
    }
    if (!firstText(connection.handle, "SELECT count(*) FROM tagGlobals;", answer))
        return "it cannot be read: " + answer;
    if (answer != "1") return "tagGlobals holds " + answer + " rows, not one";
    return std::nullopt;
}

std::string tagsBuildPath(const std::string& tagsDatabasePath) { return tagsDatabasePath + ".new"; }

void removeDatabaseFiles(const std::string& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
}

void putInPlace(const std::string& builtPath, const std::string& tagsDatabasePath) {
    ::unlink((tagsDatabasePath + "-journal").c_str());
    if (::rename(builtPath.c_str(), tagsDatabasePath.c_str()) != 0)
        throw std::runtime_error(systemError("could not put the tags database in place at " + tagsDatabasePath, errno));
    // The file's rows were synced by its commit; the folder's entry makes the rename survive a power cut.
    std::filesystem::path folder = std::filesystem::path(tagsDatabasePath).parent_path();
    if (folder.empty()) folder = ".";
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

}  // namespace QV_Tags
