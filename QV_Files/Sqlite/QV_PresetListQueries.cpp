#include "QV_Files/Sqlite/QV_PresetListQueries.h"

#include "QV_Files/Sqlite/QV_PresetListRows.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"

namespace QV_Presets {

namespace {

// Marks below this id are junk (0) and favourites; vocabulary tags start here.
constexpr std::int64_t firstVocabularyTagID = 10000;

const std::string selectedColumns = "SELECT p.presetID, p.name, p.path, p.format, m.tagID ";
const std::string junkExclusion = "p.presetID NOT IN (SELECT m.presetID FROM main.tagMap m WHERE m.tagID=0)";
const std::string tagMembership = "p.presetID IN (SELECT m.presetID FROM main.tagMap m WHERE m.tagID=";
const std::string pathColumn = "p.path";

std::string marksJoin(char const* table) {
    return std::string(" LEFT JOIN ") + table + " m ON m.presetID = p.presetID";
}

std::string listEnd(bool sorted) { return sorted ? " ORDER BY p.name COLLATE NOCASE;" : ";"; }

// The folder's presets as a range of paths: the paths from "folder/" up to, not including, "folder0" ("0" follows
// "/") are those that begin with "folder/", compared byte by byte as the column's collation does. SQLite tests two
// comparisons a row much faster than it matches the GLOB pattern, and a large folder's list tests every row.
std::string folderCondition(std::optional<std::string> const& folder) {
    if (!folder->empty() && folder->back() == '/') return pathColumn + " >= '/' AND " + pathColumn + " < '0'";
    const std::string quoted = QV_Sqlite::doubledQuotes(*folder);
    return "(" + pathColumn + " >= '" + quoted + "/' AND " + pathColumn + " < '" + quoted + "0' OR " + pathColumn +
           " = '" + quoted + "')";
}

// The WHERE part shared by the folder list and its count; junk is left out by the caller.
std::string inPathConditions(std::string const& extraCondition, std::optional<std::string> const& folder,
                             std::string const& exclusion) {
    if (extraCondition.empty() && !folder && exclusion.empty()) return {};
    std::string where = " WHERE ";
    char const* joiner = "";
    auto add = [&](std::string const& part) {
        where += joiner;
        where += part;
        joiner = " AND ";
    };
    if (!extraCondition.empty()) add(extraCondition);
    if (folder) add(folderCondition(folder));
    if (!exclusion.empty()) add(exclusion);
    return where;
}

// The folder list probed the tag map twice for every preset (its marks, then whether it is junk) although only a
// few presets carry either, and found the junk through the tag index and then the table's own pages, which a
// cold list reads from disk. The marks are now taken once from the small index of marks (junk is a mark too,
// hence the redundant bounds) into a small table joined on an index SQLite builds for the statement. Where junk is
// left out, each mark row also says whether its preset is junk: a junk preset's rows all say so, so the one join
// leaves it out whole and no second table is probed per preset. The rows and their order stay those of the plain
// join and sub-query.
const std::string folderListMarks =
    "WITH listMarks AS MATERIALIZED (SELECT presetID, tagID FROM main.tagMap WHERE tagID < " +
    std::to_string(firstVocabularyTagID) + ")";
const std::string folderListMarksWithJunk =
    "WITH listMarks AS MATERIALIZED (SELECT presetID, tagID, presetID IN (SELECT presetID FROM main.tagMap WHERE "
    "tagID < " +
    std::to_string(firstVocabularyTagID) + " AND tagID = 0) AS junk FROM main.tagMap WHERE tagID < " +
    std::to_string(firstVocabularyTagID) + ")";
const std::string folderListJunkExclusion = "m.junk IS NOT 1";

std::string folderListStart(std::string const& selection, bool includeJunk) {
    return (includeJunk ? folderListMarks : folderListMarksWithJunk) + " " + selection + "FROM main.presets p" +
           marksJoin("listMarks");
}

std::string folderListConditions(std::string const& extraCondition, bool includeJunk,
                                 std::optional<std::string> const& folder) {
    return inPathConditions(extraCondition, folder, includeJunk ? std::string() : folderListJunkExclusion);
}

}  // namespace

std::string escapeGlobPath(std::string const& text) {
    // One pass over the original characters: a second pass would escape the brackets of the first one's classes.
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (char c : text) {
        switch (c) {
            case '\'': escaped += "''"; break;
            case '[': escaped += "[[]"; break;
            case ']': escaped += "[]]"; break;
            case '*': escaped += "[*]"; break;
            case '?': escaped += "[?]"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string sqlPathFilter(std::string const& folder, std::string const& column) {
    if (!folder.empty() && folder.back() == '/') return column + " GLOB '/*'";
    return "(" + column + " GLOB '" + escapeGlobPath(folder) + "/*' OR " + column + " = '" + QV_Sqlite::doubledQuotes(folder) +
           "')";
}

std::string sqlSelectPresetsInPath(std::string const& extraCondition, bool includeJunk,
                                   std::optional<std::string> const& folder, bool sorted) {
    if (sorted)
        return folderListStart(selectedColumns, includeJunk) +
               folderListConditions(extraCondition, includeJunk, folder) + listEnd(sorted);
    // Even from a small table, a probe of the marks with every preset cost a large folder more than reading its
    // presets: the reader joins the few marks itself. The presets are read as the join read them.
    return "SELECT p.presetID, p.name, p.path, p.format, NULL AS " +
           std::string(includeJunk ? kMarksToJoin : kMarksToJoinWithoutJunk) + " FROM main.presets p" +
           inPathConditions(extraCondition, folder, {}) + ";";
}

std::string sqlCountPresetsInPath(std::string const& extraCondition, bool includeJunk,
                                  std::optional<std::string> const& folder) {
    return folderListStart("SELECT COUNT(*) ", includeJunk) + folderListConditions(extraCondition, includeJunk, folder) +
           ";";
}

std::string sqlSelectPresetsWithTag(std::int64_t tagID, bool includeJunk, std::optional<std::string> const& folder,
                                    bool sorted) {
    std::string sql = selectedColumns + "FROM main.presets p" + marksJoin("main.tagMap") + " AND m.tagID < " +
                      std::to_string(firstVocabularyTagID) + " WHERE ";
    if (folder) sql += folderCondition(folder) + " AND ";
    sql += tagMembership + std::to_string(tagID) + ")";
    if (!includeJunk) sql += " AND " + junkExclusion;
    return sql + listEnd(sorted);
}

std::string sqlCountPresetsWithTag(std::int64_t tagID, bool includeJunk, std::optional<std::string> const& folder) {
    std::string sql = "SELECT COUNT(p.presetID) FROM main.presets p WHERE ";
    if (folder) sql += folderCondition(folder) + " AND ";
    sql += tagMembership + std::to_string(tagID);
    return sql + (includeJunk ? ");" : ") AND " + junkExclusion + ";");
}

std::string sqlSelectDoubleNames(std::optional<std::string> const& folder) {
    std::string sql = selectedColumns + "FROM presets p" + marksJoin("tagMap") + " AND m.tagID < " +
                      std::to_string(firstVocabularyTagID) + " WHERE ";
    if (folder) sql += folderCondition(folder) + " AND ";
    return sql + "p.name IN (SELECT name FROM presets GROUP BY name HAVING COUNT(name) > 1) ORDER BY p.name COLLATE NOCASE";
}

std::string sqlCountDoubleNames(std::optional<std::string> const& folder) {
    std::string sql = "SELECT COUNT(p.presetID) FROM presets p WHERE p.name IN (SELECT p.name FROM presets p ";
    if (folder) sql += "WHERE " + folderCondition(folder) + " ";
    return sql + "GROUP BY p.name HAVING COUNT(*) > 1);";
}

std::string sqlCountPresets() { return "SELECT COUNT(*) FROM main.presets;"; }

std::string sqlMaxPresetID() { return "SELECT MAX(main.presets.presetID) FROM main.presets;"; }

std::string sqlPresetIDExists(std::int64_t presetID) {
    return "SELECT COUNT(*) FROM main.presets WHERE main.presets.presetID = " + std::to_string(presetID) + ";";
}

std::string sqlSelectAllPresets() { return "SELECT p.presetID, p.name, p.path, p.format FROM main.presets p;"; }

std::string sqlSelectRandomPresetIDs(int count) {
    return "SELECT p.presetID, NULL, NULL, NULL FROM main.presets p ORDER BY RANDOM() LIMIT " + std::to_string(count) +
           ";";
}

}  // namespace QV_Presets
