#pragma once
// A small tag vocabulary for the meta-block and tag tests: Favourites (0: junk and two marks), Categories (1, no
// tags of its own) with the sub-groups Bass (2: the group tag Bass and eleven more, B1 to B11) and Lead (3: the
// group tag Lead, Pluck, Saw), Character (4, paired: Warm/Cold, Wide/Narrow), Features (5: Arp and "Odd*/Name",
// whose name holds a block end) and Mood (6, top level: Calm).
#include <string>

#include "tests/QV_Files/Formats/TagsTestSupport.h"

namespace meta_tags_fixtures {

inline std::string vocabularySql() {
    std::string sql =
        "INSERT INTO tagGroups VALUES(0,'Favourites',2,NULL,NULL),(1,'Categories',0,NULL,NULL),(2,'Bass',0,1,NULL),"
        "(3,'Lead',0,1,NULL),(4,'Character',1,NULL,NULL),(5,'Features',0,NULL,NULL),(6,'Mood',0,NULL,NULL);"
        "INSERT INTO tags VALUES(0,'Junk',0,NULL),(1,'Favourite 1',0,'1'),(2,'Favourite 2',0,'2'),"
        "(20000,'Bass',2,NULL),(30000,'Lead',3,NULL),(30001,'Pluck',3,NULL),(30002,'Saw',3,NULL),"
        "(40000,'Warm',4,NULL),(40001,'Cold',4,NULL),(40002,'Wide',4,NULL),(40003,'Narrow',4,NULL),"
        "(50000,'Arp',5,NULL),(50001,'Odd*/Name',5,NULL),(60000,'Calm',6,NULL);";
    for (int tag = 1; tag <= 11; ++tag)
        sql += "INSERT INTO tags VALUES(" + std::to_string(20000 + tag) + ",'B" + std::to_string(tag) + "',2,NULL);";
    return sql;
}

// The vocabulary loaded from a tags database file of its own.
class Vocabulary {
public:
    explicit Vocabulary(bool displaysGroups = true) {
        file.run(vocabularySql());
        if (!displaysGroups) file.run("UPDATE tagGlobals SET displaysGroups=0;");
        file.loadInto(tags);
    }

    tags_test_support::TagsFile file;
    QV_Tags::Description tags;
};

}  // namespace meta_tags_fixtures
