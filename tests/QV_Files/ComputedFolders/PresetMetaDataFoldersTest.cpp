/*
 * Checks the browser folders that group presets by author or bank: the values they list, their
 * icons, hiding, drop feedback, and the edits made by drops, dialogs and commands. A test creates
 * presets with preset(), then calls attach(), after which authors and banks are set and child()
 * can fetch a value folder. Dragged items collect in the session's clipboard until newDrag()
 * starts another drag. Outcomes are read back from shared state: the texts and queries in db, and
 * the dialogs, alerts, preferences and icon lookups in host.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <set>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/ComputedFolders/QV_PresetMetaDataFolders.h"
#include "QV_Files/ComputedFolders/QV_PresetTagFolders.h"
#include "tests/QV_Files/ComputedFolders/SqlPresetListFixture.h"
#include "QV_Files/EditorServices/QV_Menu.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace preset_meta_data_folders_test {

namespace fs = boost::filesystem;
using namespace PresetListFixtures;
using PresetFolderFixtures::add;
using PresetFolderFixtures::DirFolder;
using PresetFolderFixtures::ListFolder;
using Names = std::vector<std::string>;

namespace {

// A patch list over a library in SQLite, with "Local" as its file folder and "Author" and "Bank" beside it.
struct MetaFolders : sql_preset_library::SqlPresetListFixture {
    // Both stay null until attach() has run. The folders themselves belong to root, so these are
    // plain pointers into its tree.
    PresetAuthorParentFolder* authors = nullptr;
    PresetBankParentFolder* banks = nullptr;

    // Starts out empty so that EachParentRebuildsOnlyForItsOwnField can tell a bank change, which
    // leaves it empty, from an author change, which fills it.
    MetaFolders() { host.view.parameters["PCore/MetaA"] = ""; }
    // The parents are attached once the rows are in, as the world builder attaches them to a ready library.
    void attach() {
        // The author parent goes first, which makes its value query the first entry in
        // db->queries; the test of the distinct authors reads it from there.
        authors = root->addChild(std::make_unique<PresetAuthorParentFolder>("Author"));
        banks = root->addChild(std::make_unique<PresetBankParentFolder>("Bank"));
    }
    // Writes the file and its row together, so a preset can be reached both by path and by query.
    // With sub "Pads [old]" the row's path is "/Local/Pads [old]" and the file lies in the folder
    // of that name below local. The returned file path is the form in which tests expect dropped
    // and listed presets.
    std::string preset(int64_t id, const std::string& name, const std::string& author = "",
                       const std::string& bank = "", const std::string& sub = "") {
        const fs::path folder = sub.empty() ? local : local / sub;
        FileFixtures::writeFile(folder / (name + ".kfp"), "#QV=Pindra3\n");
        db->addRow(id, sub.empty() ? "/Local" : "/Local/" + sub, folder, name, author, bank);
        return (folder / (name + ".kfp")).string();
    }
    // Keeps the tree's order, so a comparison with this result also checks the sorting and that
    // the folder for the empty value comes last.
    static Names names(const PresetFolder* parent) {
        Names found;
        for (const auto& child : parent->getChildren()) found.push_back(child->getName());
        return found;
    }
    // Returns null when no child has the name. The cast is unchecked, so parent has to be one
    // whose children are value folders, that is authors or banks.
    PresetMetaDataFolder* child(PresetFolder* parent, const std::string& name) {
        for (const auto& c : parent->getChildren())
            if (c->getName() == name) return static_cast<PresetMetaDataFolder*>(c.get());
        return nullptr;
    }
    // Rebuilding a parent's values costs one SELECT DISTINCT, so this number tells how many
    // rebuilds took place since db->queries was last cleared. The prefix test leaves other
    // statements out.
    size_t distinctQueries() const {
        return size_t(std::count_if(db->queries.begin(), db->queries.end(),
                                    [](const std::string& q) { return q.starts_with("SELECT DISTINCT"); }));
    }
    // Adds to the drag instead of replacing it: two calls in a row make one drag of two presets.
    void dragFile(const std::string& path) {
        QV_Clipboard::Item item;
        item.addPath(path, QV_Clipboard::kKFPPreset);
        item.addModuleInfo(list);
        session.getClipboard()->addItem(item);
    }
    void dragDirectory(const fs::path& path) {
        QV_Clipboard::Item item;
        item.addPath(path, QV_Clipboard::kFolder);
        session.getClipboard()->addItem(item);
    }
    // The folder describes itself into a temporary clipboard, as in a real drag, and its first
    // item is passed on to the session. front() requires that the folder put at least one item
    // there.
    void dragFolder(PresetFolder* folder) {
        QV_Clipboard::Clipboard dragged;
        folder->addToClipboard(&dragged, nullptr, 1);
        session.getClipboard()->addItem(dragged.getItems().front());
    }
};

}  // namespace

// A root ending in a slash needs only the prefix match, while any other root must also match
// presets that lie directly in it, hence the added equality. In the last case "[old]*?" becomes
// "[[]old[]][*][?]" in the GLOB half, where each special stands in a class of its own; the
// equality half keeps it literal, since = knows no wildcards.
TEST(DisplayRootCondition, DoublesQuotesAndMatchesGlobSpecialsLiterally) {
    const std::pair<const char*, const char*> cases[] = {
        {"/", "p.path GLOB '/*'"},
        {"/Local/", "p.path GLOB '/Local/*'"},
        {"/Local/Pads", "(p.path = '/Local/Pads' OR p.path GLOB '/Local/Pads/*')"},
        {"/Local/Ann's", "(p.path = '/Local/Ann''s' OR p.path GLOB '/Local/Ann''s/*')"},
        {"/Local/Pads [old]*?", "(p.path = '/Local/Pads [old]*?' OR p.path GLOB '/Local/Pads [[]old[]][*][?]/*')"},
    };
    for (const auto& [root, condition] : cases) EXPECT_EQ(displayRootCondition(root), condition) << root;
}

// Six presets give five folders: the two O'Brien rows share one, "ann" and "Ann" stay apart, and
// Five, with no author, falls under "[no Author]".
TEST_F(MetaFolders, AuthorsAreTheDistinctValuesUnderTheDisplayRoot) {
    preset(1, "One", "ann");
    preset(2, "Two", "Ann");
    preset(3, "Three", "O'Brien");
    preset(4, "Four", "O'Brien");
    preset(5, "Five");
    preset(6, "Six", "Bob", "", "Pads [old]");
    attach();

    EXPECT_EQ(db->queries.front(),
              "SELECT DISTINCT p.author FROM presets p WHERE p.author <> '' AND p.path GLOB '/*' ORDER BY p.author "
              "COLLATE NOCASE;");
    Names found = names(authors);
    ASSERT_EQ(found.size(), 5u);
    // NOCASE treats "ann" and "Ann" as equal, so SQL leaves their relative order open. The first
    // two names are therefore compared as a set and the rest in sequence.
    EXPECT_EQ(std::set<std::string>(found.begin(), found.begin() + 2), (std::set<std::string>{"Ann", "ann"}));
    EXPECT_EQ(Names(found.begin() + 2, found.end()), (Names{"Bob", "O'Brien", "[no Author]"}));
    EXPECT_EQ(names(banks), Names{"[no Bank]"});

    // Both spellings survive a rebuild as the same folders, with their state.
    PresetFolder* first = authors->getChildren()[0].get();
    // Pointers are kept rather than names because the check is about identity: a rebuild has to
    // reuse the folder objects, or the expanded state set below would be lost.
    PresetFolder* second = authors->getChildren()[1].get();
    first->setExpanded(true);
    list.handlePresetListChanged(nullptr);
    EXPECT_EQ(authors->getChildren()[0].get(), first);
    EXPECT_EQ(authors->getChildren()[1].get(), second);
    EXPECT_TRUE(first->isExpanded());

    // The apostrophe reaches the library only as a bound value.
    PresetMetaDataFolder* obrien = child(authors, "O'Brien");
    EXPECT_EQ(obrien->countPresets(), 2);
    // Four comes before Three although its id is higher, so the paths are not in order of
    // insertion.
    EXPECT_EQ(obrien->getPresetFilePaths(), (Names{(local / "Four.kfp").string(), (local / "Three.kfp").string()}));
    EXPECT_EQ(db->queries.back().find("O'Brien"), std::string::npos);
    EXPECT_EQ(child(authors, "[no Author]")->countPresets(), 1);

    // A display root with GLOB specials still finds its own presets.
    auto* pads = add<DirFolder>(localFolder, "Pads [old]", (local / "Pads [old]").string());
    list.setDisplayRootFolder(pads, false);
    // Only Six lies below this root, so the other authors vanish. "[no Author]" remains even
    // though no preset here lacks an author.
    EXPECT_EQ(names(authors), (Names{"Bob", "[no Author]"}));
    EXPECT_EQ(child(authors, "Bob")->countPresets(), 1);
}

// The folder for the empty value does not depend on any row, so both parents always have at least
// this child.
TEST_F(MetaFolders, AnEmptyLibraryGivesOnlyTheEmptyValueFolder) {
    attach();
    EXPECT_EQ(names(authors), Names{"[no Author]"});
    PresetFolder* empty = authors->getChildren().front().get();
    EXPECT_EQ(empty->countPresets(), 0);
    // The number in the display name is brought up to date here, which is why this call precedes
    // the check for "(0)".
    empty->updateCount();
    EXPECT_EQ(empty->getDisplayName(), "[no Author] (0)");
    EXPECT_EQ(empty->getTypeName(), "Author");
    EXPECT_EQ(banks->getTypeName(), "Bank");
}

// The folder for the empty value has its own icon and can be neither renamed nor trashed, as there
// is no value behind it to edit. Folders with a real value allow both.
TEST_F(MetaFolders, IconsAndFlagsOfTheChildren) {
    PresetFolderFixtures::NamedGraphic untagged, author, bank;
    // The keys must match the requested names exactly; the bank icon is requested without an
    // extension, unlike the other two.
    host.graphics = {{"BrowserIcon-UntaggedFolder.svg", &untagged},
                        {"BrowserIcon-AuthorFolder.svg", &author},
                        {"BrowserIcon-BankFolder", &bank}};
    preset(1, "One", "Ann", "Set");
    attach();
    struct Case {
        PresetFolder* folder;
        QV_Graphic* icon;
        bool editable;
    } cases[] = {
        {child(authors, "[no Author]"), &untagged, false},
        {child(authors, "Ann"), &author, true},
        {child(banks, "[no Bank]"), &untagged, false},
        {child(banks, "Set"), &bank, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.folder->getIcon(&host, true), c.icon) << c.folder->getName();
        EXPECT_EQ(c.folder->getIcon(&host, false), nullptr);
        EXPECT_EQ(c.folder->canRename(), c.editable) << c.folder->getName();
        EXPECT_EQ(c.folder->canMoveToTrash(), c.editable) << c.folder->getName();
    }
    EXPECT_FALSE(authors->canDrag(0));
    // The bank parent looks its icon up once.
    host.lookups.clear();
    banks->getIcon(&host, true);
    banks->getIcon(&host, true);
    authors->getIcon(&host, true);
    // Two requests to banks add no lookup, as its icon was already fetched before the clear. The
    // author parent does ask the host again.
    EXPECT_EQ(host.lookups, Names{"BrowserIcon-AuthorFolder.svg"});
}

TEST_F(MetaFolders, EachParentRebuildsOnlyForItsOwnField) {
    preset(1, "One", "Ann", "Set");
    attach();
    list.setCurrentPreset("One", ".kfp", "/Local", 1);
    // Changes the row behind the folders' backs, so the new author can show up only once a handler
    // reads the library again.
    db->texts[1].author = "Cid";
    // Drops the queries made by attach(), so the counts below start from zero.
    db->queries.clear();

    authors->handlePresetMetaDataChanged(QV_PresetMetaBank);
    banks->handlePresetMetaDataChanged(QV_PresetMetaBank);
    // Both parents hear of the bank change, but only one reads its values again. The count is not
    // reset afterwards, so the author change below raises it from 1 to 2.
    EXPECT_EQ(distinctQueries(), 1u) << "only the bank parent";
    EXPECT_EQ(host.view.parameters["PCore/MetaA"], "");

    banks->handlePresetMetaDataChanged(QV_PresetMetaAuthor);
    authors->handlePresetMetaDataChanged(QV_PresetMetaAuthor);
    EXPECT_EQ(distinctQueries(), 2u) << "only the author parent";
    // The current preset is One, so the parameter takes the author now stored in row 1.
    EXPECT_EQ(host.view.parameters["PCore/MetaA"], "Cid");
}

// Each kind of parent has a preference key of its own. The rebuild after setHidden() must not
// bring the folder back.
TEST_F(MetaFolders, HidingWritesThePreferenceAndSurvivesARebuild) {
    attach();
    auto* tags = root->addChild(std::make_unique<TagsParentFolder>());
    const std::pair<PresetFolder*, const char*> parents[] = {
        {authors, "Hide Author Folder"}, {banks, "Hide Bank Folder"}, {tags, "Hide Tags Folder"}};
    for (const auto& [folder, key] : parents) {
        EXPECT_FALSE(folder->isHidden()) << key;
        folder->setHidden(true);
        EXPECT_EQ(host.preference("PresetBrowser", key), "YES");
        list.handlePresetListChanged(nullptr);
        EXPECT_TRUE(folder->isHidden()) << key;
    }
    // A parent outside any list cannot be hidden: setHidden(true) leaves isHidden() false.
    PresetAuthorParentFolder loose("Author");
    loose.setHidden(true);
    EXPECT_FALSE(loose.isHidden());
}

// The feedback depends on what is dragged, while the count is that of dragged items with content:
// the Pads directory counts as 1 although it holds two presets, and one file plus that directory
// gives 2. Something empty gives 0 and so no operation.
TEST_F(MetaFolders, DropFeedbackOfTheParents) {
    const std::string one = preset(1, "One", "Ann", "", "Pads");
    const std::string two = preset(2, "Two", "", "", "Pads");
    add<DirFolder>(localFolder, "Pads", (local / "Pads").string());
    auto* empty = add<DirFolder>(localFolder, "Empty", (local / "Empty").string());
    fs::create_directories(local / "Empty");
    attach();
    auto* withPresets = add<ListFolder>(root, "Listed", Names{one});

    struct Case {
        const char* what;
        // Kept as a function so that the drag is built inside the loop, after newDrag() has
        // cleared the one before.
        std::function<void()> drag;
        bool onBank;
        int count;
        std::string text;
        // The name proposed for a new bank: the directory's for several presets of one directory,
        // the preset's own for a single one, the folder's for a folder. Checked on the bank parent
        // alone.
        std::string suggestion;
    } cases[] = {
        {"an author folder back onto Author", [&] { dragFolder(child(authors, "Ann")); }, false, 0, "Not Allowed", ""},
        {"a directory with presets", [&] { dragDirectory(local / "Pads"); }, false, 1,
         "Assign New Author to Folder Content", ""},
        {"a browser folder with presets", [&] { dragFolder(withPresets); }, false, 1,
         "Assign New Author to Folder Content", ""},
        {"presets", [&] { dragFile(one), dragFile(two); }, false, 2, "Assign New Author to Presets", ""},
        {"an empty directory onto Bank", [&] { dragDirectory(local / "Empty"); }, true, 0,
         "Folder empty - Nothing to Do", ""},
        {"an empty browser folder onto Author", [&] { dragFolder(empty); }, false, 0, "Folder empty - Nothing to Do",
         ""},
        {"two presets of one directory", [&] { dragFile(one), dragFile(two); }, true, 2, "Create New Bank with Presets",
         "Pads"},
        {"one preset", [&] { dragFile(two); }, true, 1, "Create New Bank with Presets", "Two"},
        {"a folder", [&] { dragFolder(withPresets); }, true, 1, "Create New Bank with Folder Content", "Listed"},
        {"presets and a directory", [&] { dragFile(one), dragDirectory(local / "Pads"); }, true, 2,
         "Create New Bank with Presets & Folder Contents", "Pads"},
    };
    for (const Case& c : cases) {
        newDrag();
        c.drag();
        // The two parents have different pointer types, so one side needs the cast to give the
        // conditional a common type.
        PresetFolder* target = c.onBank ? static_cast<PresetFolder*>(banks) : authors;
        DropFeedback feedback = target->getDropOperation(&session);
        EXPECT_EQ(feedback.text, c.text) << c.what;
        EXPECT_EQ(feedback.count, c.count) << c.what;
        EXPECT_EQ(feedback.operation, c.count ? 16 : 0) << c.what;
        if (c.onBank) {
            EXPECT_EQ(banks->getSuggestedBankName(), c.suggestion) << c.what;
        }
    }
}

// Merging is offered only when a single folder of the same field is dragged. Two author folders,
// or a bank folder dropped on an author, are announced as a change of author, with the count
// giving the number of dragged folders.
TEST_F(MetaFolders, DropFeedbackOfAValueFolder) {
    preset(1, "One", "Ann", "Set");
    preset(2, "Two", "Bob");
    attach();
    struct Case {
        const char* what;
        std::vector<std::pair<PresetFolder*, std::string>> dragged;
        std::string text;
        int count;
    } cases[] = {
        {"one author folder", {{authors, "Ann"}}, "Merge Author 'Ann' with 'Bob'", 1},
        {"two author folders", {{authors, "Ann"}, {authors, "[no Author]"}}, "Change Author to Bob", 2},
        {"a bank folder", {{banks, "Set"}}, "Change Author to Bob", 1},
    };
    for (const Case& c : cases) {
        newDrag();
        for (const auto& [parent, name] : c.dragged) dragFolder(child(parent, name));
        DropFeedback feedback = child(authors, "Bob")->getDropOperation(&session);
        EXPECT_EQ(feedback.text, c.text) << c.what;
        EXPECT_EQ(feedback.count, c.count) << c.what;
    }
}

// Dropping on "[no Bank]" stores an empty text, not the folder's label. Dropping Ann's folder on
// Bob rewrites the author of each preset in it, here just One, and returns the paths concerned.
TEST_F(MetaFolders, DroppingOnValueFoldersAssignsMergesAndClears) {
    const std::string one = preset(1, "One", "Ann", "Set");
    preset(2, "Two", "Bob");
    attach();

    dragFile(one);
    EXPECT_EQ(child(banks, "[no Bank]")->handleDrop(&session), Names{one});
    EXPECT_EQ(db->texts[1].bank, "");

    // Without this the first drag's file would still be in the clipboard next to the folder, and
    // it would no longer be a merge of one folder.
    newDrag();
    dragFolder(child(authors, "Ann"));
    PresetMetaDataFolder* bob = child(authors, "Bob");
    EXPECT_EQ(bob->handleDrop(&session), Names{one});
    EXPECT_EQ(db->texts[1].author, "Bob");
    EXPECT_EQ(list.getSelectedFolder(), bob) << "a merge selects its target";
    EXPECT_TRUE(host.alerts.empty()) << "dropped on an existing value: no question";
}

// The drop returns its paths at once, yet nothing is assigned until the dialog closes with
// "Create".
TEST_F(MetaFolders, ParentDropAsksForTheNewValue) {
    const std::string one = preset(1, "One", "Ann");
    const std::string two = preset(2, "Two");
    attach();
    dragFile(one);
    dragFile(two);
    EXPECT_EQ(banks->handleDrop(&session), (Names{one, two}));
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].name, "QV_PresetFolder.newBank");
    EXPECT_EQ(host.dialogs[0].values, (std::map<std::string, std::string>{{"NameSize", "64"}, {"NameText", ""}}));

    // The dialog keeps its own paths: a later drop does not change what it assigns.
    newDrag();
    dragFile(one);
    authors->handleDrop(&session);
    EXPECT_EQ(host.dialogs[1].name, "QV_PresetFolder.newAuthor");
    EXPECT_EQ(host.dialogs[1].values, (std::map<std::string, std::string>{{"NameSize", "256"}}));
    // The author parent now remembers the second drop, while dialogs[0] must still act on both
    // files of the first.
    EXPECT_EQ(authors->getDroppedPresetPaths(), Names{one});

    // A cancelled dialog may carry a name as well, so the button decides and not the text.
    host.dialogs[0].onClose("Cancel", {{"NameText", "Ignored"}});
    EXPECT_EQ(db->texts[1].bank, "");
    // A refused name does not use up the dialog's paths: the same callback, called again with
    // "Fresh", still assigns the bank to One and Two.
    host.dialogs[0].onClose("Create", {{"NameText", "New/Set"}});
    EXPECT_EQ(host.alerts.at(0).title, "Invalid Characters");
    host.dialogs[0].onClose("Create", {{"NameText", "Fresh"}});
    EXPECT_EQ(db->texts[1].bank, "Fresh");
    EXPECT_EQ(db->texts[2].bank, "Fresh");
}

// The commands act on the paths remembered from the drop, so handleDrop() has to come first.
TEST_F(MetaFolders, NewValueCommandRefusesSlashes) {
    const std::string one = preset(1, "One", "Ann");
    attach();
    dragFile(one);
    authors->handleDrop(&session);

    struct Case {
        std::string command;
        Names arguments;
        std::string author;
        // A running total, as host.alerts is never cleared between cases. The two names with
        // slashes raise it to 2; a command for the other field or a second argument is ignored
        // silently, and "Cid" is accepted without an alert.
        size_t alerts;
    } cases[] = {
        {"New Author...", {"AC/DC"}, "Ann", 1},
        {"New Author...", {"Back\\Slash"}, "Ann", 2},
        {"New Bank...", {"Cid"}, "Ann", 2},
        {"New Author...", {"Cid", "Dan"}, "Ann", 2},
        {"New Author...", {"Cid"}, "Cid", 2},
    };
    for (const Case& c : cases) {
        authors->performMenuCommand(c.command, c.arguments);
        EXPECT_EQ(db->texts[1].author, c.author) << c.command << " " << c.arguments[0];
        EXPECT_EQ(host.alerts.size(), c.alerts) << c.arguments[0];
    }
    EXPECT_EQ(host.alerts.at(0).text, "Name can't include / or \\ characters.");
    EXPECT_EQ(host.alerts.at(0).buttons, Names{"OK"});
}

// The entry is present for the empty value too, but disabled, as its presets have nothing to
// remove.
TEST_F(MetaFolders, RemoveEntriesAndRenaming) {
    preset(1, "One", "Ann", "Set");
    preset(2, "Two", "", "Set");
    attach();
    struct Case {
        PresetMetaDataFolder* folder;
        std::string text;
        bool enabled;
    } cases[] = {
        {child(authors, "[no Author]"), "Remove Author from Presets", false},
        {child(authors, "Ann"), "Remove Author from Presets", true},
        {child(banks, "Set"), "Remove Presets from Bank", true},
    };
    for (const Case& c : cases) {
        QV_Menu::Menu menu(&host);
        c.folder->addRecycleMenuItem(&menu, nullptr, 0);
        ASSERT_EQ(menu.getItems().size(), 1u);
        auto* action = static_cast<QV_Menu::Action*>(menu.getItems()[0].get());
        EXPECT_EQ(action->getName(), c.text);
        EXPECT_EQ(action->isEnabled(), c.enabled) << c.folder->getName();
    }
    // Clears the bank of all presets in the folder, so both rows are checked.
    child(banks, "Set")->performMenuCommand("Remove Presets from Bank", {});
    EXPECT_EQ(db->texts[1].bank, "");
    EXPECT_EQ(db->texts[2].bank, "");

    // Renaming a value folder rewrites the field in its presets. A name with a slash is refused
    // here as well and leaves the row as it was.
    child(authors, "Ann")->rename(&host, "A/B");
    EXPECT_EQ(db->texts[1].author, "Ann");
    child(authors, "Ann")->rename(&host, "Anna");
    EXPECT_EQ(db->texts[1].author, "Anna");
}

}  // namespace preset_meta_data_folders_test
