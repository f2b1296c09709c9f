/*
 * Tests the folders for favourite marks: their names and icons, queries, drop feedback, mark
 * removal, hiding, export and the import of favourites files. The fixture builds a root with the
 * junk folder and a parent over marks 1 to 5, on a fake database that notes requests as strings. A
 * test puts a folder or a favourites file on a drag session's clipboard, asks a target folder for
 * feedback or performs the drop, and compares the notes, the host's alerts and the log. Favourites
 * files are really written, to a temporary folder, because the code under test reads them from
 * disk.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "tests/QV_Files/Tags/MetaTagsFixtures.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/Searches/QV_FavouriteNames.h"
#include "QV_Files/Searches/QV_FavouritesFileDrop.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/ComputedFolders/QV_PresetFavouriteFolders.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/Clipboard/QV_PathHelper.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace favourite_folders_test {

namespace fs = boost::filesystem;
using PresetListFixtures::FakeDatabase;
using PresetListFixtures::ListViewMan;

namespace {

// Records what an import asks of the library.
class ImportRecordingDatabase : public FakeDatabase {
public:
    // Only the two marks are noted, as in "from 2 to 5"; an import of the whole file reads "from -
    // to -". The names and paths are ignored and an empty result is returned.
    QV_Presets::FavouritesImportResult readFavouritesFile(const std::string&, const std::string&, const std::string&,
                                                          const std::string&, std::optional<int> from,
                                                          std::optional<int> to) override {
        imports.push_back("from " + text(from) + " to " + text(to));
        return {};
    }
    // Notes the first mark only, so a list that is passed must not be empty. No list at all means
    // every mark and is noted as "remove all".
    void removeTagFromAll(const std::optional<std::vector<int>>& marks) override {
        imports.push_back("remove " + (marks ? std::to_string(marks->front()) : std::string("all")));
    }
    // The dash keeps "no mark given" apart from 0, which is the junk mark.
    static std::string text(std::optional<int> value) { return value ? std::to_string(*value) : "-"; }
    std::vector<std::string> imports;
};

// Writes the favourites file it promises and counts how often it was asked.
class FilePromiser : public QV_Clipboard::Promiser {
public:
    // The file name is fixed, so a second request for the same folder overwrites the first file
    // and returns the same path.
    std::optional<fs::path> promisePath(QV_Clipboard::Item&, QV_Clipboard::Type, const fs::path& folder) override {
        ++fulfilled;
        fs::path file = folder / "Promised.krl-fav";
        FileFixtures::writeFile(file, content);
        return file;
    }
    std::optional<std::vector<uint8_t>> promiseData(QV_Clipboard::Item&, QV_Clipboard::Type) override { return {}; }
    std::optional<std::string> promiseString(QV_Clipboard::Item&, QV_Clipboard::Type) override { return {}; }
    std::string content;
    // Shows whether a path was reused or the promise was asked for again.
    int fulfilled = 0;
};

// Builds the JSON by hand: "Favourite 1" and "Junk" give {"Favourite 1":[],"Junk":[]} as the last
// member, and no marks give {}. Names are not escaped, so they must not contain quotes. The preset
// lists stay empty because the tests depend on which kinds are present, not on their contents.
std::string favouritesFile(const std::vector<std::string>& marks) {
    std::string kinds;
    for (const auto& mark : marks) kinds += (kinds.empty() ? "\"" : ",\"") + mark + "\":[]";
    return R"({"manufacturer":"M","main_product":"Pindra3","sub_product":"Pindra3","tag-category-fav":{)" + kinds +
           "}}";
}

struct FavouritesFixture : ::testing::Test {
    FavouritesFixture() {
        db->vocabulary = &vocabulary.tags;
        list.setDatabase(db);
        // The root takes ownership; junk, parent and marks only point at folders that live as long
        // as the list.
        junk = root->addChild(std::make_unique<PresetFavouriteFolder>(0));
        parent = root->addChild(std::make_unique<PresetFavouriteParentFolder>());
        // Marks start at 1 and the vector at 0, so marks[1] is Favourite 2 and marks[4] is
        // Favourite 5.
        for (int mark = 1; mark <= 5; ++mark)
            marks.push_back(parent->addChild(std::make_unique<PresetFavouriteFolder>(mark)));
        // Sets the low eight bits, which covers the operations expected below, such as 1 and 16.
        session.getClipboard()->setAllowedOperations(0xff);
    }

    // A drag of one of the browser's own folders.
    void dragFolder(PresetFolder* folder) {
        QV_Clipboard::Clipboard clipboard;
        folder->addToClipboard(&clipboard, nullptr, 0);
        // Nothing is cleared first, so a second call in the same test turns the drag into one of
        // two items.
        session.getClipboard()->addItem(clipboard.getItems().front());
    }
    // Each call rewrites the same file, and the reference returned belongs to the clipboard of the
    // given session. A test can therefore overwrite the file afterwards to see how broken content
    // is handled.
    QV_Clipboard::Item& dragFile(const std::vector<std::string>& kinds, QV_DragDrop::Session& into) {
        const std::string path = tmp.file("f.krl-fav");
        FileFixtures::writeFile(path, favouritesFile(kinds));
        QV_Clipboard::Item item;
        item.addPath(path, QV_Clipboard::kFavourites);
        into.getClipboard()->setAllowedOperations(0xff);
        return into.getClipboard()->addItem(item);
    }

    // A library row whose file exists.
    QV_Presets::PresetRecord presetFile(int64_t id, const std::string& name, int mark) {
        // The record holds folder, name and extension apart; together they have to give the path
        // of the file written here, as a drop answers with that path.
        FileFixtures::writeFile(tmp.file("Local/" + name + ".kfp"), "x");
        return {id, name, ".kfp", tmp.file("Local"), "/Local", mark};
    }

    TempFolder tmp;
    ListViewMan host;
    ModulePresetList list{&host, "Pindra3", "Presets", "main", 0};
    PresetFolder* root = list.createRootFolder();
    std::shared_ptr<ImportRecordingDatabase> db = std::make_shared<ImportRecordingDatabase>();
    meta_tags_fixtures::Vocabulary vocabulary;
    PresetFavouriteFolder* junk;
    PresetFavouriteParentFolder* parent;
    std::vector<PresetFavouriteFolder*> marks;  // Favourite 1 to 5
    QV_DragDrop::Session session;
};

}  // namespace

TEST(FavouriteNames, NamesIconsAndNumbers) {
    struct Case {
        int id;
        const char* name;
        const char* icon;
        const char* number;
    };
    // The last valid number is 98 and the lowest is -1, for "no mark". 99 and -2 lie just outside
    // and give "?" with no icon.
    for (const Case c : {Case{-1, "None", "FavIcon-None", ""}, Case{0, "Junk", "JunkIcon", ""},
                         Case{1, "Favourite 1", "FavIcon-1", "1"}, Case{98, "Favourite 98", "FavIcon-98", "98"},
                         Case{99, "?", "", "?"}, Case{-2, "?", "", "?"}}) {
        EXPECT_EQ(QV_Presets::getFavouriteName(c.id), c.name) << c.id;
        EXPECT_EQ(QV_Presets::getFavouriteIconName(c.id), c.icon) << c.id;
        EXPECT_EQ(QV_Presets::getFavouriteNumberText(c.id), c.number) << c.id;
    }
    PresetFolderFixtures::FakeViewMan host;
    PresetFolderFixtures::NamedGraphic icon;
    // Registered only with the upper-case ending, so the lookup of ".svg" has to fail before
    // ".SVG" is tried.
    host.graphics["FavIcon-3.SVG"] = &icon;
    EXPECT_EQ(QV_Presets::loadFavouriteIcon(3, &host), &icon);
    // Checked before the next load, which would add its own lookups to the list.
    EXPECT_EQ(host.lookups, (std::vector<std::string>{"FavIcon-3.svg", "FavIcon-3.SVG"}));
    EXPECT_EQ(QV_Presets::loadFavouriteIcon(4, &host), nullptr);
}

TEST_F(FavouritesFixture, CountAndListQueriesKeepJunkAndTheDisplayRoot) {
    marks[1]->countPresets();
    marks[1]->getPresetListItems();
    // In ASCII '0' directly follows '/', so this range holds exactly the paths that begin with a
    // slash, without needing LIKE.
    const std::string path = "p.path >= '/' AND p.path < '0'";
    // Both queries pick presets by mark 2. The list query also joins the mark itself, limited to
    // IDs below 10000, so that a tag such as 20000 is not returned as a preset's mark.
    EXPECT_EQ(db->queries,
              (std::vector<std::string>{
                  "SELECT COUNT(p.presetID) FROM main.presets p WHERE " + path +
                      " AND p.presetID IN (SELECT m.presetID FROM main.tagMap m WHERE m.tagID=2);",
                  "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT JOIN "
                  "main.tagMap m ON m.presetID = p.presetID AND m.tagID < 10000 WHERE " +
                      path + " AND p.presetID IN (SELECT m.presetID FROM main.tagMap m WHERE m.tagID=2);"}));
    EXPECT_EQ(marks[1]->getTagId(), 2);
    db->state = 4;
    EXPECT_EQ(marks[1]->countPresets(), 0);
}

TEST_F(FavouritesFixture, DropFeedbackMergesMarksAndMarksPresets) {
    // The only preset in the fake library, so the drop below has just this one to mark.
    db->presets[7] = presetFile(7, "Pad", 1);
    dragFolder(marks[0]);
    // The target holds nothing: the merge is announced all the same.
    DropFeedback merge = marks[4]->getDropOperation(&session);
    EXPECT_EQ(merge.count, 1);
    EXPECT_EQ(merge.operation, 16);
    // One dragged mark folder over a different one is a merge, with operation 16, and both names
    // are already in the text.
    EXPECT_EQ(merge.text, "Merge Favourite 1 With Favourite 5");

    // A folder dropped on itself cannot merge, so it is treated as a source of presets. Here the
    // text keeps its placeholder, and the name to fill in travels separately as an argument.
    DropFeedback self = marks[0]->getDropOperation(&session);
    EXPECT_EQ(self.text, "Mark As {favouriteType}");
    EXPECT_EQ(self.argumentValue, "Favourite 1");
    EXPECT_EQ(self.argumentName, "favouriteType");

    // The drop returns the paths of the presets concerned. In the note below, 7 is the preset and
    // 5 its new mark; it is searched for rather than compared whole, so other calls may surround
    // it.
    EXPECT_EQ(marks[4]->handleDrop(&session), (std::vector<std::string>{tmp.file("Local/Pad.kfp")}));
    EXPECT_NE(std::find(db->calls.begin(), db->calls.end(), "favourite 7 5"), db->calls.end());

    dragFolder(marks[2]);  // two folders: each is a preset source, none a merge
    EXPECT_EQ(marks[4]->getDropOperation(&session).text, "Mark As {favouriteType}");
}

TEST_F(FavouritesFixture, RemovingAllMarksClearsThemFromEveryPreset) {
    db->presets[7] = presetFile(7, "Pad", 2);
    db->presets[8] = presetFile(8, "Lead", 2);
    QV_Menu::Menu menu(&host);
    marks[1]->addRecycleMenuItem(&menu, nullptr, 0);
    // at() throws on an empty menu, while the null check catches an entry of another type.
    auto* action = dynamic_cast<QV_Menu::Action*>(menu.getItems().at(0).get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getName(), "Remove All Favourite 2 Marks");
    action->perform();
    // Mark -1 stands for "None". Lead is cleared before Pad although its ID is higher, and the
    // change is announced once, after the last preset.
    EXPECT_EQ(db->calls, (std::vector<std::string>{"favourite 8 -1", "favourite 7 -1", "tagChanged"}));
    db->calls.clear();
    // The command given by name has to do the same as the menu entry; the calls were cleared so
    // that this run is compared alone.
    marks[1]->performMenuCommand("Remove All Favourite 2 Marks", {});
    EXPECT_EQ(db->calls, (std::vector<std::string>{"favourite 8 -1", "favourite 7 -1", "tagChanged"}));
}

TEST_F(FavouritesFixture, HidingAndDragging) {
    // Hiding the junk folder or the parent is written to the host's preferences, whereas a single
    // mark keeps the flag only in its folder object.
    junk->setHidden(true);
    EXPECT_EQ(host.preference("PresetBrowser", "Hide Junk Folder"), "YES");
    EXPECT_TRUE(junk->isHidden());
    marks[0]->setHidden(true);
    EXPECT_TRUE(marks[0]->isHidden());
    EXPECT_FALSE(PresetFavouriteFolder(1).isHidden()) << "a rebuilt tree forgets it";
    parent->setHidden(true);
    EXPECT_EQ(host.preference("PresetBrowser", "Hide Favourites Folder"), "YES");

    // 52 is 32 + 16 + 4 and so contains 16, the operation of a merge. 5 is 4 + 1: it lacks the
    // merge but has 1, the operation reported for imports.
    EXPECT_EQ(marks[0]->getDragOperations(0), 52);
    EXPECT_EQ(marks[0]->getDragOperations(1), 5);
    EXPECT_EQ(parent->getDragOperations(0), 5);
    EXPECT_FALSE(parent->canDrag(8));
    EXPECT_TRUE(parent->canDrag(9));

    // Exporting: the names the receiver gives the files, and the file written for a promise.
    struct Case {
        PresetFolder* folder;
        int dragKind;
        // Empty when the folder puts nothing on the clipboard for that kind of drag.
        std::optional<std::string> dropName;
    };
    // Kind 1 offers a favourites file and kind 2 a zip, named after the folder. The parent gives
    // nothing for kind 0, although a single mark does, which dragFolder() relies on.
    for (const Case& c :
         {Case{junk, 1, "Junk.krl-fav"}, Case{junk, 2, "Junk.zip"}, Case{parent, 1, "Favourites.krl-fav"},
          Case{parent, 2, "Favourites.zip"}, Case{parent, 0, std::nullopt}, Case{junk, 3, std::nullopt}}) {
        QV_Clipboard::Clipboard clipboard;
        c.folder->addToClipboard(&clipboard, nullptr, c.dragKind);
        // Has to stop the test on a mismatch, since the first item is read next.
        ASSERT_EQ(clipboard.getItems().size(), c.dropName ? 1u : 0u) << c.dragKind;
        if (c.dropName) {
            EXPECT_EQ(clipboard.getItems()[0].getUserDataString("DropName"), c.dropName);
        }
    }
    QV_Clipboard::Item item;
    // A mark folder exports its own mark, noted as 3, and the parent exports all of them.
    marks[2]->copyPresetsToFolder(item, QV_Clipboard::kFavourites, tmp.file("Favourite 3.krl-fav"));
    parent->copyPresetsToFolder(item, QV_Clipboard::kFavourites, tmp.file("Favourites.krl-fav"));
    // In this database state the junk folder writes nothing, so only the two earlier exports
    // appear in the calls.
    db->state = 2;
    junk->copyPresetsToFolder(item, QV_Clipboard::kFavourites, tmp.file("Junk.krl-fav"));
    EXPECT_EQ(db->calls, (std::vector<std::string>{"writeFavourites Favourite 3.krl-fav  3",
                                                   "writeFavourites Favourites.krl-fav  all"}));
}

TEST_F(FavouritesFixture, FavouritesFileFeedbackByTargetAndKinds) {
    struct Case {
        std::vector<std::string> kinds;
        PresetFolder* target;
        // Zero means that the drop is refused.
        int count;
        std::string text;
        std::string argumentValue;
    };
    // A single mark takes a file with exactly one kind: its own is a plain import, another is
    // imported "to" the target. Two kinds are refused there but accepted by the parent. The parent
    // also accepts a file without kinds, yet refuses one that holds junk alone.
    const std::vector<Case> cases = {
        {{"Favourite 2"}, marks[1], 1, "Import {archive}", "Favourite 2"},
        {{"Favourite 2"}, marks[4], 1, "Import Favourite 2 to {favouriteTypeTo}", "Favourite 5"},
        {{"Favourite 2", "Favourite 3"}, marks[1], 0, "Not Allowed", ""},
        {{"Favourite 3"}, parent, 1, "Import Favourites", ""},
        {{"Favourite 1", "Junk"}, parent, 1, "Import Favourites", ""},
        {{}, parent, 1, "Import Favourites", ""},
        {{"Junk"}, parent, 0, "Not Allowed", ""},
    };
    for (const Case& c : cases) {
        // A new session per case keeps the drag at one item, since the clipboard would otherwise
        // collect them.
        QV_DragDrop::Session drag;
        dragFile(c.kinds, drag);
        DropFeedback feedback = c.target->getDropOperation(&drag);
        EXPECT_EQ(feedback.count, c.count) << c.text;
        EXPECT_EQ(feedback.text, c.text);
        EXPECT_EQ(feedback.argumentValue, c.argumentValue) << c.text;
        if (c.count) {
            EXPECT_EQ(feedback.operation, 1) << c.text;
        }
    }
    // A translation that does not format keeps the feedback's text and is logged.
    host.translations["Import {favouriteTypeFrom} to {favouriteTypeTo}"] = "{favouriteTypeFrom";
    // Favourite 2 over Favourite 5 uses the "from ... to" text, whose translation now has an
    // unclosed brace.
    QV_DragDrop::Session badText;
    dragFile({"Favourite 2"}, badText);
    // Has to exist before the feedback is asked for, or the message would be missed.
    LogCapture log;
    const DropFeedback kept = marks[4]->getDropOperation(&badText);
    // The drop still counts as possible; only the text stays at its default.
    EXPECT_EQ(kept.count, 1);
    EXPECT_EQ(kept.text, "Not Allowed");
    EXPECT_TRUE(log.contains("ERROR(updateItemAndInfo): "));

    dragFile({"Favourite 1"}, session);
    // Overwritten after the item was added, which works because the file is read when feedback is
    // requested and not when its path is put on the clipboard.
    FileFixtures::writeFile(tmp.file("f.krl-fav"), "{ not json");
    EXPECT_EQ(parent->getDropOperation(&session).text, "Not Allowed");
}

TEST_F(FavouritesFixture, ImportAsksWhatHappensToTheMarksThatExist) {
    const std::vector<std::string> replaceMergeStop{"Replace", "Merge", "Stop"};
    struct Case {
        std::vector<std::string> kinds;
        // The mark dropped on, or empty for a drop on the parent folder.
        std::optional<int> target;
        // How many presets already carry marks. With 0 there is nothing to replace, so the import
        // runs without a question.
        int marked;
        // Marks in use, which decide the buttons for a drop on the parent: if a one-kind file's
        // mark is the only one in use, "Replace Fav 3" is enough; if others are too, "Replace All"
        // comes first.
        std::vector<int> inUse;
        // Index of the button pressed. Its meaning shifts with the buttons: 0 is "Replace Fav 3"
        // when only mark 3 is in use, but "Replace All" when 1 and 3 are.
        int answer;
        std::string title;  // empty: no question
        std::vector<std::string> buttons;
        // Order matters: old marks have to be removed before the file is read, or the new ones
        // would be lost as well.
        std::vector<std::string> imports;
    };
    // Replacing clears the target and not the source, so Favourite 2 onto 5 gives "remove 5" and
    // then "from 2 to 5"; merging skips the removal. Two kinds onto a single mark import nothing
    // and ask nothing. From the parent, one kind is imported onto its own mark unless everything
    // is replaced, and several kinds are read without limits.
    const std::vector<Case> cases = {
        {{"Favourite 2"}, 2, 3, {}, 0, "Import Favourite 2", replaceMergeStop, {"remove 2", "from 2 to 2"}},
        {{"Favourite 2"},
         5,
         3,
         {},
         0,
         "Import Favourite 2 to Favourite 5",
         replaceMergeStop,
         {"remove 5", "from 2 to 5"}},
        {{"Favourite 2"}, 5, 3, {}, 1, "Import Favourite 2 to Favourite 5", replaceMergeStop, {"from 2 to 5"}},
        {{"Favourite 2"}, 2, 0, {}, 0, "", {}, {"from 2 to 2"}},
        {{"Favourite 2", "Favourite 3"}, 2, 3, {}, 0, "", {}, {}},
        {{"Favourite 3"},
         std::nullopt,
         4,
         {3},
         0,
         "Import Favourite 3",
         {"Replace Fav 3", "Merge", "Stop"},
         {"remove 3", "from 3 to 3"}},
        {{"Favourite 3"},
         std::nullopt,
         4,
         {1, 3},
         0,
         "Import Favourite 3",
         {"Replace All", "Replace Fav 3", "Merge", "Stop"},
         {"remove all", "from - to -"}},
        {{"Favourite 3"},
         std::nullopt,
         4,
         {1, 3},
         1,
         "Import Favourite 3",
         {"Replace All", "Replace Fav 3", "Merge", "Stop"},
         {"remove 3", "from 3 to 3"}},
        {{"Favourite 1", "Favourite 3"},
         std::nullopt,
         4,
         {1},
         0,
         "Import all Favourites",
         replaceMergeStop,
         {"remove all", "from - to -"}},
        {{"Favourite 1", "Favourite 3"},
         std::nullopt,
         4,
         {1},
         1,
         "Import all Favourites",
         replaceMergeStop,
         {"from - to -"}},
        {{"Favourite 1", "Favourite 3"}, std::nullopt, 4, {1}, 2, "Import all Favourites", replaceMergeStop, {}},
    };
    for (const Case& c : cases) {
        QV_DragDrop::Session drag;
        QV_Clipboard::Item& item = dragFile(c.kinds, drag);
        host.alerts.clear();
        // Assigned anew for each case, so an answer left over from a case without a question
        // cannot reach the next one.
        host.answers = {c.answer};
        db->imports.clear();
        // The marks in use are passed only for the parent; a single target needs just the count.
        importFavouritesFromItem(item, c.target, &list, c.marked, c.target ? nullptr : &c.inUse);
        const std::string label = c.title + " " + std::to_string(c.answer);
        // Stops here on a mismatch because the first alert is read below.
        ASSERT_EQ(host.alerts.size(), c.title.empty() ? 0u : 1u) << label;
        if (!c.title.empty()) {
            EXPECT_EQ(host.alerts[0].title, c.title);
            EXPECT_EQ(host.alerts[0].text, "What to do with old Favourites?");
            EXPECT_EQ(host.alerts[0].buttons, c.buttons) << label;
        }
        EXPECT_EQ(db->imports, c.imports) << label;
    }

    QV_DragDrop::Session drag;
    // An item with a good file that is then replaced by broken JSON: the user gets an error alert
    // instead of the question.
    QV_Clipboard::Item& broken = dragFile({}, drag);
    FileFixtures::writeFile(tmp.file("f.krl-fav"), "[");
    host.alerts.clear();
    importFavouritesFromItem(broken, std::nullopt, &list, 0, nullptr);
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].title, "Import Favourites");
    EXPECT_EQ(host.alerts[0].text, "Can't import Favourites file");
}

TEST_F(FavouritesFixture, PromisedFileIsFetchedOncePerItemIntoAPrivateFolder) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv() may invalidate the text that getenv() points to.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    // Set before the first request, so that the promised files land under the temporary folder.
    setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
    FilePromiser promiser;
    promiser.content = favouritesFile({"Favourite 2"});
    QV_Clipboard::Item promised;
    promised.addPromise(&promiser, QV_Clipboard::kEntryPath, QV_Clipboard::kFavourites);
    QV_Clipboard::Item& item = session.getClipboard()->addItem(promised);

    // The first request fetches the file and the second reuses it, which is why the count below
    // stays at 1.
    EXPECT_EQ(marks[1]->getDropOperation(&session).text, "Import {archive}");
    EXPECT_EQ(marks[1]->getDropOperation(&session).text, "Import {archive}");
    EXPECT_EQ(promiser.fulfilled, 1);
    const fs::path path = getFavouritesFilePath(item);
    // The file lies three levels down: temporary folder, promise root, the folder for promises,
    // then the file.
    EXPECT_EQ(path.parent_path().parent_path().parent_path(), fs::path(tmp.path()));
    EXPECT_EQ(path.parent_path().parent_path(), *QV_Clipboard::promiseRoot());
    EXPECT_EQ(path.parent_path().filename(), "com.vost.clipboard-promises");

    // A second item fetches its own file; the folder keeps only the newest.
    QV_Clipboard::Item& other = session.getClipboard()->addItem(promised);
    // The path equals the first one because the promiser reuses its file name; the count of 2
    // proves that the file was fetched again.
    EXPECT_EQ(getFavouritesFilePath(other), path.string());
    EXPECT_EQ(promiser.fulfilled, 2);

    QV_Clipboard::Item odd = promised;
    // A number where a path belongs has to end in an empty path and a logged error, with no
    // exception leaving the call.
    odd.setUserData("PromisedPath", 3);
    LogCapture log;
    EXPECT_EQ(getFavouritesFilePath(odd), "");
    EXPECT_NE(log.text().find("ERROR: Can't create temp file com.vost.clipboard-promises - "), std::string::npos);
    // The variable belongs to the whole process, so later tests would otherwise inherit a deleted
    // folder. If it was not set before, it is removed, as an empty value is not the same. Checks
    // in this test should stay EXPECT, since a failing ASSERT would return before this point.
    if (saved)
        setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace favourite_folders_test
