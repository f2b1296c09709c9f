#pragma once
// A preset tree with every kind of file and meta block the scan meets (tags of groups, sub-groups, alternative
// names, unknown and doubled tags, old code-page blocks, escapes, non-native formats, files that get no row), its
// vocabulary, and the library's rows as lines that name no id: a preset is known by its folder, name and format.
#include <sqlite3.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QV_Files/Sqlite/QV_Sqlite.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"

namespace scan_rows_fixture {

// Character (1, top level) with the alternative group name "Char"; Categories (2) with the sub-groups Bass (3, tags
// with alternative names) and Lead (4); Mood (5, top level). Favourites come from the tags database's own table.
inline void writeVocabulary(const std::string& tagsDatabasePath) {
    QV_Sqlite::Database tags(tagsDatabasePath.c_str());
    QV_Tags::createTagTables(tags, "Rows");
    QV_Tags::addFavouriteTags(tags, 4);
    std::string sql =
        "INSERT INTO tagGroups VALUES(1,'Character',0,NULL,'Char'),(2,'Categories',0,NULL,NULL),"
        "(3,'Bass',0,2,NULL),(4,'Lead',0,2,NULL),(5,'Mood',0,NULL,NULL);"
        "INSERT INTO tags VALUES(10000,'Warm',1,NULL),(10001,'Cold',1,'Icy/Frozen'),(10002,'Bright',1,NULL),"
        "(30000,'Sub',3,'Low/Deep'),(30001,'Reese',3,NULL),(30002,'Pluck',3,NULL),(40000,'Saw',4,NULL),"
        "(40001,'Square',4,'Pulse'),(50000,'Happy',5,NULL),(50001,'Sad',5,NULL);";
    QV_Sqlite::execute(tags, sql.c_str());
}

// Meta blocks the files take in turn; files of other formats and files that get no row are added besides.
inline const std::vector<std::string>& metaBlocks() {
    static const std::vector<std::string> blocks = {
        "/*@Meta\nAuthor:\n'Ann'\nBank:\n'Factory'\nCategories:\n'Bass:Sub, Reese, Lead:Saw'\n*/\n",
        "/*@Meta\nAuthor:\n'Bob'\nUsage:\n'Mod wheel opens'\nDescription:\n'Two\\nlines'\nCharacter:\n'Warm, "
        "Bright'\n*/\n",
        "/*@meta\nAuthor:\n'\x8E" "l\x8E" "onore'\nBank:\n'R\x8A" "ve'\nMood:\n'Sad'\n*/\n",
        "/*@Meta\nCategories:\n'Bass:Low, Sub, Deep, Nope, Lead:Pulse, Square'\nMood:\n'Happy, Happy'\n*/\n",
        "/*@Meta\nChar:\n'Icy, Frozen, Warm'\nNoGroup:\n'Any'\nBank:\n'[no Bank]'\nAuthor:\n'[no Author]'\n*/\n",
        "/*@Meta\nAuthor:\n'Ann'\nFavourites:\n2\n*/\n",
        "/*@Meta\nDescription:\n'Quote \\' and tab\\t'\nBank:\n'Factory'\nBank:\n'User'\nMood:\n'Glad'\n*/\n",
        "Author:\n'Not a block'\n",
        "",
        "/*@Meta\nCategories:\n'Lead:Saw, Bass:Pluck'\nAuthor:\n'Cy'\n*/\n",
    };
    return blocks;
}

inline void writeFile(const std::filesystem::path& path, const std::string& text, long modified) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    const struct utimbuf times {modified, modified};
    ::utime(path.c_str(), &times);
}

// About 300 files in nested folders, with fixed modification times.
inline void writeTree(const std::string& root) {
    namespace fs = std::filesystem;
    const std::vector<std::string> folders = {"", "Bass", "Bass/Deep", "Lead", "Lead/Old", "Pads", "Pads/A b",
                                              "Pads/A b/c'd", "Keys"};
    const std::string body = "\n<patch>" + std::string(900, 'p');
    long modified = 1600000000;
    for (size_t f = 0; f < folders.size(); ++f) {
        const fs::path folder = fs::path(root) / folders[f];
        for (int i = 0; i < 30; ++i) {
            const std::string& meta = metaBlocks()[(f * 7 + size_t(i)) % metaBlocks().size()];
            writeFile(folder / ("Preset " + std::to_string(i) + ".kfp"), meta + body, modified++);
        }
        writeFile(folder / "Same.kfp", metaBlocks()[f % metaBlocks().size()] + body, modified++);
        writeFile(folder / "Two.dots.kfp", body, modified++);
        writeFile(folder / "Other.fxp", "CcnK", modified++);
        writeFile(folder / "Other.aupreset", "<plist/>", modified++);
        writeFile(folder / "Other.vstpreset", "VST3", modified++);
        writeFile(folder / "Other.tfx", "tfx", modified++);
        writeFile(folder / "Sound.nksf", "RIFF", modified++);
        writeFile(folder / "default.kfp", body, modified++);
        writeFile(folder / "Default.kfp", body, modified++);
        writeFile(folder / "._Fork.kfp", "fork", modified++);
        writeFile(folder / "Empty.kfp", "", modified++);
        writeFile(folder / "notes.txt", "not a preset", modified++);
    }
    // A meta block that ends past the first 64 KB of its file.
    writeFile(fs::path(root) / "Keys" / "Long.kfp",
              "/*@Meta\nDescription:\n'" + std::string(70000, 'd') + "'\nMood:\n'Sad'\n*/\n" + body, modified++);
}

// Control bytes, bytes past ASCII and the bar as \xNN, so that a line stays one printable line.
inline std::string visibleByte(unsigned char byte) {
    if (byte >= 0x20 && byte < 0x7F && byte != '|' && byte != '\\') return std::string(1, char(byte));
    static const char digits[] = "0123456789ABCDEF";
    return std::string{'\\', 'x', digits[byte >> 4], digits[byte & 15]};
}

// One line per preset: path|name|format|last|author|desc|use|bank|tags in the order they were written.
inline std::vector<std::string> libraryRows(const QV_Sqlite::Database& connection) {
    std::vector<std::string> lines;
    QV_Sqlite::Statement rows(connection,
                              "SELECT p.path, p.name, p.format, p.last, p.author, p.desc, p.use, p.bank, "
                              "(SELECT group_concat(tagID, ',') FROM (SELECT tagID FROM main.tagMap m WHERE "
                              "m.presetID = p.presetID ORDER BY m.rowid)) FROM main.presets p;");
    while (sqlite3_step(rows.handle()) == SQLITE_ROW) {
        std::string line;
        for (int column = 0; column < 9; ++column) {
            if (column) line += '|';
            if (const unsigned char* text = sqlite3_column_text(rows.handle(), column))
                for (; *text; ++text) line += visibleByte(*text);
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace scan_rows_fixture
