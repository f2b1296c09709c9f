// The product's icons and cursors: every graphic and cursor name the code asks for resolves to a vector graphic
// of the skin, and every image of the skin is an SVG that draws something.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Input/QV_Cursor.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "product_editor/ProductEditorRig.h"

namespace {

using namespace ProductEditor;
namespace fs = std::filesystem;

// The browser's favourite marks, images of the skin looked up with their ".svg".
std::vector<std::string> skinIconNames() {
    std::vector<std::string> names = {"FavIcon-None.svg", "JunkIcon.svg"};
    for (int mark = 1; mark <= 8; ++mark) names.push_back("FavIcon-" + std::to_string(mark) + ".svg");
    return names;
}

TEST(ProductIcons, TheFavouriteMarksAndTheTreeViewIconsResolveUnderTheNamesLookedUp) {
    OpenedEditor opened = openProductEditor(productOptions({}, true));
    ASSERT_TRUE(opened.harness) << opened.error;
    QV_Linux_ViewMan& host = *opened.harness->host();
    for (const std::string& name : skinIconNames()) {
        QV_Graphic* graphic = host.findGraphic(name.c_str());
        ASSERT_NE(graphic, nullptr) << name;
        EXPECT_GT(graphic->getWidth(), 0.0f) << name;
    }
    // The tree and node views ask for their row icons without an extension; the skin's shapes carry those names.
    for (const char* name : {"eye", "empty", "GUI_ItemIcon", "GUI_ItemIconKnob", "GUI_ItemIconPane"}) {
        QV_Graphic* graphic = host.findGraphic(name);
        ASSERT_NE(graphic, nullptr) << name;
        EXPECT_GT(graphic->getWidth(), 0.0f) << name;
        EXPECT_GT(graphic->getHeight(), 0.0f) << name;
    }
}

TEST(ProductIcons, EveryCursorAControlNamesIsTheSkinsVectorImage) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    QV_Linux_ViewMan& host = *opened.harness->host();
    std::set<std::string> names;
    visitControls(rootOf(*opened.harness), [&](QV_ViewControl& control) {
        if (const auto* named = dynamic_cast<const QV_CursorProtocol*>(&control))
            for (const std::string& name : named->getUsedCursorNames()) names.insert(name);
    });
    // The oscillator's and the envelope's spline editors: the 26 cursors of its tools.
    ASSERT_EQ(names.size(), 26u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        QV_Cursor* cursor = host.getCursor(name);
        ASSERT_NE(cursor, nullptr);
        EXPECT_FALSE(cursor->isSystemCursor());
        EXPECT_GT(cursor->getSize().x, 0.0f);
        EXPECT_NE(cursor->getGraphic(), nullptr);
    }
    QV_Cursor* arrow = host.getCursor(QV_Cursor::systemArrowName());
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isSystemCursor());
}

TEST(ProductIcons, EveryImageOfTheSkinIsAnSvgThatDrawsSomething) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    QV_Linux_ViewMan& host = *opened.harness->host();
    size_t images = 0;
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(fs::path(PINDRA3_PRODUCT_SKIN_DIR) / "Images")) {
        if (!entry.is_regular_file()) continue;
        ++images;
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(entry.path().extension(), ".svg") << name;
        auto* graphic = dynamic_cast<QV_View_SVG*>(host.findGraphic(name.c_str()));
        ASSERT_NE(graphic, nullptr) << name;
        EXPECT_GT(graphic->getWidth(), 0.0f) << name;
        EXPECT_GT(graphic->getNumColours(), 0) << name << " has no layer";
    }
    EXPECT_GE(images, 30u);
}

}  // namespace
