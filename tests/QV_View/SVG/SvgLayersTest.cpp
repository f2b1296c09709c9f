/*
 * Checks how parsed SVG shapes are grouped into layers. One helper sends markup through the parser
 * and then through SvgLayers::fromImage, and the tests read the names, path counts, paint flags,
 * visibility and morph data of the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "QV_View/SVG/SvgImage.h"
#include "QV_View/SVG/SvgLayers.h"
#include "support/LogCapture.h"

namespace SvgLayersTests {

namespace {

SvgLayers layersOf(const std::string& body) {
    return SvgLayers::fromImage(Svg::parse("<svg width='100' height='100'>" + body + "</svg>"));
}

TEST(SvgLayers, ShapesThatLookTheSameShareALayer) {
    const SvgLayers picture = layersOf(
        "<path id='ring' fill='red' d='M0,0L1,1'/><path id='ring' fill='red' d='M0,0L1,1'/>"
        "<path id='ring' fill='red' d='M0,0L1,1'/>"
        "<path id='ring' fill='blue' d='M0,0L1,1'/>"
        "<path fill='none' stroke='#fff' d='M0,0L1,1'/>"
        "<path id='ring' fill='red' d='M0,0L1,1'/>"
        "<path style='display:none' d='M0,0L1,1'/>");
    ASSERT_EQ(picture.layers.size(), 5u);
    EXPECT_EQ(picture.layers[0].name, "ring");
    EXPECT_EQ(picture.layers[0].paths.size(), 3u);
    EXPECT_EQ(picture.layers[1].name, "ring");
    // The number in a made-up name is the layer index, not the shape index: this path is the fifth
    // shape but opens layer 2.
    EXPECT_EQ(picture.layers[2].name, "SVG Shape 2");
    EXPECT_TRUE(picture.layers[2].hasStroke);
    EXPECT_FALSE(picture.layers[2].hasFill);
    EXPECT_EQ(picture.layers[3].name, "ring");  // only the last layer is compared
    EXPECT_EQ(picture.layers[4].name, "SVG Shape 4");
    EXPECT_FALSE(picture.layers[4].visible);
    EXPECT_TRUE(picture.layers[3].visible);
}

TEST(SvgLayers, MorphLayersUseTheShortestPath) {
    LogCapture log;
    const SvgLayers picture = layersOf(
        "<g id='blob morph'><path d='M0,0L1,0L1,1L0,1Z'/><path d='M0,0L2,0L2,2Z'/></g>"
        "<path id='plain' d='M0,0L1,0L1,1Z'/>");
    ASSERT_EQ(picture.layers.size(), 2u);
    EXPECT_TRUE(picture.layers[0].isMorph);
    // The square has 1 + 3 * 4 = 13 points, its closing edge counted, and the triangle 1 + 3 * 3 =
    // 10, so the smaller count is taken for both paths.
    EXPECT_EQ(picture.layers[0].morphPointCount, 10);
    EXPECT_TRUE(log.contains("has morph layer with paths of different size - some poinst will be discarted"));
    EXPECT_FALSE(picture.layers[1].isMorph);
}

}  // namespace

}  // namespace SvgLayersTests
