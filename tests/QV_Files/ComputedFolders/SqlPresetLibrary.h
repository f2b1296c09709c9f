/*
 * Rows go in through addRow and tag, which write both to the base class's containers and to the
 * SQL tables, so the two sides agree on them. The query overrides note the SQL text in queries and
 * then run it on the one connection. Folder queries without bound values forward to the meta-data
 * versions with an empty list. Listing turns rows into records, and the folders map supplies the
 * disk folder for a database path.
 */
#pragma once
// A preset library fake whose folder queries run on SQLite: an in-memory database with the presets table (the
// columns the browser's folders read) and the tag map. Rows added here are also the fake's presets and tags, so
// the list's meta-data and tag operations see them; what those operations change stays in the fake.
#include <sqlite3.h>

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/Formats/QV_PresetFormats.h"
#include "QV_Files/Sqlite/QV_PresetListRows.h"
#include "QV_Files/Sqlite/QV_Sqlite.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteQuery.h"

namespace sql_preset_library {

class SqlPresetLibrary : public PresetListFixtures::FakeDatabase {
public:
    SqlPresetLibrary() : connection(":memory:") {
        QV_Sqlite::execute(connection,
                           "CREATE TABLE presets(presetID INTEGER PRIMARY KEY, name TEXT, path TEXT, format INTEGER,"
                           " author TEXT NOT NULL DEFAULT '', bank TEXT NOT NULL DEFAULT '');"
                           "CREATE TABLE tagMap(presetID INTEGER, tagID INTEGER);");
    }

    // A native preset in the folder with that database path; its file lies at fsFolder / name.kfp.
    void addRow(int64_t id, const std::string& dbPath, const boost::filesystem::path& fsFolder, const std::string& name,
                const std::string& author = "", const std::string& bank = "") {
        // The fake and the folder map are filled before the insert, so a repeated id, which breaks
        // the primary key and makes the step below throw, has been passed to them by then.
        addPreset(id, fsFolder / (name + ".kfp"), author, bank, dbPath);
        folders[dbPath] = fsFolder.string();
        QV_Sqlite::Statement insert(connection, "INSERT INTO presets VALUES(?,?,?,1,?,?);");
        sqlite3_bind_int64(insert.handle(), 1, id);
        // Format is the literal 1, so parameter numbers fall behind the table columns after path:
        // author and bank bind to 4 and 5 although they are the fifth and sixth columns.
        for (int column = 2; const std::string* text : {&name, &dbPath, &author, &bank})
            sqlite3_bind_text(insert.handle(), column++, text->c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert.handle()) != SQLITE_DONE) throw std::runtime_error("insert failed");
    }
    // The table has no unique key: giving a preset the same tag twice leaves two rows.
    void tag(int64_t id, int64_t tagID) {
        tagMap[id].insert(tagID);
        QV_Sqlite::execute(connection, ("INSERT INTO tagMap VALUES(" + std::to_string(id) + "," +
                                        std::to_string(tagID) + ");").c_str());
    }

    // Stops at the first step that gives no row, so an error while stepping looks like the normal
    // end of the list.
    std::vector<std::string> selectStrings(const std::string& sql) override {
        queries.push_back(sql);
        QV_Sqlite::Statement query(connection, sql);
        std::vector<std::string> texts;
        while (sqlite3_step(query.handle()) == SQLITE_ROW) texts.push_back(QV_Sqlite::columnText(query.handle(), 0));
        return texts;
    }
    int32_t countPresetsInFolder(const std::string& sql) override { return countPresetsWithMetaData(sql, {}); }
    Records getPresetsInFolder(const std::string& sql, const RecordOrder& order) override {
        return getPresetsWithMetaData(sql, {}, order);
    }
    int32_t countPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& values) override {
        queries.push_back(sql);
        auto query = prepared(sql, values);
        // No row and a failed step both count as 0.
        return sqlite3_step(query->handle()) == SQLITE_ROW ? sqlite3_column_int(query->handle(), 0) : 0;
    }
    Records getPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& values,
                                   const RecordOrder& order) override {
        queries.push_back(sql);
        QV_Sqlite::Query query(connection, sql);
        for (const std::string& value : values) query.bind(value);
        Records found;
        // The callback relies on the column order of the SQL: ID, name, database path, format.
        QV_Presets::readListRows(connection, query, [&](sqlite3_stmt* row, int64_t) {
            auto record = std::make_unique<QV_Presets::PresetRecord>();
            record->id = sqlite3_column_int64(row, 0);
            record->name = QV_Sqlite::columnText(row, 1);
            record->dbPath = QV_Sqlite::columnText(row, 2);
            // A path that addRow never saw yields an empty folder, and the lookup leaves an entry
            // for it in the map.
            record->fsPath = folders[record->dbPath];
            record->extension = QV_Presets::getFormatExtension(sqlite3_column_int(row, 3));
            found.push_back(std::move(record));
        });
        if (order) std::sort(found.begin(), found.end(), order);
        return found;
    }

private:
    std::unique_ptr<QV_Sqlite::Statement> prepared(const std::string& sql, const std::vector<std::string>& values) {
        auto query = std::make_unique<QV_Sqlite::Statement>(connection, sql);
        // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, so the
        // returned statement does not need values to stay alive.
        for (int index = 1; const std::string& value : values)
            sqlite3_bind_text(query->handle(), index++, value.c_str(), -1, SQLITE_TRANSIENT);
        return query;
    }

    // An in-memory database belongs to its connection; a second one would see none of these
    // tables.
    QV_Sqlite::Database connection;
    std::map<std::string, std::string> folders;  // database path to the folder on disk
};

}  // namespace sql_preset_library
