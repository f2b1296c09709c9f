/*
 * Checks how preset items derive their names and how folders keep paths, order and visibility in a
 * tree. Most folder tests hang plain ListFolder nodes under a RootFolder and ask one node about
 * its neighbours, its ancestors or the folders below it. Menu and icon tests go through
 * FakeViewMan, whose maps decide which texts and graphics exist and whose lookup record shows the
 * order of attempts.
 */
#include <gtest/gtest.h>

#include "tests/QV_Files/Folders/PresetFolderFixtures.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/EditorServices/QV_Menu.h"

using namespace PresetFolderFixtures;

// The name drops just the last suffix, so a.b.kfp gives a.b. The display name leaves out .kfp and
// .tun, turns the known foreign formats into a tag in brackets and otherwise shows the whole file
// name. The match is case-sensitive: .KFP is not taken for .kfp, so Pad.KFP stays as it is.
TEST(PresetListItem, NamesAndDisplayNames) {
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
        const char* display;
    } cases[] = {
        {"/x/Pad.fxp", "Pad", ".fxp", "Pad (VST)"},
        {"/x/Pad.kfp", "Pad", ".kfp", "Pad"},
        {"/x/Pad.tun", "Pad", ".tun", "Pad"},
        {"/x/Pad.KFP", "Pad", ".KFP", "Pad.KFP"},
        {"/x/a.b.kfp", "a.b", ".kfp", "a.b"},
        {"/x/Pad.aupreset", "Pad", ".aupreset", "Pad (AU)"},
        {"/x/Pad.vstpreset", "Pad", ".vstpreset", "Pad (VST3)"},
        {"/x/Pad.nksf", "Pad", ".nksf", "Pad (NKS)"},
        {"/x/Pad.nksfx", "Pad", ".nksfx", "Pad (NKSFX)"},
        {"/x/Pad.tfx", "Pad", ".tfx", "Pad (TFX)"},
        {"/x/Pad.txt", "Pad", ".txt", "Pad.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PresetListItem item(7, c.path, "/Local", nullptr);
        EXPECT_EQ(item.getName(), c.name);
        EXPECT_EQ(item.getExtension(), c.extension);
        // The folder path is cut from the file path, so it is /x and not the /Local given to the
        // constructor.
        EXPECT_EQ(item.getFolderPath(), "/x");
        EXPECT_EQ(item.getDisplayName(), c.display);
        EXPECT_EQ(item.getFilePath(), c.path);
        EXPECT_EQ(item.getFavourite(), -1);
    }
}

TEST(PresetListItem, MakeItemsTakesOverRecordsAndKeepsOrderWithoutComparator) {
    std::vector<std::unique_ptr<QV_Presets::PresetRecord>> none;
    EXPECT_TRUE(PresetListItem::makeItems(none, nullptr).empty());

    // The order b, c, a is neither sorted nor reversed, so kept order (bca) and sorted order (abc)
    // cannot be confused.
    auto records = [] {
        std::vector<std::unique_ptr<QV_Presets::PresetRecord>> made;
        for (const char* name : {"b", "c", "a"})
            made.push_back(std::make_unique<QV_Presets::PresetRecord>(QV_Presets::PresetRecord{0, name, ".fxp"}));
        return made;
    };
    ListFolder folder("F");
    auto input = records();
    auto items = PresetListItem::makeItems(input, &folder);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].getName() + items[1].getName() + items[2].getName(), "bca");
    EXPECT_EQ(items[2].getDisplayName(), "a (VST)");
    EXPECT_EQ(items[0].getFolder(), &folder);
    // makeItems moves the records out and leaves null pointers behind, which is why input is
    // filled anew before the second call.
    EXPECT_EQ(input[0], nullptr);

    input = records();
    auto sorted = PresetListItem::makeItems(
        input, nullptr, [](const PresetListItem& a, const PresetListItem& b) { return a.getName() < b.getName(); });
    EXPECT_EQ(sorted[0].getName() + sorted[1].getName() + sorted[2].getName(), "abc");

    PresetListItem moved(std::move(sorted[0]));
    EXPECT_EQ(moved.getName(), "a");
    EXPECT_EQ(sorted[0].getFolder(), nullptr);
}

// Root
//   A (collapsed)     - A1 - A1x
//   B (expanded)      - B1 (expanded) - B1x ; B2
//   C
struct Tree {
    // The root owns the whole tree through its children. The pointers below are for looking only
    // and must not be used after their folder has been removed.
    RootFolder root;
    PresetFolder *a, *a1, *a1x, *b, *b1, *b1x, *b2, *c;
    Tree() {
        a = add<ListFolder>(&root, "A");
        a1 = add<ListFolder>(a, "A1");
        a1x = add<ListFolder>(a1, "A1x");
        b = add<ListFolder>(&root, "B");
        b1 = add<ListFolder>(b, "B1");
        b1x = add<ListFolder>(b1, "B1x");
        b2 = add<ListFolder>(b, "B2");
        c = add<ListFolder>(&root, "C");
        // A stays collapsed, so A1 and A1x count as invisible, while B1, B2 and B1x are visible
        // rows.
        b->setExpanded(true);
        b1->setExpanded(true);
    }
};

TEST(PresetFolder, PathsAndLevelsFollowTheRoot) {
    RootFolder root;
    auto detached = std::make_unique<ListFolder>("A");
    // B and C are attached while A has no root, so the later addChild has to bring paths and
    // levels up to date two steps down, not just for A.
    PresetFolder* bFolder = add<ListFolder>(detached.get(), "B");
    PresetFolder* cFolder = add<ListFolder>(bFolder, "C");
    EXPECT_EQ(cFolder->getLevel(), 0);
    EXPECT_TRUE(cFolder->getDBPath().empty());

    root.addChild(std::move(detached));
    EXPECT_EQ(cFolder->getDBPath().string(), "/A/B/C");
    EXPECT_EQ(bFolder->getDBPath().string(), "/A/B");
    EXPECT_EQ(cFolder->getLevel(), 3);
    EXPECT_EQ(cFolder->getAncestorAtLevel(0), &root);
    EXPECT_EQ(cFolder->getAncestorAtLevel(1)->getName(), "A");
    // C sits at level 3. Asking for a deeper level than its own gives the folder itself, not null.
    EXPECT_EQ(cFolder->getAncestorAtLevel(5), cFolder);
    EXPECT_TRUE(root.contains(cFolder));
    EXPECT_FALSE(cFolder->contains(bFolder));

    // The second argument true puts the new folder in front of the existing children instead of
    // behind them.
    PresetFolder* first = root.addChild(std::make_unique<ListFolder>("First"), true);
    EXPECT_EQ(root.getChildren().front().get(), first);
    EXPECT_EQ(first->getDBPath().string(), "/First");
}

TEST(PresetFolder, StepsInDisplayOrder) {
    Tree t;
    // With all set to false a step enters expanded folders only; with true it enters collapsed
    // ones as well. From A1x the walk climbs past A1 and A, which have no further child, to A's
    // next sibling B. After C there is nothing left, so the answer is null.
    struct Case {
        PresetFolder* from;
        bool all;
        PresetFolder* next;
    } nextCases[] = {
        {t.a, false, t.b},  {t.a, true, t.a1},   {t.a1x, true, t.b}, {t.b, false, t.b1},
        {t.b1x, false, t.b2}, {t.b2, false, t.c}, {t.c, false, nullptr}, {&t.root, true, t.a},
    };
    for (const auto& c : nextCases) {
        SCOPED_TRACE(c.from->getName());
        EXPECT_EQ(c.from->getNext(c.all), c.next);
    }
    // Going back is the mirror image, except that the root is not returned as a row: the step
    // before A is null. Before C comes B2, since B is expanded and B2 is its last visible row.
    // Before B comes A when A is collapsed, but A1x when collapsed folders are entered.
    struct PreviousCase {
        PresetFolder* from;
        bool all;
        PresetFolder* previous;
    } previousCases[] = {
        {t.b1, false, t.b},   // first child of a top-level folder
        {t.a, false, nullptr}, // first child of the root
        {t.c, false, t.b2},   // after an expanded sibling: its deepest visible descendant
        {t.b, false, t.a},    // after a collapsed sibling: the sibling
        {t.b, true, t.a1x},   // all rows: the deepest descendant
        {t.b2, false, t.b1x},
    };
    for (const auto& c : previousCases) {
        SCOPED_TRACE(c.from->getName());
        EXPECT_EQ(c.from->getPrevious(c.all), c.previous);
    }
    // The root itself is not counted: three top-level folders, two below B and one below B1 make 6
    // visible rows. Counting collapsed folders adds A1 and A1x, giving 8.
    EXPECT_EQ(t.root.countRows(false), 3 + 2 + 1);
    EXPECT_EQ(t.root.countRows(true), 8);

    t.a1x->expandAncestors();
    EXPECT_TRUE(t.a->isExpanded() && t.a1->isExpanded());
    t.b->setHidden(true);
    // B1x carries no hidden mark of its own; the answer comes from its ancestor B.
    EXPECT_TRUE(t.b1x->isHiddenOrUnderHidden());
    EXPECT_FALSE(t.a1x->isHiddenOrUnderHidden());

    t.root.removeChild(t.b);
    ASSERT_EQ(t.root.getChildren().size(), 2u);
    EXPECT_EQ(t.root.getChildren()[0].get(), t.a);
    EXPECT_EQ(t.root.getChildren()[1].get(), t.c);
}

TEST(PresetFolder, WalksAndSearches) {
    Tree t;
    std::string order;
    // The walk visits a folder before its children and takes the last child first, hence C, B, A.
    // The children are read after the callback has run, so a folder added inside the callback,
    // such as Cnew, is still visited.
    PresetFolder::forEachFolder(&t.root, [&](PresetFolder* f) {
        order += f->getName() + " ";
        if (f == t.c && f->getChildren().empty()) add<ListFolder>(f, "Cnew");
    });
    EXPECT_EQ(order, "/ C Cnew B B2 B1 B1x A A1 A1x ");

    // Same name directly below and deeper under an earlier sibling: the direct child wins.
    auto* deepDup = add<ListFolder>(t.a1, "C");
    EXPECT_EQ(t.root.find("C", false), t.c);
    EXPECT_EQ(t.a->find("C", false), deepDup);
    EXPECT_EQ(t.b->find("B", false), nullptr);  // never itself
    EXPECT_EQ(t.root.find("b2", false), nullptr);

    // The true flag limits a search to folders of the file kind. The virtual Dir directly below
    // the root wins without it, and the deeper DirFolder is found with it.
    auto* virtualDir = add<PresetVirtualFolder>(&t.root, "Dir", std::nullopt);
    auto* fileDir = add<DirFolder>(t.a1, "Dir", "/disk/Dir");
    EXPECT_EQ(t.root.find("Dir", false), virtualDir);
    EXPECT_EQ(t.root.find("Dir", true), fileDir);
    EXPECT_EQ(t.root.findDBPathInPresets("/A/A1/Dir", false), fileDir);
    // The path /Dir belongs to the virtual folder, so the search limited to file folders finds
    // nothing there.
    EXPECT_EQ(t.root.findDBPathInPresets("/Dir", true), nullptr);
    EXPECT_EQ(t.root.findFSPathInPresets("/disk/Dir"), fileDir);
    // Path searches look below the starting folder and leave out the folder itself, as find()
    // does.
    EXPECT_EQ(fileDir->findFSPathInPresets("/disk/Dir"), nullptr);
}

TEST(PresetFolder, BaseAnswersAndCountedNames) {
    RootFolder root;
    auto* plain = add<PresetVirtualFolder>(&root, "V", std::nullopt);
    DropFeedback refused = plain->getDropOperation(nullptr);
    EXPECT_EQ(refused.count, 0);
    EXPECT_EQ(refused.text, "Not Allowed");
    EXPECT_EQ(refused.operation, 0);
    EXPECT_EQ(plain->getDragOperations(0), 52);
    EXPECT_EQ(plain->getDragOperations(2), 52);
    EXPECT_EQ(plain->getTypeName(), "");
    EXPECT_EQ(plain->getDisplayName(), "V");
    EXPECT_TRUE(plain->canDrag(0));
    EXPECT_TRUE(plain->getMenuCommands().empty());
    // Both folders return the same list object, so the empty command list is shared and must not
    // be changed through one folder.
    EXPECT_EQ(&plain->getMenuCommands(), &root.getMenuCommands());

    auto* counted = add<CountedFolder>(&root, "Name");
    // Until updateCount() has asked countPresets(), the name shows a star in place of a number.
    // Later changes of count are picked up by another updateCount().
    EXPECT_EQ(counted->getDisplayName(), "Name (*)");
    counted->updateCount();
    EXPECT_EQ(counted->getDisplayName(), "Name (0)");
    counted->count = 12;
    counted->updateCount();
    EXPECT_EQ(counted->getDisplayName(), "Name (12)");
}

TEST(PresetFolder, MenusOfferADisabledTrashEntryAndNoOwnEntries) {
    FakeViewMan host;
    host.translations["Move to Trash"] = "In den Papierkorb";
    ModulePresetList list(&host, "Pindra3", "Presets", "main", 0);
    // The root gives access to its list, and the list was built with the host.
    // getRecycleMenuText() takes no argument, so this chain is how a folder gets at the translated
    // text.
    list.setRootFolder(std::make_unique<RootFolder>(&list));
    auto* folder = add<ListFolder>(list.getRootFolder(), "F");

    folder->addRecycleMenuItem(nullptr, nullptr, 0);  // nothing to add to, nothing fails
    QV_Menu::Menu menu(&host);
    folder->addMenuEntries(&menu, nullptr, 0);
    ASSERT_EQ(menu.getItems().size(), 1u);  // no separator: the plain folder has no entries of its own
    auto* trash = dynamic_cast<QV_Menu::Action*>(menu.getItems()[0].get());
    ASSERT_NE(trash, nullptr);
    EXPECT_EQ(trash->getName(), "In den Papierkorb");
    EXPECT_FALSE(trash->isEnabled());
    EXPECT_EQ(folder->getRecycleMenuText(), "In den Papierkorb");
}

TEST(PresetFolder, IconsAreLookedUpBySuffixThenBareName) {
    NamedGraphic upper, bare;
    FakeViewMan host;
    host.graphics["Upper.SVG"] = &upper;
    host.graphics["Bare"] = &bare;
    EXPECT_EQ(PresetFolder::loadFolderIcon(&host, true, "Upper"), &upper);
    EXPECT_EQ(PresetFolder::loadFolderIcon(&host, true, "Bare"), &bare);
    EXPECT_EQ(PresetFolder::loadFolderIcon(&host, true, "Missing"), nullptr);
    // The search tries .svg, then .SVG, then the bare name, and stops at the first hit: Upper ends
    // after two lookups, Bare after three. Missing uses up the three attempts and gives null.
    EXPECT_EQ(host.lookups, (std::vector<std::string>{"Upper.svg", "Upper.SVG", "Bare.svg", "Bare.SVG", "Bare",
                                                         "Missing.svg", "Missing.SVG", "Missing"}));
    host.lookups.clear();
    EXPECT_EQ(PresetFolder::loadFolderIcon(&host, false, "Upper"), nullptr);
    PresetVirtualFolder withIcon("V", std::string("Upper"));
    // With false the icon is refused without a lookup, and this null is not remembered: the same
    // folder finds its icon when asked with true afterwards.
    EXPECT_EQ(withIcon.getIcon(&host, false), nullptr);
    EXPECT_TRUE(host.lookups.empty());
    EXPECT_EQ(withIcon.getIcon(&host, true), &upper);
}
