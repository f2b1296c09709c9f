/*
 * Runs ModulePresetList against a fake database, a fake view with prepared answers and real preset
 * files in a temporary folder. A change of author, bank or tags starts at the list, goes to the
 * database row, then shows in the block at the head of a native .kfp file and in the PCore
 * parameters of the loaded preset; the tests compare these places with each other. The view
 * records alerts and the database records calls and queries, so the tests can also check what was
 * asked, what was refused and in which order things happened.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <string>
#include <vector>

#include "tests/QV_Files/Tags/MetaTagsFixtures.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "support/TempFolder.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace preset_list_meta_data_test {

namespace fs = boost::filesystem;
using namespace FileFixtures;
using namespace PresetListFixtures;
using PresetFolderFixtures::add;
using Texts = std::vector<std::string>;

namespace {

// The content of a preset without a block. A file that still equals it has not been given any meta
// data.
constexpr const char* kPatch = "#QV=Pindra3\n";

struct RootableFolder : IdFolder {
    using IdFolder::IdFolder;
    bool canBeDisplayRoot() const override { return true; }
};

// The database fake points into vocabulary and the list is given the address of viewMan, so both
// are declared before their users and destroyed after them.
struct MetaList : ::testing::Test {
    meta_tags_fixtures::Vocabulary vocabulary;
    TempFolder tmp;
    fs::path base = fs::path(tmp.path()) / "Local";
    ListViewMan viewMan;
    ModulePresetList list{&viewMan, "Pindra3", "Presets", "main", 0};
    PresetFolder* root = list.createRootFolder();
    std::shared_ptr<FakeDatabase> db = std::make_shared<FakeDatabase>();

    MetaList() {
        db->vocabulary = &vocabulary.tags;
        list.setDatabase(db);
        for (const char* name : {"MetaB", "MetaA", "MetaCat", "MetaF", "MetaCha"})
            viewMan.view.parameters[std::string("PCore/") + name] = "";
    }
    // A preset file with its row.
    std::string preset(int64_t id, const std::string& relative, const std::string& author = "",
                       const std::string& bank = "") {
        // Author and bank go to the row alone and the file starts as the bare patch, so a block
        // found later proves that the list rewrote the file.
        const fs::path file = base / relative;
        writeFile(file, kPatch);
        db->addPreset(id, file, author, bank);
        return file.string();
    }
    std::string& parameter(const char* name) { return viewMan.view.parameters[std::string("PCore/") + name]; }
    // Flattens an alert to "title | text [button] [button]", so one comparison covers the wording
    // and the button order. That order gives the answers their meaning: 0 is Cancel, 1 is Add or
    // Merge.
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> texts;
        for (const auto& alert : viewMan.alerts) {
            std::string text = alert.title + " | " + alert.text;
            for (const auto& button : alert.buttons) text += " [" + button + "]";
            texts.push_back(text);
        }
        return texts;
    }
    size_t count(const std::string& call) const { return std::count(db->calls.begin(), db->calls.end(), call); }
};

}  // namespace

TEST_F(MetaList, AssignAsksUnlessDroppedOnTheFolder) {
    struct Case {
        const char* name;
        bool toExistingFolder;
        std::vector<int> answers;
        bool result;
        std::string author;
        size_t alerts;
    };
    const Case cases[] = {
        {"cancel changes nothing", false, {0}, false, "Cid", 1},
        {"add goes on", false, {1}, true, "Ann", 1},
        {"dropped on the folder of Ann: no question", true, {}, true, "Ann", 0},
    };
    for (const Case& c : cases) {
        // The rows reuse the ids 1 and 2, so presets, texts and alerts of the previous row have to
        // go first. Preset 1 is there to make the author Ann exist, which is what triggers the
        // question.
        db->presets.clear();
        db->texts.clear();
        viewMan.alerts.clear();
        viewMan.answers = c.answers;
        preset(1, "Ann.kfp", "Ann");
        const std::string path = preset(2, "Lead.kfp", "Cid");
        EXPECT_EQ(list.assignMetaData(QV_PresetMetaAuthor, {path}, "Ann", false, c.toExistingFolder), c.result) << c.name;
        EXPECT_EQ(db->texts[2].author, c.author) << c.name;
        EXPECT_EQ(viewMan.alerts.size(), c.alerts) << c.name;
        // Compares two truths: the file is the bare patch exactly when the row still says Cid.
        EXPECT_EQ(readFile(path) == kPatch, c.author == "Cid") << c.name << ": the file follows the row";
    }
    viewMan.answers = {0};
    // The question comes up even with no presets to change. The last row raised no alert, so the
    // list holds this one alone.
    list.assignMetaData(QV_PresetMetaAuthor, {}, "Ann", false, false);
    EXPECT_EQ(alertTexts(), Texts{"Author already exists | A Author named 'Ann' already exists [Cancel] [Add]"});

    db->state = 3;
    EXPECT_FALSE(list.assignMetaData(QV_PresetMetaAuthor, {}, "Bea", false, true)) << "a busy library refuses";
    // Leaves the busy state, so the next refusal is due to the description field.
    db->state = 6;
    EXPECT_FALSE(list.assignMetaData(QV_PresetMetaDescription, {}, "x", false, true)) << "only author and bank";
}

TEST_F(MetaList, ABankGivenToADirectoryReachesEveryNativePresetOnce) {
    // Five rows for one walk: two native presets at different depths, a .nksf file, a file with a
    // ._ prefix and a preset outside the folder. Just the first two may change.
    const std::string deep = preset(1, "Pads/a/b/Deep.kfp");
    const std::string top = preset(2, "Pads/Top.kfp");
    const std::string nks = preset(3, "Pads/a/Deep.nksf");
    const std::string fork = preset(4, "Pads/a/._Pad.kfp");
    preset(5, "Other/Out.kfp");
    // A link back up must not make the walk endless, nor reach a preset twice.
    fs::create_directory_symlink(base / "Pads", base / "Pads/a/b/loop");
    list.setCurrentPreset("Deep", ".kfp", "/Local/Pads/a/b", 1);

    // Top.kfp is passed by name and also found inside Pads, so the paths must be reduced to
    // distinct presets before updating.
    EXPECT_TRUE(list.assignMetaData(QV_PresetMetaBank, {(base / "Pads").string(), top}, "Factory", false, true));
    EXPECT_EQ(count("update 1"), 1u);
    EXPECT_EQ(count("update 2"), 1u) << "named and walked, changed once";
    for (const char* untouched : {"update 3", "update 4", "update 5"}) EXPECT_EQ(count(untouched), 0u) << untouched;
    EXPECT_EQ(readFile(deep), std::string("/*@Meta\n\nBank:\n'Factory'\n\n*/\n") + kPatch);
    EXPECT_EQ(readFile(nks), kPatch);
    EXPECT_EQ(readFile(fork), kPatch);
    EXPECT_EQ(parameter("MetaB"), "Factory") << "the loaded preset's bank follows";
    EXPECT_EQ(db->calls.back(), "metaChanged 7");

    db->calls.clear();
    // The fourth argument turns recursion off. The call still succeeds, although the directory
    // contributes no presets.
    EXPECT_TRUE(list.assignMetaData(QV_PresetMetaBank, {(base / "Pads").string()}, "Other", true, true));
    EXPECT_EQ(count("update 1"), 0u) << "without recursion a directory is passed over";

    // One of four counts: the .nksf file, the ._ file and the path without a row are skipped. The
    // Factory block in Top.kfp is replaced, not added to.
    EXPECT_EQ(list.setMetaDataOfPresets({top, nks, fork, (base / "Pads/unknown.kfp").string()}, QV_PresetMetaBank, "Set"), 1u);
    EXPECT_EQ(readFile(top), std::string("/*@Meta\n\nBank:\n'Set'\n\n*/\n") + kPatch);
}

TEST_F(MetaList, RenameMergesEverywhereAndMovesAuthorFolderPaths) {
    const std::string ann = preset(1, "Ann.kfp", "Ann");
    // Lies beside Local, not below it, so it is outside the display root. The helper preset()
    // cannot place a file there.
    const std::string outside = (fs::path(tmp.path()) / "User/Far.kfp").string();
    writeFile(outside, kPatch);
    db->addPreset(2, outside, "Ann");
    const std::string nks = preset(3, "Ann.nksf", "Ann");
    const std::string host = preset(4, "Ann.fxp", "Ann");
    preset(5, "Bea.kfp", "Bea");
    auto* authors = add<IdFolder>(root, "Author");
    auto* annFolder = add<IdFolder>(authors, "Ann");
    list.setDisplayRootFolder(add<RootableFolder>(root, "Local"), false);
    list.setSelectedFolder(annFolder, false);
    // This path ends in Ann because of a file folder, not the author, so the rename must leave it
    // alone while the selected path under Author moves.
    list.setCurrentPreset("Ann", ".kfp", "/Local/Ann", 1);
    ASSERT_EQ(list.getSelectedFolderPath(), "/Author/Ann");

    // Cleared after the setup so that the indexes below hold: query 0 is the question that gets
    // cancelled, query 1 the same question asked again, query 2 the search for files to rewrite.
    db->queries.clear();
    viewMan.answers = {0};
    EXPECT_FALSE(list.renameMetaData(QV_PresetMetaAuthor, "Ann", "Bea"));
    EXPECT_EQ(db->texts[1].author, "Ann") << "cancel";

    viewMan.answers = {1};
    EXPECT_TRUE(list.renameMetaData(QV_PresetMetaAuthor, "Ann", "Bea"));
    EXPECT_EQ(alertTexts().back(), "Same Author | There is already a Author named 'Bea' [Cancel] [Merge]");
    // The rows of the .nksf and .fxp presets are renamed too, although their files stay as they
    // were.
    for (int64_t id : {1, 2, 3, 4, 5}) EXPECT_EQ(db->texts[id].author, "Bea") << id;
    const std::string block = "/*@Meta\n\nAuthor:\n'Bea'\n\n*/\n";
    EXPECT_EQ(readFile(ann), block + kPatch);
    EXPECT_EQ(readFile(outside), block + kPatch) << "outside the display root too";
    EXPECT_EQ(readFile(nks), kPatch);
    EXPECT_EQ(readFile(host), kPatch);
    ASSERT_EQ(db->queries.size(), 3u);
    EXPECT_NE(db->queries[1].find("p.path >= "), std::string::npos) << "the question counts under the display root";
    EXPECT_EQ(db->queries[2].find("p.path >= "), std::string::npos) << "the files to rewrite are looked for everywhere";
    EXPECT_EQ(list.getSelectedFolderPath(), "/Author/Bea");
    EXPECT_EQ(list.getDisplayRootPath(), "/Local");
    EXPECT_EQ(list.getCurrentPresetDBPath(), "/Local/Ann") << "a file folder that shares the name stays";
}

TEST_F(MetaList, TagRulesAndRefusals) {
    preset(1, "One.kfp");
    preset(2, "Two.fxp");
    // The set is copied in ascending order, so the expected ids have to be listed in ascending
    // order too.
    auto tags = [&](int64_t id) { return std::vector<int64_t>(db->tagMap[id].begin(), db->tagMap[id].end()); };
    using Ids = std::vector<int64_t>;
    struct Step {
        int64_t preset;
        int64_t tag;
        bool result;
        Ids after;
    };
    struct Case {
        const char* name;
        Ids before;
        std::vector<Step> steps;
    };
    // Warm 40000 and Cold 40001 form one pair, Wide 40002 and Narrow 40003 the other, so 40001
    // replaces 40000 while 40003 joins it. From 20001, 30001 and 30002, the group tag 30000 leaves
    // 20001 and 30000; adding 30002 then drops 30000 again. Ten Bass tags fill the limit, so 20011
    // is refused, but Calm 60000 is not below Categories and does not count.
    const Case cases[] = {
        {"a pair keeps one of its two", {}, {{1, 40000, true, {40000}}, {1, 40001, true, {40001}}, {1, 40001, true, {40001}}}},
        {"pairs are independent", {40000}, {{1, 40003, true, {40000, 40003}}}},
        {"the group tag clears its sub-group, any other tag clears the group tag", {30001, 30002, 20001},
         {{1, 30000, true, {20001, 30000}}, {1, 30002, true, {20001, 30002}}}},
        {"the 11th category tag is refused, a top-level tag is not",
         {20001, 20002, 20003, 20004, 20005, 20006, 20007, 20008, 20009, 20010},
         {{1, 20011, false, {20001, 20002, 20003, 20004, 20005, 20006, 20007, 20008, 20009, 20010}},
          {1, 60000, true, {20001, 20002, 20003, 20004, 20005, 20006, 20007, 20008, 20009, 20010, 60000}}}},
        {"only native presets take tags here", {}, {{2, 60000, false, {}}}},
    };
    for (const Case& c : cases) {
        db->tagMap.clear();
        db->tagMap[1] = {c.before.begin(), c.before.end()};
        // The steps of a case build on each other; the tags are reset between cases only.
        for (const Step& step : c.steps) {
            EXPECT_EQ(list.setTagForPreset(step.preset, step.tag, 0), step.result) << c.name << " " << step.tag;
            EXPECT_EQ(tags(step.preset), step.after) << c.name << " " << step.tag;
        }
    }
    EXPECT_TRUE(viewMan.alerts.empty()) << "mode 0 shows nothing";

    // The same full set again, now in mode 2, which reports the refusal. The .fxp is refused as
    // well but adds no second alert.
    db->tagMap[1] = {20001, 20002, 20003, 20004, 20005, 20006, 20007, 20008, 20009, 20010};
    EXPECT_FALSE(list.setTagForPreset(1, 20011, 2));
    EXPECT_FALSE(list.setTagForPreset(2, 20011, 2));
    EXPECT_EQ(alertTexts(), Texts{"Tag could not be set! | Preset exceeded maximum number of category tags. [OK]"})
        << "refused once with a message, the .fxp without one";
    EXPECT_EQ(viewMan.alerts[0].style, 4);
}

TEST_F(MetaList, TaggingManyAndTheMetaParameters) {
    const std::string full1 = preset(1, "Full1.kfp");
    const std::string full2 = preset(2, "Full2.kfp");
    const std::string free = preset(3, "Free.kfp");
    for (int64_t id : {1, 2}) db->tagMap[id] = {20001, 20002, 20003, 20004, 20005, 20006, 20007, 20008, 20009, 20010};
    list.setCurrentPreset("Free", ".kfp", "/Local", 3);

    // The result 3 is not the number of presets that took the tag: Full1 and Full2 already hold
    // ten category tags, and Free is the one that gets it. The refusals share a single alert.
    EXPECT_EQ(list.addTagToPresets({full1, full2, free, (base / "Two.fxp").string()}, 30001), 3);
    EXPECT_EQ(alertTexts(), Texts{"Tag could not be set! | Some presets exceeded maximum number of category tags. [OK]"});
    EXPECT_EQ(readFile(free), std::string("/*@Meta\n\nLead:\n'Lead:Pluck'\n\n*/\n") + kPatch) << "mode 1 rewrites";
    EXPECT_EQ(readFile(full1), kPatch);
    EXPECT_EQ(parameter("MetaCat"), "Lead:Pluck");

    // Bass is listed before Lead although it was added later, as the parameter follows the
    // vocabulary's order. A Features tag goes to MetaF instead.
    EXPECT_TRUE(list.setTagForPreset(3, 20001, 2));
    EXPECT_EQ(parameter("MetaCat"), "Bass:B1, Lead:Pluck");
    EXPECT_TRUE(list.setTagForPreset(3, 50000, 2));
    EXPECT_EQ(parameter("MetaF"), "Arp");
    EXPECT_EQ(db->calls.back(), "tagChanged");
    EXPECT_EQ(list.countPresetsWithTag({full1, full2, free}, 20001), 3);

    // The range covers the ids of the Bass group, so B1 goes and Lead:Pluck, 30001, stays. The
    // result counts the one preset changed.
    EXPECT_EQ(list.removeTagRangeFromPresets({free}, 20000, 29999, 2), 1);
    EXPECT_EQ(parameter("MetaCat"), "Lead:Pluck");
    list.removeTagFromPreset(3, 50000, 2);
    EXPECT_EQ(parameter("MetaF"), "");
    EXPECT_EQ(readFile(free), std::string("/*@Meta\n\nLead:\n'Lead:Pluck'\n\n*/\n") + kPatch);

    // Written straight into the fake's row, so the parameter can learn of it only through the
    // refresh call.
    db->texts[3].author = "Ann";
    list.updateAuthorParameter();
    EXPECT_EQ(parameter("MetaA"), "Ann");
}

TEST_F(MetaList, ImportWithReplaceClearsMarksOnlyForAReadableFile) {
    preset(1, "One.kfp");
    const std::string good = (fs::path(tmp.path()) / "marks.krl-fav").string();
    writeFile(good, R"({"manufacturer":"M","main_product":"P","sub_product":"S","tag-category-fav":{"Favourite 1":[]}})");
    const std::string broken = (fs::path(tmp.path()) / "broken.krl-fav").string();
    writeFile(broken, "{not json");
    // 0 and 2 are entries of the Favourites group and 20001 is an ordinary tag, so the checks can
    // tell removed marks from removed tags.
    db->tagMap[1] = {0, 2, 20001};

    list.importFavouritesFile(broken, true, std::nullopt, std::nullopt);
    EXPECT_EQ(db->tagMap[1], (std::set<int64_t>{0, 2, 20001})) << "a file that cannot be read costs no mark";
    ASSERT_EQ(viewMan.alerts.size(), 1u);
    EXPECT_EQ(viewMan.alerts[0].title, "Error during importing Favourites file");

    db->calls.clear();
    list.importFavouritesFile(good, true, std::nullopt, std::nullopt);
    EXPECT_EQ(db->tagMap[1], (std::set<int64_t>{20001})) << "every mark goes, tags stay";
    // Marks are removed before the file is read, since the other order would wipe the marks just
    // imported. The notifications follow once the data is complete.
    EXPECT_EQ(db->calls, (Texts{"removeMarks", "readFavourites marks.krl-fav", "tagChanged", "databaseChanged",
                                "listChanged"}));

    db->tagMap[1] = {0, 2};
    db->favouritesResult.error = "manufacturer is X, but expected M.";
    // With a source and a target given, replacing clears the target alone: of 0 and 2, mark 2
    // goes. The error text reported by the database reaches the user unchanged.
    list.importFavouritesFile(good, true, 1, 2);
    EXPECT_EQ(db->tagMap[1], (std::set<int64_t>{0})) << "only the target mark";
    EXPECT_EQ(viewMan.alerts.back().text, "manufacturer is X, but expected M.");
}

}  // namespace preset_list_meta_data_test
