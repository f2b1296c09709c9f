/*
 * Clicks a hotspot control and checks the HTML page that the click writes to the log. Two hotspots
 * under one parent must give one style rule, one link and one tip text each, in page order, with
 * positions relative to the parent. A hotspot without a parent writes the page frame but no
 * entries.
 */
#include <gtest/gtest.h>

#include "QV_View/Controls/Buttons/QV_View_Hotspot.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"

namespace HotspotTests {

using namespace TextControlFixtures;

TEST(Hotspot, AClickWritesThePageWithOneEntryPerHotspotAndMessage) {
    TextControlEditor editor;
    TableControl* view = new TableControl(&editor.host, {100, 20, 300, 200});
    view->setVisible(true, QV_ViewControl::kAllLayers, false);
    editor.root->addControl(view, QV_ViewControl::kAllLayers, false);
    auto* first = editor.make<QV_View_Hotspot>("Hotspot", {130, 40, 24, 24}, view);
    auto* second = editor.make<QV_View_Hotspot>("Hotspot", {200, 100, 24, 24}, view);
    ASSERT_TRUE(first && second);

    LogCapture log;
    EXPECT_TRUE(first->mouseDown({135, 45}, 0));
    const std::string& page = log.text();
    EXPECT_EQ(page.rfind("<HTML><HEAD></HEAD><BODY>\n<style type=\"text/css\">\n", 0), 0u) << page;
    // Width and height are those of the parent view, 300 x 200, while the background image is
    // named after the hotspot that was clicked.
    EXPECT_TRUE(log.contains("DIV.image_map {display:block; width:300px; height:200px; background:url(hotspots/" +
                             std::string(first->getName()) + ".jpg);"));
    EXPECT_TRUE(log.contains("background:url(hotspots/HotSpot.png);"));
    // Positions count from the parent's corner at (100, 20): 130 - 100 = 30 and 40 - 20 = 20. The
    // second hotspot gives 200 - 100 = 100 and 100 - 20 = 80.
    EXPECT_TRUE(log.contains("#hotspot_" + std::string(first->getName()) +
                             " { display:block; left: 30px; top: 20px; width: 24px; height: 24px;"));
    EXPECT_TRUE(log.contains("left: 100px; top: 80px;"));
    EXPECT_EQ(log.count("#hotspot_"), 2u);
    EXPECT_EQ(log.count("<a class=\"HotSpot\""), 2u);
    EXPECT_EQ(log.count("class=\"tipContainer\">"), 2u);
    EXPECT_EQ(log.count("\t\tsome text about "), 2u);
    const size_t rules = page.find("#hotspot_");
    const size_t styleEnd = page.find("</style>");
    const size_t links = page.find("<a class");
    const size_t mapEnd = page.find("</DIV>\n\t<DIV id=\"tipContainer_");
    EXPECT_TRUE(rules < styleEnd && styleEnd < links && links < mapEnd) << page;

    // Without a parent: the head and the rules only.
    QV_Rect bounds{5, 5, 24, 24};
    // No parent takes this control over, so the test owns and deletes it. The size on the page is
    // then the hotspot's own.
    std::unique_ptr<QV_ViewControl> loose(editor.host.createControl("Hotspot", &bounds));
    log.clear();
    loose->mouseDown({6, 6}, 0);
    EXPECT_EQ(log.count("#hotspot_"), 0u);
    EXPECT_TRUE(log.contains("</DIV>"));
    EXPECT_TRUE(log.contains("width:24px; height:24px;"));
}

}  // namespace HotspotTests
