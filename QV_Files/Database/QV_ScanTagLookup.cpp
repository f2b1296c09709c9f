/*
 * Resolves tag group and tag names to ids during a scan and remembers the answers, "not found"
 * included, in two maps. Both look-ups build a key, return a kept answer if there is one, and
 * otherwise bind and step a prepared statement. When that yields no row, the vocabulary's
 * alternative names are tried before the answer is kept. The key buffer and the prepared
 * statements are shared between calls, so calls must not overlap.
 */
#include "QV_Files/Database/QV_ScanTagLookup.h"

#include <cstring>
#include <stdexcept>

#include "QV_Files/Sqlite/QV_SqliteExceptions.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Presets {

namespace {

// Releases the statement's read lock and its bound values whichever way the look-up leaves.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void checkLookupResult(int result) {
    if (result != SQLITE_OK) QV_Sqlite::throwError(result);
}

// A default string_view has a null data pointer, which SQLite would bind as NULL, and name=NULL
// matches no row; the empty literal keeps it an empty text. SQLITE_TRANSIENT makes SQLite take its
// own copy.
void bindName(sqlite3_stmt* statement, std::string_view name) {
    checkLookupResult(
        sqlite3_bind_text64(statement, 1, name.data() ? name.data() : "", name.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

// The first column of the one row, a NULL read as nullValue; nothing when there is no row.
std::pair<int64_t, bool> stepForID(sqlite3_stmt* statement, int64_t nullValue) {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) {
        const bool null = sqlite3_column_type(statement, 0) == SQLITE_NULL;
        return {null ? nullValue : sqlite3_column_int64(statement, 0), true};
    }
    if (result != SQLITE_DONE) QV_Sqlite::throwError(result);
    return {0, false};
}

}  // namespace

ScanTagLookup::ScanTagLookup(QV_Sqlite::Database& connection, const QV_Tags::Description& vocabulary)
    : connection(connection), vocabulary(vocabulary) {}

ScanTagLookup::~ScanTagLookup() = default;

// The id's fixed-width bytes come first, then the kind, then the name, so different triples cannot
// give equal keys. The result refers to the shared buffer and changes with the next call.
const std::string& ScanTagLookup::keyOf(std::string_view name, int64_t id, char kind) {
    key.assign(reinterpret_cast<const char*>(&id), sizeof id);
    key += kind;
    key.append(name.data(), name.size());
    return key;
}

// A failed compile throws before kept is assigned, so the next call tries again.
sqlite3_stmt* ScanTagLookup::statement(std::unique_ptr<QV_Sqlite::Statement>& kept, const char* sql) {
    if (!kept) kept = std::make_unique<QV_Sqlite::Statement>(connection, sql);
    return kept->handle();
}

std::pair<int64_t, bool> ScanTagLookup::findGroupID(std::string_view name, int64_t parentID, bool hasParent) {
    // The letter keeps a top-level name apart from the same name under parent id 0.
    const std::string& k = keyOf(name, hasParent ? parentID : 0, hasParent ? 'p' : 't');
    if (const auto known = groups.find(k); known != groups.end()) return known->second;
    std::pair<int64_t, bool> answer{0, false};
    try {
        sqlite3_stmt* select =
            hasParent ? statement(subGroup, "SELECT tagGroupID FROM tagGroups WHERE name=? AND parentID=?;")
                      : statement(topGroup, "SELECT tagGroupID FROM tagGroups WHERE name=? AND parentID IS NULL;");
        // Declared before the binding so that a failing bind resets too; a stepped statement that
        // is not reset refuses new bindings.
        const ResetOnExit reset{select};
        bindName(select, name);
        if (hasParent) checkLookupResult(sqlite3_bind_int64(select, 2, parentID));
        answer = stepForID(select, 0);
        if (!answer.second)
            if (const QV_Tags::Group* group = vocabulary.findGroupByAlternativeName(std::string(name)))
                answer = {group->id, true};
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("sqlite error:%s\n", e.what());
        return {0, false};
    }
    groups.emplace(keyOf(name, hasParent ? parentID : 0, hasParent ? 'p' : 't'), answer);
    return answer;
}

std::pair<int64_t, bool> ScanTagLookup::findTagID(std::string_view name, int64_t groupID) {
    if (const auto known = tags.find(keyOf(name, groupID, 'g')); known != tags.end()) return known->second;
    sqlite3_stmt* select = statement(tag, "SELECT tagID FROM tags WHERE name=? AND tagGroupID=?;");
    std::pair<int64_t, bool> answer;
    {
        const ResetOnExit reset{select};
        bindName(select, name);
        checkLookupResult(sqlite3_bind_int64(select, 2, groupID));
        answer = stepForID(select, -1);
    }
    if (!answer.second) {
        // No row came back as {0, false} and becomes {-1, false} here, whereas a row with a NULL
        // tagID has already given {-1, true}.
        answer.first = -1;
        if (const QV_Tags::Group* group = vocabulary.findGroupByID(groupID))
            if (const QV_Tags::Tag* alternative =
                    QV_Tags::findTagByAlternativeName(*group, std::string(name), std::strcmp))
                answer = {alternative->id, true};
    }
    tags.emplace(keyOf(name, groupID, 'g'), answer);
    return answer;
}

}  // namespace QV_Presets
