#pragma once
// One search of the preset library: the text typed into the browser's search field, split into words and "#" tag
// parts, with the included and excluded tags and the groups that count as wholly included. It turns itself into the
// count and list statements of the preset database and back into the text shown in the search field.
//
// Words reach the statements only as LIKE patterns between single quotes, escaped here; the user's NOT, AND, OR
// and parentheses pass through as operators, so a malformed expression makes a statement that SQLite refuses.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QV_Tags {
class Description;
}

namespace QV_Presets {

class SearchItem {
public:
    enum ColumnKind { All = 1, Name = 2, Author = 3, Bank = 4, Desc = 5, Use = 6 };

    int64_t ID = 0;
    int64_t created = 0;  // seconds since the epoch
    std::string name;
    std::string searchString;  // the word part of userInput
    std::string searchPath;    // a fragment the preset's folder path must contain; only ever read from the tables
    std::vector<int64_t> tagsIncluded;
    std::vector<int64_t> tagsExcluded;
    std::vector<int64_t> allInGroup;  // group ids
    std::string userInput;

    bool isEmptySearch() const;
    // The search fields alone: ID, created, name and userInput do not count.
    bool equalSearch(const SearchItem& other) const;

    void setFromUserInput(const std::string& input, const std::vector<int64_t>& includedIDs,
                          const std::vector<int64_t>& groupIDs, const QV_Tags::Description& description);
    void parseUserInput(const QV_Tags::Description& description);
    // (word part, tag parts): "#" starts a tag part at the start or after a blank, a control or non-ASCII byte or
    // another part-starting "#"; inside double quotes it is text.
    static std::pair<std::string, std::vector<std::string>> splitUserInput(const std::string& input);
    static void dispatchKey(const std::vector<std::string>& pieces, SearchItem& item,
                            const QV_Tags::Description& description);
    static void handleTagKey(const std::vector<std::string>& pieces, SearchItem& item,
                             const QV_Tags::Description& description);
    void includeTag(int64_t tagID, const QV_Tags::Description& description);

    // Words, quoted stretches, parentheses and "key:" / "key=" tokens of searchString; none when the parentheses
    // don't balance or a key is followed by "(" or another key.
    std::vector<std::string> tokenize() const;
    static std::string sqlWordCondition(const std::vector<std::string>& tokens);
    static std::string sqlContainsTerm(int kind, const std::string& value);
    static std::string sqlPatternTerm(int kind, const std::string& value);
    static std::string escapeLike(const std::string& text);
    // The condition for the pattern in its composed and, where that differs, its decomposed form.
    static std::string sqlLikeCondition(int kind, const std::string& pattern);
    static void sqlTagFilter(std::string& sql, const SearchItem& item, const QV_Tags::Description& description,
                             int64_t rootTagID, bool hasRootTag, bool& joined);
    static std::string joinIDs(const std::vector<int64_t>& ids);

    static std::string sqlCountPresets(const SearchItem& item, const QV_Tags::Description& description,
                                       int64_t rootTagID, bool hasRootTag,
                                       const std::optional<std::string>& folderPath, bool showJunk);
    // Rows presetID, name, path, format, tagID (a mark below 10000, or NULL).
    static std::string sqlSelectPresets(const SearchItem& item, const QV_Tags::Description& description,
                                        int64_t rootTagID, bool hasRootTag,
                                        const std::optional<std::string>& folderPath, bool showJunk);

    // Mode 1 adds the tag parts ("#Group:*", "#tag path").
    static std::string toSearchString(const SearchItem& item, const QV_Tags::Description& description, int mode);
    std::string displaySearchString() const;
};

}  // namespace QV_Presets
