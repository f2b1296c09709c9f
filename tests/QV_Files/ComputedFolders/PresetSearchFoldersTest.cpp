/*
 * Checks the folders that show a library's search history and saved searches, and the ways a
 * search moves from one to the other. Tests insert searches into the library's lists; the preset
 * list, registered as a delegate, is notified and the folders' children follow. Saving, by command
 * or by drop, takes the search out of the history and stores it among the saved ones, so both
 * lists are checked afterwards.
 */
#include <gtest/gtest.h>

#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "tests/QV_Files/ComputedFolders/LibraryBackedDatabase.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/ComputedFolders/QV_PresetSearchFolders.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "support/LogCapture.h"

namespace search_folders_test {

using PresetListFixtures::LibraryBackedDatabase;
using QV_Presets::SearchItem;

namespace {

struct SearchFoldersFixture : ::testing::Test, PresetListFixtures::LibraryList {
    // The list has to be registered with the library before a test inserts a search, or the
    // children of the two folders would not follow the change.
    SearchFoldersFixture() {
        list.setDatabase(db);
        library->addDelegate(&list);
        history = root->addChild(std::make_unique<PresetSearchFolder>(library->getSearchHistory(), 1));
        saved = root->addChild(std::make_unique<PresetSearchFolder>(library->getSavedSearches(), 0));
        session.getClipboard()->setAllowedOperations(0xff);
    }
    // Runs before the base classes are destroyed, so the library drops its pointer to the list
    // while both still exist.
    ~SearchFoldersFixture() override { library->removeDelegate(&list); }

    // The creation time grows with the ID, so a search with a higher ID counts as newer. As the
    // history shows the newest first, search 2 stands at index 0 and search 1 at index 1.
    std::shared_ptr<SearchItem> search(int64_t ID, const std::string& input, const std::string& name = "") {
        auto made = std::make_shared<SearchItem>();
        made->ID = ID;
        made->created = 100 + ID;
        made->name = name;
        made->setFromUserInput(input, {}, {}, library->getTagDescription());
        return made;
    }
    std::vector<int64_t> IDs(const QV_Presets::SearchList& searches) {
        std::vector<int64_t> ids;
        for (const auto& entry : searches.getItems()) ids.push_back(entry->ID);
        return ids;
    }
    // Throws for an index past the end, and gives null if the child is of another type.
    PresetSearchItemFolder* child(PresetFolder* folder, size_t index) {
        return dynamic_cast<PresetSearchItemFolder*>(folder->getChildren().at(index).get());
    }
    void drag(PresetFolder* folder) {
        QV_Clipboard::Clipboard clipboard;
        folder->addToClipboard(&clipboard, nullptr, 0);
        session.getClipboard()->addItem(clipboard.getItems().front());
    }

    // Both folders belong to root; these pointers only give the tests direct access.
    PresetSearchFolder* history;
    PresetSearchFolder* saved;
    QV_DragDrop::Session session;
};

}  // namespace

// With 0, 1 and 3 taken the gap at 2 is filled, and an empty list starts at 0. The search had ID 7
// in the history, so saving gives it a new one.
TEST_F(SearchFoldersFixture, SavingTakesTheSmallestFreeIDAndSelectsTheSavedSearch) {
    struct Case {
        std::vector<int64_t> savedIDs;
        int64_t expected;
    };
    for (const Case& c : {Case{{0, 1, 3}, 2}, Case{{}, 0}}) {
        // Both cases run against the same library, so the searches saved in the first must go
        // before the second starts.
        library->getSavedSearches()->clear();
        for (int64_t ID : c.savedIDs)
            library->getSavedSearches()->insertItem(search(ID, "w" + std::to_string(ID), "S"));
        library->getSearchHistory()->insertItem(search(7, "pad"));
        ASSERT_EQ(history->getChildren().size(), 1u) << "the lists' folders follow the library's notifications";

        child(history, 0)->performMenuCommand("Save Search", {});
        // Saving is a move: the entry leaves the history.
        EXPECT_TRUE(library->getSearchHistory()->getItems().empty());
        EXPECT_NE(library->getSavedSearches()->findItem(c.expected), nullptr) << c.expected;
        EXPECT_EQ(library->getSavedSearches()->findItem(c.expected)->userInput, "pad");
        auto* selected = dynamic_cast<PresetSearchItemFolder*>(list.getSelectedFolder());
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->getParent(), saved);
        // The folder's name is the ID as text, "2" in the first case, not what the user typed.
        EXPECT_EQ(selected->getName(), std::to_string(c.expected));
    }
}

// Dropping the table makes the write fail. The entry may leave the history only after the saved
// copy is stored, or a failed save would lose the search.
TEST_F(SearchFoldersFixture, ASearchThatCannotBeSavedStaysInTheHistory) {
    library->getSearchHistory()->insertItem(search(4, "pad"));
    world.run("DROP TABLE main.savedSearches;");
    child(history, 0)->handleSaveSearch();
    EXPECT_EQ(IDs(*library->getSearchHistory()), (std::vector<int64_t>{4}));
    EXPECT_EQ(history->getChildren().size(), 1u);
}

TEST_F(SearchFoldersFixture, NamesMenusAndClear) {
    library->getSearchHistory()->insertItem(search(1, "pad"));
    library->getSearchHistory()->insertItem(search(2, ""));
    library->getSavedSearches()->insertItem(search(0, "bass", "Basses"));
    PresetSearchItemFolder* unnamed = child(history, 0);  // newest first
    PresetSearchItemFolder* typed = child(history, 1);
    PresetSearchItemFolder* named = child(saved, 0);
    // A search without a name is labelled with its input, and an empty input gets this fixed
    // label. A given name wins over both, as for "Basses".
    EXPECT_EQ(unnamed->getCountBaseName(), "all presets");
    EXPECT_EQ(typed->getCountBaseName(), "pad");
    EXPECT_EQ(named->getFileName(), "Basses");
    EXPECT_EQ(named->getDisplayName(), "Basses (*)");

    struct Case {
        PresetSearchItemFolder* folder;
        bool renamable;
        std::string action;
    };
    // The two kinds of entry offer opposite actions: one in the history can be saved but not
    // renamed, a saved one can be renamed and deleted. The command list and the menu must agree.
    for (const Case& c : {Case{typed, false, "Save Search"}, Case{named, true, "Delete"}}) {
        EXPECT_EQ(c.folder->canRename(), c.renamable) << c.action;
        EXPECT_EQ(c.folder->getMenuCommands(), std::vector<std::string>{c.action});
        QV_Menu::Menu menu(&host);
        EXPECT_TRUE(c.folder->addFolderMenuItems(&menu, nullptr, 0));
        ASSERT_EQ(menu.getItems().size(), 1u);
        EXPECT_EQ(dynamic_cast<QV_Menu::Action&>(*menu.getItems()[0]).getName(), c.action);
    }
    EXPECT_EQ(history->getMenuCommands(), std::vector<std::string>{"Clear"});
    EXPECT_TRUE(saved->getMenuCommands().empty());
    // The count equals the number of searches held, here the single saved one.
    EXPECT_EQ(saved->countPresets(), 1);

    history->performMenuCommand("Clear", {});
    EXPECT_TRUE(history->getChildren().empty());
    EXPECT_TRUE(library->getSearchHistory()->getItems().empty());

    child(saved, 0)->performMenuCommand("Delete", {});
    EXPECT_TRUE(library->getSavedSearches()->getItems().empty());
}

TEST_F(SearchFoldersFixture, OnlyOneHistorySearchCanBeDroppedOnSavedSearches) {
    library->getSearchHistory()->insertItem(search(1, "pad", "Pads"));
    library->getSearchHistory()->insertItem(search(2, "lead"));
    library->getSavedSearches()->insertItem(search(0, "bass", "Basses"));
    // Index 1 is search 1, "Pads", because the newer search 2 precedes it.
    drag(child(history, 1));
    DropFeedback feedback = saved->getDropOperation(&session);
    EXPECT_EQ(feedback.count, 1);
    EXPECT_EQ(feedback.operation, 16);
    // The text keeps its placeholder, and the name to insert travels separately in argumentValue.
    EXPECT_EQ(feedback.text, "Save Search '{searchType}'");
    EXPECT_EQ(feedback.argumentValue, "Pads");
    EXPECT_EQ(feedback.argumentName, "searchType");
    EXPECT_EQ(history->getDropOperation(&session).count, 0);

    // A second session keeps the first drag intact for the drop further down. It allows the same
    // operations, so the refusal comes from the item dragged: a saved search cannot be saved
    // again.
    QV_DragDrop::Session fromSaved;
    fromSaved.getClipboard()->setAllowedOperations(0xff);
    QV_Clipboard::Clipboard clipboard;
    child(saved, 0)->addToClipboard(&clipboard, nullptr, 0);
    fromSaved.getClipboard()->addItem(clipboard.getItems().front());
    EXPECT_EQ(saved->getDropOperation(&fromSaved).count, 0);

    saved->handleDrop(&session);
    EXPECT_EQ(IDs(*library->getSearchHistory()), (std::vector<int64_t>{2}));
    // Search 1 keeps its number only because 0 is taken and 1 is the smallest free ID.
    EXPECT_EQ(IDs(*library->getSavedSearches()), (std::vector<int64_t>{0, 1}));

    drag(child(history, 0));
    drag(child(saved, 0));
    EXPECT_EQ(saved->getDropOperation(&session).count, 0) << "two folders at once";
}

// The display root is "/", so the count query must carry its GLOB condition.
TEST_F(SearchFoldersFixture, CountsPassTheDisplayRootsTagAndAFailedCountIsLogged) {
    library->getSearchHistory()->insertItem(search(1, "pad"));
    EXPECT_EQ(child(history, 0)->countPresets(), 0);
    EXPECT_NE(db->queries.back().find("GLOB '/*'"), std::string::npos) << db->queries.back();

    // Takes the vocabulary away to make the next count fail. The folder then reports 0, the same
    // as for no match, and the log alone tells the two apart.
    db->vocabulary = nullptr;
    LogCapture log;
    EXPECT_EQ(child(history, 0)->countPresets(), 0);
    EXPECT_TRUE(log.contains("PresetSearch getPresetCount error:"));
}

}  // namespace search_folders_test
