/*
 * Tests an extension that turns a value into a layer number and switches all its attached panes to
 * that layer together. The attached pane with the fewest layers sets the highest layer, so
 * attaching and detaching panes changes what a value of 1 means. The menu command and the written
 * property lines work on the same slots that attachPane fills.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "QV_View/Controls/Panes/LayerSelectionExtension.h"
#include "tests/QV_View/Controls/Panes/PaneFixture.h"
#include "tests/support/LogCapture.h"

namespace LayerSelectionExtensionTests {

using PaneEditor = PaneFixture::Editor;

TEST(LayerSelectionExtension, ValuesPickLayersUpToTheHighestThatEveryPaneHas) {
    PaneEditor editor;
    LayerSelectionExtension extension;
    QV_View_Pane* four = editor.makePane({0, 0, 10, 10}, 4);
    QV_View_Pane* six = editor.makePane({0, 0, 10, 10}, 6);
    EXPECT_TRUE(extension.attachPane(four, -1));
    EXPECT_TRUE(extension.attachPane(six, -1));
    // Layers count from 0, so the pane with four layers limits the highest to 3.
    EXPECT_EQ(extension.highestLayer, 3);
    // The value is multiplied by the highest layer and rounded to the nearest: 0.5 * 3 = 1.5 gives
    // 2, while 0.49 * 3 = 1.47 gives 1.
    const std::pair<float, int> cases[] = {{0.5f, 2}, {0.49f, 1}, {1.0f, 3}, {0.0f, 0}};
    for (const auto& [value, layer] : cases) {
        extension.setLayerFromValue(value);
        EXPECT_EQ(extension.currentLayer, layer) << value;
        EXPECT_EQ(four->getCurrentLayer(), layer) << value;
        EXPECT_EQ(six->getCurrentLayer(), layer) << value;
    }

    // Above 1: the four-layer pane warns and keeps its layer, the other switches.
    LogCapture log;
    // The value is not limited to 1: 1.2 * 3 = 3.6 rounds to 4. The smaller pane has only layers 0
    // to 3 and stays on 0, where the last case left it.
    extension.setLayerFromValue(1.2f);
    EXPECT_EQ(extension.currentLayer, 4);
    EXPECT_TRUE(log.contains("LayerSelectionExtension layer > numLayers,... check your code!"));
    EXPECT_EQ(four->getCurrentLayer(), 0);
    EXPECT_EQ(six->getCurrentLayer(), 4);
}

TEST(LayerSelectionExtension, AttachingLowersAndDetachingRaisesOnlyTheHighest) {
    PaneEditor editor;
    LayerSelectionExtension extension;
    QV_View_Pane* four = editor.makePane({0, 0, 10, 10}, 4);
    QV_View_Pane* two = editor.makePane({0, 0, 10, 10}, 2);
    extension.attachPane(four, -1);
    extension.setLayerFromValue(1.0f);
    EXPECT_EQ(four->getCurrentLayer(), 3);
    // A pane with two layers lowers the highest from 3 to 1, and the current layer 3 is pulled
    // down with it in both panes.
    extension.attachPane(two, -1);
    EXPECT_EQ(extension.highestLayer, 1);
    EXPECT_EQ(extension.currentLayer, 1);
    EXPECT_EQ(four->getCurrentLayer(), 1);
    EXPECT_EQ(two->getCurrentLayer(), 1);
    // Attaching it again detaches it.
    EXPECT_TRUE(extension.attachPane(two, -1));
    // Detaching the smaller pane brings the highest back to 3, but the current layer stays at 1
    // until a new value is set.
    EXPECT_EQ(extension.highestLayer, 3);
    EXPECT_EQ(extension.currentLayer, 1);

    // Nine panes: the ninth finds no slot.
    LayerSelectionExtension full;
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(full.attachPane(editor.makePane({0, 0, 10, 10}, 2), -1));
    EXPECT_FALSE(full.attachPane(editor.makePane({0, 0, 10, 10}, 2), -1));
    // A null pane empties every slot.
    EXPECT_TRUE(full.attachPane(nullptr, -1));
    EXPECT_EQ(full.highestLayer, 0);
}

TEST(LayerSelectionExtension, ClientPaneLinesAndTheAttachCommand) {
    PaneEditor editor;
    LayerSelectionExtension extension;
    QV_View_Pane* pane = editor.makePane({0, 0, 10, 10}, 3);
    pane->setName("Panel");
    QV_MenuItemRecord item{nullptr, 0, LayerSelectionExtension::kAttachCommand, pane};
    // The pane travels as the record's data, and the command is only accepted from the edit menu.
    EXPECT_FALSE(extension.performMenuCommand(0, true, &item));
    EXPECT_TRUE(extension.performMenuCommand(QV_ViewControl::kEditMenuKind, true, &item));
    EXPECT_EQ(extension.panes[0], pane);

    char* text = nullptr;
    size_t size = 0;
    // The stream sets text and size when it is flushed or closed, so both are read after fclose.
    // The buffer then belongs to the caller and is released with free.
    FILE* file = open_memstream(&text, &size);
    extension.outputProperties(file, "Slider 1");
    std::fclose(file);
    EXPECT_EQ(std::string(text, size), "\nPROPERTY control='Slider 1' name='clientpane' id='0' value='Panel'");
    std::free(text);
}

}  // namespace LayerSelectionExtensionTests
