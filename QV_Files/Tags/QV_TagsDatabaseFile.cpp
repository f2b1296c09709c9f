#include "QV_Files/Tags/QV_TagsDatabaseFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

// The first column of the first row into answer; false with SQLite's message in answer and its result code in
// code when the statement fails.
bool firstText(sqlite3* database, const std::string& sql, std::string& answer, int& code) {
    sqlite3_stmt* statement = nullptr;
    code = sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        answer = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        answer = sqlite3_errmsg(database);
    }
    sqlite3_finalize(statement);
    return code == SQLITE_ROW;
}

std::string systemError(const std::string& what, int error) { return what + ": " + std::strerror(error); }

}  // namespace

TagsFileLook lookAtTagsDatabase(const std::string& path, std::chrono::milliseconds busyBound) {
    ReadOnlyConnection connection;
    if (sqlite3_open_v2(path.c_str(), &connection.handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return {TagsFileLook::NotWhole, "it does not open: " + std::string(sqlite3_errmsg(connection.handle))};
    // The library's own writes take the file's lock many times a second: a lock is waited for, and one held past
    // the wait says that the file is in use, not that it is damaged.
    sqlite3_busy_timeout(connection.handle, int(std::min<int64_t>(busyBound.count(), INT32_MAX)));
    std::string answer;
    int code = SQLITE_OK;
    auto unreadable = [&] {
        const int primary = code & 0xff;
        const TagsFileLook::Verdict verdict =
            primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? TagsFileLook::InUse : TagsFileLook::NotWhole;
        return TagsFileLook{verdict, "it cannot be read: " + answer};
    };
    if (!firstText(connection.handle, "PRAGMA quick_check;", answer, code)) return unreadable();
    if (answer != "ok") return {TagsFileLook::NotWhole, "it does not check: " + answer};
    for (const char* table : kTables) {
        if (!firstText(connection.handle,
                       std::string("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='") + table + "';",
                       answer, code))
            return unreadable();
        if (answer != "1") return {TagsFileLook::NotWhole, std::string("the table ") + table + " is missing"};
    }
    if (!firstText(connection.handle, "SELECT count(*) FROM tagGlobals;", answer, code)) return unreadable();
    if (answer != "1") return {TagsFileLook::NotWhole, "tagGlobals holds " + answer + " rows, not one"};
    return {};
}

std::string tagsInUsePath(const std::string& tagsDatabasePath) { return tagsDatabasePath + ".inuse"; }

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
