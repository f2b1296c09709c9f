// The statements of a search item: its words as LIKE conditions over the text columns (in composed and decomposed
// Unicode form), its tags as sub-queries of the tag map, the junk and excluded tags, the folder and the path
// fragment, assembled in a fixed order.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "QV_Files/Searches/QV_SearchItem.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

namespace QV_Presets {

namespace {

// Compared with exact case, so "and" is an ordinary search word. A quoted "AND" keeps its quotes
// as a token and is no operator either.
const std::array<const char*, 5> kKeywords = {"NOT", "AND", "OR", "(", ")"};

bool isKeyword(const std::string& token) {
    for (const char* keyword : kKeywords)
        if (token == keyword) return true;
    return false;
}

const std::map<std::string, int>& columnKeys() {
    static const std::map<std::string, int> keys = {
        {"*", SearchItem::All},      {"any", SearchItem::All},    {"all", SearchItem::All},
        {"name", SearchItem::Name},  {"author", SearchItem::Author}, {"bank", SearchItem::Bank},
        {"desc", SearchItem::Desc},  {"description", SearchItem::Desc}, {"use", SearchItem::Use},
        {"usage", SearchItem::Use}};
    return keys;
}

// Upper and lower case are alike for keys. No result means the key names no column, and
// sqlWordCondition then searches for the key as text.
std::optional<int> columnKindOfKey(std::string key) {
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto found = columnKeys().find(key);
    if (found == columnKeys().end()) return std::nullopt;
    return found->second;
}

// A value in double quotes loses its first and last characters (a lone quote gives nothing).
std::string withoutQuotes(const std::string& value) {
    if (value.empty() || value.front() != '"') return value;
    // For "pad" in quotes, five characters long, this takes three characters from position 1. The
    // size test keeps size - 2 from wrapping around on a lone quote.
    return value.size() < 2 ? std::string() : value.substr(1, value.size() - 2);
}

// The column name comes from this fixed list and never from typed text. The escape character must
// match the backslash written by escapeLike. All has no entry, as sqlLikeCondition handles it
// before asking here.
const char* singleColumnTemplate(int kind) {
    switch (kind) {
        case SearchItem::Name: return "name LIKE '{}' ESCAPE '\\'";
        case SearchItem::Author: return "author LIKE '{}' ESCAPE '\\'";
        case SearchItem::Bank: return "bank LIKE '{}' ESCAPE '\\'";
        case SearchItem::Desc: return "desc LIKE '{}' ESCAPE '\\'";
        case SearchItem::Use: return "use LIKE '{}' ESCAPE '\\'";
        default: return nullptr;
    }
}

// The outer parentheses are needed because OR binds weaker than the AND or NOT that
// sqlWordCondition may put beside the term.
const char* twoFormTemplate(int kind) {
    switch (kind) {
        case SearchItem::Name: return "(name LIKE '{}' ESCAPE '\\' OR name LIKE '{}' ESCAPE '\\')";
        case SearchItem::Author: return "(author LIKE '{}' ESCAPE '\\' OR author LIKE '{}' ESCAPE '\\')";
        case SearchItem::Bank: return "(bank LIKE '{}' ESCAPE '\\' OR bank LIKE '{}' ESCAPE '\\')";
        case SearchItem::Desc: return "(desc LIKE '{}' ESCAPE '\\' OR desc LIKE '{}' ESCAPE '\\')";
        case SearchItem::Use: return "(use LIKE '{}' ESCAPE '\\' OR use LIKE '{}' ESCAPE '\\')";
        default: return nullptr;
    }
}

// Called before each condition: the first one only sets the flag, later ones get " AND". The
// condition itself must bring its leading blank.
void appendJoin(std::string& sql, bool& joined) {
    if (joined) sql += " AND";
    joined = true;
}

enum class StatementKind { Count, Select };

// Assembles both statements from the same conditions, joined by AND. Each helper that adds one
// must keep joined up to date, because it decides between " AND", nothing, and the final " 1".
std::string buildStatement(StatementKind kind, const SearchItem& item, const QV_Tags::Description& description,
                           int64_t rootTagID, bool hasRootTag, const std::optional<std::string>& folderPath,
                           bool showJunk) {
    const bool count = kind == StatementKind::Count;
    // The limit on m.tagID stands in the join and not after WHERE. There it would throw out
    // presets without a mark, which the LEFT JOIN keeps with a NULL tagID.
    std::string sql = count ? "SELECT COUNT(p.presetID) FROM main.presets p WHERE"
                            : "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT JOIN "
                              "main.tagMap m ON m.presetID = p.presetID AND m.tagID < 10000 WHERE";
    bool joined = false;
    if (folderPath) {
        sql += ' ';
        sql += sqlPathFilter(*folderPath, "path");
        joined = true;
    }
    SearchItem::sqlTagFilter(sql, item, description, rootTagID, hasRootTag, joined);
    // Tag 0 marks junk. With junk hidden and tags 7 and 9 excluded the list is (0,7,9); with junk
    // shown it is (7,9); with junk hidden and nothing excluded the test is tagID=0.
    if (!item.tagsExcluded.empty() || !showJunk) {
        appendJoin(sql, joined);
        sql += count ? " p.presetID NOT IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE "
                     : " p.presetID NOT IN (SELECT tm.presetID FROM main.tagMap tm WHERE ";
        if (item.tagsExcluded.empty())
            sql += "tm.tagID=0";
        else
            sql += "tm.tagID IN (" + std::string(showJunk ? "" : "0,") + SearchItem::joinIDs(item.tagsExcluded) + ")";
        sql += count ? ")" : " GROUP BY tm.presetID)";
    }
    if (!item.searchString.empty()) {
        // When tokenize gives nothing, the word condition is left out altogether, so such a text
        // does not narrow the result.
        if (const std::vector<std::string> tokens = item.tokenize(); !tokens.empty()) {
            appendJoin(sql, joined);
            // The sub-query keeps the operators of the words together: in bass OR pad, the OR is
            // settled inside it and does not compete with the AND joining the folder and tag
            // conditions.
            sql += " p.presetID IN (SELECT presetID FROM main.presets WHERE " + SearchItem::sqlWordCondition(tokens) +
                   " )";
        }
    }
    if (!item.searchPath.empty()) {
        // The fragment comes from a stored table that another program may have written: a literal, never SQL.
        appendJoin(sql, joined);
        sql += " p.path LIKE '%" + SearchItem::escapeLike(item.searchPath) + "%' ESCAPE '\\'";
    }
    // "WHERE" needs a condition even when the search asks for nothing.
    if (!joined) sql += " 1";
    sql += count ? ";" : " ORDER BY p.name COLLATE NOCASE;";
    return sql;
}

}  // namespace

// Reads the words character by character. name:pad "warm lead" NOT (bass) becomes the tokens name:
// then pad, then "warm lead" with its quotes, then NOT, an opening parenthesis, bass and a closing
// one.
std::vector<std::string> SearchItem::tokenize() const {
    std::vector<std::string> tokens;
    std::string token;
    bool quoted = false;
    // True while token holds text not yet pushed.
    bool wordInProgress = false;
    // True while the last pushed token is a key still waiting for its value; that is what allows
    // pop_back to remove exactly this key.
    bool keyPending = false;
    int depth = 0;
    const auto pushWord = [&] {
        tokens.push_back(token);
        token.clear();
        wordInProgress = false;
    };
    for (char c : searchString) {
        if (quoted) {
            // Blanks, colons and parentheses inside quotes are plain text. The quotes stay in the
            // token so that withoutQuotes can recognise it later.
            token += c;
            if (c == '"') {
                pushWord();
                quoted = false;
            }
            continue;
        }
        switch (c) {
            case ' ':
                if (wordInProgress) {
                    pushWord();
                } else if (keyPending) {
                    // A key followed by a blank limits nothing.
                    tokens.pop_back();
                    keyPending = false;
                }
                break;
            case '"':
                // A quote ends the word before it: ab"cd" gives two tokens.
                if (wordInProgress) pushWord();
                quoted = true;
                keyPending = false;
                token.assign(1, '"');
                // Set at the opening quote already, so that a stretch never closed is still pushed
                // after the loop.
                wordInProgress = true;
                break;
            case '(':
            case ')':
                if (wordInProgress) {
                    pushWord();
                } else if (keyPending) {
                    return {};
                }
                tokens.emplace_back(1, c);
                depth += c == '(' ? 1 : -1;
                break;
            case ':':
            case '=':
                // A second key sign directly after a key, as in name::pad, gives up the whole word
                // search.
                if (keyPending) return {};
                // The sign stays at the end of the key token, where sqlWordCondition reads whether
                // a contained text (":") or a pattern ("=") is meant.
                token += c;
                pushWord();
                keyPending = true;
                break;
            default:
                token += c;
                wordInProgress = true;
                keyPending = false;
                break;
        }
    }
    if (wordInProgress) pushWord();
    // A key at the very end has no value and is dropped: pad name: leaves only pad.
    if (keyPending) tokens.pop_back();
    if (depth != 0) tokens.clear();
    return tokens;
}

// Turns the tokens into one condition, putting AND between neighbouring terms because SQL has no
// implied operator. The tokens warm and pad become two LIKE conditions joined by AND.
std::string SearchItem::sqlWordCondition(const std::vector<std::string>& tokens) {
    std::string condition;
    bool afterTerm = false;
    bool afterClose = false;
    for (size_t at = 0; at < tokens.size(); ++at) {
        const std::string& token = tokens[at];
        if (isKeyword(token)) {
            // NOT after a term needs an AND in front: pad NOT bass becomes pad AND NOT bass. After
            // AND, OR or an opening parenthesis it stands alone.
            if (token == "NOT" && (afterTerm || afterClose)) condition += " AND ";
            condition += " " + token + " ";
            afterTerm = false;
            afterClose = token == ")";
            continue;
        }
        if (afterTerm) condition += " AND ";
        const char last = token.back();
        // The size test protects the step to the next token. A quoted stretch never closed may end
        // in a colon, but as the last token it is searched as text.
        if ((last == ':' || last == '=') && at + 1 < tokens.size()) {
            // Taking the value here skips the keyword test, so in name:AND the word AND is
            // searched for in the name column.
            const std::string& value = tokens[++at];
            const bool pattern = last == '=';
            // A key without a column is put back before its value: foo:bar looks for the text
            // "foo:bar" in all columns.
            if (std::optional<int> kind = columnKindOfKey(token.substr(0, token.size() - 1)))
                condition += pattern ? sqlPatternTerm(*kind, value) : sqlContainsTerm(*kind, value);
            else
                condition += pattern ? sqlPatternTerm(All, token + value) : sqlContainsTerm(All, token + value);
        } else {
            condition += sqlContainsTerm(All, token);
        }
        afterTerm = true;
        afterClose = false;
    }
    return condition;
}

// Matches the value anywhere in the column. The outer percent signs are added after escaping, so
// they stay wildcards: 50% becomes %50\%%.
std::string SearchItem::sqlContainsTerm(int kind, const std::string& value) {
    std::string pattern(1, '%');
    pattern += escapeLike(withoutQuotes(value));
    pattern += '%';
    return sqlLikeCondition(kind, pattern);
}

// Has to match the whole column, as no percent signs are put around it: pad* finds texts starting
// with pad. "?" stands for one character.
std::string SearchItem::sqlPatternTerm(int kind, const std::string& value) {
    std::string pattern = escapeLike(withoutQuotes(value));
    // Must follow the escaping. Done the other way round, the new % and _ would be escaped and
    // lose their meaning; this way pad_? becomes pad\__ with only the last underscore a wildcard.
    for (char& c : pattern) {
        if (c == '*') c = '%';
        else if (c == '?') c = '_';
    }
    return sqlLikeCondition(kind, pattern);
}

// The result fits only between single quotes in a LIKE with backslash as its ESCAPE character:
// it's_1 becomes it\''s\_1. "*" and "?" are left for sqlPatternTerm.
std::string SearchItem::escapeLike(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\'') {
            // The doubled quote keeps the literal closed; the backslash makes it an ordinary character for LIKE.
            escaped += "\\''";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string SearchItem::sqlLikeCondition(int kind, const std::string& pattern) {
    // An accented letter can be stored as one code point or as a letter with a combining accent,
    // and LIKE does not treat the two as equal. Both forms are asked for, unless they are the
    // same, as with plain ASCII.
    const std::string nfc = QV_STD::composeUTF8(pattern.c_str());
    const std::string nfd = QV_STD::decomposeUTF8(pattern.c_str());
    if (nfc == nfd) {
        if (kind == All)
            return fmt::format(
                "(name LIKE '{term}' ESCAPE '\\' OR author LIKE '{term}' ESCAPE '\\' OR desc LIKE '{term}' ESCAPE '\\' "
                "OR use LIKE '{term}' ESCAPE '\\' OR bank LIKE '{term}' ESCAPE '\\')",
                fmt::arg("term", pattern));
        // The pattern goes in as a format argument, so braces typed by the user are copied and not
        // read as placeholders. A kind without a template gives an empty condition.
        const char* single = singleColumnTemplate(kind);
        return single ? fmt::format(fmt::runtime(single), pattern) : std::string();
    }
    if (kind == All)
        return fmt::format(
            "(name LIKE '{nfc}' ESCAPE '\\' OR name LIKE '{nfd}' ESCAPE '\\' OR author LIKE '{nfc}' ESCAPE '\\' OR "
            "author LIKE '{nfd}'  ESCAPE '\\' OR desc LIKE '{nfc}' ESCAPE '\\' OR desc LIKE '{nfd}' ESCAPE '\\' OR use "
            "LIKE '{nfc}' ESCAPE '\\' OR use LIKE '{nfd}' ESCAPE '\\' OR bank LIKE '{nfc}' ESCAPE '\\' OR bank LIKE "
            "'{nfd}' ESCAPE '\\')",
            fmt::arg("nfc", nfc), fmt::arg("nfd", nfd));
    const char* twoForms = twoFormTemplate(kind);
    return twoForms ? fmt::format(fmt::runtime(twoForms), nfc, nfd) : std::string();
}

// An empty list gives an empty text; the callers here test for that first.
std::string SearchItem::joinIDs(const std::vector<int64_t>& ids) {
    std::string joined;
    for (int64_t id : ids) {
        if (!joined.empty()) joined += ',';
        joined += std::to_string(id);
    }
    return joined;
}

// Sorts the wanted tags into three lists: favourites, of which one is enough; other choices, of
// which one is enough; and tags that must all be present. Each non-empty list adds one condition,
// so a preset has to satisfy all of them.
void SearchItem::sqlTagFilter(std::string& sql, const SearchItem& item, const QV_Tags::Description& description,
                              int64_t rootTagID, bool hasRootTag, bool& joined) {
    if (!hasRootTag && item.tagsIncluded.empty() && item.allInGroup.empty()) return;
    const QV_Tags::Group* favourites = description.findGroup("Favourites", std::strcmp);
    const QV_Tags::Group* features = description.findGroup("Features", std::strcmp);
    // Without a Features group the border is 0, so tags that a group holds, other than favourites,
    // count as required.
    const int64_t firstFeature = features ? features->firstTagID : 0;
    std::vector<int64_t> favouriteIDs;
    std::vector<int64_t> anyOf;
    std::vector<int64_t> allOf;
    for (int64_t id : item.tagsIncluded) {
        // Any id up to the last favourite goes here, which relies on the favourites having the
        // lowest ids.
        if (favourites && id <= favourites->lastTagID)
            favouriteIDs.push_back(id);
        else if (id < firstFeature || !description.findGroupForTag(id))
            anyOf.push_back(id);  // a tag no group holds is one choice among others, never a requirement
        else
            allOf.push_back(id);
    }
    for (int64_t groupID : item.allInGroup) {
        const QV_Tags::Group* group = description.findGroupByID(groupID);
        if (!group) continue;
        // The whole range is listed id by id; ids in it that no preset carries do no harm in an IN
        // list.
        for (int64_t id = group->firstTagID; id <= group->lastTagID; ++id) anyOf.push_back(id);
    }
    // The root tag is required like the others, but must not be added twice, since the size of
    // allOf is the row count demanded below.
    if (hasRootTag && std::find(allOf.begin(), allOf.end(), rootTagID) == allOf.end()) allOf.push_back(rootTagID);
    // Kept as two conditions: merged into one list, a preset with a favourite mark but none of the
    // other chosen tags would pass.
    for (const std::vector<int64_t>* ids : {&favouriteIDs, &anyOf}) {
        if (ids->empty()) continue;
        appendJoin(sql, joined);
        sql += " p.presetID IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE tm.tagID IN (" + joinIDs(*ids) +
               "))";
    }
    if (!allOf.empty()) {
        appendJoin(sql, joined);
        // For two required tags, the preset must have two matching rows. This counts on a preset
        // carrying a tag only once in tagMap and on allOf holding no id twice.
        sql += " p.presetID IN (SELECT tm.presetID FROM main.tagMap tm WHERE tm.tagID IN (" + joinIDs(allOf) +
               ") GROUP BY tm.presetID HAVING COUNT(tm.presetID)=" + std::to_string(allOf.size()) + ")";
    }
}

std::string SearchItem::sqlCountPresets(const SearchItem& item, const QV_Tags::Description& description,
                                        int64_t rootTagID, bool hasRootTag,
                                        const std::optional<std::string>& folderPath, bool showJunk) {
    // Count and list share one builder, so a change to a filter there reaches both statements.
    return buildStatement(StatementKind::Count, item, description, rootTagID, hasRootTag, folderPath, showJunk);
}

std::string SearchItem::sqlSelectPresets(const SearchItem& item, const QV_Tags::Description& description,
                                         int64_t rootTagID, bool hasRootTag,
                                         const std::optional<std::string>& folderPath, bool showJunk) {
    return buildStatement(StatementKind::Select, item, description, rootTagID, hasRootTag, folderPath, showJunk);
}

}  // namespace QV_Presets
