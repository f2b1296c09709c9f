/*
 * Feeds small NKS mapping texts through QV_Tags::readNKSMapping and compares what reaches the tag
 * database and the log. Each case writes its text to a file in a fresh TagsFile, reads it in, then
 * checks the stored kind and version, the mapping rows, the logged messages and the final error
 * count. The known types and modes come from a SmallNKSVocabulary, which has to exist before a
 * text is read, as values outside its lists are refused. Two smaller tests cover exceptions and
 * direct lookups.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/QV_Files/Formats/TagsTestSupport.h"
#include "support/LogCapture.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace nks_mapping_text_test {

using tags_test_support::rows;
using Lines = std::vector<std::string>;

namespace {

// The six NKS tables, each row behind the table's short name.
Lines mappingRows(QV_Sqlite::Database& database) {
    // The order here fixes the order of Case::rows: a case lists its rows table by table, not in
    // the order of its text. The prefix tells apart tables with the same columns, such as PT and
    // C.
    const std::pair<const char*, const char*> tables[] = {
        {"T:", "SELECT * FROM NKSTypes;"},          {"F:", "SELECT * FROM NKSFeatureApplicationModes;"},
        {"C:", "SELECT * FROM NKSCharacterModes;"}, {"CM:", "SELECT * FROM NKSCategoryModes;"},
        {"PT:", "SELECT * FROM NKSPreDefinedTypes;"}, {"PM:", "SELECT * FROM NKSPreDefinedModes;"},
    };
    Lines all;
    for (auto [prefix, sql] : tables)
        for (const std::string& row : rows(database, sql)) all.push_back(prefix + row);
    return all;
}

struct Case {
    const char* name;
    const char* text;
    // Kind is 0 for Synth and 1 for FX; versions 1.0, 1.5 and 2.0 are stored as 0, 1 and 2. A text
    // that sets neither leaves "1|1".
    const char* kindAndVersion;
    Lines rows;
    Lines logged;  // each exactly once
    int errors;
    // SQL run before the mapping is read. The last case uses it to make inserts fail in two ways:
    // the trigger's ABORT yields SQLite's constraint code 19, while a dropped table yields an SQL
    // logic error.
    const char* setup = "";
};

}  // namespace

// An error does not stop the reading. With two Mode lines before any header, both rows are stored
// and each missing header is reported once, not once per line. Category accepts three arguments
// and stores an empty fourth, as in "T:0|Bass|x|Bass|", while MonoCategory with three is an error.
// Quotes are not looked at: the first and last character of an argument are dropped, so an
// unquoted Bass becomes "as".
TEST(NKSMappingText, StoresCheckedRowsAndCountsErrors) {
    // Line numbers in messages count the pieces between single \r and \n characters, so a Windows
    // line end counts twice. In the case with the note, Synth is 1, NKSVersion 3, the note 5, the
    // blank line adds 7, and Bogus lands on 9 and synth on 11.
    const Case cases[] = {
        {"effect, version 2.0", "FX\nNKSVersion=2.0\n", "1|2", {}, {"NKSMapping: FX", "NKSMapping: NKS Version 2.0"}, 0},
        {"no version line", "Synth\n", "0|1", {}, {"NKSMapping: Synth"}, 0},
        {"empty text", "", "1|1", {}, {}, 0},
        {"map keywords before kind and version", "Mode,'Dark'\nMode,'Arp'\n", "1|1", {"PM:Dark", "PM:Arp"},
         {"ERROR: NKSMap needs 'Synth' or 'FX' before map keywords.",
          "ERROR: NKSMap needs 'NKSVersion=1.0' or 'NKSVersion=1.5' before map keywords."},
         2},
        {"every table", "Synth\nNKSVersion=1.0\nCategory,'Bass','Sub','Bass','Sub'\nPolyCategory,'Lead','Pluck',"
         "'Lead','Pluck'\nFeature,'Arp','Arp'\nCharacter,'Warm','Dark'\nCategoryMode,'Bass','Sub','Bright'\n"
         "Type,'Bass','Sub'\nMode,'Dark'\n",
         "0|0",
         {"T:0|Bass|Sub|Bass|Sub", "T:2|Lead|Pluck|Lead|Pluck", "F:Arp|Arp", "C:Warm|Dark", "CM:Bass|Sub|Bright",
          "PT:Bass|Sub", "PM:Dark"},
         {"NKSMapping: NKS Version 1.0"},
         0},
        {"argument counts",
         "Synth\nNKSVersion=1.5\nCategory,'Bass','x','Bass'\nCategory,'a','b','c','d','e'\n"
         "MonoCategory,'Bass','Sub','Bass'\nCharacter,'Warm'\nCategoryMode,'a','b'\nMode\n",
         "0|1",
         {"T:0|Bass|x|Bass|"},
         {"ERROR(line 4): keyword Category expects 4 arguments.",
          "ERROR(line 5): keyword MonoCategory expects 4 arguments.",
          "ERROR(line 6): keyword Character expects 2 arguments.",
          "ERROR(line 7): keyword CategoryMode expects 3 arguments.", "ERROR(line 8): keyword Mode expects 1 arguments."},
         5},
        {"features in an effect", "FX\nNKSVersion=1.5\nFeature,'Arp','Echo'\nApplication,'Delay','Echo'\n", "1|1",
         {"F:Delay|Echo"},
         {"ERROR(line 3): used keyword Feature in an effect! use 'Application' instead."},
         1},
        {"applications in an instrument", "Synth\nNKSVersion=1.5\nApplication,'Delay','Echo'\n", "0|1", {},
         {"ERROR(line 3): used keyword Application in an effect! use 'Feature' instead."}, 1},
        {"quotes are dropped unexamined", "Synth\nNKSVersion=1.5\nCharacter,Bass,\"Dark\"\nCharacter , 'x' , 'Arp'\n",
         "0|1", {"C:as|Dark", "C:x|Arp"}, {}, 0},
        {"line numbers count empty pieces", "Synth\r\nNKSVersion=1.5\r\n// a note\r\n\r\nBogus,'x'\r\nsynth\n", "0|1",
         {}, {"ERROR(line 9): keyword Bogus not recognized.", "ERROR(line 11): keyword synth not recognized."}, 2},
        {"values outside the NKS lists",
         "Synth\nNKSVersion=1.5\nCategory,'Bass','Sub','Pad','Warm'\nType,'Pad','Warm'\nMode,'Loud'\n"
         "Character,'Warm','Loud'\nCategoryMode,'Bass','Sub','Loud'\nFeature,'Arp','Loud'\nMode,'Echo'\n",
         "0|1",
         {},
         {"ERROR(3): 'Pad':'Warm' is not a correct NKS type! (mapped from 'Bass':'Sub')",
          "ERROR(line 4):  'Pad':'Warm' is not a correct predefined NKS type!",
          "ERROR(line 5): ''Loud'' is not a correct predefinded NKS mode!",
          "ERROR(line 6): 'Loud' is not a correct NKS mode! (mapped from character:'Warm')",
          "ERROR(line 7): 'Loud' is not a correct NKS mode! (mapped from 'Bass':'Sub')",
          "ERROR(line 8): 'Loud' is not a correct NKS mode! (mapped from feature:'Arp')",
          "ERROR(line 9): ''Echo'' is not a correct predefinded NKS mode!"},
         7},
        {"failing inserts", "Synth\nNKSVersion=1.5\nCharacter,'Warm','Dark'\nMode,'Dark'\nType,'Bass','Sub'\n", "0|1",
         {},
         {"ERROR(line 3): createCharacterMap - query returned 19", "Tags::addPreDefinedMode - sqlite error:SQL logic error",
          "ERROR(line 5): addPreDefinedType - sqlite error:SQL logic error"},
         3,
         "CREATE TRIGGER refuse BEFORE INSERT ON NKSCharacterModes BEGIN SELECT RAISE(ABORT, 'no'); END;"
         "DROP TABLE NKSPreDefinedModes;DROP TABLE NKSPreDefinedTypes;"},
    };
    tags_test_support::SmallNKSVocabulary nks;
    for (const Case& c : cases) {
        tags_test_support::TagsFile file;
        file.run(c.setup);
        const std::string path = file.folder.file("Test.nksmap");
        // Binary mode keeps the line ends exactly as given; a translated \n would shift the
        // expected line numbers. The temporary stream closes at the end of the statement, so the
        // text is on disk before it is read.
        std::ofstream(path, std::ios::binary) << c.text;
        LogCapture log;
        QV_Tags::readNKSMapping(path, file.database);
        EXPECT_EQ(rows(file.database, "SELECT NKSKind, NKSVersion FROM tagGlobals;"), Lines{c.kindAndVersion}) << c.name;
        for (const std::string& line : c.logged) EXPECT_EQ(log.count(line), 1u) << c.name << ": " << line;
        // A case with setup SQL can't take these checks: its dropped tables can't be queried, and
        // one of its three errors is logged without the word "ERROR", so the count would be 2.
        if (std::string(c.setup).empty()) {
            EXPECT_EQ(mappingRows(file.database), c.rows) << c.name;
            EXPECT_EQ(log.count("ERROR"), size_t(c.errors)) << c.name << ": " << log.text();
        }
        EXPECT_TRUE(log.contains("nksmap file '" + path + "' parsed with " + std::to_string(c.errors) + " errors."))
            << c.name << ": " << log.text();
    }
}

TEST(NKSMappingText, UnreadableFileOrGlobalsThrow) {
    tags_test_support::TagsFile file;
    EXPECT_THROW(QV_Tags::readNKSMapping(file.folder.file("missing.nksmap"), file.database), std::runtime_error);
    const std::string path = file.folder.file("Test.nksmap");
    std::ofstream(path) << "Synth\n";
    // The file is readable this time, so the exception can come only from the missing table.
    file.run("DROP TABLE tagGlobals;");
    EXPECT_THROW(QV_Tags::readNKSMapping(path, file.database), QV_Sqlite::exceptions::error);
}

TEST(NKSMappingText, WithoutInstalledListsNothingIsKnown) {
    // Must run before the vocabulary below is created, since "Dark" is known from then on.
    EXPECT_FALSE(NKS_isKnownMode("Dark", false, 1));
    tags_test_support::SmallNKSVocabulary nks;
    // The same mode can be known for instruments and unknown for effects. Versions outside the
    // lists, here 3 and -1, give false instead of failing.
    const std::tuple<const char*, bool, int, bool> modes[] = {
        {"Dark", false, 1, true}, {"Dark", true, 1, false}, {"Echo", true, 2, true}, {"Dark", false, 3, false},
        {"", false, 1, false},    {"Dark", false, -1, false},
    };
    for (auto [mode, isFX, version, known] : modes) EXPECT_EQ(NKS_isKnownMode(mode, isFX, version), known) << mode;
    EXPECT_TRUE(NKS_isKnownType("Bass", "", false, 0));
    EXPECT_FALSE(NKS_isKnownType("Bass", "", false, 5));
}

}  // namespace nks_mapping_text_test
