// A search item's fields from the user's input: the word part, the "#" tag parts and the tags they include, and
// the text shown in the search field.
#include "QV_Files/Searches/QV_SearchItem.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <regex>

#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_Files/Sqlite/QV_TextSplitting.h"

namespace QV_Presets {

namespace {

using KeyHandler = void (*)(const std::vector<std::string>&, SearchItem&, const QV_Tags::Description&);

// The keys must be lower case, because dispatchKey lowers the typed key before looking it up. The
// map is built on first use.
const std::map<std::string, KeyHandler>& keyHandlers() {
    static const std::map<std::string, KeyHandler> handlers = {{"tag", &SearchItem::handleTagKey}};
    return handlers;
}

std::string trimmed(const std::string& text) {
    // Takes an unsigned char so that bytes of multi-byte characters do not turn negative; only the
    // space and the control characters from tab to carriage return count as blank.
    const auto isBlank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string lowerCased(std::string text) {
    // std::tolower is undefined for negative values other than EOF, hence the cast for bytes above
    // 0x7F.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Removes only duplicates standing side by side: 5,5,7,5 becomes 5,7,5.
void collapseEqualNeighbours(std::vector<int64_t>& ids) { ids.erase(std::unique(ids.begin(), ids.end()), ids.end()); }

void removeID(std::vector<int64_t>& ids, int64_t id) { ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end()); }

void removeRange(std::vector<int64_t>& ids, int64_t first, int64_t last) {
    ids.erase(std::remove_if(ids.begin(), ids.end(), [=](int64_t id) { return id >= first && id <= last; }), ids.end());
}

bool contains(const std::vector<int64_t>& ids, int64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Tag names of 12000 and up lie beyond the first category groups; among several matches such a tag wins.
constexpr int64_t kPreferredTagID = 12000;

}  // namespace

// Looks at the parsed fields and not at userInput, so an input of just "#" still counts as an
// empty search.
bool SearchItem::isEmptySearch() const {
    return searchString.empty() && searchPath.empty() && tagsIncluded.empty() && tagsExcluded.empty() &&
           allInGroup.empty();
}

bool SearchItem::equalSearch(const SearchItem& other) const {
    // The id lists are compared in order; the same tags chosen in another order make a different
    // search.
    return searchString == other.searchString && searchPath == other.searchPath &&
           tagsIncluded == other.tagsIncluded && tagsExcluded == other.tagsExcluded && allInGroup == other.allInGroup;
}

// Replaces all search fields. The ids passed in are stored before the text is parsed, because
// includeTag and handleTagKey edit those lists, for instance by dropping a tag's partner or a
// group that was narrowed.
void SearchItem::setFromUserInput(const std::string& input, const std::vector<int64_t>& includedIDs,
                                  const std::vector<int64_t>& groupIDs, const QV_Tags::Description& description) {
    userInput = input;
    tagsIncluded = includedIDs;
    collapseEqualNeighbours(tagsIncluded);
    searchPath.clear();
    tagsExcluded.clear();
    allInGroup = groupIDs;
    collapseEqualNeighbours(allInGroup);
    if (userInput.empty())
        searchString.clear();
    else
        parseUserInput(description);
}

// Replaces the words but only adds to the tag lists, so they must be reset first if an item is
// parsed again.
void SearchItem::parseUserInput(const QV_Tags::Description& description) {
    static const std::regex equals("[=]");
    auto [words, tagParts] = splitUserInput(userInput);
    searchString = std::move(words);
    try {
        for (const std::string& part : tagParts) {
            const std::vector<std::string> pieces = splitAndTrim(part, equals);
            // An empty list must not reach dispatchKey, which reads the first piece. Three pieces
            // pass here, but handleTagKey ignores them.
            if (pieces.empty() || pieces.size() > 3) continue;
            dispatchKey(pieces, *this, description);
        }
    } catch (const std::exception&) {
        // The parts applied so far stay; the rest of the input is not looked at.
    }
}

// Walks the input once, collecting text until a "#" opens the next part: warm pad #Bass #tag=Lead
// gives the words "warm pad" and the parts "Bass" and "tag=Lead".
std::pair<std::string, std::vector<std::string>> SearchItem::splitUserInput(const std::string& input) {
    std::string words;
    std::vector<std::string> parts;
    std::string current;
    bool inPart = false;
    bool quoted = false;
    bool afterStartingMark = false;
    // Closes the stretch collected so far. The first call stores the words, later ones store
    // parts; that is why the loop calls it before setting inPart. Blank parts are dropped.
    const auto finish = [&] {
        if (!inPart) {
            words = trimmed(current);
        } else if (std::string part = trimmed(current); !part.empty()) {
            parts.push_back(std::move(part));
        }
        current.clear();
    };
    for (size_t at = 0; at < input.size(); ++at) {
        const char c = input[at];
        if (c == '#' && !quoted) {
            const unsigned char before = at == 0 ? 0 : static_cast<unsigned char>(input[at - 1]);
            // In "C#" the mark follows a letter and stays text. In "##Bass" the second mark counts
            // because of afterStartingMark; it closes an empty part and "Bass" remains.
            if (at == 0 || before <= ' ' || before >= 0x7F || afterStartingMark) {
                finish();
                inPart = true;
                afterStartingMark = true;
                continue;
            }
        }
        // The quote is also kept in the text, where tokenize needs it later. Without a closing
        // quote, every later "#" is plain text.
        if (c == '"') quoted = !quoted;
        afterStartingMark = false;
        current += c;
    }
    finish();
    return {words, parts};
}

void SearchItem::dispatchKey(const std::vector<std::string>& pieces, SearchItem& item,
                             const QV_Tags::Description& description) {
    // An unknown key falls back to the tag handler, so "Bass", "tag=Bass" and "foo=Bass" all look
    // for the tag Bass.
    const auto handler = keyHandlers().find(lowerCased(pieces.front()));
    (handler != keyHandlers().end() ? handler->second : &SearchItem::handleTagKey)(pieces, item, description);
}

// Tries the name as a tag first, and only then as a whole group written like "Type:*".
void SearchItem::handleTagKey(const std::vector<std::string>& pieces, SearchItem& item,
                              const QV_Tags::Description& description) {
    static const std::regex colon("[:]");
    if (pieces.size() != 1 && pieces.size() != 2) return;
    const std::string& tagName = pieces.back();
    const std::vector<int64_t> ids = description.findTagsByName(tagName, ::strcasecmp);
    // A single match is taken. Among several, the last decides: ids 300 and 12005 include 12005,
    // while 300 and 410 are ambiguous and fall through to the group form.
    if (ids.size() == 1 || (ids.size() > 1 && ids.back() >= kPreferredTagID)) {
        item.includeTag(ids.back(), description);
        return;
    }
    const std::vector<std::string> path = splitAndTrim(tagName, colon);
    if (path.size() != 2) return;
    const bool wholeGroup = ::strcasecmp(path[1].c_str(), "any") == 0 || ::strcasecmp(path[1].c_str(), "all") == 0 ||
                            (!path[1].empty() && path[1].front() == '*');
    if (!wholeGroup) return;
    const QV_Tags::Group* group = description.findGroup(path[0], ::strcasecmp);
    if (!group) return;
    // The group now covers each of its tags, so single inclusions and exclusions from its range
    // are removed.
    item.allInGroup.push_back(group->id);
    removeRange(item.tagsIncluded, group->firstTagID, group->lastTagID);
    removeRange(item.tagsExcluded, group->firstTagID, group->lastTagID);
}

// Adds a tag and clears away what contradicts it. A tag already included or excluded is left where
// it is, so an exclusion is not overturned here.
void SearchItem::includeTag(int64_t tagID, const QV_Tags::Description& description) {
    if (contains(tagsIncluded, tagID) || contains(tagsExcluded, tagID)) return;
    // A tag no group holds is simply included.
    if (const QV_Tags::Group* group = description.findGroupForTag(tagID)) {
        // In a group of this mode tags come in pairs, and choosing one drops its partner from
        // whichever list holds it.
        if (group->mode == 1) {
            const int64_t partner = description.getPartnerTag(*group, tagID);
            if (contains(tagsIncluded, partner))
                removeID(tagsIncluded, partner);
            else
                removeID(tagsExcluded, partner);
        } else if (description.isSubGroup(*group)) {
            // A sub-group's first tag stands for the whole sub-group and excludes its other tags, and they it.
            if (tagID == group->firstTagID) {
                removeRange(tagsIncluded, group->firstTagID, group->lastTagID);
                removeRange(tagsExcluded, group->firstTagID, group->lastTagID);
            } else {
                removeID(tagsIncluded, group->firstTagID);
                removeID(tagsExcluded, group->firstTagID);
            }
        }
        // Choosing a single tag narrows the group. If the group stayed in allInGroup, sqlTagFilter
        // would go on accepting its whole id range.
        if (auto found = std::find(allInGroup.begin(), allInGroup.end(), group->id); found != allInGroup.end())
            allInGroup.erase(found);
    }
    tagsIncluded.push_back(tagID);
}

// Leaves out "*" unless it is quoted or in a word with "=", where sqlPatternTerm reads it as a
// wildcard: name:pad* is shown as name:pad, but name=pad* stays whole.
std::string SearchItem::displaySearchString() const {
    std::string shown;
    bool quoted = false;
    bool equalsInWord = false;
    for (char c : searchString) {
        if (c == '"') quoted = !quoted;
        if (!quoted && c == ' ') equalsInWord = false;
        if (!quoted && c == '=') equalsInWord = true;
        if (c == '*' && !quoted && !equalsInWord) continue;
        shown += c;
    }
    return shown;
}

// Builds the words, then "@" and the path, then groups and tags in mode 1, such as "pad #Type:*".
// The "@" part is for display: splitUserInput gives it no meaning.
std::string SearchItem::toSearchString(const SearchItem& item, const QV_Tags::Description& description, int mode) {
    std::string text = item.displaySearchString();
    const auto append = [&text](const char* mark, const std::string& part) {
        // The blank before the mark matters when the text is parsed again, since "#" straight
        // after a letter would not start a tag part.
        text += text.empty() ? mark : std::string(" ") + mark;
        text += part;
    };
    if (!item.searchPath.empty()) append("@", item.searchPath);
    if (mode != 1) return text;
    for (int64_t groupID : item.allInGroup)
        if (const QV_Tags::Group* group = description.findGroupByID(groupID)) append("#", group->name + ":*");
    for (int64_t tagID : item.tagsIncluded)
        append("#", description.getTagPath(tagID, QV_Tags::Description::NameMode::SubGroupPath));
    return text;
}

}  // namespace QV_Presets
