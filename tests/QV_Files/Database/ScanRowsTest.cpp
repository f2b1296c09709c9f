// The rows a first scan writes, compared with those that the scan with a fresh statement per tag look-up, a stream
// per file and four status calls per file wrote on the same tree (kept in ScanRowsExpected.h).
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <map>
#include <sstream>

#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Formats/QV_PresetFormats.h"
#include "support/TempFolder.h"
#include "tests/QV_Files/Database/ScanRowsExpected.h"
#include "tests/QV_Files/Database/ScanRowsFixture.h"

namespace scan_rows_test {

namespace {

namespace bfs = boost::filesystem;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) result.push_back(line);
    return result;
}

// The preset files in the order the directory walk meets them, as folder below the root and file name.
void walk(const bfs::path& folder, const std::string& below, std::vector<std::string>& files) {
    for (bfs::directory_iterator entry(folder), end; entry != end; ++entry) {
        if (bfs::is_directory(entry->status()))
            walk(entry->path(), below + "/" + entry->path().filename().string(), files);
        else
            files.push_back(below + "|" + entry->path().filename().string());
    }
}

}  // namespace

TEST(ScanRows, AFirstScanWritesTheRowsAndTagsOfTheFormerScanInWalkOrder) {
    TempFolder folder;
    const std::string root = folder.file("Presets");
    scan_rows_fixture::writeVocabulary(folder.file("Rows_Presets.tagsdb"));
    scan_rows_fixture::writeTree(root);

    QV_Presets::Database database(folder.file("Rows_Presets.presetsdb"));
    database.addRootFolder("/User", root);
    database.initialize(folder.file("Rows_Presets.tags"), folder.file("none.nksmap"), false, false, false);
    QV_Presets::Database::Impl& impl = database.getImpl();
    impl.scanThread.join();
    ASSERT_EQ(impl.state, QV_Presets::Database::Ready);

    EXPECT_EQ(scan_rows_fixture::libraryRows(impl.connection), lines(kScanRowsExpected));

    // Ids count up from 0 in the order of the walk.
    std::map<std::string, int64_t> ids;
    QV_Sqlite::Statement rows(impl.connection, "SELECT path, name, format, presetID FROM main.presets;");
    while (sqlite3_step(rows.handle()) == SQLITE_ROW) {
        const std::string path = reinterpret_cast<const char*>(sqlite3_column_text(rows.handle(), 0));
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(rows.handle(), 1));
        ids[path + "|" + name + "|" + std::to_string(sqlite3_column_int(rows.handle(), 2))] =
            sqlite3_column_int64(rows.handle(), 3);
    }
    std::vector<std::string> files;
    walk(bfs::canonical(root), "/User", files);
    int64_t next = 0;
    for (const std::string& file : files) {
        const size_t bar = file.find('|');
        const bfs::path name(file.substr(bar + 1));
        const auto found = ids.find(file.substr(0, bar + 1) + name.stem().string() + "|" +
                                    std::to_string(QV_Presets::getFormatFromExtension(name.string())));
        if (found == ids.end()) continue;
        EXPECT_EQ(found->second, next) << file;
        ++next;
    }
    EXPECT_EQ(next, int64_t(ids.size()));
}

}  // namespace scan_rows_test
