#pragma once
// A tags database file in a temporary folder, and the vocabulary loaded from it through an attaching connection
// as the preset database does it. A small NKS vocabulary stands in for the real lists.
#include <sqlite3.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "QV_Files/Formats/NKS_KnownValues.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"
#include "support/TempFolder.h"

namespace tags_test_support {

// Instruments know the types Bass, Bass:Sub and Lead:Pluck and the modes Dark, Bright and Arp; effects know the
// type Delay:Tape and the mode Echo. Every version has the same lists.
class SmallNKSVocabulary : public NKS_KnownValues {
public:
    SmallNKSVocabulary() { previous = NKS_setKnownValues(this); }
    ~SmallNKSVocabulary() override { NKS_setKnownValues(previous); }
    SmallNKSVocabulary(const SmallNKSVocabulary&) = delete;
    SmallNKSVocabulary& operator=(const SmallNKSVocabulary&) = delete;

    bool isKnownType(const std::string& type, const std::string& subType, bool isFX, int) const override {
        static const std::set<std::pair<std::string, std::string>> synth = {{"Bass", ""}, {"Bass", "Sub"}, {"Lead", "Pluck"}};
        static const std::set<std::pair<std::string, std::string>> fx = {{"Delay", "Tape"}};
        return (isFX ? fx : synth).count({type, subType}) != 0;
    }
    bool isKnownMode(const std::string& mode, bool isFX, int) const override {
        static const std::set<std::string> synth = {"Dark", "Bright", "Arp"};
        static const std::set<std::string> fx = {"Echo"};
        return (isFX ? fx : synth).count(mode) != 0;
    }

private:
    const NKS_KnownValues* previous = nullptr;
};

// Every row of a query, columns joined with "|", NULL written as "NULL".
inline std::vector<std::string> rows(QV_Sqlite::Database& database, const std::string& sql) {
    QV_Sqlite::Statement statement(database, sql);
    std::vector<std::string> result;
    while (sqlite3_step(statement.handle()) == SQLITE_ROW) {
        std::string row;
        for (int column = 0; column < sqlite3_column_count(statement.handle()); ++column) {
            if (column) row += "|";
            row += sqlite3_column_type(statement.handle(), column) == SQLITE_NULL
                       ? "NULL"
                       : QV_Sqlite::columnText(statement.handle(), column);
        }
        result.push_back(row);
    }
    return result;
}

class TagsFile {
public:
    TagsFile() {
        // Nothing here needs to survive a crash; syncing every insert to disk only makes the tests slow.
        QV_Sqlite::setSynchronous(database, 0);
        QV_Tags::createTagTables(database, "Test");
    }

    void run(const std::string& sql) { QV_Sqlite::execute(database, sql.c_str()); }
    // Loads into a freshly reset vocabulary through a connection that attaches the file as "tagsDB".
    void loadInto(QV_Tags::Description& vocabulary) {
        vocabulary = QV_Tags::Description();
        QV_Sqlite::Database connection(":memory:");
        QV_Sqlite::execute(connection, ("ATTACH '" + QV_Sqlite::doubledQuotes(path) + "' AS tagsDB;").c_str());
        vocabulary.load(connection);
    }

    TempFolder folder;
    std::string path = folder.file("Test_Presets.tagsdb");
    QV_Sqlite::Database database{path.c_str()};
};

}  // namespace tags_test_support
