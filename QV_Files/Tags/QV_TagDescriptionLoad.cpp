// Filling the vocabulary from the tags database attached as "tagsDB".
#include <algorithm>
#include <cstring>
#include <exception>

#include "QV_Files/Formats/NKS_DefaultMapping.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagDescription.h"

namespace QV_Tags {

namespace {

// SQLite reads NULL as the integer 0, so the type is asked for, and asked before any conversion
// because it is undefined afterwards. Each caller picks the value that NULL becomes.
int64_t columnInteger(sqlite3_stmt* statement, int column, int64_t null) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return null;
    return sqlite3_column_int64(statement, column);
}

std::optional<std::string> columnOptionalText(sqlite3_stmt* statement, int column) {
    // Keeps an absent text apart from an empty one.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
    return QV_Sqlite::columnText(statement, column);
}

// Steps the statement to its end; a failing step throws the exception of its result code.
template <typename Row>
void forEachRow(QV_Sqlite::Database& connection, const char* sql, Row row) {
    QV_Sqlite::Statement statement(connection, sql);
    for (;;) {
        int result = sqlite3_step(statement.handle());
        if (result == SQLITE_DONE) return;
        if (result != SQLITE_ROW) QV_Sqlite::throwError(result);
        // The row function must take what it needs before it returns: the next step replaces the
        // column values.
        row(statement.handle());
    }
}

// The first row only; none leaves everything as it was.
template <typename Row>
void withFirstRow(QV_Sqlite::Database& connection, const char* sql, Row row) {
    QV_Sqlite::Statement statement(connection, sql);
    int result = sqlite3_step(statement.handle());
    if (result == SQLITE_ROW) return row(statement.handle());
    if (result != SQLITE_DONE) QV_Sqlite::throwError(result);
}

}  // namespace

// Flags come first because nksKind decides a group's displayName, and groups come before the
// mapping because the mapping is given them to look names up in. With fewer than two groups, as in
// a file that has just the favourites, no mapping is built and getNKSMapping() keeps what it had,
// which is null on a fresh description. The helpers take a non-const reference, hence the local
// copy.
void Description::load(const QV_Sqlite::Database& attached) {
    QV_Sqlite::Database connection = attached;
    loadFlags(connection);
    loadGroupsAndTags(connection);
    if (groups.size() < 2) return;
    loadNKSMapping(connection);
}

// Two statements with separate fallbacks, so that a missing NKSVersion does not cost the other two
// flags. A tagGlobals table without rows is no error and leaves the members at their current
// values.
void Description::loadFlags(QV_Sqlite::Database& connection) {
    try {
        withFirstRow(connection, "SELECT displaysGroups, NKSKind FROM tagsDB.tagGlobals;", [&](sqlite3_stmt* row) {
            displaysGroups = columnInteger(row, 0, 0) != 0;
            nksKind = columnInteger(row, 1, 0) != 0 ? 1 : 0;
        });
    } catch (const std::exception&) {
        QV_STD::printMessage(
            "ERROR: .tagsdb file is out of date. The displaysGroups or NKSKind field is missing. Delete the .tagsdb "
            "file.");
        // Both are set together, as one statement reads both and a single missing column fails it.
        displaysGroups = true;
        nksKind = 0;
    }
    try {
        withFirstRow(connection, "SELECT NKSVersion FROM tagsDB.tagGlobals;",
                     [&](sqlite3_stmt* row) { nksVersion = int32_t(columnInteger(row, 0, 0)); });
    } catch (const std::exception&) {
        QV_STD::printMessage(
            "ERROR: .tagsdb file is out of date. The NKSVersion field is missing. Delete the .tagsdb file.");
        nksVersion = 1;
    }
}

void Description::loadGroupsAndTags(QV_Sqlite::Database& connection) {
    forEachRow(connection, "SELECT tagGroupID, name, mode, parentID, alt FROM tagsDB.tagGroups;", [&](sqlite3_stmt* row) {
        auto group = std::make_unique<Group>();
        group->id = columnInteger(row, 0, 0);
        group->name = QV_Sqlite::columnText(row, 1);
        group->mode = int32_t(columnInteger(row, 2, 0));
        // Tested for NULL and not read as 0, because 0 is a valid group id, the one the favourites
        // take.
        if (sqlite3_column_type(row, 3) != SQLITE_NULL) group->parentID = sqlite3_column_int64(row, 3);
        group->alternativeNames = splitAlternativeNames(columnOptionalText(row, 4));
        // Changes the shown title alone; look-ups by name still find "Features".
        group->displayName = nksKind == 1 && group->name == "Features" ? "Application" : group->name;
        groups.push_back(std::move(group));
    });
    forEachRow(connection, "SELECT tagID, name, tagGroupID, alt FROM tagsDB.tags;", [&](sqlite3_stmt* row) {
        Tag tag{columnInteger(row, 0, 0), QV_Sqlite::columnText(row, 1), splitAlternativeNames(columnOptionalText(row, 3))};
        // NULL becomes -1; a 0 would hand the tag to the group with the id 0.
        int64_t groupID = columnInteger(row, 2, -1);
        Group* group = nullptr;
        for (const auto& candidate : groups)
            if (candidate->id == groupID) {
                group = candidate.get();
                break;
            }
        if (!group) {
            QV_FormattedLog::print("WARNING: tag {} '{}' names no tag group ({}); left out.", tag.id, tag.name, groupID);
            return;
        }
        // The range starts inverted, so the first tag sets both ends: 12 gives 12 to 12, and a
        // following 9 gives 9 to 12. holds() answers from this range, so each added tag must widen
        // it.
        group->firstTagID = std::min(group->firstTagID, tag.id);
        group->lastTagID = std::max(group->lastTagID, tag.id);
        group->tags.push_back(std::move(tag));
    });
}

void Description::loadNKSMapping(QV_Sqlite::Database& connection) {
    // Created before the statements run, so that after a failure the mapping still exists with the
    // rows added until then.
    nksMapping = std::make_unique<NKS_DefaultMapping>();
    NKS_DefaultMapping& mapping = *nksMapping;
    try {
        forEachRow(connection, "SELECT type,subtype FROM tagsDB.NKSPreDefinedTypes;", [&](sqlite3_stmt* row) {
            mapping.addPreDefinedType(QV_Sqlite::columnText(row, 0), QV_Sqlite::columnText(row, 1));
        });
        forEachRow(connection, "SELECT mode FROM tagsDB.NKSPreDefinedModes;",
                   [&](sqlite3_stmt* row) { mapping.addPreDefinedMode(QV_Sqlite::columnText(row, 0)); });
        forEachRow(connection, "SELECT maptype,category,subcategory,type,subtype FROM tagsDB.NKSTypes;",
                   [&](sqlite3_stmt* row) {
                       mapping.addType(int32_t(columnInteger(row, 0, 0)), QV_Sqlite::columnText(row, 1),
                                       QV_Sqlite::columnText(row, 2), QV_Sqlite::columnText(row, 3),
                                       QV_Sqlite::columnText(row, 4), *this);
                   });
        // Unqualified: the preset database has no table of that name, so SQLite finds the attached one.
        const Group* features = findGroup("Features", std::strcmp);
        forEachRow(connection, "SELECT feature,mode FROM NKSFeatureApplicationModes;", [&](sqlite3_stmt* row) {
            mapping.addFeatureMode(QV_Sqlite::columnText(row, 0), QV_Sqlite::columnText(row, 1), features);
        });
        // Like features above, null when the vocabulary has no group of this exact name, and
        // passed on as null.
        const Group* characters = findGroup("Character", std::strcmp);
        forEachRow(connection, "SELECT character,mode FROM tagsDB.NKSCharacterModes;", [&](sqlite3_stmt* row) {
            mapping.addCharacterMode(QV_Sqlite::columnText(row, 0), QV_Sqlite::columnText(row, 1), characters);
        });
        // A tags file without this table is accepted: asking first avoids a failing statement,
        // which would be logged as an error.
        if (QV_Sqlite::schemaEntryExists(connection, "tagsDB.NKSCategoryModes", "table"))
            forEachRow(connection, "SELECT category,subcategory,mode FROM tagsDB.NKSCategoryModes;",
                       [&](sqlite3_stmt* row) {
                           mapping.addCategoryMode(QV_Sqlite::columnText(row, 0), QV_Sqlite::columnText(row, 1),
                                                   QV_Sqlite::columnText(row, 2), *this);
                       });
    } catch (const std::exception& e) {
        // The first failure skips the remaining statements, but load() still returns normally.
        QV_STD::printMessage("ERROR: creating NKS map: %s", e.what());
    }
}

}  // namespace QV_Tags
