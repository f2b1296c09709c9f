#pragma once
// The preset row a scan writes, bound to the preset insert statement of the preset database.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "QV_Files/Sqlite/QV_Sqlite.h"

inline void insertSamplePresetRow(QV_Sqlite::CachedStatement& insert, int id) {
    char name[32];
    std::snprintf(name, sizeof name, "Preset %d", id);
    insert.prepare()
        .bind(std::int64_t(id))
        .bind(std::string_view(name))
        .bind(std::int64_t(1))
        .bind(std::string_view("/Factory/Pads/Warm"))
        .bind(std::int64_t(1700000000))
        .bind(std::string_view("Author"))
        .bind(std::string_view("A warm pad with a slow attack."))
        .bind(std::string_view("Pads"))
        .bind(std::string_view("Factory"));
    int result = sqlite3_step(insert.handle());
    if (result != SQLITE_DONE) QV_Sqlite::throwError(result);
}
