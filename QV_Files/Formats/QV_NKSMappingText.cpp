// Reading the NKS mapping text into the tags database.
#include <fmt/format.h>

#include <functional>
#include <regex>
#include <stdexcept>

#include "QV_Files/Formats/NKS_KnownValues.h"
#include "QV_Files/Tags/QV_SmallTextFile.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"
#include "QV_Files/Sqlite/QV_TextSplitting.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Tags {

namespace {

// Every argument is written between quote characters, which are dropped unexamined.
std::string unquoted(const std::string& argument) {
    return argument.size() < 2 ? std::string() : argument.substr(1, argument.size() - 2);
}

struct WriterMessages {
    const char* queryReturned;  // line, result
    const char* sqliteError;    // line, message
    bool sqliteErrorHasLine = true;
};

// Prepares the insert, binds the values in order and steps once; check runs after preparing, before binding
// (checkAfterBinding false) or after it, and logs its own message when it fails.
int writeRow(QV_Sqlite::Database& database, const char* sql, int line, const std::vector<std::string>& values,
             const WriterMessages& messages, const std::function<bool()>& check, bool checkAfterBinding,
             std::optional<int64_t> leadingInteger = std::nullopt) {
    try {
        QV_Sqlite::Statement statement(database, sql);
        sqlite3_stmt* handle = statement.handle();
        if (!checkAfterBinding && !check()) return 1;
        int index = 1;
        auto checked = [](int result) {
            if (result != SQLITE_OK) QV_Sqlite::throwError(result);
        };
        if (leadingInteger) checked(sqlite3_bind_int64(handle, index++, *leadingInteger));
        for (const std::string& value : values)
            checked(sqlite3_bind_text(handle, index++, value.c_str(), -1, SQLITE_TRANSIENT));
        if (checkAfterBinding && !check()) return 1;
        int result = sqlite3_step(handle);
        if (result != SQLITE_DONE) {
            QV_STD::printMessage(messages.queryReturned, line, result);
            return 1;
        }
        return 0;
    } catch (const std::runtime_error& e) {
        if (messages.sqliteErrorHasLine)
            QV_STD::printMessage(messages.sqliteError, line, e.what());
        else
            QV_STD::printMessage(messages.sqliteError, e.what());
        return 1;
    }
}

bool knownModeOrLog(const std::string& mode, bool isFX, int version, const char* format, int line,
                    const std::string& source1, const std::string* source2 = nullptr) {
    if (NKS_isKnownMode(mode, isFX, version)) return true;
    if (source2)
        QV_STD::printMessage(format, line, mode.c_str(), source1.c_str(), source2->c_str());
    else
        QV_STD::printMessage(format, line, mode.c_str(), source1.c_str());
    return false;
}

enum class Keyword { Synth, FX, Version10, Version15, Version20, Category, MonoCategory, PolyCategory, Feature,
                     Application, Character, CategoryMode, Type, Mode, Unknown };

struct KeywordEntry {
    const char* text;
    Keyword keyword;
    int arguments;  // what the "expects" message names; 0 for the kind and version lines
};

constexpr KeywordEntry kKeywords[] = {
    {"Synth", Keyword::Synth, 0},
    {"FX", Keyword::FX, 0},
    {"NKSVersion=1.0", Keyword::Version10, 0},
    {"NKSVersion=1.5", Keyword::Version15, 0},
    {"NKSVersion=2.0", Keyword::Version20, 0},
    {"Category", Keyword::Category, 4},
    {"MonoCategory", Keyword::MonoCategory, 4},
    {"PolyCategory", Keyword::PolyCategory, 4},
    {"Feature", Keyword::Feature, 2},
    {"Application", Keyword::Application, 2},
    {"Character", Keyword::Character, 2},
    {"CategoryMode", Keyword::CategoryMode, 3},
    {"Type", Keyword::Type, 2},
    {"Mode", Keyword::Mode, 1},
};

const KeywordEntry* findKeyword(const std::string& text) {
    for (const KeywordEntry& entry : kKeywords)
        if (text == entry.text) return &entry;
    return nullptr;
}

}  // namespace

void setNKSKind(int kind, QV_Sqlite::Database& database) {
    QV_Sqlite::execute(database, fmt::format("UPDATE tagGlobals SET NKSKind={};", kind).c_str());
}

void setNKSVersion(int version, QV_Sqlite::Database& database) {
    QV_Sqlite::execute(database, fmt::format("UPDATE tagGlobals SET NKSVersion={};", version).c_str());
}

int createTypeMap(int line, const std::vector<std::string>& fields, QV_Sqlite::Database& database, int mapType,
                  bool isFX, int version) {
    const std::string category = unquoted(fields[1]), subCategory = unquoted(fields[2]), type = unquoted(fields[3]);
    const std::string subType = fields.size() > 4 ? unquoted(fields[4]) : std::string();
    auto check = [&] {
        if (NKS_isKnownType(type, subType, isFX, version)) return true;
        QV_STD::printMessage("ERROR(%d): '%s':'%s' is not a correct NKS type! (mapped from '%s':'%s')", line,
                             type.c_str(), subType.c_str(), category.c_str(), subCategory.c_str());
        return false;
    };
    return writeRow(database, "INSERT INTO NKSTypes(maptype,category,subcategory,type,subtype) VALUES(?,?,?,?,?);",
                    line, {category, subCategory, type, subType},
                    {"ERROR(line %d): createTypeMap - query returned %d",
                     "ERROR(line %d): createTypeMap - sqlite error:%s\n"},
                    check, false, int64_t(mapType));
}

int createFeatureOrApplicationMap(int line, const std::vector<std::string>& fields, QV_Sqlite::Database& database,
                                  bool isFX, int version) {
    const std::string feature = unquoted(fields[1]), mode = unquoted(fields[2]);
    return writeRow(database, "INSERT INTO NKSFeatureApplicationModes(feature,mode) VALUES(?,?);", line,
                    {feature, mode},
                    {"ERROR(line %d): createFeatureOrApplicationMap - query returned %d",
                     "ERROR(line %d): createFeatureApplicationMap - sqlite error:%s\n"},
                    [&] {
                        return knownModeOrLog(mode, isFX, version,
                                              "ERROR(line %d): '%s' is not a correct NKS mode! (mapped from "
                                              "feature:'%s')",
                                              line, feature);
                    },
                    true);
}

int createCharacterMap(int line, const std::vector<std::string>& fields, QV_Sqlite::Database& database, bool isFX,
                       int version) {
    const std::string character = unquoted(fields[1]), mode = unquoted(fields[2]);
    return writeRow(database, "INSERT INTO NKSCharacterModes(character,mode) VALUES(?,?);", line, {character, mode},
                    {"ERROR(line %d): createCharacterMap - query returned %d",
                     "ERROR(line %d): createCharacterMap - sqlite error:%s\n"},
                    [&] {
                        return knownModeOrLog(mode, isFX, version,
                                              "ERROR(line %d): '%s' is not a correct NKS mode! (mapped from "
                                              "character:'%s')",
                                              line, character);
                    },
                    true);
}

int createCategoryModeMap(int line, const std::vector<std::string>& fields, QV_Sqlite::Database& database,
                          bool isFX, int version) {
    const std::string category = unquoted(fields[1]), subCategory = unquoted(fields[2]), mode = unquoted(fields[3]);
    return writeRow(database, "INSERT INTO NKSCategoryModes(category,subcategory,mode) VALUES(?,?,?);", line,
                    {category, subCategory, mode},
                    {"ERROR(line %d): createCategoryModeMap - query returned %d",
                     "ERROR(line %d): createCategoryModeMap - sqlite error:%s\n"},
                    [&] {
                        return knownModeOrLog(mode, isFX, version,
                                              "ERROR(line %d): '%s' is not a correct NKS mode! (mapped from '%s':'%s')",
                                              line, category, &subCategory);
                    },
                    true);
}

int addPreDefinedType(int line, const std::vector<std::string>& fields, QV_Sqlite::Database& database, bool isFX,
                      int version) {
    const std::string type = unquoted(fields[1]), subType = unquoted(fields[2]);
    auto check = [&] {
        if (NKS_isKnownType(type, subType, isFX, version)) return true;
        QV_STD::printMessage("ERROR(line %d):  '%s':'%s' is not a correct predefined NKS type!", line, type.c_str(),
                             subType.c_str());
        return false;
    };
    return writeRow(database, "INSERT INTO NKSPreDefinedTypes(type,subtype) VALUES(?,?);", line, {type, subType},
                    {"ERROR(line %d): addPreDefinedType - query returned %d",
                     "ERROR(line %d): addPreDefinedType - sqlite error:%s\n"},
                    check, false);
}

int addPreDefinedMode(int line, const std::string& argument, QV_Sqlite::Database& database, bool isFX, int version) {
    const std::string mode = unquoted(argument);
    auto check = [&] {
        if (NKS_isKnownMode(mode, isFX, version)) return true;
        QV_STD::printMessage("ERROR(line %d): '%s' is not a correct predefinded NKS mode!", line, argument.c_str());
        return false;
    };
    return writeRow(database, "INSERT INTO NKSPreDefinedModes(mode) VALUES(?);", line, {mode},
                    {"ERROR(line %d): addPreDefinedMode - query returned %d\n",
                     "Tags::addPreDefinedMode - sqlite error:%s\n", false},
                    check, true);
}

void readNKSMapping(const std::string& path, QV_Sqlite::Database& database) {
    static const std::regex lineBreak("[\n\r]");
    static const std::regex comma("[,]");
    QV_FileView::Buffered file = QV_FileView::readSmallFile(path);
    const std::string text(QV_FileView::textOf(file));
    setNKSVersion(1, database);

    int kind = 0;
    int version = 1;
    bool kindGiven = false, versionGiven = false, checked = false;
    int errors = 0;
    int lineNumber = 0;
    for (const std::string& line : QV_Presets::splitAndTrim(text, lineBreak)) {
        ++lineNumber;
        if (line.empty() || line[0] == '/') continue;
        const std::vector<std::string> fields = QV_Presets::splitAndTrim(line, comma);
        const KeywordEntry* entry = findKeyword(fields[0]);
        if (!entry) {
            QV_STD::printMessage("ERROR(line %d): keyword %s not recognized.", lineNumber, fields[0].c_str());
            ++errors;
            continue;
        }
        switch (entry->keyword) {
            case Keyword::Synth:
            case Keyword::FX:
                kind = entry->keyword == Keyword::FX ? 1 : 0;
                kindGiven = true;
                setNKSKind(kind, database);
                QV_STD::printMessage(kind ? "NKSMapping: FX" : "NKSMapping: Synth");
                continue;
            case Keyword::Version10:
            case Keyword::Version15:
            case Keyword::Version20:
                version = int(entry->keyword) - int(Keyword::Version10);
                versionGiven = true;
                setNKSVersion(version, database);
                QV_STD::printMessage("NKSMapping: NKS Version %s", entry->text + 11);
                continue;
            default:
                break;
        }
        // A map keyword: the kind and version must come first; this is said once per text.
        if (!checked) {
            checked = true;
            if (!kindGiven) {
                QV_STD::printMessage("ERROR: NKSMap needs 'Synth' or 'FX' before map keywords.");
                ++errors;
            }
            if (!versionGiven) {
                QV_STD::printMessage("ERROR: NKSMap needs 'NKSVersion=1.0' or 'NKSVersion=1.5' before map keywords.");
                ++errors;
            }
        }
        const bool isFX = kind == 1;
        if ((entry->keyword == Keyword::Feature && isFX) || (entry->keyword == Keyword::Application && !isFX)) {
            QV_STD::printMessage(isFX ? "ERROR(line %d): used keyword %s in an effect! use 'Application' instead."
                                      : "ERROR(line %d): used keyword %s in an effect! use 'Feature' instead.",
                                 lineNumber, entry->text);
            ++errors;
            continue;
        }
        const size_t arguments = fields.size() - 1;
        const bool countFits = entry->keyword == Keyword::Category ? arguments == 3 || arguments == 4
                                                                   : arguments == size_t(entry->arguments);
        if (!countFits) {
            QV_STD::printMessage("ERROR(line %d): keyword %s expects %d arguments.", lineNumber, entry->text,
                                 entry->arguments);
            ++errors;
            continue;
        }
        switch (entry->keyword) {
            case Keyword::Category:
            case Keyword::MonoCategory:
            case Keyword::PolyCategory:
                errors += createTypeMap(lineNumber, fields, database,
                                        int(entry->keyword) - int(Keyword::Category), isFX, version);
                break;
            case Keyword::Feature:
            case Keyword::Application:
                errors += createFeatureOrApplicationMap(lineNumber, fields, database, entry->keyword == Keyword::Application,
                                                        version);
                break;
            case Keyword::Character:
                errors += createCharacterMap(lineNumber, fields, database, isFX, version);
                break;
            case Keyword::CategoryMode:
                errors += createCategoryModeMap(lineNumber, fields, database, isFX, version);
                break;
            case Keyword::Type:
                errors += addPreDefinedType(lineNumber, fields, database, isFX, version);
                break;
            case Keyword::Mode:
                errors += addPreDefinedMode(lineNumber, fields[1], database, isFX, version);
                break;
            default:
                break;
        }
    }
    QV_STD::printMessage("nksmap file '%s' parsed with %d errors.", path.c_str(), errors);
}

}  // namespace QV_Tags
