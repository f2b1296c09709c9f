#pragma once
// The tag and tag-group look-ups of the meta blocks of one scan. Each distinct name is asked of the database once,
// through statements compiled on first use and kept, so that many presets with the same few tags do not compile
// and run statements per tag. One lookup belongs to the one thread that scans; the tags database and the
// vocabulary stay as they are while it lives.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "QV_Files/Sqlite/QV_Sqlite.h"
#include "QV_Files/Tags/QV_TagDescription.h"

namespace QV_Presets {

class ScanTagLookup {
public:
    ScanTagLookup(QV_Sqlite::Database& connection, const QV_Tags::Description& vocabulary);
    ~ScanTagLookup();
    ScanTagLookup(const ScanTagLookup&) = delete;
    ScanTagLookup& operator=(const ScanTagLookup&) = delete;

    // As QV_Tags::findTagGroupID with the vocabulary: a failing look-up is logged, answers not found and is asked
    // again the next time.
    std::pair<int64_t, bool> findGroupID(std::string_view name, int64_t parentID, bool hasParent);
    // The tag of the group by its name (QV_Tags::findTagID), else by one of its alternative names in the vocabulary.
    // A failing look-up throws and is not kept.
    std::pair<int64_t, bool> findTagID(std::string_view name, int64_t groupID);

private:
    using Answers = std::unordered_map<std::string, std::pair<int64_t, bool>>;
    // The key of a name under an id, built in one reused buffer.
    const std::string& keyOf(std::string_view name, int64_t id, char kind);
    sqlite3_stmt* statement(std::unique_ptr<QV_Sqlite::Statement>& kept, const char* sql);

    QV_Sqlite::Database& connection;
    const QV_Tags::Description& vocabulary;
    std::unique_ptr<QV_Sqlite::Statement> topGroup, subGroup, tag;
    Answers groups, tags;
    std::string key;
};

}  // namespace QV_Presets
