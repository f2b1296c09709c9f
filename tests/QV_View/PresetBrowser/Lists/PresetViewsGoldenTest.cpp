// Golden images of the preset list and the folder tree at scale 1 and 2, over a real preset library in a temporary
// folder: a vertical list with selected, favourite (with icons) and junk rows and its bar; the horizontal list; the
// "updating database..." and "folder empty" states; the tree of three levels with a selected folder and its bar,
// then with the frames of a drop target and of a folder whose menu is open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetManager.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "support/ControlGolden.h"
#include "tests/QV_View/PresetBrowser/Lists/PresetSelectorFixture.h"

namespace PresetViewsGoldenTests {

using PresetSelectorFixture::numberedNames;
using PresetSelectorFixture::Rig;

namespace {

// A mark icon as a skin would name it: a filled disc.
class MarkIcon : public QV_Graphic {
public:
    MarkIcon(const char* name, uint32_t rgba) : rgba_(rgba) { setName(name); }
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float) override {
        context->setColour(rgba_);
        context->fillCircle({rect->x + rect->w * 0.5f, rect->y + rect->h * 0.5f}, rect->w * 0.35f);
    }

private:
    uint32_t rgba_;
};

struct PresetPalette {
    QV_Colour* colour(uint32_t rgba) {
        owned.push_back(std::make_unique<QV_Colour>(nullptr, nullptr, rgba));
        return owned.back().get();
    }
    // Slot and colour pairs, given to the control in that order.
    void apply(QV_ViewControl& control, const std::vector<std::pair<int, uint32_t>>& slots) {
        for (const auto& [slot, rgba] : slots) control.setColour(colour(rgba), slot);
    }
    std::vector<std::unique_ptr<QV_Colour>> owned;
};

void colourPresetList(PresetPalette& palette, QV_View_PresetSelector& list) {
    using S = QV_View_PresetSelector;
    palette.apply(list, {{S::kBackground, 0x1A1D22FFu},
                         {S::kText, 0xC8CCD0FFu},
                         {S::kHiliteBack, 0x2C6AE0FFu},
                         {S::kHiliteText, 0xFFFFFFFFu},
                         {S::kScrollBorder, 0x505860FFu},
                         {S::kScrollBar, 0x8890A0FFu},
                         {S::kFavText, 0xF0C040FFu},
                         {S::kFavBack, 0x3A3320FFu},
                         {S::kJunkText, 0x707070FFu},
                         {S::kJunkBack, 0x2A1A1AFFu}});
}

}  // namespace

TEST(PresetViewsGolden, VerticalListWithSelectedFavouriteAndJunkRows) {
    Rig rig(numberedNames(9), {0, 0, 160, 100});
    auto& host = rig.editor.host;
    // The editor keeps the icons it is given.
    host.addGraphic(new MarkIcon("JunkIcon", 0xC04040FFu));
    host.addGraphic(new MarkIcon("FavIcon-1", 0xF0C040FFu));
    host.addGraphic(new MarkIcon("FavIcon-2", 0x40C0F0FFu));
    rig.selector->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    PresetPalette palette;
    colourPresetList(palette, *rig.selector);
    rig.item(1)->setFavourite(1);
    rig.item(2)->setFavourite(2);
    rig.item(3)->setFavourite(0);
    rig.item(4)->setFavourite(1);
    rig.list->addToSelection(rig.item(2), 0);
    rig.list->addToSelection(rig.item(5), 0);
    rig.draw();
    ASSERT_LT(rig.selector->getRowsVisible(), rig.selector->getRowsTotal()) << "the list must scroll";
    expectControlGolden("browser", "presetlist-vertical", *rig.selector);
}

TEST(PresetViewsGolden, HorizontalList) {
    Rig rig(numberedNames(14), {0, 0, 240, 64});
    rig.selector->setProperty("ScrollType", 0, "horizontal");
    rig.selector->setProperty("Columns", 0, "3");
    PresetPalette palette;
    colourPresetList(palette, *rig.selector);
    rig.list->addToSelection(rig.item(4), 0);
    rig.draw();
    ASSERT_TRUE(rig.selector->isHorizontalLayout());
    expectControlGolden("browser", "presetlist-horizontal", *rig.selector);
}

TEST(PresetViewsGolden, UpdatingAndEmptyStates) {
    {
        Rig rig(numberedNames(3), {0, 0, 160, 40});
        // A library that was opened but not yet set up is not readable.
        rig.list->setDatabase(
            std::make_shared<QV_Presets::PresetListLibrary>(std::shared_ptr<QV_Presets::Database>(rig.world.open())));
        ASSERT_EQ(rig.list->getDatabase(0), nullptr);
        PresetPalette palette;
        colourPresetList(palette, *rig.selector);
        expectControlGolden("browser", "presetlist-updating", *rig.selector);
    }
    Rig empty({}, {0, 0, 160, 40});
    PresetPalette palette;
    colourPresetList(palette, *empty.selector);
    expectControlGolden("browser", "presetlist-empty", *empty.selector);
}

TEST(PresetViewsGolden, FolderTreeOfThreeLevelsWithSelectionAndBar) {
    Rig rig({}, {0, 0, 1, 1}, {"Bass/Sub/Deep", "Bass/Sub/Round", "Bass/Reese", "Keys/Piano", "Leads", "Pads", "Plucks"});
    PresetFolder* local = rig.list->getSelectedFolder();
    static_cast<PresetFileFolder*>(local)->scanSubfolders();
    rig.list->setDisplayRootFolder(rig.list->getRootFolder(), false);
    local->setExpanded(true);
    auto folder = [&rig](const std::string& path) { return rig.list->getRootFolder()->findDBPathInPresets(path, false); };
    folder("/Local/Bass")->setExpanded(true);
    folder("/Local/Bass/Sub")->setExpanded(true);
    rig.list->setSelectedFolder(folder("/Local/Bass/Sub"), false);
    auto* tree = rig.editor.make<QV_View_PresetManager>("PresetManager", {0, 0, 160, 120});
    tree->setModuleName("Presets");
    using T = QV_View_PresetManager;
    PresetPalette palette;
    palette.apply(*tree, {{T::kBackground, 0x1A1D22FFu},
                          {T::kText, 0xC8CCD0FFu},
                          {T::kHiliteBack, 0x2C6AE0FFu},
                          {T::kHiliteText, 0xFFFFFFFFu},
                          {T::kScrollBorder, 0x505860FFu},
                          {T::kScrollBar, 0x8890A0FFu}});
    expectControlGolden("browser", "foldertree", *tree);

    // A preset file from elsewhere dragged over "Keys", and the menu of "Reese" open.
    const boost::filesystem::path outside = boost::filesystem::path(rig.tmp.path()) / "Outside.kfp";
    FileFixtures::writeFile(outside, PresetSelectorFixture::presetPatchText("Outside"));
    QV_DragDrop::Session session;
    QV_Clipboard::Item item;
    item.addPath(outside, QV_Clipboard::typeFromFileName(outside.string(), QV_Clipboard::kPatch).value_or(QV_Clipboard::kPatch));
    session.getClipboard()->addItem(std::move(item));
    session.getClipboard()->setAllowedOperations(QV_View_PresetSelector::kDragOperations);
    session.setPosition({60.0f, 16.0f * 6.0f + 8.0f});
    const QV_DragDrop::Info offered = tree->dragUpdated(&session);
    ASSERT_NE(offered.mOperation, 0) << offered.mMessage;
    bool drawn = false;
    rig.editor.host.whileMenuShown = [&] {
        expectControlGolden("browser", "foldertree-menu-drop", *tree);
        drawn = true;
    };
    tree->mouseDown({60.0f, 16.0f * 2.0f + 8.0f}, 2);
    EXPECT_TRUE(drawn);
}

}  // namespace PresetViewsGoldenTests
