/*
 * Feeds short meta texts to QV_Parser::parse with a delegate that turns the callbacks into lines
 * of text, then compares that transcript and the return value with a table. The whole transcript
 * is compared, so a missing, extra or swapped call fails a row just as a wrong argument does. Two
 * smaller tests cover findMetaBlockEnd, which tells where a preset's own bytes start, and
 * parseMetaData, which collects the four plain texts without unescaping them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_Files/Tags/QV_MetaBlockParser.h"
#include "QV_Files/Tags/QV_MetaDataDelegate.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace meta_block_parser_test {

namespace {

// Writes every call as one line: "key K", "cat K/C[=alias]", "value K/C/V[=alias] eN", "fav N", "hidden", "finish".
class RecordingDelegate : public QV_Parser::Delegate {
public:
    // Both flags are answers given back to the parser, so one delegate serves rows with and
    // without a mandatory header and both ways of grouping category values.
    RecordingDelegate(bool perValue, bool headerRequired) : perValue(perValue), headerRequired(headerRequired) {}

    void handleFavourites(int number) override { calls.push_back("fav " + std::to_string(number)); }
    void beginKey(std::string_view key) override { calls.push_back("key " + std::string(key)); }
    void beginCategory(std::string_view key, std::string_view category,
                       std::optional<std::string_view> alias) override {
        calls.push_back("cat " + std::string(key) + "/" + std::string(category) + aliasText(alias));
    }
    void addValue(std::string_view key, std::string_view category, std::string_view value,
                  std::optional<std::string_view> alias, int encoding) override {
        calls.push_back("value " + std::string(key) + "/" + std::string(category) + "/" + std::string(value) +
                        aliasText(alias) + " e" + std::to_string(encoding));
    }
    // Returns true, so a false result in the table comes from the parser stopping early: the two
    // rows that expect false have no "finish" line.
    bool finish() override {
        calls.push_back("finish");
        return true;
    }
    // Not logged, unlike the header question, so the rows do not fix when or how often the parser
    // asks it.
    bool categoryPerValue() override { return perValue; }
    // Logged because the moment matters: the expected lists start with "header?" and hold it once,
    // so the parser has to ask before it delivers anything.
    bool requiresMetaHeader() override {
        calls.push_back("header?");
        return headerRequired;
    }
    void setDisplaysGroups(bool displays) override { calls.push_back(displays ? "shown" : "hidden"); }

    std::vector<std::string> calls;

private:
    // An absent alias adds nothing while an empty one would add a bare "=", so the transcript
    // keeps the two apart.
    static std::string aliasText(std::optional<std::string_view> alias) {
        return alias ? "=" + std::string(*alias) : std::string();
    }
    bool perValue;
    bool headerRequired;
};

struct Case {
    const char* name;
    std::string text;
    bool perValue;
    bool headerRequired;
    bool result;
    std::vector<std::string> calls;
};

}  // namespace

TEST(MetaBlockParser, ReportsWhatTheGrammarSays) {
    // The number after e is the encoding passed on: 1 for a header spelled @meta, 3 for @Meta and
    // 0 without a header. The text 'Bass:Sub, Deep' gives Bass/Sub and Bass/Deep by default, but
    // Bass/Sub and Deep/Deep when perValue is set. In the favourites row the number 12 ends at the
    // x, and reading resumes there, so the x and the line break become part of the next key.
    const Case cases[] = {
        {"encoding of the header", "/*@meta\nBank:\n'Ab'\n*/", false, true, true,
         {"header?", "key Bank", "value Bank//Ab e1", "finish"}},
        {"UTF-8 header", "/*@Meta\nBank:\n'Ab'\n*/", false, true, true,
         {"header?", "key Bank", "value Bank//Ab e3", "finish"}},
        {"header alone", "/*@Meta", false, true, true, {"header?", "finish"}},
        {"required header missing", "Bank:\n'Ab'\n", false, true, false, {"header?"}},
        {"no header, stops at the block end", "Bank:\n'Ab'\n*/\nAuthor:\n'Cd'\n", false, false, false,
         {"header?", "key Bank", "value Bank//Ab e0"}},
        {"text values keep their bytes; one byte is not delivered, none is",
         "Description:\n' two\nlines '\nUsage:\n''\nAuthor:\n'x'\n", false, false, true,
         {"header?", "key Description", "value Description// two\nlines  e0", "key Usage", "value Usage// e0",
          "key Author", "finish"}},
        {"a quote inside a line and an escaped quote are no delimiters",
         "Bank:\n'it's \\'\nend'\n", false, false, true, {"header?", "key Bank", "value Bank//it's \\'\nend e0", "finish"}},
        {"a value quote on the key's line delivers nothing", "Bank: 'Ab'\nAuthor:\n", false, false, true,
         {"header?", "key Bank", "finish"}},
        {"a description line beginning with a quote ends it", "Description:\n'one\n'two'\n", false, false, true,
         {"header?", "key Description", "value Description//one\n e0", "finish"}},
        {"categories, one value each", "Categories:\n'Bass:Sub, Lead:Mono'\n", false, false, true,
         {"header?", "key Categories", "cat Categories/Bass", "value Categories/Bass/Sub e0", "cat Categories/Lead",
          "value Categories/Lead/Mono e0", "finish"}},
        {"a category keeps its later values", "Categories:\n'Bass:Sub, Deep'\n", false, false, true,
         {"header?", "key Categories", "cat Categories/Bass", "value Categories/Bass/Sub e0",
          "value Categories/Bass/Deep e0", "finish"}},
        {"one value per category", "Categories:\n'Bass:Sub, Deep'\n", true, false, true,
         {"header?", "key Categories", "cat Categories/Bass", "value Categories/Bass/Sub e0", "cat Categories/Deep",
          "value Categories/Deep/Deep e0", "finish"}},
        {"aliases split at the first slash", "Categories:\n'Bass/Synth:Sub/Deep/Low'\n", false, false, true,
         {"header?", "key Categories", "cat Categories/Bass=Synth", "value Categories/Bass/Sub=Deep/Low e0",
          "finish"}},
        {"a plain list keeps punctuation inside its tokens", "Features:\n'Pad (soft), R&B, 80s!'\n", false, false,
         true,
         {"header?", "key Features", "value Features//Pad (soft e0", "value Features//R&B e0",
          "value Features//80s e0", "finish"}},
        {"a one-character token runs on", "Features:\n'Ab, C, De'\n", false, false, true,
         {"header?", "key Features", "value Features//Ab e0", "value Features//C, De e0", "finish"}},
        {"a one-character token at the end is lost", "Features:\n'Ab, C'\n", false, false, true,
         {"header?", "key Features", "value Features//Ab e0", "finish"}},
        {"one-letter categories are no categories", "Categories:\n'A:B, C:D'\n", false, false, true,
         {"header?", "key Categories", "value Categories//A:B e0", "value Categories//C:D e0", "finish"}},
        {"blanks before the slash stay", "Features:\n'Sub /Deep'\n", false, false, true,
         {"header?", "key Features", "value Features//Sub =Deep e0", "finish"}},
        {"comments are skipped in lists", "Features:\n'Ab, // Cd, Ef\nGh'\n", false, false, true,
         {"header?", "key Features", "value Features//Ab e0", "value Features//Gh e0", "finish"}},
        {"a list without quotes runs on", "Features:\nAb, Cd\nBank:\n'Factory'\n", false, false, true,
         {"header?", "key Features", "value Features//Ab e0", "value Features//Cd\nBank:\n'Factory e0", "finish"}},
        {"hidden categories", "CategoriesHidden:\n'Bass:Sub'\n", false, false, true,
         {"header?", "hidden", "key Categories", "cat Categories/Bass", "value Categories/Bass/Sub e0", "finish"}},
        {"favourites number", "Favourites:\n  12x\nBank:\n'Ab'\n", false, false, true,
         {"header?", "key Favourites", "fav 12", "key x\nBank", "value x\nBank//Ab e0", "finish"}},
        {"favourites after a tab give 0", "Favourites:\t12\n", false, false, true,
         {"header?", "key Favourites", "fav 0", "finish"}},
        {"a huge favourites number is capped", "Favourites: 99999999999999\n", false, false, true,
         {"header?", "key Favourites", "fav 2147483647", "finish"}},
        {"a colon without key text is ignored", ":Bank:\n'Ab'\n", false, false, true,
         {"header?", "key Bank", "value Bank//Ab e0", "finish"}},
        {"a one-letter key is ignored with its value", "A:\n'Ab'\nBank:\n'Cd'\n", false, false, true,
         {"header?", "key A:\n'Ab'\nBank", "value A:\n'Ab'\nBank//Cd e0", "finish"}},
        {"a block end inside a value loses it", "/*@Meta\nBank:\n'Ab*/'\n", false, true, true,
         {"header?", "key Bank", "finish"}},
    };
    for (const Case& c : cases) {
        // A new delegate per row keeps one transcript out of the next, and the non-fatal checks
        // let the remaining rows run after a failure.
        RecordingDelegate delegate(c.perValue, c.headerRequired);
        EXPECT_EQ(QV_Parser::parse(c.text, &delegate), c.result) << c.name;
        EXPECT_EQ(delegate.calls, c.calls) << c.name;
    }
}

TEST(MetaBlockParser, BlockEndCountsTheByteAfterTheClose) {
    // The first text has 8 bytes of header line, 6 of key line, 5 of value line and 2 for the
    // close, which makes 21. The newline after the close is counted too, so 22 is where #QV
    // starts. In the second text nothing follows the close, so the result is its length, 10. A
    // missing close or a missing header gives 0.
    const std::pair<std::string, size_t> cases[] = {
        {"/*@Meta\nBank:\n'Ab'\n*/\n#QV=x", 22}, {"/*@meta\n*/", 10}, {"/*@Meta\nno end", 0}, {"Bank: */\n", 0},
        {"", 0}};
    for (const auto& [text, end] : cases) EXPECT_EQ(QV_Parser::findMetaBlockEnd(text), end) << text;
}

TEST(MetaBlockParser, MetaDelegateKeepsTheFourTextsAsWritten) {
    // The doubled backslashes belong to the C++ literals: the parser sees one backslash before the
    // quote in Bank and hands it back. Usage holds a backslash and an n, Description a real line
    // break, and both come out unchanged, so unescaping is left to the caller.
    QV_Presets::MetaData meta = QV_Parser::parseMetaData(
        "/*@Meta\nBank:\n'Old'\nBank:\n'Fac\\'tory'\nAuthor:\n'Ann \\\\ Bea'\nUsage:\n'Play\\nit'\n"
        "Description:\n'Two\nlines'\nCategories:\n'Bass:Sub'\n*/\n#QV=Pindra3\n");
    EXPECT_EQ(meta.bank, "Fac\\'tory") << "the last value wins, still escaped";
    EXPECT_EQ(meta.author, "Ann \\\\ Bea");
    EXPECT_EQ(meta.usage, "Play\\nit");
    EXPECT_EQ(meta.description, "Two\nlines");
    // The block has a Categories value, but this call gets no vocabulary to turn tag names into
    // ids.
    EXPECT_TRUE(meta.tags.empty());
    EXPECT_EQ(QV_Parser::parseMetaData("Bank:\n'Factory'\n").bank, "") << "no header, no block";
}

}  // namespace meta_block_parser_test
