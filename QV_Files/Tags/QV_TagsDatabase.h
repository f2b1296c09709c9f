#pragma once
// The tags database: a small SQLite file holding the tag vocabulary of a preset world and the tables that map
// its tags to NKS types and modes. It is built from the product's tag-definition text and NKS mapping text, only
// when it is missing, not whole or older than the definition text, and never updated in place: each build makes a
// new file beside it and renames it into place whole (QV_TagsDatabaseFile.h).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QV_Files/Tags/QV_MetaBlockParser.h"
#include "QV_Files/Sqlite/QV_Sqlite.h"
#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"

namespace QV_Tags {

class Description;

// 2: nothing done; 0: created without a definition text (favourites only); 1: built from the definition text.
// One start builds at a time; another waits for it and keeps what it built. A file that is there but not whole
// is built again, said once in the log. A file that another instance has open (QV_TagsDatabaseFile.h) is never
// replaced: one older than the definition text is kept as it is, said once; one not whole is left for a start
// that finds it unused. Every wait for another process is bounded (`bound`); what cannot be had within it throws
// QV_LockBusy, the file left as it was: a file locked past the bound is in use, not damaged. Exceptions of the
// definition text, the inserts, the look-ups and the file system (a full disk among them) reach the caller; the
// file in place is then the one there before, or none.
int createTagsDatabase(const std::string& tagsDatabasePath, const std::string& definitionPath,
                       const std::string& nksMappingPath, std::chrono::milliseconds bound = QV_LockWait::bound());

// The product a definition file names: its stem without the last eight characters ("MySynth_Presets" gives
// "MySynth"); a shorter stem is taken whole.
std::string productFromDefinitionPath(const std::string& definitionPath);

// Drops and creates every table and writes the one tagGlobals row. A failure is reported on stderr only.
void createTagTables(QV_Sqlite::Database& database, const std::string& product);
// Makes sure the group "Favourites" and its tags "Junk", "Favourite 1" ... exist: count limited to 2 to 98.
void addFavouriteTags(QV_Sqlite::Database& database, int count);
// A row whose id is taken is not stored; that is logged, nothing is thrown.
void insertTagGroup(QV_Sqlite::Database& database, int64_t groupID, std::string_view name, int mode,
                    std::optional<int64_t> parentID, std::optional<std::string_view> alternativeName);
void insertTag(QV_Sqlite::Database& database, int64_t tagID, std::string_view name, int64_t groupID,
               std::optional<std::string_view> alternativeName);
// (id, found). Without a row the vocabulary, when given, is asked for a group of that alternative name.
std::pair<int64_t, bool> findTagGroupID(QV_Sqlite::Database& database, const Description* vocabulary,
                                        std::string_view name, int64_t parentID, bool hasParent);
std::pair<int64_t, bool> findTagID(QV_Sqlite::Database& database, std::string_view name, int64_t groupID);

// The predefined searches are written into a freshly built tags database by the search lists; until they are
// installed here nothing is written.
using PredefinedSearchesBuilder = void (*)(QV_Sqlite::Database& tagsDatabase, const std::string& path);
void setPredefinedSearchesBuilder(PredefinedSearchesBuilder builder);

// Turns the events of the tag-definition text into groups and tags: group ids in text order from 0, the tags
// of group g from g * 10000.
class DatabaseCreationDelegate : public QV_Parser::Delegate {
public:
    explicit DatabaseCreationDelegate(QV_Sqlite::Database* database) : database(database) {}

    void handleFavourites(int count) override;
    void beginKey(std::string_view name) override;
    void beginCategory(std::string_view key, std::string_view name,
                       std::optional<std::string_view> alternativeName) override;
    void addValue(std::string_view key, std::string_view subCategory, std::string_view value,
                  std::optional<std::string_view> alternativeName, int encoding) override;
    bool finish() override { return true; }
    bool categoryPerValue() override { return false; }
    bool requiresMetaHeader() override { return false; }
    void setDisplaysGroups(bool displays) override;
    int getFavouriteCount() override { return favouritesCount.value_or(0); }

private:
    QV_Sqlite::Database* database;
    bool allowDuplicates = false;
    std::optional<int32_t> favouritesCount;
    std::optional<int64_t> currentGroupID;
    int64_t currentSubGroupID = 0;
    bool inSubGroup = false;
    int64_t nextGroupID = 0;
    int64_t nextTagID = 0;
    std::optional<bool> displaysGroupsSetting;
};

// The NKS mapping text: which NKS type or mode each tag stands for, checked against the NKS vocabulary of the
// kind and version the text names. Errors in single lines are logged with their line number and counted.
void readNKSMapping(const std::string& path, QV_Sqlite::Database& database);
void setNKSKind(int kind, QV_Sqlite::Database& database);
void setNKSVersion(int version, QV_Sqlite::Database& database);

// The row writers of the map keywords: 1 when the line counts as an error, else 0. fields[0] is the keyword;
// every argument is written between quote characters.
int createTypeMap(int line, const std::vector<std::string>& fields, QV_Sqlite::Database& database, int mapType,
                  bool isFX, int version);
int createFeatureOrApplicationMap(int line, const std::vector<std::string>& fields, QV_Sqlite::Database& database,
                                  bool isFX, int version);
int createCharacterMap(int line, const std::vector<std::string>& fields, QV_Sqlite::Database& database, bool isFX,
                       int version);
int createCategoryModeMap(int line, const std::vector<std::string>& fields, QV_Sqlite::Database& database,
                          bool isFX, int version);
int addPreDefinedType(int line, const std::vector<std::string>& fields, QV_Sqlite::Database& database, bool isFX,
                      int version);
int addPreDefinedMode(int line, const std::string& mode, QV_Sqlite::Database& database, bool isFX, int version);

}  // namespace QV_Tags
